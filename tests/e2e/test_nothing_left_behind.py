"""Nothing is left behind, whatever the outcome: a success, an engine's own exit code, a
damaged package, No to the space question, a close during extraction, the engine killed,
a full temporary drive, a cancelled volume prompt, a relaunch from the temporary folder.
After each, the user's Temp folder holds exactly what it held before: no SETUP_ folder,
no Y_ copy, no extracted or partial file, no helper file. Each outcome runs twice: as a
person runs it, answering its boxes, and started with /quiet as a deployment tool does,
where no window may show at any moment, nothing asks, and the exit code tells what
happened. The runs have a Wine world of their own, so that no other test's files come
and go in that Temp folder, and no other test's windows show, meanwhile."""
import os
import shutil
import signal
import subprocess
import sys
import unittest
from contextlib import nullcontext

import e2ekit
import installkit
from e2ekit import winehost
from installkit import own_folder_number
from test_close_during_work import close_twice, small_files

sys.path.insert(0, os.path.join(e2ekit.REPO_ROOT, "tests", "stubpack"))
import packagefile  # noqa: E402

CANCELLED, FAILED = 1602, 1603
QUIET = " /quiet"
PRODUCT = {"readme.txt": b"Read me first\r\n", "data\\table.bin": bytes(range(256)) * 64}
ENVIRONMENT_KEY = r"HKCU\Environment"


def rename_record(setup, old, new):
    """Gives the record `old` of a setup file made with --no-checksum the name `new`,
    which stubpack would not make: the record is laid out again and the package end
    pointer moved."""
    with open(setup, "rb") as f:
        data = f.read()
    with open(setup, "wb") as f:
        f.write(packagefile.renamed_record(data, old, new))
    own_folder_number(setup)


def listing(root):
    """Every file and folder below `root`, as paths relative to it."""
    found = set()
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def registry_value(key, name):
    """(type, data) of a registry value of the Wine world, or None."""
    rc, out, _ = winehost.run(["reg", "query", key, "/v", name])
    for line in out.decode("latin-1").splitlines():
        parts = line.split(None, 2)
        if rc == 0 and len(parts) == 3 and parts[0] == name:
            return parts[1], parts[2]
    return None


def temp_settings():
    """The Wine world's TEMP and TMP settings, as registry_value gives them."""
    return {name: registry_value(ENVIRONMENT_KEY, name) for name in ("TEMP", "TMP")}


def put_temp_settings(settings):
    """Writes TEMP and TMP back (every one, even after a failure); the failures' texts."""
    problems = []
    for name, value in settings.items():
        try:
            winehost.reg_add(ENVIRONMENT_KEY, name, *value)
        except RuntimeError as error:
            problems.append(str(error))
    return problems


def engine_processes(prefix):
    """Host process ids of the engine probes running in the Wine world at `prefix`."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read()
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if b"engineprobe.exe" in command and b"WINEPREFIX=" + prefix.encode() in environ:
            pids.append(int(entry))
    return pids


class NothingLeftBehind(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.report = installkit.probe_folder("left-behind")
        cls.prefix = winehost.ensure()["prefix"]
        cls.temp = installkit.host_path("C:\\users\\%s\\Temp" % os.environ.get("USER", "root"))
        os.makedirs(cls.temp, exist_ok=True)
        cls.count = 0
        cls.tail = ""  # the column that runs: "" or QUIET

    @classmethod
    def tearDownClass(cls):
        winehost.stop()

    def setup_file(self, files=PRODUCT, name=None, **options):
        NothingLeftBehind.count += 1
        return installkit.make_setup(self.folder, name or "s%02d.exe" % self.count, files,
                                     **options)

    @property
    def quiet(self):
        return self.tail == QUIET

    def leaves_nothing(self, title, outcome, expected_code, temp=None):
        """Runs `outcome` (it returns the kernel's exit code) in each column and waits
        until the Temp folder (or `temp`) is as before it: as a person runs it, then
        with /quiet under the window watch, from the start until the folder is clean,
        where no window may show. `expected_code` is the code of both columns, or a
        pair (person, quiet); None takes any."""
        temp = temp or self.temp
        codes = expected_code if isinstance(expected_code, tuple) else (expected_code,) * 2
        for tail, expected in zip(("", QUIET), codes):
            with self.subTest(title, quiet=bool(tail)):
                NothingLeftBehind.tail = tail
                if os.path.exists(self.report):
                    os.remove(self.report)
                before = listing(temp)
                left = set()

                def clean():
                    left.clear()
                    left.update(listing(temp) - before)
                    return not left
                with installkit.WindowWatch(self.folder) if tail else nullcontext() as watch:
                    code = outcome()
                    is_clean = installkit.wait_until(clean, 60)
                if expected is not None:
                    self.assertEqual(code, expected)
                self.assertTrue(is_clean, sorted(left))
                if watch:
                    self.assertEqual(watch.shown, [])
        NothingLeftBehind.tail = ""

    def command(self, setup):
        return f'"{winehost.winpath(setup)}"{self.tail}'

    def run_setup(self, setup):
        code, _, err = installkit.Run(self.command(setup)).wait()
        return code

    def run_answering(self, setup, button=None):
        """Runs the setup file and answers its message box; the box must come. A quiet
        run shows none (the window watch tells)."""
        if self.quiet:
            return self.run_setup(setup)
        run = installkit.Run(self.command(setup))
        box = installkit.answer_box(button, process=os.path.basename(setup))
        code, _, _ = run.wait()
        self.assertIsNotNone(box, "no message box")
        return code

    def test_outcomes_that_end_the_work(self):
        def success():
            code = self.run_setup(self.setup_file())
            self.assertTrue(installkit.read_report(self.report), "the engine did not run")
            return code

        def damaged():
            setup = self.setup_file({"big.txt": b"line %d\r\n" * 3000 % tuple(range(3000))})
            with open(setup, "r+b") as f:
                data = bytearray(f.read())
                start, length = packagefile.record_spans(bytes(data))[-1]
                data[start + 4 + abs(length) // 2] ^= 0x55
                f.seek(0)
                f.write(data)
            return self.run_answering(setup)

        def space_question_no():
            code = self.run_answering(self.setup_file(options=["--always-inform-space"]), "&No")
            # Quiet, nothing asks: the files fit, so the install goes on.
            self.assertEqual(bool(installkit.read_report(self.report)), self.quiet)
            return code

        def close_during_extraction():
            setup = self.setup_file(small_files(3000))
            folder = installkit.setup_temp_folder(setup)
            run = installkit.Run(self.command(setup))
            self.assertTrue(installkit.wait_until(
                lambda: os.path.isdir(folder) and len(os.listdir(folder)) >= 50),
                "extraction did not start")
            # A quiet run's window is there, never shown, and can be closed as well.
            close_twice(setup, shown=not self.quiet)
            return run.wait()[0]

        def volume_prompt_cancelled():
            setup = self.setup_file({"big.bin": os.urandom(300000)}, name="LeftSet.exe",
                                    options=["--volumes", "2"])
            os.remove(setup + ".002")
            return self.run_answering(setup, "&Cancel")

        self.leaves_nothing("success", success, 0)
        self.leaves_nothing("engine exit code 7", lambda: self.run_setup(
            self.setup_file(engine="engineprobe.exe*/ExitCode=7")), 7)
        self.leaves_nothing("damaged package", damaged, FAILED)
        self.leaves_nothing("No to the space question", space_question_no, (CANCELLED, 0))
        self.leaves_nothing("close during extraction", close_during_extraction, CANCELLED)
        # Quiet, a missing volume is a failure at once: no one could have put it there.
        self.leaves_nothing("cancelled volume prompt", volume_prompt_cancelled,
                            (CANCELLED, FAILED))

    def test_engine_killed(self):
        never = winehost.winpath(os.path.join(self.folder, "never.flag"))
        setup = self.setup_file(engine=f"engineprobe.exe*/WaitFor={never}")

        def killed():
            run = installkit.Run(self.command(setup))
            self.assertTrue(installkit.wait_until(lambda: installkit.read_report(self.report)),
                            "the engine did not start")
            pids = engine_processes(self.prefix)
            self.assertTrue(pids, "no engine process")
            for pid in pids:
                os.kill(pid, signal.SIGKILL)
            return run.wait()[0]

        # The engine's end, however it came, is passed on as its exit code: under Wine
        # a process killed from outside (a signal, or taskkill /F) ends with 0.
        self.leaves_nothing("engine killed", killed, None)

    def test_relaunch_from_the_temporary_folder(self):
        setup = self.setup_file({"big.bin": os.urandom(300000)}, name="LeftCd.exe",
                                options=["--volumes", "2", "--cd-spanned"])

        def relaunched():
            code = self.run_setup(setup)
            # The first process ends at once; the Y_ copy goes on, runs the engine and
            # removes itself and its folder.
            self.assertTrue(installkit.wait_until(lambda: installkit.read_report(self.report)),
                            "the engine did not run")
            return code

        self.leaves_nothing("relaunch from the temporary folder", relaunched, 0)

    def test_record_names_the_removal_must_undo(self):
        def hidden_folder():
            # Wine shows a name that starts with a dot as hidden.
            code = self.run_setup(self.setup_file({"readme.txt": b"x", ".cache\\data.bin": b"y"}))
            files = installkit.values(installkit.read_report(self.report), "FILE")
            self.assertIn(".cache\\data.bin|1", "\n".join(files))
            return code

        def refused(components):
            """A name of `components` folders: too long a path to write, or to remove
            again had its folders been made."""
            def outcome():
                setup = self.setup_file({"readme.txt": b"x", "deep.txt": b"deep"},
                                        options=["--no-checksum"])
                rename_record(setup, "deep.txt", "d\\" * components + "deep.txt")
                if self.quiet:
                    code = self.run_setup(setup)
                else:
                    run = installkit.Run(self.command(setup))
                    box = installkit.answer_box(process=os.path.basename(setup))
                    code = run.wait()[0]
                    # The failed write's box, which the long path fills.
                    self.assertIsNotNone(box, "no message box")
                    self.assertIn("CAPTION=Error", box)
                    self.assertIn("\\d\\d\\d\\d", "\n".join(box))
                self.assertFalse(os.path.exists(self.report), "the engine was started")
                return code
            return outcome

        self.leaves_nothing("a folder whose name starts with a dot", hidden_folder, 0)
        self.leaves_nothing("a name of 5,000 folders", refused(5000), FAILED)
        self.leaves_nothing("a name of 32,000 folders", refused(32000), FAILED)

    def test_setup_folder_that_is_a_link(self):
        # Its name is known from the setup file's date: a link put there first must not
        # make the run empty the folder it points at.
        setup = self.setup_file()
        outside = os.path.join(self.folder, "outside")
        os.makedirs(os.path.join(outside, "inside"), exist_ok=True)
        for name in ("precious.txt", os.path.join("inside", "more.txt")):
            with open(os.path.join(outside, name), "wb") as f:
                f.write(b"mine")
        link = installkit.setup_temp_folder(setup)
        os.symlink(outside, link)
        try:
            def linked():
                code = self.run_setup(setup)
                engine = installkit.values(installkit.read_report(self.report), "EXE")
                self.assertTrue(engine, "the engine did not run")
                self.assertNotIn(os.path.basename(link) + "\\", engine[0])
                return code

            self.leaves_nothing("SETUP_ is a link", linked, 0)
            self.assertEqual(sorted(listing(outside)),
                             ["inside", os.path.join("inside", "more.txt"), "precious.txt"])
        finally:
            os.unlink(link)

    def test_full_temporary_drive(self):
        # A memory disk with room for few files and few bytes: the space check passes,
        # and the extraction runs out of room half way, of inodes (a file that cannot
        # be made) or of bytes (a file that cannot be written to its end).
        # A fresh Wine world has both; they are put back as they were.
        saved = temp_settings()
        self.assertTrue(all(saved.values()), saved)
        disk = os.path.join(self.folder, "disk")
        os.makedirs(disk, exist_ok=True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m,nr_inodes=40", "tmpfs", disk],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            self.skipTest("cannot mount a memory disk here")
        link = os.path.join(self.prefix, "dosdevices", "t:")
        try:
            if os.path.lexists(link):
                os.unlink(link)
            os.symlink(disk, link)
            for name in ("TEMP", "TMP"):
                winehost.reg_add(ENVIRONMENT_KEY, name, "REG_SZ", "T:\\")
            many_files = self.setup_file(small_files(200))
            # 6 MiB that do not compress, in a package that claims to need no room at
            # all (no checksum guards the claim): nothing asks, nothing looks for a
            # roomier drive, and the write meets the end of the disk.
            too_big = self.setup_file({"big.bin": os.urandom(6 * 1048576)},
                                      options=["--no-checksum"])
            with open(too_big, "r+b") as f:
                data = f.read()
                required = packagefile.trailer_fields(data)["end"] - 74 + 28
                f.seek(required)
                f.write(bytes(4 * 9))
            own_folder_number(too_big)

            def drive_full(setup):
                if self.quiet:
                    code = self.run_setup(setup)
                else:
                    run = installkit.Run(self.command(setup))
                    box = installkit.answer_box(process=os.path.basename(setup))
                    code = run.wait()[0]
                    text = [line.rstrip("\r") for line in box or []]
                    self.assertIn("Unable to save Extracted File!", text)
                    # The system's words for the failure of that write (Wine's text for
                    # ERROR_DISK_FULL), not those of some earlier call.
                    reason = text[text.index("Unable to save Extracted File!") + 2]
                    self.assertEqual(reason, "Disk full", text)
                # A package that is not whole on disk starts nothing.
                self.assertFalse(os.path.exists(self.report), "the engine was started")
                return code

            self.leaves_nothing("no room for another file", lambda: drive_full(many_files),
                                FAILED, temp=disk)
            self.leaves_nothing("no room for the rest of a file", lambda: drive_full(too_big),
                                FAILED, temp=disk)
        finally:
            # Every step of the way back is taken even when one fails: a memory disk left
            # mounted in the scratch folder stops the next run at its first step, and a
            # temporary folder left on T: sends every later setup file there.
            problems = put_temp_settings(saved)
            if os.path.lexists(link):
                os.unlink(link)
            if subprocess.run(["umount", disk]).returncode:
                subprocess.run(["umount", "-l", disk])
            shutil.rmtree(disk, ignore_errors=True)
            self.assertEqual(problems, [])

    def test_no_folder_of_its_own(self):
        # TEMP names a place below a file, where no folder can be made: the run takes no
        # folder that is not its own (none of the names it tries is free), it ends at
        # once with its failure, and nothing runs.
        saved = temp_settings()
        self.assertTrue(all(saved.values()), saved)
        blocker = os.path.join(self.folder, "a file, not a folder")
        with open(blocker, "wb") as f:
            f.write(b"x")
        try:
            unmakeable = winehost.winpath(blocker) + "\\Temp"
            self.assertEqual(put_temp_settings({n: ("REG_SZ", unmakeable) for n in saved}), [])
            code = self.run_setup(self.setup_file())
            self.assertEqual(code, FAILED)
            self.assertFalse(os.path.exists(self.report), "the engine was started")
        finally:
            self.assertEqual(put_temp_settings(saved), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
