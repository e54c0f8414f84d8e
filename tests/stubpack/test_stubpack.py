#!/usr/bin/env python3
"""stubpack end to end: build, info, list, verify and extract real setup files, project
files, reproducible and signed output, and the errors a user can make.

STUBPACK names the program. A Windows build (a name ending in ".exe") runs under Wine
as a Windows user would start it, host paths given as Windows paths (Z:\...); then
STUBPACK_NATIVE, the native build (default build/native's), is the one whose output
it must equal byte for byte."""
import hashlib
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(REPO_ROOT, "tests", "harness"))
import packagefile  # noqa: E402

STUBPACK = os.environ.get("STUBPACK", "stubpack")
if os.sep in STUBPACK:
    STUBPACK = os.path.abspath(STUBPACK)  # some tests run it from other folders
UNDER_WINE = STUBPACK.lower().endswith(".exe")
NATIVE_STUBPACK = os.environ.get("STUBPACK_NATIVE", os.path.join(
    REPO_ROOT, "build", "native", "tools", "stubpack", "stubpack"))
EVEN_TIME = 1246402768  # 2009-06-30 22:59:28 UTC: even seconds, as DOS dates keep them
if UNDER_WINE:
    import winehost  # noqa: E402


def host_argument(argument):
    """A host path as the Windows build is given it."""
    return winehost.winpath(argument) if UNDER_WINE and argument.startswith("/") else argument


def start(*args, env=None):
    """stubpack started in the background, its output discarded."""
    if UNDER_WINE:
        full_env = winehost.environment(winehost.ensure())
        full_env.update(env or {})
        return subprocess.Popen([winehost.WINE, STUBPACK, *map(host_argument, args)],
                                env=full_env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    return subprocess.Popen([STUBPACK, *args], env={**os.environ, **(env or {})},
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run(*args, check=None, cwd=None, env=None, program=None):
    if UNDER_WINE and program is None:
        code, out, err = winehost.run([STUBPACK, *map(host_argument, args)], timeout=600,
                                      cwd=cwd, env=env)
        # Wine's own complaints are not stubpack's, unless the run failed.
        if check is None or code == check:
            err = b"\n".join(line for line in err.split(b"\n")
                              if b"wine client error" not in line)
        # Text written on Windows ends its lines with CR LF.
        out, err = out.replace(b"\r\n", b"\n"), err.replace(b"\r\n", b"\n")
    else:
        result = subprocess.run([program or STUBPACK, *args], capture_output=True, timeout=600,
                                cwd=cwd, env={**os.environ, **(env or {})})
        code, out, err = result.returncode, result.stdout, result.stderr
    out, err = out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
    if check is not None and code != check:
        raise AssertionError(f"stubpack {' '.join(args)}: exit {code}, wanted {check}\n"
                             f"{out}\n{err}")
    return code, out, err


def write(path, data, mtime=EVEN_TIME):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (mtime, mtime))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def tree(folder):
    """Relative path -> (bytes, modification time) of every file below folder."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = (f.read(), int(os.stat(path).st_mtime))
    return files


def text(size, seed):
    words = [b"alpha", b"beta", b"gamma", b"delta", b"setup", b"file", b"\n"]
    out = bytearray()
    while len(out) < size:
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        out += words[seed % len(words)] + b" "
    return bytes(out[:size])


class StubpackTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stubpack-test-")
        self.stub = self.path("stub.exe")
        with open(self.stub, "wb") as f:
            f.write(packagefile.fake_stub())

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def product(self, name="product"):
        """Nested folders, blanks, non-ASCII names, empty and binary files."""
        folder = self.path(name)
        write(os.path.join(folder, "Setup.exe"), packagefile.fake_program())
        write(os.path.join(folder, "Read me.txt"), text(5000, 1))
        write(os.path.join(folder, "empty.dat"), b"")
        write(os.path.join(folder, "Docs", "Guide", "Über café.txt"), text(70000, 2))
        write(os.path.join(folder, "Docs", "empty"), b"")
        write(os.path.join(folder, "bin", "random.bin"), os.urandom(200000))
        write(os.path.join(folder, "00001#Plugin.dll"), b"\0\1\2\3" * 1000, mtime=EVEN_TIME + 86400 * 400)
        return folder

    def build(self, folder, output, *options, check=0, cwd=None):
        """A build; without an engine named, one of a package that only carries files."""
        if not any(o.startswith(("--engine", "--no-engine", "--web-installer")) for o in options):
            options += ("--no-engine",)
        return run("build", "--stub", self.stub, "--files", folder, "-o", output, *options,
                   check=check, cwd=cwd)

    def assertExtractsTo(self, setup, folder, *options):
        out = self.path("out-" + os.path.basename(setup))
        shutil.rmtree(out, ignore_errors=True)
        run("extract", setup, "-o", out, *options, check=0)
        self.assertEqual(tree(out), tree(folder))

    def test_round_trip_with_and_without_web_block(self):
        folder = self.product()
        cases = [
            ("plain", []),
            ("web", ["--web-url", "http://example.com/dl", "--web-file", "Real Setup.exe",
                     "--web-token", "wt-1", "--web-size", "123456", "--web-always"]),
            ("stored", ["--store"]),
            ("small pieces", ["--piece-size", "4K", "--jobs", "3"]),
        ]
        for name, options in cases:
            with self.subTest(name):
                setup = self.path(name + ".exe")
                self.build(folder, setup, "--engine", "Setup.exe*/S /D=x", "--token", "tok", *options)
                run("verify", setup, check=0)
                self.assertExtractsTo(setup, folder)
                _, info, _ = run("info", setup, "--format", check=0)
                self.assertIn('PackageToken: "tok"', info)
                self.assertIn("file count: 7", info)
                self.assertIn("manifest: none (no resource 24/1", info)
                if name == "web":
                    self.assertIn("header blocks: 3", info)
                    self.assertIn('WebFileName: "Real Setup.exe"', info)
                    self.assertIn('WebToken: "wt-1"', info)
                    self.assertIn("WebAlwaysDownload: yes", info)
                else:
                    self.assertIn("header blocks: 2", info)
                    self.assertIn("web block: none", info)
                _, listing, _ = run("list", setup, check=0)
                lines = listing.splitlines()
                # The engine's record comes first, with its "*" text.
                self.assertIn("Setup.exe   [setup engine: Setup.exe*/S /D=x]", lines[1])
                self.assertIn("2009-06-30 22:59:28", lines[1])
                self.assertIn("Docs\\Guide\\Über café.txt", listing)

    def test_names_are_stored_in_the_code_page(self):
        folder = self.product()
        setup = self.path("cp.exe")
        self.build(folder, setup)
        data = read(setup)
        records = data[packagefile.trailer_fields(data)["start"]:]
        self.assertNotIn("Über".encode("utf-8"), records)
        # Stored records keep the name readable: "caf\xe9" in code page 1252.
        self.build(folder, setup, "--store")
        self.assertIn("Docs\\Guide\\\xdcber caf\xe9.txt".encode("latin-1"), read(setup))
        # A name code page 1252 lacks is refused at build time; its own code page holds it.
        greek = self.path("greek")
        write(os.path.join(greek, "Ωmega", "άλφα.txt"), b"x")
        code, _, err = self.build(greek, self.path("greek.exe"), check=2)
        self.assertIn("άλφα.txt", err)
        self.build(greek, self.path("greek.exe"), "--names-codepage", "1253")
        self.assertExtractsTo(self.path("greek.exe"), greek, "--names-codepage", "1253")
        # Raw names are kept as bytes both ways.
        self.build(folder, self.path("raw.exe"), "--names-codepage", "raw", "--store")
        self.assertIn("Über café".encode("utf-8"), read(self.path("raw.exe")))
        self.assertExtractsTo(self.path("raw.exe"), folder, "--names-codepage", "raw")

    def test_trailer_fields(self):
        folder = self.product()
        setup = self.path("t.exe")
        self.build(folder, setup, "--multi-volume", "--agent-log", "--creates-agent", "--ask-before-download")
        data = read(setup)
        t = packagefile.trailer_fields(data)
        self.assertEqual(t["magic"], packagefile.MAGIC)
        self.assertEqual(t["start"], 2048)
        self.assertEqual(t["end"], len(data))
        self.assertEqual((t["format"], t["size"], t["files"]), (1, 74, 7))
        self.assertEqual(t["flags"], 2 | 16)
        self.assertEqual((t["web"], t["ask"], t["agent"], t["autoupdate"]), (0, 1, 1, 0))
        sizes = [len(v[0]) for v in tree(folder).values()]
        self.assertEqual(t["required"][0], sum(sizes))
        for i in range(1, 9):
            unit = 256 << i
            self.assertEqual(t["required"][i], sum((s + unit - 1) // unit * unit for s in sizes), i)

    def test_large_file_becomes_many_records_and_is_summed_for_verify(self):
        folder = self.path("big")
        big = text(60 << 20, 7)
        write(os.path.join(folder, "big.txt"), big)
        setup = self.path("big.exe")
        # Stored, so that the package too is above 50 MiB: the kernel does not sum it.
        self.build(folder, setup, "--piece-size", "1M", "--store")
        _, listing, _ = run("list", setup, check=0)
        self.assertIn(" 60 ", listing)  # 60 records of one file
        self.assertIn("1 files, 60 records", listing)
        run("verify", setup, check=0)
        self.assertExtractsTo(setup, folder)
        _, info, _ = run("info", setup, check=0)
        self.assertIn("checked by the kernel: no: above 50 MiB", info)
        # stubpack still stored the sum, so verify finds a changed byte in a stored area.
        with open(setup, "r+b") as f:
            f.seek(2048 + 100)
            byte = f.read(1)
            f.seek(2048 + 100)
            f.write(bytes([byte[0] ^ 1]))
        code, _, err = run("verify", setup, check=1)
        self.assertIn("checksum mismatch", err)

    def test_same_records_whatever_the_number_of_jobs(self):
        folder = self.product()
        regions = []
        for jobs in ("1", "3"):
            setup = self.path(f"jobs{jobs}.exe")
            self.build(folder, setup, "--jobs", jobs, "--piece-size", "8K", "--engine", "Setup.exe")
            data = read(setup)
            t = packagefile.trailer_fields(data)
            # The records follow the two header blocks (their tokens are random).
            offset = t["start"]
            for _ in range(t["blocks"]):
                offset += 4 + struct.unpack_from("<I", data, offset)[0]
            regions.append(data[offset:t["end"] - 74])
        self.assertEqual(regions[0], regions[1])

    def test_incompressible_pieces_are_stored_and_text_is_compressed(self):
        folder = self.path("mixed")
        piece = 65536
        files = {
            "noise.bin": os.urandom(5 * piece),
            "notes.txt": text(3 * piece, 5),
            # Text, noise, text: each piece on its own.
            "mixed.dat": text(2 * piece, 6) + os.urandom(2 * piece) + text(piece - 100, 7),
            "tiny noise": os.urandom(100),
        }
        # Compressed (True) or in stored blocks: every record is a zlib stream.
        methods = {"noise.bin": [False] * 5, "notes.txt": [True] * 3,
                   "mixed.dat": [True, True, False, False, True], "tiny noise": [False]}
        for name, data in files.items():
            write(os.path.join(folder, name), data)
        for level in ("1", "10"):
            with self.subTest(level=level):
                setup = self.path(f"mixed{level}.exe")
                self.build(folder, setup, "--piece-size", "64K", "--level", level)
                package = read(setup)
                spans = packagefile.record_spans(package)
                self.assertTrue(all(length > 0 for _, length in spans))  # zlib streams all
                entries = list(zip(spans, packagefile.records(package)))
                for name, data in files.items():
                    mine = [(not packagefile.stored_blocks(package[offset + 4:]), body)
                            for (offset, _), (_, n, body) in entries if n == name]
                    self.assertEqual([compressed for compressed, _ in mine], methods[name], name)
                    self.assertEqual(b"".join(body for _, body in mine), data, name)
                # Stored noise costs its bytes and the frames; the text less than half its size.
                noise, texts = 7 * piece + 100, 6 * piece - 100
                self.assertLess(os.path.getsize(setup), 2048 + 1024 + noise + texts // 2)
                run("verify", setup, check=0)
                self.assertExtractsTo(setup, folder)

    def test_linked_files_and_folders_are_packed_under_their_names_in_the_folder(self):
        elsewhere = self.path("elsewhere")
        write(os.path.join(elsewhere, "a.txt"), b"linked file")
        write(os.path.join(elsewhere, "sub", "b.txt"), b"file in a linked folder")
        folder = self.path("linked")
        write(os.path.join(folder, "plain.txt"), b"plain")
        os.symlink(os.path.join("..", "elsewhere", "a.txt"), os.path.join(folder, "link.txt"))
        os.symlink(os.path.join("..", "elsewhere", "sub"), os.path.join(folder, "linked dir"))
        setup = self.path("linked.exe")
        self.build(folder, setup)
        out = self.path("out-linked")
        run("extract", setup, "-o", out, check=0)
        self.assertEqual(tree(out), {"plain.txt": (b"plain", EVEN_TIME),
                                     "link.txt": (b"linked file", EVEN_TIME),
                                     os.path.join("linked dir", "b.txt"):
                                         (b"file in a linked folder", EVEN_TIME)})

    def test_level_option_sets_small_and_large_pieces(self):
        folder = self.path("levels")
        write(os.path.join(folder, "large.txt"), text(200000, 8))
        write(os.path.join(folder, "small.txt"), text(20000, 9))
        sizes = {}
        for level in ("1", "12"):
            setup = self.path(f"level{level}.exe")
            self.build(folder, setup, "--level", level)
            sizes[level] = {name: length for length, name, _ in packagefile.records(read(setup))}
        for name in ("large.txt", "small.txt"):
            self.assertGreater(sizes["1"][name], sizes["12"][name], name)

    def test_checksum_damage_and_truncation(self):
        folder = self.product()
        setup = self.path("s.exe")
        self.build(folder, setup)
        data = read(setup)
        t = packagefile.trailer_fields(data)

        changed = bytearray(data)
        changed[len(data) // 2] ^= 0x10
        damaged = self.path("damaged.exe")
        write_bytes(damaged, changed)
        code, _, err = run("verify", damaged, check=1)
        self.assertIn("checksum mismatch", err)
        out = self.path("nothing")
        run("extract", damaged, "-o", out, check=1)
        self.assertFalse(os.path.exists(out))  # nothing extracted

        truncated = self.path("truncated.exe")
        write_bytes(truncated, data[: len(data) - 1000])
        code, _, err = run("verify", truncated, check=1)
        self.assertIn("cut short", err)

        # Without a checksum the damage is found in the record itself.
        unchecked = self.path("unchecked.exe")
        write(self.path("one", "text.txt"), text(100000, 5))
        self.build(self.path("one"), unchecked, "--no-checksum")
        data = bytearray(read(unchecked))
        self.assertEqual(packagefile.trailer_fields(bytes(data))["checksum"], 1234)
        run("verify", unchecked, check=0)
        data[len(data) - 74 - 2000] ^= 0x55  # inside the one, compressed record
        write_bytes(unchecked, data)
        code, _, err = run("verify", unchecked, check=1)
        self.assertIn("damaged package: record", err)
        code, _, err = run("extract", unchecked, "-o", self.path("partial"), check=1)
        self.assertIn("damaged package", err)

    def test_certificate_after_the_package(self):
        folder = self.product()
        setup = self.path("signed.exe")
        self.build(folder, setup)
        data = read(setup)
        signed = data + b"\x30\x82" + os.urandom(3000)
        write_bytes(setup, signed)
        run("verify", setup, check=0)  # the end pointer finds the trailer; the tail is not summed
        self.assertExtractsTo(setup, folder)
        cleared = bytearray(signed)
        cleared[248:256] = bytes(8)
        write_bytes(setup, cleared)
        code, info, err = run("info", setup, check=1)
        self.assertIn("(no package)", info)

    def test_refused_names_and_appended_records(self):
        stub = packagefile.fake_stub()
        records = [
            packagefile.record("|Engine.exe*|0|", b"engine", True),
            packagefile.record("|..\\evil.txt|0|", b"evil", False),
            packagefile.record("|C:\\evil.txt|0|", b"evil", True),
            packagefile.record("|Docs\\NUL.txt|0|", b"device", False),
            packagefile.record("|A.bin|0|", b"first ", True),
            packagefile.record("|A.bin|0|", b"second", False),
            packagefile.record("|Docs\\sub\\ok.txt|0|", b"fine", False),
        ]
        setup = self.path("evil.exe")
        write_bytes(setup, packagefile.package(stub, [b"", b"|a|b|c|d|e|"], records, 5))
        code, _, err = run("verify", setup, check=1)
        self.assertIn('record 4: a name the kernel refuses to write: "..\\evil.txt"', err)
        out = self.path("evil", "target")
        code, report, err = run("extract", setup, "-o", out, check=1)
        self.assertEqual(err.count("stubpack: refused"), 3)
        self.assertIn("3 files refused", err)
        self.assertEqual(sorted(tree(out)), ["A.bin", "Docs/sub/ok.txt", "Engine.exe"])
        self.assertEqual(tree(out)["A.bin"][0], b"first second")
        self.assertFalse(os.path.exists(self.path("evil", "evil.txt")))
        self.assertIn("setup engine: Engine.exe*", report)

    def test_names_are_checked_as_written_in_their_code_page(self):
        """A name is refused for what it becomes in the code page it is written in: EBCDIC
        bytes pass for letters until they are converted."""
        def ebcdic(name):
            return name.encode("cp500").decode("latin-1")

        def rooted(path):  # Windows: from the root of the current drive
            return "\\" + winehost.winpath(path)[3:] if UNDER_WINE else path

        dbcs = "\x95\\NUL.txt"  # 0x95 0x5C is one Shift-JIS character
        cases = [
            # name as stored, --names-codepage, refused
            (ebcdic("../evilA"), "500", True),
            (ebcdic("../evilA"), None, False),  # in 1252 it is "KKa…¥‰“Á"
            (ebcdic("a/../evilB"), "500", True),
            (ebcdic("C:\\evilC"), "500", True),
            # Rooted: at this very folder, so that a fault shows as a file beside the target.
            (lambda base: ebcdic(rooted(os.path.join(base, "evilD"))), "500", True),
            (ebcdic("NUL.txt"), "500", True),
            (dbcs, "932", False),  # "表NUL.txt"
            (dbcs, None, True),  # "•\NUL.txt"
            ("COM\xb9.txt", None, True),  # "COM¹": a device, as UTF-8 too
            # Not UTF-8 ("/" written in two bytes): no decoder may make a separator of it.
            ("..\xc0\xafevilE", "raw", False),
        ]
        stub = packagefile.fake_stub()
        for number, (name, codepage, refused) in enumerate(cases):
            base = self.path(f"as-written-{number}")
            name = name(base) if callable(name) else name
            with self.subTest(name=name, codepage=codepage):
                setup = os.path.join(base, "names.exe")
                records = [packagefile.record("|Setup.exe|0|", b"engine", True),
                           packagefile.record(f"|{name}|0|", b"evil", True)]
                os.makedirs(base)
                write_bytes(setup, packagefile.package(stub, [b"", b"|a|b|c|d|e|"], records, 2))
                options = ["--names-codepage", codepage] if codepage else []
                target = os.path.join(base, "deep", "target")
                code, _, err = run("extract", setup, "-o", target, *options)
                # Nothing beside the package and the target's own folders.
                outside = [os.path.relpath(os.path.join(root, n), base)
                           for root, _, names in os.walk(base) for n in names
                           if not os.path.join(root, n).startswith(target + os.sep)]
                self.assertEqual(outside, ["names.exe"])
                self.assertEqual(code, 1 if refused else 0, err)
                self.assertEqual(err.count("stubpack: refused"), 1 if refused else 0, err)
                self.assertEqual(len(tree(target)), 1 if refused else 2)
                code, _, err = run("verify", setup, *options)
                self.assertEqual(code, 1 if refused else 0, err)
                if refused:
                    self.assertIn("record 4: a name the kernel refuses to write", err)

    def test_user_errors_exit_2_and_leave_no_output(self):
        folder = self.product()
        bad_stub = self.path("pe128.exe")
        stub = bytearray(packagefile.fake_stub())
        struct.pack_into("<I", stub, 0x3C, 128)
        stub[128:132] = b"PE\0\0"
        write_bytes(bad_stub, stub)
        used_stub = self.path("setup-as-stub.exe")
        self.build(folder, used_stub)
        lang = self.path("bad.lang")
        write_bytes(lang, b"# German\n!Language=German\ns0=Gut\nthis line is wrong\n")
        out = self.path("out.exe")
        cases = [
            ("missing stub", ["--stub", self.path("none.exe"), "--files", folder], "none.exe: cannot read"),
            ("missing folder", ["--stub", self.stub, "--files", self.path("none")], "none: not a folder"),
            ("PE header at 128", ["--stub", bad_stub, "--files", folder], "PE header is at offset 128"),
            ("a setup file as stub", ["--stub", used_stub, "--files", folder], "already carries a package"),
            ("engine not there", ["--stub", self.stub, "--files", folder, "--engine", "Install.exe*/S"],
             '"Install.exe" is not a file of'),
            ("bad language line", ["--stub", self.stub, "--files", folder, "--lang", lang],
             "bad.lang:4: expected NAME=VALUE"),
            ("unknown option", ["--stub", self.stub, "--files", folder, "--frobnicate"],
             "unknown option --frobnicate"),
            ("bad level", ["--stub", self.stub, "--files", folder, "--level", "13"], "--level"),
            ("unknown execution level", ["--stub", self.stub, "--files", folder,
                                         "--execution-level", "administrator"],
             '--execution-level: asInvoker, highestAvailable or requireAdministrator, not '
             '"administrator"'),
            ("an agent asking for elevation", ["--stub", self.stub, "--files", folder,
                                               "--auto-update-prog", "--execution-level",
                                               "highestAvailable"], "must not ask for elevation"),
            ("an execution level for a stub without a manifest",
             ["--stub", self.stub, "--files", folder, "--execution-level", "asInvoker"],
             "cannot set the execution level asInvoker: its resource directory holds no "
             "application manifest (resource 24/1)"),
            ("volume too small", ["--stub", self.stub, "--files", folder, "--volume-size", "1K"],
             "--volume-size: at least"),
            ("size and count", ["--stub", self.stub, "--files", folder, "--volume-size", "1M",
                                "--volumes", "2"], "give one of them"),
            ("no volumes", ["--stub", self.stub, "--files", folder, "--volumes", "0"], "--volumes"),
            (".001 without a set", ["--stub", self.stub, "--files", folder, "--first-volume-001"],
             "only with --volume-size or --volumes"),
            ("more volumes than records", ["--stub", self.stub, "--files", self.path("tiny"),
                                           "--volumes", "3"], "give at most 1 volumes"),
        ]
        write(self.path("tiny", "one.txt"), b"1")
        for name, args, message in cases:
            with self.subTest(name):
                engine = [] if "--engine" in args else ["--no-engine"]
                code, _, err = run("build", *args, *engine, "-o", out)
                self.assertEqual(code, 2, err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(out))
                self.assertEqual([f for f in os.listdir(self.dir) if "stubpack-" in f or
                                  f.startswith("out.exe")], [])
        code, _, err = run("build")
        self.assertEqual(code, 2)
        code, _, err = run("extract", self.path("none.exe"))
        self.assertEqual(code, 2)
        self.assertIn("cannot open", err)

    def volume_set(self, folder, setup, *options):
        self.build(folder, setup, "--engine", "Setup.exe*/S", *options)
        base = setup[:-4] if setup.endswith(".001") else setup
        names = sorted(f for f in os.listdir(os.path.dirname(setup))
                       if f.startswith(os.path.basename(base)) and "stubpack-" not in f)
        return base, names

    def test_volume_sets_round_trip(self):
        folder = self.product()
        cases = [
            ("by size", ["--volume-size", "64K"], None),
            ("by count", ["--volumes", "3"], 3),
            ("by count, first .001", ["--volumes", "2", "--first-volume-001"], 2),
            ("cd-spanned", ["--volume-size", "100K", "--cd-spanned", "--no-checksum"], None),
        ]
        for name, options, count in cases:
            with self.subTest(name):
                setup = self.path(name.replace(" ", "-").replace(",", ""), "Setup.exe")
                os.makedirs(os.path.dirname(setup))
                base, files = self.volume_set(folder, setup, *options)
                launcher = "--cd-spanned" in options
                first_001 = launcher or "--first-volume-001" in options
                volumes = [base + ".%03d" % n for n in range(1, len(files) + 1 - launcher)]
                if not first_001:
                    volumes[0] = base
                self.assertEqual(sorted([os.path.basename(v) for v in volumes] +
                                        (["Setup.exe"] if launcher else [])), files)
                if count:
                    self.assertEqual(len(volumes), count)
                self.assertGreater(len(volumes), 1)

                # Each volume stands on its own: its trailer, flags and records, the header
                # blocks only in the first; a file goes on across at least one boundary.
                names_per_volume = []
                for n, path in enumerate(volumes):
                    data = read(path)
                    t = packagefile.trailer_fields(data)
                    self.assertEqual(t["magic"], packagefile.MAGIC)
                    self.assertEqual(t["end"], len(data))
                    self.assertEqual(bool(t["flags"] & 2), n + 1 < len(volumes), path)
                    self.assertFalse(t["flags"] & 4, path)
                    if "--volume-size" in options:
                        self.assertLessEqual(len(data), int(options[1][:-1]) * 1024)
                    entries = packagefile.records(data, None if n == 0 else 0)
                    if n == 0:
                        self.assertEqual(t["start"], 2048)  # the kernel first
                        self.assertEqual(t["blocks"], 2)
                    else:
                        self.assertEqual(t["start"], 0)
                        self.assertNotEqual(data[:2], b"MZ")
                    self.assertTrue(entries, path)
                    names_per_volume.append([e[1] for e in entries])
                self.assertTrue(any(a[-1] == b[0] for a, b in zip(names_per_volume, names_per_volume[1:])))
                if launcher:
                    data = read(base)
                    t = packagefile.trailer_fields(data)
                    self.assertEqual(t["flags"] & 6, 4)
                    self.assertEqual(packagefile.records(data), [])
                    self.assertEqual(t["files"], 7)

                # Given the first volume (or the launcher), the tools find the others.
                given = setup if launcher else volumes[0]
                code, out, _ = run("verify", given, check=0)
                self.assertIn("OK: 7 files", out)
                self.assertIn("%d volumes" % len(volumes), out)
                self.assertExtractsTo(given, folder)
                if launcher:
                    self.assertExtractsTo(volumes[0], folder)
                _, info, _ = run("info", given, check=0)
                self.assertIn("volume %d of %d" % (len(volumes), len(volumes)), info)
                self.assertIn("the last volume", info)
                _, listing, _ = run("list", given, check=0)
                self.assertIn("7 files", listing)
                self.assertIn("in %d volumes" % len(volumes), listing)

    def test_volume_set_missing_or_damaged_volume(self):
        folder = self.product()
        setup = self.path("Setup.exe")
        _, files = self.volume_set(folder, setup, "--volumes", "3")
        self.assertEqual(files, ["Setup.exe", "Setup.exe.002", "Setup.exe.003"])
        saved = {name: read(self.path(name)) for name in files}

        def changed(data, at):
            data = bytearray(data)
            data[at] ^= 0x55
            return bytes(data)

        # list and info read what is there; only verify and extract judge the checksum.
        cases = [
            ("missing", "Setup.exe.002", None, "Setup.exe.002: volume 2 is missing",
             ("verify", "list", "info")),
            ("damaged", "Setup.exe.003", lambda d: changed(d, 100),
             "Setup.exe.003: checksum mismatch", ("verify",)),
            ("truncated", "Setup.exe.002", lambda d: d[:-10], "Setup.exe.002: no package found",
             ("verify", "list", "info")),
        ]
        for name, volume, damage, message, commands in cases:
            with self.subTest(name):
                for n, data in saved.items():
                    write_bytes(self.path(n), data)
                if damage:
                    write_bytes(self.path(volume), damage(saved[volume]))
                else:
                    os.remove(self.path(volume))
                for command in commands:
                    _, _, err = run(command, setup, check=1)
                    self.assertIn(message, err)
                out = self.path("out-" + name)
                _, _, err = run("extract", setup, "-o", out, check=1)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(out))  # nothing extracted

        # A CD-spanned launcher whose volumes are not beside it.
        os.makedirs(self.path("cd"))
        launcher = self.path("cd", "Setup.exe")
        self.volume_set(folder, launcher, "--volumes", "2", "--cd-spanned")
        os.remove(launcher + ".001")
        _, _, err = run("verify", launcher, check=1)
        self.assertIn("Setup.exe.001: missing", err)

    def test_language_sources(self):
        folder = self.product()
        sources = {
            "English.lang": ("\ufeff# comment\r\nCharset=0\r\nFontName=Tahoma\r\ns0=Example Setup\r\n"
                             "s10=\r\nBtnText=|&OK|&Cancel|\r\n", "utf-8"),
            "ru.lang": ("!Language=Russian\nCharset=204\ns0=Установка\n", "utf-8"),
            "fr.lang": ("!Language=French\n!Encoding=ANSI\ns0=Installation termin\xe9e\n", "latin-1"),
        }
        for name, (content, encoding) in sources.items():
            write_bytes(self.path(name), content.encode(encoding))
        setup = self.path("lang.exe")
        self.build(folder, setup, *sum([["--lang", self.path(n)] for n in sources], []))
        _, info, _ = run("info", setup, check=0)
        self.assertIn("3 sections", info)
        self.assertIn('section: "English"', info)
        self.assertIn('"s10="', info)
        self.assertIn('"BtnText=|&OK|&Cancel|"', info)
        self.assertIn('"s0=Installation termin\\xE9e"', info)
        cp1251 = "Установка".encode("cp1251")
        self.assertIn('"s0=' + "".join(f"\\x{b:02X}" for b in cp1251) + '"', info)

        bad = [
            ("no code page", "s0=Ωmega\n", "bad.lang:1: not valid UTF-8, or a character that code page 1252 lacks"),
            ("broken UTF-8", "s1=ok\ns0=\xff\xfe\n", "bad.lang:2:"),
            ("unknown charset", "Charset=999\n", "bad.lang:1: no code page is known for Charset 999"),
            ("duplicate key", "s0=a\nS0=b\n", 'bad.lang:2: "S0" is already set on line 1'),
            ("unknown setting", "!Colour=red\n", 'bad.lang:1: unknown setting "!Colour"'),
            ("control byte", "s0=a\x01b\n", "bad.lang:1: control bytes"),
        ]
        for name, content, message in bad:
            with self.subTest(name):
                write_bytes(self.path("bad.lang"), content.encode("utf-8", "surrogateescape")
                                                       if "\xff" not in content else content.encode("latin-1"))
                code, _, err = self.build(folder, self.path("x.exe"), "--lang", self.path("bad.lang"), check=2)
                self.assertIn(message, err)

    def web_pair(self, folder, setup, web, *options, check=0):
        return self.build(folder, setup, "--engine", "Setup.exe*/S", "--web-pair", web, *options,
                          check=check)

    def test_web_pair(self):
        folder = self.product()
        os.makedirs(self.path("dist"))
        setup, web = self.path("dist", "Product Setup.exe"), self.path("dist", "Web.exe")
        lang = self.path("en.lang")
        write_bytes(lang, b"s10=Downloading...\n")
        _, out, err = self.web_pair(folder, setup, web, "--web-url", "https://example.com/dl/",
                                    "--web-token", "pair-1", "--token", "tok", "--lang", lang,
                                    "--run-hidden", "--web-always", "--ask-before-download",
                                    "--activity-bar")
        self.assertNotIn("warning", err)
        real, installer = read(setup), read(web)
        digest = hashlib.sha256(real).hexdigest()
        self.assertIn(digest, out)

        # The real setup file: a setup file like any other, with the web token.
        t = packagefile.trailer_fields(real)
        self.assertEqual((t["web"], t["ask"], t["files"], t["blocks"], t["flags"]), (0, 0, 7, 3, 8))
        run("verify", setup, check=0)
        self.assertExtractsTo(setup, folder)
        real_blocks = packagefile.header_blocks(real)
        url, name, always, _, size = packagefile.list_fields(real_blocks[2])
        self.assertEqual((url, name, always, size), (b"", b"Product Setup.exe",
                                                     b"0", b""))

        # The web installer: the same kernel, language and configuration, no records, and
        # a web block that names the real file with its size and digest.
        t = packagefile.trailer_fields(installer)
        self.assertEqual((t["web"], t["ask"], t["files"], t["blocks"], t["flags"]), (1, 1, 0, 3, 8))
        self.assertEqual(t["required"], [0] * 9)
        # The same kernel; only the package end pointer at 248..255 differs.
        self.assertEqual(installer[:248] + installer[256:t["start"]], real[:248] + real[256:t["start"]])
        self.assertEqual(packagefile.records(installer), [])
        web_blocks = packagefile.header_blocks(installer)
        self.assertEqual(web_blocks[:2], real_blocks[:2])
        url, name, always, _, size, pin = packagefile.list_fields(web_blocks[2])
        self.assertEqual((url, name, always), (b"https://example.com/dl", b"Product Setup.exe", b"1"))
        self.assertEqual(int(size), len(real))
        self.assertEqual(pin.decode(), digest)
        run("verify", web, check=0)

        _, web_info, _ = run("info", web, check=0)
        _, real_info, _ = run("info", setup, check=0)
        self.assertIn('WebFileSha256: "%s"' % digest, web_info)
        self.assertIn('WebFileSize: "%d"' % len(real), web_info)
        self.assertIn("IsWebInstaller: yes", web_info)
        self.assertIn("RunHidden: yes", web_info)
        self.assertIn("WebFileSha256: none", real_info)
        for info in (web_info, real_info):
            self.assertIn('WebToken: "pair-1"', info)
            self.assertIn('PackageToken: "tok"', info)
        # The pin line follows the size line, among the web block's fields.
        lines = web_info.splitlines()
        self.assertEqual(lines.index('WebFileSha256: "%s"' % digest),
                         lines.index('WebFileSize: "%d"' % len(real)) + 1)

    def test_web_pair_random_token_is_shared_and_new_each_time(self):
        folder = self.product()
        tokens = []
        for n in range(2):
            setup, web = self.path(f"Setup{n}.exe"), self.path(f"Web{n}.exe")
            self.web_pair(folder, setup, web, "--web-url", "https://h/dl")
            found = [re.search(r'^WebToken: "([0-9a-f]{16})"$', run("info", path, check=0)[1], re.M)
                     for path in (setup, web)]
            self.assertTrue(all(found))
            self.assertEqual(found[0].group(1), found[1].group(1))
            tokens.append(found[0].group(1))
        self.assertNotEqual(tokens[0], tokens[1])

    def test_plain_http_web_url_warns(self):
        folder = self.product()
        cases = [
            ("pair", ["--web-pair", self.path("Web.exe"), "--web-url", "HTTP://h/dl"],
             "the SHA-256 pin in the web installer"),
            ("web installer without a pin", ["--web-installer", "--web-url", "http://h/dl",
                                             "--web-file", "Real.exe"], "pins no SHA-256"),
        ]
        for name, options, message in cases:
            with self.subTest(name):
                _, _, err = self.build(folder, self.path("Setup.exe"), *options, check=0)
                self.assertIn("warning: --web-url is plain http://", err)
                self.assertIn(message, err)
        _, _, err = self.build(folder, self.path("Setup.exe"), "--web-url", "https://h/dl",
                               "--web-installer", check=0)
        self.assertNotIn("warning", err)

    def test_web_pair_refusals_leave_no_files(self):
        folder = self.product()
        os.makedirs(self.path("other"))
        cases = [
            ("no URL", "Setup.exe", "Web.exe", [], "--web-url is needed"),
            ("file name given", "Setup.exe", "Web.exe", ["--web-url", "https://h", "--web-file", "x.exe"],
             "--web-file does not go with it"),
            ("size given", "Setup.exe", "Web.exe", ["--web-url", "https://h", "--web-size", "5"],
             "--web-size does not go with it"),
            ("volumes", "Setup.exe", "Web.exe", ["--web-url", "https://h", "--volumes", "2"],
             "--volumes does not go with it"),
            ("the real file flagged", "Setup.exe", "Web.exe", ["--web-url", "https://h", "--web-installer"],
             "--web-installer does not go with it"),
            ("same name", "Setup.exe", os.path.join("other", "SETUP.exe"), ["--web-url", "https://h"],
             "needs a name of its own"),
            ("name not for a URL", "50%.exe", "Web.exe", ["--web-url", "https://h"], '"50%.exe"'),
        ]
        for name, setup, web, options, message in cases:
            with self.subTest(name):
                _, _, err = self.web_pair(folder, self.path(setup), self.path(web), *options, check=2)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(self.path(setup)))
                self.assertFalse(os.path.exists(self.path(web)))
                self.assertEqual([f for f in os.listdir(self.dir) if "stubpack-" in f], [])

    def test_web_block_of_five_fields_has_no_pin(self):
        """Web installers of other builders have five web fields; a damaged sixth is a pin
        that nothing matches, never none."""
        stub = packagefile.fake_stub()
        cases = [
            ("five fields", b"|http://h/dl|Real.exe|0|tok|123|", "WebFileSha256: none (no pin"),
            ("damaged pin", b"|http://h/dl|Real.exe|0|tok|123|ABC|",
             'WebFileSha256: "ABC" (not 64 lower-case hex digits: no file matches it'),
        ]
        for name, block, shown in cases:
            with self.subTest(name):
                data = bytearray(packagefile.package(stub, [b"", b"|a|b|c|d|e|", block], [], 0))
                data[len(data) - 74 + 66] = 1  # a web installer
                path = self.path("old-web.exe")
                write_bytes(path, bytes(data))
                _, info, _ = run("info", path, check=0)
                self.assertIn("IsWebInstaller: yes", info)
                self.assertIn('WebFileSize: "123"', info)
                self.assertIn(shown, info)
                run("verify", path, check=0)

    def test_long_and_non_ascii_paths(self):
        """Folders and names beyond Windows' 260 characters, in several scripts."""
        deep = self.path("Produkt Ünïcode", *(["Ordner mit langem Namen ñ 日本語 %02d" % n
                                                 for n in range(6)]))
        folder = os.path.join(deep, "product")
        write(os.path.join(folder, "Setup.exe"), packagefile.fake_program())
        write(os.path.join(folder, "Ünïcode", "Été.txt"), text(3000, 4))
        write(os.path.join(folder, "x" * 120 + ".txt"), text(100, 5))
        self.assertGreater(len(os.path.join(folder, "x" * 120 + ".txt")), 300)
        setup = os.path.join(deep, "Setup für Ünïcode.exe")
        self.build(folder, setup, "--engine", "Setup.exe", "--volumes", "2")
        _, out, _ = run("verify", setup, check=0)
        self.assertIn("OK: 3 files", out)
        _, listing, _ = run("list", setup, check=0)
        self.assertIn("Ünïcode\\Été.txt", listing)
        run("info", setup, check=0)
        self.assertExtractsTo(setup, folder)
        out = os.path.join(deep, "ausgepackt ñ")
        run("extract", setup, "-o", out, check=0)
        self.assertEqual(tree(out), tree(folder))

    def project(self, name="proj"):
        """A project folder: the kernel beside it, the product, a language file."""
        root = self.path(name)
        os.makedirs(os.path.join(root, "kernel"))
        write_bytes(os.path.join(root, "kernel", "stub.exe"), packagefile.fake_stub())
        self.product(os.path.join(name, "installer", "product"))
        write_bytes(os.path.join(root, "installer", "English.txt"),
                    "Charset=0\ns0=Projekt Setup\n".encode("utf-8"))
        return root

    def test_project_file_builds_and_the_command_line_overrides_it(self):
        root = self.project()
        ini = os.path.join(root, "installer", "setup.ini")
        write_bytes(ini, b"; the product's installer\r\n"
                         b"[package]\r\nstub = ../kernel/stub.exe\r\nfiles = product\r\n"
                         b"output = dist/Setup.exe\r\nengine = Setup.exe*/S\r\n"
                         b"activity-bar = yes\r\nreproducible = yes\r\n"
                         b"[configuration]\r\ntoken = project-token\r\n"
                         b"[languages]\r\nlang = English.txt\r\n"
                         b"[volumes]\r\nvolumes = 2\r\n")
        os.makedirs(os.path.join(root, "installer", "dist"))
        elsewhere = self.path("elsewhere")
        os.makedirs(elsewhere)
        # Paths are the project file's, wherever stubpack runs.
        run("build", ini, cwd=elsewhere, check=0)
        setup = os.path.join(root, "installer", "dist", "Setup.exe")
        self.assertTrue(os.path.exists(setup + ".002"))
        _, info, _ = run("info", setup, check=0)
        self.assertIn('PackageToken: "project-token"', info)
        self.assertIn("s0=Projekt Setup", info)
        self.assertIn("ShowActivityBar: yes", info)
        self.assertExtractsTo(setup, os.path.join(root, "installer", "product"))

        # The command line's options win; their paths are the command line's.
        run("build", ini, "--output", "Other.exe", "--activity-bar=no", "--volumes", "1",
            "--token", "other", cwd=elsewhere, check=0)
        other = os.path.join(elsewhere, "Other.exe")
        _, info, _ = run("info", other, check=0)
        self.assertIn('PackageToken: "other"', info)
        self.assertIn("ShowActivityBar: no", info)
        self.assertIn("s0=Projekt Setup", info)
        self.assertFalse(os.path.exists(other + ".002"))

    def test_project_file_errors_name_file_line_and_key(self):
        root = self.project()
        ini = os.path.join(root, "installer", "bad.ini")
        cases = [
            ("bad value", "[package]\nstub = ../kernel/stub.exe\nfiles = product\noutput = x.exe\n"
                          "level = 13\n", "bad.ini:5: [package] level: a number from 1 to 12"),
            ("missing stub", "[package]\nstub = ../kernel/none.exe\nfiles = product\noutput = x.exe\n",
             "bad.ini:2: [package] stub: "),
            ("engine not there", "[package]\nstub = ../kernel/stub.exe\nfiles = product\n"
                                 "output = x.exe\nengine = Install.exe\n",
             'bad.ini:5: [package] engine: "Install.exe" is not a file of'),
            ("unknown key", "[package]\nstub = ../kernel/stub.exe\ncompression = best\n",
             "bad.ini:3: [package] compression: unknown key"),
            ("switch", "[web]\nweb-always = sometimes\n",
             'bad.ini:2: [web] web-always: yes or no, not "sometimes"'),
            ("nothing to build", "[package]\nlevel = 9\n",
             "build: --stub, --files and --output are needed"),
            ("execution level", "[package]\nstub = ../kernel/stub.exe\nfiles = product\n"
                                "output = x.exe\nexecution-level = root\n",
             "bad.ini:5: [package] execution-level: asInvoker, highestAvailable or "
             "requireAdministrator, not \"root\""),
        ]
        for name, content, message in cases:
            with self.subTest(name):
                write_bytes(ini, content.encode())
                _, _, err = run("build", ini, check=2)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(os.path.join(root, "installer", "x.exe")))
        _, _, err = run("build", self.path("none.ini"), check=2)
        self.assertIn("none.ini: cannot read the project file", err)

    def test_init_writes_an_example_that_builds(self):
        folder = self.path("new")
        os.makedirs(folder)
        _, out, _ = run("init", cwd=folder, check=0)
        ini = os.path.join(folder, "setup.ini")
        written = read(ini)
        self.assertIn(b"[sign]", written)
        self.assertIn("setup.ini", out)
        # Never over an author's file.
        write_bytes(ini, b"; mine\n")
        _, _, err = run("init", ini, check=2)
        self.assertIn("already there", err)
        self.assertEqual(read(ini), b"; mine\n")
        write_bytes(ini, written)
        write_bytes(os.path.join(folder, "stub.exe"), packagefile.fake_stub())
        write(os.path.join(folder, "product", "Setup.exe"), packagefile.fake_program())
        run("build", ini, check=0)
        _, listing, _ = run("list", os.path.join(folder, "Setup.exe"), check=0)
        self.assertIn("[setup engine: Setup.exe*]", listing)

    def test_version(self):
        _, out, _ = run("--version", check=0)
        self.assertRegex(out, r"^stubpack \d+\.\d+\.\d+ \((Linux|Windows) x86_64, compresses with "
                              r"libdeflate 1\.14\)")

    def test_reproducible_builds_give_the_same_bytes(self):
        folder = self.product()
        write(os.path.join(folder, "bin", "random.bin"), bytes(range(256)) * 800)
        web = ["--web-url", "https://h/dl"]
        cases = [
            ("derived tokens", ["--reproducible"]),
            ("given tokens", ["--token", "t1", "--web-token", "w1"] + web),
            ("derived, with a web block", ["--reproducible"] + web),
            ("web pair", ["--reproducible", "--web-pair", "WEB"] + web),
            ("volumes", ["--reproducible", "--volume-size", "96K"]),
        ]
        for name, options in cases:
            with self.subTest(name):
                built = []
                for n, jobs in enumerate(("1", "3")):
                    out = self.path(f"{name}-{n}")
                    os.makedirs(out)
                    setup = os.path.join(out, "Setup.exe")
                    args = [os.path.join(out, "Web.exe") if a == "WEB" else a for a in options]
                    self.build(folder, setup, "--engine", "Setup.exe*/S", "--jobs", jobs,
                               "--piece-size", "16K", *args)
                    built.append({f: read(os.path.join(out, f)) for f in sorted(os.listdir(out))})
                self.assertEqual(sorted(built[0]), sorted(built[1]))
                for f in built[0]:
                    self.assertEqual(built[0][f], built[1][f], f)
        # Without given tokens or --reproducible the tokens are new each time.
        a, b = self.path("random-a.exe"), self.path("random-b.exe")
        self.build(folder, a)
        self.build(folder, b)
        self.assertNotEqual(read(a), read(b))

    def test_reproducible_tokens_follow_every_input(self):
        folder = self.product()
        setup = self.path("r.exe")

        def tokens(*options, env=None):
            run("build", "--stub", self.stub, "--files", folder, "-o", setup, "--reproducible",
                "--engine", "Setup.exe", "--web-url", "https://h", *options, env=env, check=0)
            _, info, _ = run("info", setup, check=0)
            return (re.search(r'^PackageToken: "(\w+)"', info, re.M).group(1),
                    re.search(r'^WebToken: "(\w+)"', info, re.M).group(1))

        first = tokens()
        self.assertNotEqual(first[0], first[1])
        self.assertEqual(tokens(), first)
        self.assertNotEqual(tokens("--level", "9"), first)
        # Defaults spelled out are the defaults: the same bytes, so the same tokens.
        self.assertEqual(tokens("--level", "10", "--names-codepage", "1252", "--piece-size",
                                "16M", "--info-file", ".info", "--agent-exe", ".exe",
                                "--activity-bar=no", "--web-size", "0", "--jobs", "2"), first)
        self.assertEqual(tokens("--token", "mine")[0], "mine")
        # One byte of one file, its size and date the same.
        path = os.path.join(folder, "Read me.txt")
        data = bytearray(read(path))
        data[100] ^= 1
        write(path, bytes(data))
        self.assertNotEqual(tokens(), first)

    def test_source_date_epoch_is_the_latest_date(self):
        folder = self.path("dated")
        write(os.path.join(folder, "old.txt"), b"old", mtime=EVEN_TIME)
        write(os.path.join(folder, "new.txt"), b"new", mtime=EVEN_TIME + 86400 * 3000)
        setup = self.path("dated.exe")
        epoch = {"SOURCE_DATE_EPOCH": str(EVEN_TIME + 86400)}
        run("build", "--stub", self.stub, "--files", folder, "-o", setup, "--reproducible",
            "--no-engine", env=epoch, check=0)
        out = self.path("dated-out")
        run("extract", setup, "-o", out, check=0)
        self.assertEqual(tree(out), {"old.txt": (b"old", EVEN_TIME),
                                     "new.txt": (b"new", EVEN_TIME + 86400)})
        # Dates are kept as they are without --reproducible.
        run("build", "--stub", self.stub, "--files", folder, "-o", setup, "--no-engine", env=epoch,
            check=0)
        self.assertExtractsTo(setup, folder)
        _, _, err = run("build", "--stub", self.stub, "--files", folder, "-o", setup,
                        "--reproducible", env={"SOURCE_DATE_EPOCH": "yesterday"}, check=2)
        self.assertIn("SOURCE_DATE_EPOCH", err)

    def finalize_commands(self, runs):
        """Commands of this system's interpreter: one notes the file it is given, one
        also appends a tail after the package (as a signature goes), one fails, one
        overwrites the file."""
        if UNDER_WINE:
            note = f'echo %1>>"{winehost.winpath(runs)}"'
            return {"note": note, "sign": note + ' & echo SIGNED>>"%1"',
                    "fail": "exit /b 5", "overwrite": 'echo x>"%1"'}
        note = f'printf "%s\\n" "%1" >> "{runs}"'
        return {"note": note, "sign": note + ' && printf SIGNED >> "%1"',
                "fail": "exit 5", "overwrite": 'printf x > "%1"'}

    def test_finalize_runs_on_every_file_before_it_gets_its_name(self):
        folder = self.product()
        runs = self.path("runs.txt")
        commands = self.finalize_commands(runs)
        # A volume after the first is no program: nothing can follow its trailer.
        cases = [
            ("one file", "sign", [], ["Setup.exe"]),
            ("volumes", "note", ["--volumes", "3"], ["Setup.exe", "Setup.exe.002", "Setup.exe.003"]),
            ("web pair", "sign", ["--web-pair", "WEB", "--web-url", "https://h/dl"],
             ["Setup.exe", "Web.exe"]),
        ]
        for name, command, options, files in cases:
            with self.subTest(name):
                out = self.path("final-" + name.replace(" ", "-"))
                os.makedirs(out)
                if os.path.exists(runs):
                    os.remove(runs)
                setup = os.path.join(out, "Setup.exe")
                args = [os.path.join(out, "Web.exe") if a == "WEB" else a for a in options]
                self.build(folder, setup, "--engine", "Setup.exe", "--finalize", commands[command],
                           *args)
                self.assertEqual(sorted(os.listdir(out)), files)
                noted = [line.strip().strip('"') for line in read(runs).decode().splitlines()]
                # Each file once, under its temporary name beside the output.
                self.assertEqual(len(noted), len(files), noted)
                for path in noted:
                    self.assertIn(".stubpack-", path)
                for f in files:
                    tail = read(os.path.join(out, f)).rstrip().endswith(b"SIGNED")
                    self.assertEqual(tail, command == "sign", f)
                run("verify", setup, check=0)
                self.assertExtractsTo(setup, folder)
                if name == "web pair":
                    # The pin is of the file as finalized.
                    data = read(setup)
                    pin = packagefile.list_fields(packagefile.header_blocks(
                        read(os.path.join(out, "Web.exe")))[2])[5]
                    self.assertEqual(pin.decode(), hashlib.sha256(data).hexdigest())

        for name in ("fail", "overwrite"):
            for options in ([], ["--volumes", "2"]):
                with self.subTest(name, options=options):
                    out = self.path("failed-" + name + str(len(options)))
                    os.makedirs(out)
                    _, _, err = self.build(folder, os.path.join(out, "Setup.exe"), "--finalize",
                                           commands["note"], "--finalize", commands[name],
                                           *options, check=1)
                    self.assertIn("failed (exit code 5)" if name == "fail" else
                                  "changed the package", err)
                    self.assertEqual(os.listdir(out), [])  # nothing, not even a temporary

    # Output names that would run "mkdir PWNED" if the path were read as command text,
    # or that a shell would cut, join or change: valid on Windows, then POSIX's own.
    HOSTILE_NAMES = [
        "a;mkdir PWNED;b.exe", "a&mkdir PWNED&b.exe", "c^&mkdir PWNED.exe", "$(mkdir PWNED).exe",
        "`mkdir PWNED`.exe", "s'&mkdir PWNED&'.exe", "s';mkdir PWNED;'.exe",
        "two  blanks & more.exe", "100%.exe", "(x=y,z;w).exe", "wow!.exe", "$HOME ~.exe",
    ]
    POSIX_HOSTILE_NAMES = ['q";mkdir PWNED;".exe', "p|mkdir PWNED|.exe", "line\nmkdir PWNED.exe",
                           "*.exe", "back\\slash.exe"]

    def path_commands(self, runs):
        """Commands that note the path they are given in every way of writing "%1" (the
        words as the program gets them: each on a line of its own on Windows, ended by
        NUL on POSIX), and one that appends to the file itself."""
        if UNDER_WINE:
            runs = winehost.winpath(runs)
            return ([f'echo "%1">>"{runs}"', f'echo %1>>"{runs}"', f'echo "%1.signed">>"{runs}"',
                     'echo SIGNED>>"%1"'], ['"@"', "@", '"@.signed"'])
        return ([f"printf '%s\\0' \"%1\" %1 '%1' \"%1.signed\" \"$(printf %s \"%1\")\" >> '{runs}'",
                 'printf SIGNED >> "%1"'], ["@", "@", "@", "@.signed", "@"])

    def noted_words(self, runs):
        data = read(runs).decode("utf-8", "surrogateescape")
        return data.split("\r\n")[:-1] if UNDER_WINE else data.split("\0")[:-1]

    def test_finalize_gets_the_path_as_a_value_never_as_command_text(self):
        folder = self.product()
        runs = self.path("runs")
        commands, forms = self.path_commands(runs)
        names = self.HOSTILE_NAMES + ([] if UNDER_WINE else self.POSIX_HOSTILE_NAMES)
        for number, name in enumerate(names):
            with self.subTest(name=name):
                out = self.path(f"hostile-{number}")
                os.makedirs(out)
                if os.path.exists(runs):
                    os.remove(runs)
                setup = os.path.join(out, name)
                finalize = [a for command in commands for a in ("--finalize", command)]
                # From the output's folder: a command made of the name would act there.
                self.build(folder, setup, "--engine", "Setup.exe", *finalize, cwd=out)
                self.assertEqual(os.listdir(out), [name])
                self.assertTrue(read(setup).rstrip().endswith(b"SIGNED"))
                run("verify", setup, check=0)
                words = self.noted_words(runs)
                temporary = host_argument(setup) + ".stubpack-"
                self.assertEqual(len(words), len(forms), words)
                given = words[0].strip('"')
                self.assertTrue(given.startswith(temporary), (given, temporary))
                self.assertRegex(given[len(temporary):], r"^\w+$")
                self.assertEqual(words, [form.replace("@", given) for form in forms])
        made = [os.path.join(r, n) for r, dirs, files in os.walk(self.dir)
                for n in dirs + files if n == "PWNED"]
        self.assertEqual(made, [])

    def test_finalize_lines_of_a_project_file_get_the_path_as_a_value(self):
        # The project's folder and the output both have names that are commands.
        root = self.project("proj $(mkdir PWNED) & ;mkdir PWNED;")
        runs = self.path("runs")
        commands, forms = self.path_commands(runs)
        name = "Setup;mkdir PWNED; & $(mkdir PWNED).exe"
        ini = os.path.join(root, "installer", "setup.ini")
        write_bytes(ini, ("[package]\nstub = ../kernel/stub.exe\nfiles = product\n"
                          f"output = dist/{name}\nengine = Setup.exe\n[sign]\n" +
                          "".join(f"finalize = {command}\n" for command in commands)
                          + "finalize = mkdir here\n").encode())
        os.makedirs(os.path.join(root, "installer", "dist"))
        run("build", ini, check=0)
        setup = os.path.join(root, "installer", "dist", name)
        self.assertTrue(read(setup).rstrip().endswith(b"SIGNED"))
        words = self.noted_words(runs)
        given = words[0].strip('"')
        self.assertTrue(given.startswith(host_argument(setup) + ".stubpack-"), given)
        self.assertEqual(words, [form.replace("@", given) for form in forms])
        # Commands of a project file run from its folder.
        self.assertTrue(os.path.isdir(os.path.join(root, "installer", "here")))
        made = [os.path.join(r, n) for r, dirs, files in os.walk(self.dir)
                for n in dirs + files if n == "PWNED"]
        self.assertEqual(made, [])

    def certificate(self):
        key, cert = self.path("test.key"), self.path("test.crt")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert, "-days", "2", "-subj", "/CN=Stub Test Signer"],
                       check=True, capture_output=True)
        return key, cert

    def sign(self, key, cert, path):
        """osslsigncode, as an author's signing step runs it."""
        signed = path + ".signed"
        subprocess.run(["osslsigncode", "sign", "-certs", cert, "-key", key, "-n", "Stub Test",
                        "-in", path, "-out", signed], check=True, capture_output=True)
        os.replace(signed, path)

    def test_signed_setup_files_are_read_and_a_changed_byte_is_refused(self):
        key, cert = self.certificate()
        self.stub = self.path("real-stub.exe")
        write_bytes(self.stub, packagefile.signable_stub())
        folder = self.product()
        cases = [("setup file", [], "Setup.exe"), ("volume set", ["--volumes", "2"], "Setup.exe")]
        for name, options, first in cases:
            with self.subTest(name):
                out = self.path("signed-" + name.replace(" ", "-"))
                os.makedirs(out)
                setup = os.path.join(out, first)
                if UNDER_WINE:
                    # Wine starts a host program without waiting for it: the host signs.
                    self.build(folder, setup, "--engine", "Setup.exe", *options)
                    self.sign(key, cert, setup)
                else:
                    # Only the program (the first volume) takes a signature.
                    script = self.path("sign.sh")
                    write_bytes(script, (
                        '#!/bin/sh\nset -e\n[ "$(head -c 2 "$1")" = MZ ] || exit 0\n'
                        f'osslsigncode sign -certs "{cert}" -key "{key}" -n "Stub Test" '
                        '-in "$1" -out "$1.signed"\nmv "$1.signed" "$1"\n').encode())
                    os.chmod(script, 0o755)
                    self.build(folder, setup, "--engine", "Setup.exe", "--finalize",
                               f'"{script}" "%1"', *options)
                data = read(setup)
                t = packagefile.trailer_fields(data)
                offset, size = packagefile.certificate_table(data)
                self.assertEqual((offset, offset + size), (t["end"] + (-t["end"] % 8), len(data)))
                verified = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", setup],
                                          capture_output=True)
                self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
                _, out_text, _ = run("verify", setup, check=0)
                self.assertIn("OK: 7 files", out_text)
                _, info, _ = run("info", setup, check=0)
                self.assertIn("file count: 7", info)
                _, listing, _ = run("list", setup, check=0)
                self.assertIn("7 files", listing)
                self.assertExtractsTo(setup, folder)
                # One changed byte of the package part.
                changed = bytearray(data)
                changed[t["start"] + (t["end"] - t["start"]) // 2] ^= 0x01
                write_bytes(setup, bytes(changed))
                _, _, err = run("verify", setup, check=1)
                self.assertIn("checksum mismatch", err)
                target = self.path("not-extracted")
                run("extract", setup, "-o", target, check=1)
                self.assertFalse(os.path.exists(target))

    @unittest.skipUnless(UNDER_WINE, "compares the Windows build with the native one")
    def test_windows_and_native_builds_write_the_same_bytes(self):
        self.assertTrue(os.path.exists(NATIVE_STUBPACK), NATIVE_STUBPACK)
        folder = self.product()
        cases = [
            ("reproducible", ["--reproducible", "--engine", "Setup.exe*/S"]),
            ("given tokens, stored", ["--token", "a", "--web-token", "b", "--web-url", "https://h",
                                      "--store", "--names-codepage", "1252", "--no-engine"]),
            ("volumes", ["--reproducible", "--volume-size", "96K", "--level", "12",
                         "--engine", "Setup.exe"]),
            ("web pair", ["--reproducible", "--web-pair", "WEB", "--web-url", "https://h/dl",
                          "--engine", "Setup.exe*/S"]),
        ]
        for name, options in cases:
            with self.subTest(name):
                built = []
                for who in ("native", "windows"):
                    out = self.path(name.replace(" ", "-").replace(",", "") + "-" + who)
                    os.makedirs(out)
                    args = ["build", "--stub", self.stub, "--files", folder, "-o",
                            os.path.join(out, "Setup.exe")] + \
                        [os.path.join(out, "Web.exe") if a == "WEB" else a for a in options]
                    run(*args, check=0, program=NATIVE_STUBPACK if who == "native" else None)
                    built.append({f: read(os.path.join(out, f)) for f in sorted(os.listdir(out))})
                self.assertEqual(sorted(built[0]), sorted(built[1]))
                for f in built[0]:
                    self.assertEqual(built[0][f], built[1][f], f)

    def test_inform_takes_the_token_of_a_setup_file(self):
        folder = self.path("small")
        write(os.path.join(folder, "Setup.exe"), packagefile.fake_program())
        setup, other = self.path("Setup.exe"), self.path("Other.exe")
        self.build(folder, setup, "--token", "product-token")
        self.build(folder, other)  # a random token
        body = self.path("body.txt")
        write(body, b"Version 5 is out.|\r\n\xe9")
        made = {}
        for name, options in (("from", ["--from", setup]), ("token", ["--token", "product-token"]),
                              ("other", ["--from", other]),
                              ("scrambled", ["--from", setup, "--scrambled"])):
            out = self.path(name + ".txt")
            run("inform", out, "--body", body, *options, check=0)
            made[name] = read(out)
            if UNDER_WINE:
                native = self.path(name + "-native.txt")
                run("inform", native, "--body", body, *options, check=0, program=NATIVE_STUBPACK)
                self.assertEqual(read(native), made[name], name)
        # The token of the setup file is the one given to its build; its body follows the
        # fourth separator.
        self.assertEqual(made["from"], made["token"])
        self.assertTrue(made["from"].startswith(b"|"))
        self.assertTrue(made["from"].endswith(b"|||Version 5 is out.|\r\n\xe9"))
        self.assertNotEqual(made["other"], made["from"])
        self.assertTrue(made["scrambled"].startswith(b"Scrambled=01"))
        # A file without a package has no token to give.
        _, _, err = run("inform", self.path("none.txt"), "--text", "x", "--from", body, check=1)
        self.assertIn("no package found", err)
        self.assertFalse(os.path.exists(self.path("none.txt")))

    def test_interrupted_build_leaves_nothing(self):
        folder = self.path("slow")
        write(os.path.join(folder, "big.bin"), text(80 << 20, 3))
        out = self.path("slow.exe")
        process = start("build", "--stub", self.stub, "--files", folder, "-o", out,
                        "--jobs", "1", "--level", "9", "--no-engine")
        deadline = time.time() + 120
        while not [f for f in os.listdir(self.dir) if "stubpack-" in f]:
            self.assertIsNone(process.poll(), "the build ended before it could be interrupted")
            self.assertLess(time.time(), deadline)
            time.sleep(0.01)
        # Ctrl+C: SIGINT here; under Wine the same signal becomes the console's Ctrl+C
        # event, which the Windows build's console handler receives.
        process.send_signal(signal.SIGINT)
        process.wait(timeout=60)
        self.assertNotEqual(process.returncode, 0)
        self.assertFalse(os.path.exists(out))
        self.assertEqual([f for f in os.listdir(self.dir) if "stubpack-" in f], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
