"""The language section that the kernel's lookup chooses under real locales, read by
the test kit's langprobe and shown end to end by setup files that stubpack made: the
kernel's window title is the "s0" text of the section chosen for the locale.

Each locale is a glibc locale made with localedef under the build tree (Wine follows
LANG only for locales that exist) and passed to one Wine program through LANG,
LC_ALL and LOCPATH, while the run's wineserver keeps going with its own locale. The
test kit's langprobe reads a package's language block as the kernel does and prints
what it chose."""
import os
import struct
import subprocess
import sys

import e2ekit
import installkit
from e2ekit import winehost

TRAILER = struct.Struct("<BBHIIII8s9IBBBBBBI")
MAGIC = 0x4A3B2C1D
DEFAULT_S0 = "Zavrex Installation Suite"


def section(name, entries):
    return b"\x01" + name.encode("latin-1") + b"\x01" + b"".join(
        entry.encode("latin-1") + b"\x01" for entry in entries)


def package(sections):
    """A small package: a kernel look-alike, the language and configuration blocks, the
    trailer (no file records are needed to read the language)."""
    stub = bytearray(1024)
    stub[0:2] = b"MZ"
    struct.pack_into("<I", stub, 0x3C, 256)
    stub[256:260] = b"PE\0\0"
    language = b"\x02" + b"".join(s + b"\x02" for s in sections)
    configuration = b"|http://|.info|.exe||0|"
    body = b"".join(struct.pack("<I", len(block)) + block for block in (language, configuration))
    trailer = TRAILER.pack(1, 2, 0, len(stub), 0, MAGIC, 1234, bytes(8), *([0] * 9),
                           0, 0, 0, 0, 0, 0, TRAILER.size)
    return bytes(stub) + body + trailer


def make_locale(folder, name):
    """de_DE.UTF-8 and the like, made once into `folder`."""
    target = os.path.join(folder, name + ".UTF-8")
    if not os.path.isdir(target):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["localedef", "-i", name, "-f", "UTF-8", target], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.isdir(target):
        raise RuntimeError(f"localedef could not make {name}")


def probe(locale_dir, locale, path):
    env = locale_environment(locale_dir, locale)
    rc, out, err = winehost.run([e2ekit.testkit("langprobe.exe"), winehost.winpath(path)],
                                timeout=60, env=env)
    if rc != 0:
        raise RuntimeError(f"langprobe failed under {locale}: {err.decode(errors='replace')}")
    lines = out.decode("latin-1").replace("\r\n", "\n").splitlines()
    return dict(line.split("=", 1) for line in lines if "=" in line)


def locale_environment(locale_dir, locale):
    return {"LANG": locale + ".UTF-8", "LC_ALL": locale + ".UTF-8", "LOCPATH": locale_dir}


def kernel_title(work, locale_dir, locale, setup):
    """Runs a setup file under `locale`; the title of its window as the engine saw it."""
    report = os.path.join(work, "report.txt")
    if os.path.exists(report):
        os.remove(report)
    env = locale_environment(locale_dir, locale)
    env["STUB_PROBE_REPORT"] = winehost.winpath(report)
    rc, _, err = winehost.run([setup], timeout=installkit.DEADLINE, env=env)
    if rc != 0:
        raise RuntimeError(f"{setup} failed under {locale}: {err.decode(errors='replace')}")
    seen = installkit.values(installkit.read_report(report), "KERNEL")
    return seen[0].split("|", 1)[1] if seen and "|" in seen[0] else repr(seen)


def language_file(work, name, lines):
    path = os.path.join(work, name + ".lang")
    with open(path, "w", encoding="utf-8") as f:
        f.write("!Language=" + name + "\n" + "".join(line + "\n" for line in lines))
    return path


def setup_titles(work, locale_dir):
    """The kernel itself under German and French locales; the number of failures."""
    german = language_file(work, "German", ["Charset=0", "s0=Installation"])
    english = language_file(work, "English", ["Charset=0", "s0=Setup"])
    italian = language_file(work, "Italian", ["Charset=0", "s0=Installazione"])
    setups = {}
    for name, languages in (("german_english", [german, english]),
                            ("german_italian", [german, italian])):
        options = [option for path in languages for option in ("--lang", path)]
        setups[name] = installkit.make_setup(work, name + "_setup.exe", {"readme.txt": b"hi"},
                                             "engineprobe.exe*/DeleteAtom", options)
    # (locale, setup file, expected title)
    cases = [
        ("de_DE", "german_english", "Installation"),
        ("fr_FR", "german_english", "Setup"),
        ("fr_FR", "german_italian", DEFAULT_S0),
    ]
    failures = 0
    for locale, name, expected in cases:
        title = kernel_title(work, locale_dir, locale, setups[name])
        status = "ok" if title == expected else f"WRONG, expected {expected!r}"
        print(f"setup file {name} under {locale}: title {title!r}: {status}")
        failures += title != expected
    return failures


def main():
    winehost.ensure()
    work = e2ekit.scratch("language_locale")
    locale_dir = os.path.join(e2ekit.BUILD_DIR, "locales")
    for name in ("de_DE", "fr_FR", "it_IT"):
        make_locale(locale_dir, name)

    german = section("German", ["Charset=0", "FontSize=9", "s0=Installation", "s10="])
    english = section("English", ["Charset=0", "s0=Setup", "s10=Downloading"])
    italian = section("Italian", ["s0=Installazione"])
    packages = {
        "german_english": [german, english],
        "german_italian": [german, italian],
        "german_only": [german],
    }
    paths = {}
    for name, sections in packages.items():
        paths[name] = os.path.join(work, name + ".exe")
        with open(paths[name], "wb") as f:
            f.write(package(sections))

    # (locale, package, expected locale id, language name, s0, s10, font size)
    cases = [
        ("de_DE", "german_english", "0x0407", "GERMAN", "Installation", "", "9"),
        ("fr_FR", "german_english", "0x040C", "FRENCH", "Setup", "Downloading", "8"),
        ("fr_FR", "german_italian", "0x040C", "FRENCH", DEFAULT_S0, "Downloading File...", "8"),
        ("fr_FR", "german_only", "0x040C", "FRENCH", "Installation", "", "9"),
        ("it_IT", "german_italian", "0x0410", "ITALIAN", "Installazione", "Downloading File...",
         "8"),
    ]
    failures = 0
    for locale, name, locale_id, language, s0, s10, font_size in cases:
        seen = probe(locale_dir, locale, paths[name])
        expected = {"locale": locale_id, "language": language, "s0": s0, "s10": s10,
                    "fontsize": font_size}
        wrong = {key: (seen.get(key), value) for key, value in expected.items()
                 if seen.get(key) != value}
        status = "ok" if not wrong else f"WRONG {wrong}"
        print(f"{locale} {name}: locale {seen.get('locale')} {seen.get('language')}, "
              f"s0={seen.get('s0')!r}: {status}")
        failures += bool(wrong)
    failures += setup_titles(work, locale_dir)
    print(f"{len(cases) + 3 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        code = main()
    finally:
        # The locale tests' Wine world of their own (see tests/e2e/CMakeLists.txt).
        winehost.stop()
    sys.exit(code)
