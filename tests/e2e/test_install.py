"""Setup files made by stubpack, run under Wine as a user would: the files and their
dates in SETUP_ + the file's own number, the engine's exact command line, its full
32-bit exit code, the wait for its window class, the folder removed afterwards, the
damaged-file box with nothing started, a second start of the same file, hidden runs
that show no window at all,
the space question, two close requests during a run,
and the trace lines reaching a debug viewer and a file named by /log=."""
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest

import e2ekit
import installkit
from e2ekit import winehost
from installkit import values

sys.path.insert(0, os.path.join(e2ekit.REPO_ROOT, "tests", "stubpack"))
import packagefile  # noqa: E402

PRODUCT = {"readme.txt": b"Read me first\r\n", "Docs\\guide.txt": b"x" * 5000}


class HandOver(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.report = installkit.probe_folder("install")

    def setUp(self):
        if os.path.exists(self.report):
            os.remove(self.report)

    def run_setup(self, setup, tail=""):
        line = f'"{winehost.winpath(setup)}"' + (" " + tail if tail else "")
        code, _, err = e2ekit.run_line(line, timeout=installkit.DEADLINE)
        return code, installkit.read_report(self.report)

    def test_files_dates_command_line_exit_code_and_cleanup(self):
        setup = installkit.make_setup(self.folder, "Setup One.exe", PRODUCT,
                                      "engineprobe.exe*/DeleteAtom /ExitCode=0x80070005")
        viewer = installkit.DebugViewer(os.path.join(self.folder, "trace.log"))
        try:
            code, report = self.run_setup(setup, "/hide /Lang=7")
            trace = viewer.text()
        finally:
            viewer.close()
        self.assertEqual(code, 0x80070005)

        exe = values(report, "EXE")[0]
        folder = exe[:exe.rfind("\\")]
        self.assertRegex(folder, r"\\SETUP_%d$" % installkit.setup_folder_number(setup))
        stamp = "%08X" % installkit.dos_date_time(installkit.FILE_TIME)
        files = sorted(values(report, "FILE"))
        self.assertEqual([f.split("|")[0] for f in files],
                         ["Docs\\guide.txt", "engineprobe.exe", "readme.txt"])
        self.assertEqual([f.split("|")[2] for f in files], [stamp] * 3)
        self.assertEqual(files[0].split("|")[1], "5000")

        command = values(report, "CMDLINE")[0]
        match = re.fullmatch(r'"(.*)" /hide /Lang=7 /DeleteAtom /ExitCode=0x80070005 '
                             r'/TH_ID=_(\d+) /OriginExe="(.*)"', command)
        self.assertIsNotNone(match, command)
        self.assertEqual(match.group(1), exe)
        self.assertEqual(match.group(3), winehost.winpath(setup))
        self.assertEqual(values(report, "ATOM"), ["1"])  # added before the start
        self.assertEqual(values(report, "SHOW"), ["0"])  # /hide starts it hidden
        self.assertFalse(os.path.exists(installkit.host_path(folder)), folder)

        for expected in ("==== STUB START ====> " + f'"{winehost.winpath(setup)}" /hide /Lang=7<',
                         "==== ThisIs_AutoUpdateProg=FALSE",
                         "FileInfo.FilesCount=", "UnCompressTime:",
                         " ==== WinExec(Setup.exe) >>" + command + "<<",
                         "==== STUB END ====> "):
            self.assertIn(expected, trace)

    def test_origin_given_on_the_command_line_is_the_only_one(self):
        setup = installkit.make_setup(self.folder, "origin.exe", PRODUCT)
        code, report = self.run_setup(setup, '/OriginExe="C:\\Dist\\Real Setup.exe"')
        self.assertEqual(code, 0)
        command = values(report, "CMDLINE")[0]
        self.assertEqual(command.count("/OriginExe="), 1, command)
        self.assertTrue(command.endswith(' /OriginExe="C:\\Dist\\Real Setup.exe" /TH_ID=_'
                                         + command.rsplit("_", 1)[1]), command)
        self.assertEqual(values(report, "SHOW"), ["5"])  # shown for a run in the foreground

    def test_run_hidden_package_starts_the_engine_hidden(self):
        setup = installkit.make_setup(self.folder, "hidden.exe", PRODUCT,
                                      options=["--run-hidden"])
        code, report = self.run_setup(setup)
        self.assertEqual(code, 0)
        self.assertEqual(values(report, "SHOW"), ["0"])

    def test_kernel_waits_while_the_engine_window_class_exists(self):
        setup = installkit.make_setup(self.folder, "held.exe", PRODUCT,
                                      "engineprobe.exe*/HoldClass=3000")
        code, report = self.run_setup(setup, "/hide")
        self.assertEqual(code, 0)
        # The window outlived the engine's process; the kernel ended after it went.
        self.assertEqual(values(report, "HELD"), ["3000"])
        self.assertIn(("WINDOW GONE", ""), report)


class CloseDuringRun(unittest.TestCase):
    def test_first_close_only_aborts_the_second_removes_the_folder(self):
        folder, report = installkit.probe_folder("close")
        flag = os.path.join(folder, "go.flag")
        setup = installkit.make_setup(folder, "close.exe", PRODUCT,
                                      f"engineprobe.exe*/WaitFor={winehost.winpath(flag)}")
        run = installkit.Run(f'"{winehost.winpath(setup)}" /hide')
        try:
            self.assertTrue(installkit.wait_until(
                lambda: values(installkit.read_report(report), "EXE")))
            exe = values(installkit.read_report(report), "EXE")[0]
            readme = installkit.host_path(exe[:exe.rfind("\\")] + "\\readme.txt")
            window_class = winehost.winpath(setup)  # an installer's class is its path

            def close():
                rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--close",
                                         window_class], timeout=installkit.DEADLINE)
                self.assertEqual(rc, 0)

            close()
            rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--exists", window_class],
                                    timeout=installkit.DEADLINE)
            self.assertEqual(rc, 0)
            self.assertTrue(os.path.exists(readme))  # the first close only asks to stop
            close()
            # The window's end removes what is not in use while the engine still runs.
            self.assertTrue(installkit.wait_until(lambda: not os.path.exists(readme)))
        finally:
            open(flag, "w").close()
        code, _, _ = run.wait()
        self.assertEqual(code, 0)
        self.assertFalse(os.path.exists(os.path.dirname(readme)))


class WindowsShown(unittest.TestCase):
    """What a person sees: the progress window in a plain run; with /hide or a package
    that runs hidden, no window of the setup file at all, not even for a moment."""

    def test_plain_run_shows_its_window_hidden_runs_show_none(self):
        folder, _ = installkit.probe_folder("shown")
        # (setup file, stubpack options, command tail, whether its window shows)
        cases = [
            ("plain.exe", [], "", True),
            ("hide.exe", [], "/hide", False),
            ("hidden.exe", ["--run-hidden"], "", False),
        ]
        for name, options, tail, shows in cases:
            with self.subTest(name):
                setup = installkit.make_setup(folder, name, PRODUCT,
                                              "engineprobe.exe*/DeleteAtom", options)
                path = winehost.winpath(setup)
                code, shown = installkit.windows_shown_during(folder,
                                                              f'"{path}" {tail}'.strip())
                self.assertEqual(code, 0)
                of_setup = [w for w in shown
                            if w[0].lower() == name or w[1].lower() == path.lower()]
                if shows:
                    # The watch sees the progress window: its class is the file's path.
                    self.assertIn(path.lower(), [w[1].lower() for w in of_setup], shown)
                else:
                    self.assertEqual(of_setup, [])


class AgentFile(unittest.TestCase):
    CONFIGURATION = ("UpdateUrl", "InfoFileName", "SettingsFileName", "AgentExeName",
                     "PackageToken", "RunHidden")

    def configuration(self, path):
        info = subprocess.run([installkit.STUBPACK, "info", path], check=True,
                              capture_output=True, text=True, errors="replace").stdout
        return [line for line in info.splitlines() if line.startswith(self.CONFIGURATION)]

    def test_setup_that_creates_an_agent_writes_it_beside_the_engine(self):
        folder, report = installkit.probe_folder("agent-file")
        flag = os.path.join(folder, "go.flag")
        setup = installkit.make_setup(
            folder, "agent.exe", PRODUCT,
            f"engineprobe.exe*/DeleteAtom /WaitFor={winehost.winpath(flag)}",
            ["--creates-agent", "--agent-exe", "Update.exe", "--update-url",
             "http://updates.example/product", "--info-file", "product.info"])
        run = installkit.Run(f'"{winehost.winpath(setup)}" /hide')
        try:
            self.assertTrue(installkit.wait_until(
                lambda: values(installkit.read_report(report), "EXE")))
            report_lines = installkit.read_report(report)
            exe = values(report_lines, "EXE")[0]
            agent_copy = os.path.join(folder, "Update.exe")
            engine_folder = exe[:exe.rfind("\\")]
            shutil.copy(installkit.host_path(engine_folder + "\\Update.exe"), agent_copy)
        finally:
            open(flag, "w").close()
        code, _, _ = run.wait()
        self.assertEqual(code, 0)
        self.assertIn("Update.exe", [f.split("|")[0] for f in values(report_lines, "FILE")])

        with open(agent_copy, "rb") as f:
            agent = f.read()
        trailer_size = struct.unpack_from("<I", agent, len(agent) - 4)[0]
        trailer = agent[len(agent) - trailer_size:]
        self.assertEqual(trailer[69], 1)  # the agent marks itself as the update program
        self.assertEqual(struct.unpack_from("<I", agent, 252)[0], 0)  # no end pointer
        self.assertEqual(self.configuration(agent_copy), self.configuration(setup))
        self.assertEqual(len(self.configuration(setup)), len(self.CONFIGURATION))


class SpaceQuestion(unittest.TestCase):
    def test_no_to_the_space_question_ends_without_extracting(self):
        folder, report = installkit.probe_folder("space")
        setup = installkit.make_setup(folder, "ask.exe", PRODUCT,
                                      options=["--always-inform-space"])
        run = installkit.Run(f'"{winehost.winpath(setup)}"')
        # Only this setup file's box: tests beside this one show boxes too.
        box = installkit.answer_box("&No", process="ask.exe")
        code, _, _ = run.wait()
        self.assertIsNotNone(box, "no question")
        self.assertIn("BUTTON=&Yes", box)
        text = "\n".join(box)
        self.assertIn("(C:)", text)  # the drive the files would go to, and the sizes
        self.assertRegex(text, r"required.*\d MB")
        self.assertRegex(text, r"available.*\d MB")
        self.assertEqual(code, 1602)  # cancelled
        self.assertFalse(os.path.exists(report), "the engine was started")
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)))


class WindowThatCannotBeMade(unittest.TestCase):
    def test_title_the_system_refuses_ends_as_a_failure(self):
        # The main window's title is the language's "s0": one of 32,767 bytes or more
        # makes the window's creation fail, and nothing can run.
        folder, report = installkit.probe_folder("no-window")
        for length in (32767, 40000):
            with self.subTest(length=length):
                language = os.path.join(folder, "English.txt")
                with open(language, "w") as f:
                    f.write("s0=" + "T" * length + "\n")
                setup = installkit.make_setup(folder, f"title{length}.exe", PRODUCT,
                                              options=["--lang", language])
                code, _, err = e2ekit.run_line(f'"{winehost.winpath(setup)}"',
                                               timeout=installkit.DEADLINE)
                self.assertEqual(code, 1603, err)
                self.assertFalse(os.path.exists(report), "the engine was started")
                self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)))


class DamagedSetup(unittest.TestCase):
    """A setup file with one byte changed, or cut short: the damaged-file box, nothing
    started, the folder removed."""

    @classmethod
    def setUpClass(cls):
        cls.folder, cls.report = installkit.probe_folder("damaged")

    def damaged(self, name, damage):
        # Text, so that the last record is compressed and its own check guards the
        # bytes just before the trailer, which the package checksum leaves out.
        setup = installkit.make_setup(
            self.folder, name, {"big.txt": b"line of text %d\r\n" * 4000 % tuple(range(4000))},
            options=["--lang", self.language()])
        with open(setup, "r+b") as f:
            data = bytearray(f.read())
            f.seek(0)
            f.truncate()
            f.write(damage(data))
        return setup

    def language(self):
        path = os.path.join(self.folder, "English.txt")
        with open(path, "w") as f:
            f.write("s0=Damage Test\ns7=This setup file is damaged.\n")
        return path

    def check(self, setup, expected_text):
        run = installkit.Run(f'"{winehost.winpath(setup)}"')
        box = installkit.answer_box(process=os.path.basename(setup))
        code, _, _ = run.wait()
        self.assertIsNotNone(box, "no message box")
        self.assertIn("CAPTION=Error", box)
        self.assertIn(expected_text, "\n".join(box))
        self.assertEqual(code, 1603)  # failed
        self.assertFalse(os.path.exists(self.report), "the engine was started")
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)))

    def test_one_byte_changed_anywhere_in_the_records(self):
        def at(where):
            def flip(data):
                data[where(bytes(data))] ^= 0x55
                return data
            return flip

        def span(data, index):
            return packagefile.record_spans(data)[index]

        trailer = lambda data: packagefile.trailer_fields(data)["end"] - 74  # noqa: E731
        cases = [
            ("language block", lambda d: packagefile.trailer_fields(d)["start"] + 6),
            ("engine record's length", lambda d: span(d, 0)[0] + 1),
            ("engine record's bytes", lambda d: span(d, 0)[0] + 4 + abs(span(d, 0)[1]) // 2),
            ("last record's middle", lambda d: span(d, -1)[0] + 4 + abs(span(d, -1)[1]) // 2),
            ("last byte before the trailer", lambda d: trailer(d) - 1),
        ]
        for title, where in cases:
            with self.subTest(title):
                self.check(self.damaged(title.replace(" ", "_").replace("'", "") + ".exe",
                                        at(where)), "This setup file is damaged.")

    def test_cut_short(self):
        # Without its end the package has no language block: the box has its own text.
        self.check(self.damaged("short.exe", lambda data: data[:len(data) - 1000]), "Bad CRC!")


class SecondStart(unittest.TestCase):
    def test_same_file_twice_does_nothing_but_another_path_runs_beside_it(self):
        folder, report = installkit.probe_folder("second")
        flag = os.path.join(folder, "go.flag")
        setup = installkit.make_setup(folder, "first.exe", PRODUCT,
                                      f"engineprobe.exe*/WaitFor={winehost.winpath(flag)}")
        os.makedirs(os.path.join(folder, "copy"))
        copy = os.path.join(folder, "copy", "first.exe")
        with open(setup, "rb") as src, open(copy, "wb") as dst:
            dst.write(src.read())
        # The folder's number comes from the file's time: two files of the same two
        # seconds would share it.
        stamp = os.stat(setup).st_mtime + 60
        os.utime(copy, (stamp, stamp))
        viewer = installkit.DebugViewer(os.path.join(folder, "trace.log"))
        try:
            first = installkit.Run(f'"{winehost.winpath(setup)}" /hide')
            self.assertTrue(installkit.wait_until(
                lambda: len(values(installkit.read_report(report), "CMDLINE")) == 1))
            code, _, _ = e2ekit.run_line(f'"{winehost.winpath(setup)}" /hide /again')
            self.assertEqual(code, 1618)  # ERROR_INSTALL_ALREADY_RUNNING, not a done install
            trace = viewer.text()
            starts = re.findall(r"(\d+) ==== STUB START ====> .*/again<", trace)
            self.assertEqual(len(starts), 1, trace)
            self.assertIn(starts[0] + " ==== STUB END ====> ", trace)
            self.assertEqual(len(values(installkit.read_report(report), "CMDLINE")), 1)

            beside = installkit.Run(f'"{winehost.winpath(copy)}" /hide')
            self.assertTrue(installkit.wait_until(
                lambda: len(values(installkit.read_report(report), "CMDLINE")) == 2))
        finally:
            open(flag, "w").close()
            viewer.close()
        self.assertEqual(first.wait()[0], 0)
        self.assertEqual(beside.wait()[0], 0)


class TraceLog(unittest.TestCase):
    """/log=PATH appends the run's trace lines to PATH, one line each, in every role."""

    def test_every_role_appends_its_lines_and_an_unwritable_path_fails_nothing(self):
        folder, report = installkit.probe_folder("trace-log")
        log = os.path.join(folder, "setup log.txt")
        switch = f' /log="{winehost.winpath(log)}"'
        web_real = installkit.make_setup(folder, "LogReal.exe", PRODUCT, options=[
            "--web-pair", os.path.join(folder, "WebLog.exe"), "--web-url", "http://127.0.0.1:9"])
        web = os.path.join(folder, "WebLog.exe")
        installkit.own_folder_number(web)
        # (title, setup file, its processes: a CD-spanned one relaunches a copy of itself)
        cases = [
            ("installer", installkit.make_setup(folder, "logged.exe", PRODUCT), 1),
            ("web installer with its file beside it", web, 1),
            ("relaunch from the temporary folder",
             installkit.make_setup(folder, "LogCd.exe", {"big.bin": os.urandom(300000)},
                                   options=["--volumes", "2", "--cd-spanned"]), 2),
        ]
        starts = 0
        for title, setup, processes in cases:
            with self.subTest(title):
                if os.path.exists(report):
                    os.remove(report)
                line = f'"{winehost.winpath(setup)}" /quiet{switch}'
                code, _, _ = e2ekit.run_line(line, timeout=installkit.DEADLINE)
                self.assertEqual(code, 0)
                # The relaunched copy goes on after the first process has ended.
                self.assertTrue(installkit.wait_until(lambda: values(
                    installkit.read_report(report), "CMDLINE")), "the engine did not run")
                command = values(installkit.read_report(report), "CMDLINE")[0]
                folder_gone = lambda: not os.path.exists(installkit.setup_temp_folder(setup))
                self.assertTrue(installkit.wait_until(folder_gone))
                with open(log, "rb") as f:
                    text = f.read().decode("latin-1")
                self.assertTrue(text.endswith("\r\n"))
                lines = text.split("\r\n")
                started = [n for n in lines if " ==== STUB START ====> " in n]
                # Earlier runs' lines stay: each run appends.
                self.assertEqual(len(started), starts + processes, started)
                starts += processes
                self.assertIn(f" ==== STUB START ====> {line}<", started[-processes])
                ours = lines[lines.index(started[-processes]):]
                for expected in ("========= ForegroundOp=FALSE ==========",
                                 " ==== WinExec(Setup.exe) >>" + command + "<<"):
                    self.assertTrue(any(expected in n for n in ours), (expected, ours))
                self.assertEqual(len([n for n in ours if " ==== STUB END ====> " in n]),
                                 processes, ours)

        # A log that cannot be made: the run goes on as without one.
        if os.path.exists(report):
            os.remove(report)
        nowhere = os.path.join(folder, "no such folder")
        setup = installkit.make_setup(folder, "unlogged.exe", PRODUCT)
        code, _, _ = e2ekit.run_line(f'"{winehost.winpath(setup)}" /quiet /log='
                                     f'"{winehost.winpath(nowhere)}\\setup.log"',
                                     timeout=installkit.DEADLINE)
        self.assertEqual(code, 0)
        self.assertTrue(values(installkit.read_report(report), "CMDLINE"), "the engine did not run")
        self.assertFalse(os.path.exists(nowhere))


if __name__ == "__main__":
    unittest.main(verbosity=2)
