"""Setup files spread over volumes, made by stubpack, run under Wine as a user would: all
volumes beside the setup file, a missing volume asked for (OK without it, the file put
in place, Cancel), the "ForcePrompt" setting, a damaged volume, and a CD-spanned setup
file that relaunches itself from the temporary folder and removes its copy afterwards."""
import os
import re
import subprocess
import time
import unittest

import e2ekit
import installkit
from e2ekit import winehost
from installkit import values

SPAN_KEY = r"HKCU\Software\Tervaluk\Zavrex\SpanDisk"
BIG = bytes((i * 7 + i // 251) & 0xFF for i in range(300000))
# A file large enough to be cut across volumes, and a small one.
PRODUCT = {"big.bin": BIG, "readme.txt": b"Read me first\r\n"}


def language(folder):
    path = os.path.join(folder, "English.txt")
    with open(path, "w") as f:
        f.write("s0=Volume Test\n"
                "s7=A volume of this setup is damaged.\n"
                "s8=Insert disk <disk_num> of the Volume Test set\n"
                "Attention=Next disk\n")
    return path


class VolumeSet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root, cls.report = installkit.probe_folder("volumes")

    def setUp(self):
        if os.path.exists(self.report):
            os.remove(self.report)
        winehost.reg_delete(SPAN_KEY)

    def tearDown(self):
        winehost.reg_delete(SPAN_KEY)

    def make(self, name, *options):
        """Setup.exe with Setup.exe.002 and .003 in a folder of its own."""
        folder = os.path.join(self.root, name)
        os.makedirs(folder)
        setup = installkit.make_setup(folder, "Setup.exe", PRODUCT, options=(
            "--volumes", "3", "--lang", language(self.root), *options))
        self.assertTrue(os.path.exists(setup + ".003"))
        self.assertFalse(os.path.exists(setup + ".004"))
        return setup

    def assert_installed(self, setup):
        report = installkit.read_report(self.report)
        files = {f.split("|")[0]: int(f.split("|")[1]) for f in values(report, "FILE")}
        self.assertEqual(files, {"big.bin": len(BIG), "readme.txt": 15, "engineprobe.exe":
                                 os.path.getsize(e2ekit.testkit("engineprobe.exe"))})
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)))
        return report

    def assert_nothing_started(self, setup, code, expected_code):
        self.assertEqual(code, expected_code)
        self.assertFalse(os.path.exists(self.report), "the engine was started")
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)))

    def start(self, setup):
        return installkit.Run(f'"{winehost.winpath(setup)}"')

    def test_all_volumes_there_extract_without_a_question(self):
        setup = self.make("all")
        run = self.start(setup)
        box = (installkit.answer_box(timeout_ms=3000, process="Setup.exe")
               if run.thread.is_alive() else None)
        code, _, _ = run.wait()
        self.assertIsNone(box, "a question was asked")
        self.assertEqual(code, 0)
        self.assert_installed(setup)

    def test_missing_volume_is_asked_for_until_it_is_there(self):
        setup = self.make("missing")
        aside = setup + ".002.aside"
        os.rename(setup + ".002", aside)
        run = self.start(setup)
        first = installkit.answer_box("&OK", process="Setup.exe")
        self.assertIsNotNone(first, "no question")
        # OK without the file: the same question again. The file is put in place while
        # that question is open, and its OK goes on.
        self.assertTrue(installkit.wait_for_box("Setup.exe"), "not asked again")
        os.rename(aside, setup + ".002")
        second = installkit.answer_box("&OK", process="Setup.exe")
        code, _, _ = run.wait()
        self.assertIsNotNone(second)
        for box in (first, second):
            self.assertIn("CAPTION=Next disk", box)
            self.assertIn("Insert disk 2 of the Volume Test set", "\n".join(box))
            self.assertIn("BUTTON=&Cancel", box)
        self.assertEqual(code, 0)
        self.assert_installed(setup)

    def test_cancel_at_the_question_starts_nothing(self):
        setup = self.make("cancel")
        os.remove(setup + ".002")
        run = self.start(setup)
        box = installkit.answer_box("&Cancel", process="Setup.exe")
        code, _, _ = run.wait()
        self.assertIsNotNone(box)
        self.assertIn("Insert disk 2 of the Volume Test set", "\n".join(box))
        self.assert_nothing_started(setup, code, 1602)  # cancelled

    def test_force_prompt_setting(self):
        setup = self.make("force")
        # Only exactly "1" turns it on; then every further volume is asked for.
        for value, asked in (("1", [2, 3]), ("1 ", []), ("yes", [])):
            with self.subTest(value=value):
                if os.path.exists(self.report):
                    os.remove(self.report)
                winehost.reg_add(SPAN_KEY, "ForcePrompt", "REG_SZ", value)
                run = self.start(setup)
                boxes = []
                while True:
                    box = installkit.answer_box("&OK", timeout_ms=15000 if asked else 3000,
                                             process="Setup.exe")
                    if box is None:
                        break
                    boxes.append(box)
                code, _, _ = run.wait()
                self.assertEqual(len(boxes), len(asked))
                for box, disk in zip(boxes, asked):
                    self.assertIn(f"Insert disk {disk} of the Volume Test set", "\n".join(box))
                self.assertEqual(code, 0)
                self.assert_installed(setup)

    def test_relaunch_from_the_temporary_folder(self):
        disc = os.path.join(self.root, "disc")
        os.makedirs(disc)
        setup = installkit.make_setup(disc, "Setup.exe", PRODUCT, options=(
            "--volumes", "2", "--cd-spanned", "--lang", language(self.root)))
        self.assertEqual(sorted(f for f in os.listdir(disc) if f.startswith("Setup.exe")),
                         ["Setup.exe", "Setup.exe.001", "Setup.exe.002", "Setup.exe.files"])
        check_relaunch(self, setup, self.report)

    def test_damaged_second_volume_shows_the_error_and_starts_nothing(self):
        setup = self.make("damaged")
        with open(setup + ".002", "r+b") as f:
            f.seek(1000)
            byte = f.read(1)
            f.seek(1000)
            f.write(bytes([byte[0] ^ 0x55]))
        run = self.start(setup)
        box = installkit.answer_box(process="Setup.exe")
        code, _, _ = run.wait()
        self.assertIsNotNone(box, "no message box")
        self.assertIn("A volume of this setup is damaged.", "\n".join(box))
        self.assert_nothing_started(setup, code, 1603)  # failed


def run_first_level(command_line, output):
    """The exit code of the first level. The second level and its self-deletion batch
    inherit the output under Wine and outlive the first level: the output goes to the
    file `output`, and the code is its first line that is a number."""
    env = winehost.environment(winehost.ensure())
    env["STUB_COMMAND_LINE"] = command_line
    with open(output, "wb") as out:
        proc = subprocess.Popen([winehost.WINE, e2ekit.testkit("exitcode.exe"), "--line",
                                 "STUB_COMMAND_LINE"], env=env, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            proc.wait(timeout=installkit.DEADLINE)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, 9)
            proc.wait()
            return None
    with open(output, "rb") as f:
        codes = [line for line in f.read().decode("latin-1").splitlines()
                 if re.fullmatch(r"-?\d+", line.strip())]
    return int(codes[0]) if codes else None


def check_relaunch(test, setup, report_path, original=None, meanwhile=None):
    """Runs a CD-spanned setup file (the host's `setup`, started as `original`) and checks
    the whole relaunch; `meanwhile` acts while the copy runs. Returns the trace."""
    original = original or winehost.winpath(setup)
    folder = installkit.setup_temp_folder(setup)
    # The trace of both processes from their own log, which takes whole statements: the
    # debug viewer also receives the pieces of other tests' programs in between.
    log = os.path.join(os.path.dirname(report_path), "relaunch.log")
    if os.path.exists(log):
        os.remove(log)
    tail = f"/Lang=7 /log={winehost.winpath(log)}"
    code = run_first_level(f'"{original}" {tail}',
                           os.path.join(os.path.dirname(report_path), "first-level.txt"))
    test.assertEqual(code, 0)
    if meanwhile:
        meanwhile()
    # The first process ends at once; the copy goes on and removes itself.
    test.assertTrue(installkit.wait_until(lambda: installkit.read_report(report_path)))
    test.assertTrue(installkit.wait_until(lambda: not os.path.exists(folder)),
                    "the copy or its folder is left")
    with open(log, "rb") as f:
        trace = f.read().decode("latin-1")
    report = installkit.read_report(report_path)

    match = re.search(r"RelaunchFromTemp >>\"([^\"]*)\" (.*)<<", trace)
    test.assertIsNotNone(match, trace)
    copy, arguments = match.groups()
    test.assertTrue(copy.upper().endswith("\\SETUP_%d\\Y_SETUP.EXE" %
                                          installkit.setup_folder_number(setup)), copy)
    test.assertEqual(arguments, f'{tail} /SpanCdLvl=2 /SpanDiskFName1="{original}.001" '
                                f'/OriginExe="{original}"')
    test.assertIn(f'==== STUB START ====> "{copy}" {arguments}<', trace)

    command = values(report, "CMDLINE")[0]
    match = re.fullmatch(r'"(.*)" ' + re.escape(tail) + r' /OriginExe="(.*)" /TH_ID=_(\d+)',
                         command)
    test.assertIsNotNone(match, command)
    test.assertEqual(match.group(2), original)
    test.assertNotIn("/SpanCdLvl", command)
    test.assertNotIn("/SpanDiskFName1", command)
    engine = values(report, "EXE")[0]
    test.assertEqual(engine.rsplit("\\", 1)[0].upper(), copy.rsplit("\\", 1)[0].upper())
    files = {f.split("|")[0]: int(f.split("|")[1]) for f in values(report, "FILE")}
    test.assertEqual(files["big.bin"], len(BIG))
    # The folder was cleared when the copy started: only the running copy stayed.
    test.assertEqual(sorted(files), ["Y_Setup.exe", "big.bin", "engineprobe.exe", "readme.txt"])
    return trace


if __name__ == "__main__":
    unittest.main(verbosity=2)
