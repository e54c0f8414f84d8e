"""Path macros as a program expands them on the prefix, seen from the host.

- The date macros "<Date=#>" and "<Date=7>" under real locales: the month's full name
  in the locale's language and the locale's date and time separators. Each locale is
  a glibc locale made with localedef under the build tree and passed to one program
  through LANG, LC_ALL and LOCPATH (Wine follows LANG only for locales that exist).
- "<OriginDir>", "<OriginDrive>" and "<OriginDisk>" with and without the kernel's
  "/OriginExe=" switch on the command line.

The test kit's macroprobe prints each text expanded, one line each, in the system's
code page."""
import datetime
import os
import sys

import e2ekit
from e2ekit import winehost
from test_language_locale import locale_environment, make_locale

MONTHS = {
    "de": ["Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
           "September", "Oktober", "November", "Dezember"],
    "fr": ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
           "septembre", "octobre", "novembre", "décembre"],
    "fi": ["tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesäkuu",
           "heinäkuu", "elokuu", "syyskuu", "lokakuu", "marraskuu", "joulukuu"],
}
# (locale, month names, code page, date separator, time separator)
LOCALES = [
    ("de_DE", "de", "cp1252", ".", ":"),
    ("fr_FR", "fr", "cp1252", "/", ":"),
    ("fi_FI", "fi", "cp1252", ".", "."),
]


def expand(texts, env):
    """The texts as macroprobe expands them under `env`, as bytes."""
    rc, out, err = winehost.run([e2ekit.testkit("macroprobe.exe"), *texts], timeout=60, env=env)
    if rc != 0:
        raise RuntimeError(f"macroprobe failed: {err.decode(errors='replace')}")
    return out.replace(b"\r\n", b"\n").split(b"\n")[:len(texts)]


def date_texts(when, months, date_separator):
    """What "<Date=#>" and the date part of "<Date=7>" give at `when`."""
    month = months[when.month - 1]
    return (f"{when.day:02d}{date_separator}{month}{date_separator}{when.year:04d}",
            f"{when.year:04d}-{when.month:02d}-{when.day:02d}")


def check_dates(locale_dir):
    failures = 0
    for locale, language, code_page, date_separator, time_separator in LOCALES:
        env = locale_environment(locale_dir, locale)
        before = datetime.datetime.now()
        lines = expand(["<Date=#>", "<Date=7>"], env)
        after = datetime.datetime.now()
        seen = [line.decode(code_page, errors="replace") for line in lines]
        # Either moment's date, should midnight pass during the run.
        expected = [date_texts(when, MONTHS[language], date_separator)
                    for when in (before, after)]
        long_date = seen[0] if seen else ""
        date_part, _, clock = (seen[1] if len(seen) > 1 else "").partition(" ")
        clock_parts = clock.split(time_separator)
        ok = (any(long_date == e[0] and date_part == e[1] for e in expected)
              and len(clock_parts) == 3 and all(len(p) == 2 and p.isdigit() for p in clock_parts))
        status = "ok" if ok else f"WRONG, expected {expected[0]} and time with {time_separator!r}"
        print(f"{locale}: <Date=#> {long_date!r}, <Date=7> {seen[1] if len(seen) > 1 else ''!r}: "
              f"{status}")
        failures += not ok
    return failures


def check_origin():
    """The folder of the setup file named by "/OriginExe=", else the program's own. The
    command lines are given exactly as the kernel writes them for its engine."""
    own = winehost.winpath(e2ekit.TESTKIT_DIR)
    probe = winehost.winpath(e2ekit.testkit("macroprobe.exe"))
    texts = "<OriginDir> <OriginDrive> <OriginDisk>"
    cases = [
        ("no switch", "", [own, own[:3], own[:2]]),
        ("switch", r"/OriginExe=C:\Media\Kit\setup.exe", [r"C:\Media\Kit", "C:\\", "C:"]),
        ("quoted switch", r'/OriginExe="D:\Setup Files\setup.exe"',
         [r"D:\Setup Files", "D:\\", "D:"]),
    ]
    failures = 0
    for name, switch, expected in cases:
        code, seen, err = e2ekit.run_line(f'"{probe}" {switch} {texts}')
        ok = code == 0 and [s.lower() for s in seen] == [e.lower() for e in expected]
        print(f"origin, {name}: {seen}: {'ok' if ok else f'WRONG, expected {expected} {err}'}")
        failures += not ok
    return failures


def main():
    winehost.ensure()
    locale_dir = os.path.join(e2ekit.BUILD_DIR, "locales-macros")
    for locale, *_ in LOCALES:
        make_locale(locale_dir, locale)
    failures = check_dates(locale_dir) + check_origin()
    print(f"{len(LOCALES) + 3 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        code = main()
    finally:
        # The locale tests' Wine world of their own (see tests/e2e/CMakeLists.txt).
        winehost.stop()
    sys.exit(code)
