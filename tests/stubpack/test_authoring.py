#!/usr/bin/env python3
"""stubpack as an author meets it who has read only the README and the help: the help
forms, the files of "init" and that they build, the mistakes it refuses (each named with
its project line) and the language lines it warns of, what "info" and "winget" tell, the
volume number of finalize commands, and the README's own commands and texts.

STUBPACK names the program; a Windows build runs under Wine (see test_stubpack.py)."""
import hashlib
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

import test_stubpack as sp
from test_stubpack import UNDER_WINE, packagefile, read, run, write, write_bytes

README = os.path.join(sp.REPO_ROOT, "README.md")


def i686_stub():
    """The signable stub as the i686 kernel's headers name their machine."""
    data = bytearray(packagefile.signable_stub())
    struct.pack_into("<H", data, 260, 0x014C)
    return bytes(data)


def readme_blocks(language):
    """The README's code blocks of a language, in order."""
    text = open(README, encoding="utf-8").read()
    return re.findall(r"^```" + language + r"\n(.*?)^```", text, re.M | re.S)


class AuthoringTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stubpack-authoring-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def project(self, name="proj", stub=None):
        """A folder with a kernel, a product whose Setup.exe is a program, and its
        ReadMe.txt; returns the folder."""
        root = self.path(name)
        write_bytes_made(os.path.join(root, "stub.exe"), stub or packagefile.signable_stub())
        write(os.path.join(root, "product", "Setup.exe"), packagefile.fake_program())
        write(os.path.join(root, "product", "ReadMe.txt"), b"read me\r\n" * 100)
        return root

    def ini(self, root, text, name="p.ini"):
        path = os.path.join(root, name)
        write_bytes(path, text.encode())
        return path


def write_bytes_made(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_bytes(path, data)


PACKAGE = "[package]\nstub = stub.exe\nfiles = product\n"


class HelpTest(AuthoringTest):
    COMMANDS = ("build", "init", "info", "list", "verify", "extract", "winget", "keygen",
                "sign-info", "inform")

    def test_help_forms(self):
        _, overview, _ = run("--help", check=0)
        self.assertLess(len(overview.splitlines()), 40, overview)
        for command in self.COMMANDS:
            self.assertRegex(overview, rf"(?m)^  {command}\b")
        self.assertNotIn("0x", overview)  # the format's details are elsewhere
        code, bare, _ = run()
        self.assertEqual((code, bare), (2, overview))
        self.assertEqual(run("help", check=0)[1], overview)
        for command in self.COMMANDS:
            with self.subTest(command):
                _, by_help, _ = run("help", command, check=0)
                self.assertTrue(by_help.startswith("usage: stubpack " + command), by_help)
                self.assertEqual(run(command, "--help", check=0)[1], by_help)
                self.assertEqual(run(command, "x.exe", "-h", check=0)[1], by_help)
        _, fmt, _ = run("help", "format", check=0)
        self.assertIn("end pointer", fmt)
        self.assertIn("token shift 0x", fmt)
        _, _, err = run("help", "frobnicate", check=2)
        self.assertIn('no command "frobnicate"', err)

    def test_build_help_names_every_project_key(self):
        """The keys that a project file takes, as its errors list them, are the options
        that the help of build tells."""
        _, build_help, _ = run("help", "build", check=0)
        root = self.project()
        keys = []
        for section in ("package", "configuration", "web", "languages", "volumes", "sign"):
            ini = self.ini(root, f"[{section}]\nnonsense = 1\n")
            _, _, err = run("build", ini, check=2)
            listed = re.search(r"unknown key \(in \[\w+\]: (.*)\)", err).group(1)
            keys += listed.split(", ")
        self.assertIn("no-engine", keys)
        for key in keys:
            self.assertRegex(build_help, rf"--{key}\b", key)

    def test_hints_name_only_listed_options(self):
        root = self.project()
        setup = os.path.join(root, "Setup.exe")
        run("build", self.ini(root, PACKAGE + "output = Setup.exe\nengine = Setup.exe\n"),
            check=0)
        data = bytearray(read(setup))
        data[len(data) // 2] ^= 1
        write_bytes(setup, bytes(data))
        _, _, err = run("extract", setup, "-o", self.path("out"), check=1)
        _, extract_help, _ = run("help", "extract", check=0)
        for hint in re.findall(r"--[a-z-]+", err):
            self.assertIn(hint, extract_help)
        _, _, err = run("build", check=2)
        self.assertIn("stubpack init", err)
        self.assertIn("stubpack help build", err)


class InitTest(AuthoringTest):
    def test_init_writes_a_project_and_every_text_that_build(self):
        root = self.project()
        os.remove(os.path.join(root, "product", "ReadMe.txt"))
        _, out, _ = run("init", "--name", "Caf\u00e9 Tool", cwd=root, check=0)
        self.assertIn("stubpack build setup.ini", out)
        language = read(os.path.join(root, "English.txt")).decode()
        entries = dict(line.split("=", 1) for line in language.splitlines()
                       if line and not line.startswith(("#", "!")))
        # Every key of the README's table, with its default; the product's name where
        # the default names the kernel's own.
        table = readme_texts()
        self.assertEqual(sorted(entries), sorted(table))
        for key, default in table.items():
            self.assertEqual(entries[key], "Caf\u00e9 Tool" if key == "s0" else
                             default.replace("Zavrex", "Caf\u00e9 Tool"), key)
        self.assertIn("Caf\u00e9 Tool will extract", entries["s2"])
        # Each key has its comment line above it.
        for key in entries:
            self.assertRegex(language, rf"# [^\n]+\n{key}=")
        code, out, err = run("build", os.path.join(root, "setup.ini"), check=0)
        self.assertNotIn("warning", err)  # every line parses as the kernel reads it
        _, info, _ = run("info", os.path.join(root, "Setup.exe"), check=0)
        self.assertIn('"s0=Caf\\xE9 Tool"', info)
        self.assertIn('"BtnText=|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"', info)
        self.assertIn("setup engine: Setup.exe, no arguments", info)

    def test_init_writes_nothing_over_an_authors_file(self):
        for existing in ("setup.ini", "English.txt"):
            with self.subTest(existing):
                root = self.path("init-" + existing)
                write(os.path.join(root, existing), b"; mine\n")
                _, _, err = run("init", cwd=root, check=2)
                self.assertIn("already there; nothing written", err)
                self.assertEqual(os.listdir(root), [existing])
                self.assertEqual(read(os.path.join(root, existing)), b"; mine\n")


def readme_texts():
    """Key -> default of the README's table of texts."""
    text = open(README, encoding="utf-8").read()
    section = text[text.index("### Texts"):text.index("### Deploying")]
    rows = re.findall(r"^\| `([^`]+)` \| `((?:[^`]|\\\|)*)` \|", section, re.M)
    return {key: default.replace("\\|", "|") for key, default in rows}


class RefusalTest(AuthoringTest):
    def test_mistakes_are_refused_naming_the_project_line(self):
        cases = [
            ("no engine", "output = Setup.exe\n", "build: no setup engine: give --engine NAME"),
            ("engine no program", "output = Setup.exe\nengine = ReadMe.txt\n",
             'p.ini:5: [package] engine: "ReadMe.txt" is not a Windows program'),
            ("engine and no-engine", "output = Setup.exe\nengine = Setup.exe\nno-engine = yes\n",
             "p.ini:6: [package] no-engine: --engine and --no-engine: give one of them"),
            ("output in the files", "output = product/Out.exe\nengine = Setup.exe\n",
             "p.ini:4: [package] output: ...product/Out.exe: inside the files folder"),
            ("output through a link into the files", "output = alias/Out.exe\nengine = Setup.exe\n",
             "p.ini:4: [package] output: ...alias/Out.exe: inside the files folder"),
            ("output is the kernel", "output = stub.exe\nengine = Setup.exe\n",
             "p.ini:4: [package] output: ...stub.exe: that is the kernel"),
            ("output folder missing", "output = dist/Setup.exe\nengine = Setup.exe\n",
             "p.ini:4: [package] output: ...dist/Setup.exe: the folder ...dist does not exist"),
            ("web pair in the files", "output = Setup.exe\nengine = Setup.exe\n[web]\n"
             "web-pair = product/Web.exe\nweb-url = https://example.com/dl\n",
             "p.ini:7: [web] web-pair: ...product/Web.exe: inside the files folder"),
            ("empty token", "output = Setup.exe\nengine = Setup.exe\n[configuration]\ntoken =\n",
             "p.ini:7: [configuration] token: empty"),
            ("update URL without scheme", "output = Setup.exe\nengine = Setup.exe\n"
             "[configuration]\nupdate-url = example.com/updates\n",
             'p.ini:7: [configuration] update-url: "example.com/updates" is no place'),
            ("update URL without host", "output = Setup.exe\nengine = Setup.exe\n"
             "[configuration]\nupdate-url = https:///updates\n", "p.ini:7: [configuration] update-url"),
            ("web URL without scheme", "output = Setup.exe\nengine = Setup.exe\n[web]\n"
             "web-url = downloads.example.com\n", "p.ini:7: [web] web-url: "),
            ("missing language file", "output = Setup.exe\nengine = Setup.exe\n[languages]\n"
             "lang = Missing.txt\n", "p.ini:7: [languages] lang: "),
        ]
        root = self.project()
        os.symlink("product", os.path.join(root, "alias"))
        stub = read(os.path.join(root, "stub.exe"))
        for name, lines, message in cases:
            with self.subTest(name):
                ini = self.ini(root, PACKAGE + lines)
                code, out, err = run("build", ini)
                self.assertEqual(code, 2, out + err)
                # "..." stands for the folder of a path.
                self.assertRegex(err, ".*".join(map(re.escape, message.split("..."))))
                self.assertEqual(sorted(os.listdir(root)), ["alias", "p.ini", "product", "stub.exe"])
                self.assertEqual(sorted(os.listdir(os.path.join(root, "product"))),
                                 ["ReadMe.txt", "Setup.exe"])
                self.assertEqual(read(os.path.join(root, "stub.exe")), stub)
        # The same mistakes on the command line name the option.
        for args, message in (
                (["--token", ""], "--token: empty"),
                (["--update-url", "ftp://h/x"], '--update-url: "ftp://h/x" is no place'),
                (["-o", "stub.exe"], "--output: stub.exe: that is the kernel")):
            with self.subTest(args=args):
                _, _, err = run("build", self.ini(root, PACKAGE + "output = Setup.exe\n"
                                                  "engine = Setup.exe\n"), *args, cwd=root,
                                check=2)
                self.assertIn(message, err)

    def test_what_is_taken(self):
        """Quotes around a whole value go, an engine-less package is built when said so,
        and update sources that are folders are sources."""
        root = self.project()
        cases = [
            ("quoted output", 'output = "My App Setup.exe"\nengine = \'Setup.exe\'\n',
             "My App Setup.exe"),
            ("no engine said", "output = Files.exe\nno-engine = yes\n", "Files.exe"),
            ("folder sources", "output = Folders.exe\nengine = Setup.exe\n[configuration]\n"
             "update-url = \\\\server\\updates\n[web]\nweb-url = D:\\downloads\n", "Folders.exe"),
        ]
        for name, lines, output in cases:
            with self.subTest(name):
                run("build", self.ini(root, PACKAGE + lines), check=0)
                self.assertTrue(os.path.exists(os.path.join(root, output)))
        _, listing, _ = run("list", os.path.join(root, "My App Setup.exe"), check=0)
        self.assertIn("[setup engine: Setup.exe*]", listing)
        _, listing, _ = run("list", os.path.join(root, "Files.exe"), check=0)
        self.assertNotIn("setup engine", listing)

    def test_defaults_spelled_out_give_the_same_bytes(self):
        root = self.project()
        base = PACKAGE + "engine = Setup.exe\nreproducible = yes\n"
        spelled = ("level = 10\nnames-codepage = 1252\npiece-size = 16M\nactivity-bar = no\n"
                   "[configuration]\ninfo-file = .info\nagent-exe = .exe\n")
        setup = os.path.join(root, "Setup.exe")
        run("build", self.ini(root, base + "output = Setup.exe\n"), check=0)
        unspelled = read(setup)
        run("build", self.ini(root, base + "output = Setup.exe\n" + spelled), check=0)
        self.assertEqual(read(setup), unspelled)

    def test_language_lines_the_kernel_cannot_use_are_warned_of(self):
        root = self.project()
        write(os.path.join(root, "English.txt"),
              b"# texts\nTitle=MyApp\nFontSize=big\ns0=Mine\nfontsize = 9\n")
        write(os.path.join(root, "German.txt"),
              b"!CodePage=1252\nCharset=western\nBtnText=|OK|Cancel|\nS1=Entpacken\n")
        ini = self.ini(root, PACKAGE + "output = Setup.exe\nengine = Setup.exe\n[languages]\n"
                       "lang = English.txt\nlang = German.txt\n")
        _, _, err = run("build", ini, check=2)  # FontSize twice, in any letter case
        self.assertIn('"fontsize" is already set on line 3', err)
        write(os.path.join(root, "English.txt"), b"# texts\nTitle=MyApp\nFontSize=big\ns0=Mine\n")
        _, _, err = run("build", ini, check=0)
        warnings = [line for line in err.splitlines() if "warning" in line]
        self.assertEqual(len(warnings), 4, err)
        for where, text in (("English.txt:2: Title:", "the kernel reads no such entry"),
                            ("English.txt:3: FontSize:", '"big" is not a whole number: the kernel uses 8'),
                            ("German.txt:2: Charset:", "is not a whole number: the kernel uses 0"),
                            ("German.txt:3: BtnText:", "holds 2 captions, not 7")):
            self.assertTrue(any(where in w and text in w for w in warnings), (where, warnings))
        self.assertTrue(os.path.exists(os.path.join(root, "Setup.exe")))


class InfoTest(AuthoringTest):
    def certificate(self):
        key, cert = self.path("test.key"), self.path("test.crt")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert, "-days", "2", "-subj", "/CN=Stub Test/O=Example Ltd"],
                       check=True, capture_output=True)
        return key, cert

    def test_info_tells_what_an_author_asks(self):
        root = self.project()
        write_bytes(os.path.join(root, "i686.exe"), i686_stub())
        key, cert = self.certificate()
        cases = [
            ("x86_64", ["--engine", "Setup.exe*/S /D=x"],
             ["setup engine: Setup.exe, arguments: /S /D=x", "kernel: x86_64 (runs on 64-bit "
              "Windows only)", "signed: no", "checked by the kernel: yes, its checksum 0x"]),
            ("i686", ["--stub", "i686.exe", "--engine", "Setup.exe", "--no-checksum"],
             ["setup engine: Setup.exe, no arguments", "kernel: i686 (runs on every Windows)",
              "checked by the kernel: no: built with --no-checksum"]),
            ("no engine", ["--no-engine"],
             ["setup engine: none: the kernel extracts the files, starts nothing and ends "
              "with 1603"]),
            ("signed", ["--engine", "Setup.exe"],
             ["signed: yes, Authenticode (", "the Windows stubpack does not read the signer"
              if UNDER_WINE else "signer: CN = Stub Test, O = Example Ltd"]),
        ]
        for name, options, lines in cases:
            with self.subTest(name):
                setup = os.path.join(root, name + "-setup.exe")
                run("build", "--stub", "stub.exe", "--files", "product", "-o", name + "-setup.exe",
                    *options, cwd=root, check=0)
                if name == "signed":
                    subprocess.run(["osslsigncode", "sign", "-certs", cert, "-key", key, "-in",
                                    setup, "-out", setup + ".signed"], check=True,
                                   capture_output=True)
                    os.replace(setup + ".signed", setup)
                _, info, _ = run("info", setup, check=0)
                for line in lines:
                    self.assertIn(line, info)
                self.assertNotIn("reserved bytes", info)
                self.assertNotIn("package end pointer", info)
                _, full, _ = run("info", setup, "--format", check=0)
                for line in ("reserved bytes 20-27, 64", "required sizes", "package end pointer: ",
                             "magic: 0x4A3B2C1D", *lines):
                    self.assertIn(line, full)

    def test_a_file_cut_short_is_named_so(self):
        root = self.project()
        setup = os.path.join(root, "Setup.exe")
        run("build", "--stub", "stub.exe", "--files", "product", "-o", "Setup.exe", "--engine",
            "Setup.exe", cwd=root, check=0)
        data = read(setup)
        write_bytes(setup, data[:len(data) // 2])
        for command in ("info", "verify", "list", "extract"):
            with self.subTest(command):
                code, out, err = run(command, setup)
                self.assertEqual(code, 1)
                self.assertIn(f"cut short: its package ends at byte {len(data)}, the file has "
                              f"{len(data) // 2} bytes", err)
                self.assertEqual(out, "")


class WingetTest(AuthoringTest):
    def test_winget_entry(self):
        root = self.project()
        write_bytes(os.path.join(root, "i686.exe"), i686_stub())
        for stub, architecture in (("stub.exe", "x64"), ("i686.exe", "x86")):
            with self.subTest(architecture):
                run("build", "--stub", stub, "--files", "product", "-o", "Setup.exe", "--engine",
                    "Setup.exe", cwd=root, check=0)
                setup = os.path.join(root, "Setup.exe")
                _, entry, _ = run("winget", setup, "--url", "https://example.com/d/Setup.exe",
                                  check=0)
                digest = hashlib.sha256(read(setup)).hexdigest().upper()
                for line in (f"  - Architecture: {architecture}", "    InstallerType: exe",
                             "    InstallerUrl: https://example.com/d/Setup.exe",
                             f"    InstallerSha256: {digest}", "      Silent: /quiet",
                             "      SilentWithProgress: /hide",
                             "      - InstallerReturnCode: 1602\n"
                             "        ReturnResponse: cancelledByUser",
                             "      - InstallerReturnCode: 1618\n"
                             "        ReturnResponse: installInProgress"):
                    self.assertIn(line + "\n", entry)
        run("build", "--stub", "stub.exe", "--files", "product", "-o", "Set.exe", "--engine",
            "Setup.exe", "--volumes", "2", cwd=root, check=0)
        _, _, err = run("winget", os.path.join(root, "Set.exe"), check=2)
        self.assertIn("a volume set: winget downloads one file", err)


class FinalizeVolumeTest(AuthoringTest):
    def test_finalize_commands_get_the_volume_number(self):
        """%2 numbers the files; a command that signs only 0 and 1, as the README's does,
        signs the programs of a set and leaves its other volumes alone."""
        root = self.project()
        write(os.path.join(root, "product", "big.bin"), os.urandom(300000))
        runs = self.path("runs.txt")
        if UNDER_WINE:
            runs_arg = sp.winehost.winpath(runs)
            # The blank keeps cmd from reading "2>>" as a redirection of handle 2.
            commands = [f'echo %2 >>"{runs_arg}"', 'if %2 LEQ 1 echo SIGNED>>"%1"']
        else:
            commands = [f'echo %2 >> "{runs}"', 'if [ %2 -le 1 ]; then printf SIGNED >> "%1"; fi']
        cases = [
            ("one file", [], {"Setup.exe": 1}),
            ("volumes", ["--volumes", "3"], {"Setup.exe": 1, "Setup.exe.002": 2,
                                              "Setup.exe.003": 3}),
            ("first volume .001", ["--volumes", "2", "--first-volume-001"],
             {"Setup.exe.001": 1, "Setup.exe.002": 2}),
            ("CD-spanned", ["--volumes", "2", "--cd-spanned"],
             {"Setup.exe": 0, "Setup.exe.001": 1, "Setup.exe.002": 2}),
        ]
        for name, options, files in cases:
            with self.subTest(name):
                out = os.path.join(root, name.replace(" ", "-"))
                os.makedirs(out)
                if os.path.exists(runs):
                    os.remove(runs)
                finalize = [a for c in commands for a in ("--finalize", c)]
                run("build", "--stub", "stub.exe", "--files", "product", "-o",
                    os.path.join(name.replace(" ", "-"), "Setup.exe"), "--engine", "Setup.exe",
                    *options, *finalize, cwd=root, check=0)
                self.assertEqual(sorted(os.listdir(out)), sorted(files))
                noted = [int(n) for n in read(runs).decode().split()]
                self.assertEqual(noted, list(files.values()))
                for f, number in files.items():
                    signed = read(os.path.join(out, f)).rstrip().endswith(b"SIGNED")
                    self.assertEqual(signed, number <= 1, f)
                first = "Setup.exe" if "--first-volume-001" not in options else "Setup.exe.001"
                run("verify", os.path.join(out, first), check=0)

    @unittest.skipIf(UNDER_WINE, "osslsigncode runs on the host; Wine does not wait for it")
    def test_the_readmes_signing_command_on_a_volume_set(self):
        block = next(b for b in readme_blocks("sh") if "osslsigncode" in b)
        root = self.project()
        write(os.path.join(root, "product", "big.bin"), os.urandom(300000))
        run("init", cwd=root, check=0)
        key, cert = InfoTest.certificate(self)
        subprocess.run(["openssl", "pkcs12", "-export", "-in", cert, "-inkey", key, "-out",
                        os.path.join(root, "product.pfx"), "-passout", "pass:"], check=True,
                       capture_output=True)
        env = dict(os.environ, PATH=os.path.dirname(sp.STUBPACK) + os.pathsep + os.environ["PATH"])
        done = subprocess.run(["sh", "-ec", block], cwd=root, env=env, capture_output=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        setup = os.path.join(root, "Setup.exe")
        verified = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", setup],
                                  capture_output=True)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        second = read(setup + ".002")
        self.assertNotEqual(second[:2], b"MZ")
        self.assertEqual(packagefile.trailer_fields(second)["end"], len(second))  # nothing after
        _, out, _ = run("verify", setup, check=0)
        self.assertIn("2 volumes", out)


if __name__ == "__main__":
    unittest.main()
