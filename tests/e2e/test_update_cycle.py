"""The agent's update cycle under Wine, nginx as the update server: the copy checks,
asks (the boxes answered as a user would), downloads the update (a real setup file made
by stubpack around the engine probe), stops the running product with the method the INFO
file names, runs the update's engine, records the new version, restarts the product and
itself; and notices, shown in the new-version dialog."""
import os
import re
import shutil
import subprocess
import time
import unittest

import agentkit
import e2ekit
import installkit
import screenshot
from agentkit import COPY_CLASS, write_ini
from e2ekit import winehost

PRODUCT = "Prod.exe"
# The texts of the questions, with the product's name in them.
AGENT_TEXTS = {"s11": "PROG_NAME is out.", "s12": "<P>Download it now?",
               "s13": "<P>Download, then ask?", "s14": "Install PROG_NAME now?",
               "s15": "Please close PROG_NAME.", "s16": "PROG_NAME is installed.",
               "s17": "<P>Start it again?"}


class UpdateCycle(agentkit.AgentCase):
    def setUp(self):
        super().setUp()
        self.report = os.path.join(self.folder, "report.txt")
        os.environ["STUB_PROBE_REPORT"] = winehost.winpath(self.report)
        # The product's own log name: the agent starts it again without arguments.
        self.product_log = os.path.join(self.folder, PRODUCT + ".log")
        shutil.copy(e2ekit.testkit("testproduct.exe"), os.path.join(self.folder, PRODUCT))
        self.make_agent()

    def tearDown(self):
        super().tearDown()
        winehost.run(["taskkill", "/F", "/IM", PRODUCT])

    def original(self, **keys):
        """The ORIGINAL file: version 4 installed in the test's folder, no timed checks."""
        setup = {"VersionOriginal": 4, "ProbeSecondsInterval": -1, "ProgramName": "My App"}
        setup.update(keys)
        write_ini(os.path.join(self.folder, "App.original"), {
            "OriginalSetup": setup, "Directories": {"TargetDir": winehost.winpath(self.folder)},
            "AutoUpdate": AGENT_TEXTS})

    def publish_update(self, engine="engineprobe.exe*/DeleteAtom", token="secret", **keys):
        """Upd.exe, a setup file with the product's token, and App.info announcing it as
        version 5 of "Prod.exe" below the install folder; returns Upd.exe's path."""
        published = self.update_setup(self.servers.docroot, engine, token)
        values = {"DownloadURL_UPDATE": self.servers.url, "NameOfUpdateFile": "Upd.exe",
                  "SizeOfUpdateFile": os.path.getsize(published), "VersionNew": 5, "Stamp": 2,
                  "ProgramName": "App Five", "RunningProcess": "<InstallDir>\\" + PRODUCT,
                  "ShutDownMethod": "Using WM_CLOSE", "RestartProcess": 1,
                  "RequestConfirmationBeforeDownload": 1, "RequestConfirmationBeforeInstall": 1}
        values.update(keys)
        write_ini(os.path.join(self.servers.docroot, "App.info"), {"NewSetup": values})
        return published

    def start_product(self, mode="close"):
        product = os.path.join(self.folder, PRODUCT)
        self.product_run = installkit.Run(
            f'"{winehost.winpath(product)}" "{winehost.winpath(self.product_log)}" {mode}')
        self.assertTrue(installkit.wait_until(lambda: len(self.product_starts()) == 1))

    def product_starts(self):
        if not os.path.exists(self.product_log):
            return []
        with open(self.product_log) as f:
            return [line for line in f.read().splitlines() if line.startswith("start ")]

    def start_check(self, *requests):
        """Starts the agent's copy and a partner that asks for one background check;
        the partner's run (it ends with the copy's loop)."""
        self.run_agent("/DELAY=0")
        if os.path.exists(self.partner_log):
            os.remove(self.partner_log)
        return installkit.Run(
            f'"{winehost.winpath(e2ekit.testkit("agentpartner.exe"))}" --class {COPY_CLASS} '
            f'--log "{winehost.winpath(self.partner_log)}" 31:1 ' + " ".join(requests))

    def answer(self, button, expected_text):
        box = installkit.answer_box(button, process="X_App.exe")
        self.assertIsNotNone(box, "no box for " + expected_text)
        self.assertIn(expected_text, "\n".join(box))

    def picture(self, name, window_class="ZMsgBox"):
        """Once a window of the agent's is shown, a picture of the screen for a person
        to look at (build tree, pictures/)."""
        self.assertTrue(installkit.wait_for_box("X_App.exe", window_class=window_class,
                                                shown=True))
        # Time to paint it.
        time.sleep(1)
        folder = os.path.join(e2ekit.BUILD_DIR, "pictures")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + ".png")
        screenshot.capture(path)
        self.assertGreater(screenshot.colour_count(path), 4)

    def notes(self):
        with open(self.partner_log) as f:
            return [line for line in f.read().splitlines() if line.startswith("NOTIFY 4")]

    def installed_version(self):
        with open(os.path.join(self.folder, "App.original")) as f:
            return int(re.search(r"^VersionOriginal=(-?\d+)", f.read(), re.M).group(1))

    def test_full_cycle(self):
        self.original()
        # Shortcuts of the installed product that the publication has removed after a
        # successful update: the start-up one goes, the other stays.
        links = {name: os.path.join(self.folder, name + ".lnk") for name in ("start", "check")}
        for path in links.values():
            with open(path, "wb") as f:
                f.write(b"link")
        with open(os.path.join(self.folder, "App.original"), "a") as f:
            f.write("[UnInstall]\r\nStartUpLink=%s\r\nCheckforNewUpdateLink=%s\r\n"
                    % (winehost.winpath(links["start"]), winehost.winpath(links["check"])))
        self.publish_update(RemoveStartUpShortcut=1)
        self.start_product()
        partner = self.start_check()
        self.picture("update-question")
        self.answer("&Yes", "App Five is out.")
        self.answer("&Yes", "Install App Five now?")
        # The copy restarts itself after the update: its loop ends and the partner too.
        self.assertEqual(partner.wait()[0], 0)
        self.assertEqual(self.notes(), ["NOTIFY 40 1", "NOTIFY 40 2", "NOTIFY 41 1",
                                        "NOTIFY 41 2", "NOTIFY 42 1", "NOTIFY 42 2",
                                        "NOTIFY 43 0"])
        report = installkit.read_report(self.report)
        command = installkit.values(report, "CMDLINE")
        self.assertEqual(len(command), 1, report)
        info = winehost.winpath(os.path.join(self.folder, "App.info"))
        self.assertIn(f'/OriginalInfoFile="{info}"', command[0])
        self.assertIn("/TH_ID=", command[0])
        self.assertIn(("FILE", "new.txt|1|" + "%08X" % installkit.dos_date_time(
            installkit.FILE_TIME)), report)
        self.assertEqual(self.installed_version(), 5)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Upd.exe")))
        self.assertFalse(os.path.exists(links["start"]))
        self.assertTrue(os.path.exists(links["check"]))
        # The product was closed and started again, the agent restarted.
        self.assertTrue(installkit.wait_until(lambda: len(self.product_starts()) == 2))
        self.assertTrue(self.restarted_copy_up())
        text = self.log_text()
        self.assertIn("PerformAutoUpdate() - END    Result=TRUE", text)
        self.assertIn("Method: Using WM_CLOSE", text)
        self.assertRegex(text, r"WinExec - \"[^\"]*App\.exe\" /_ZZ=99 /WAIT=10 /TRANSIENT=")

    def test_each_shut_down_method_stops_the_product(self):
        # (method, how the product ends, whether it is started again)
        cases = [("Using WM_QUIT", "quit", True), ("Using Terminate Process", "kill", True),
                 ("Issue a Message Box", "close", True), ("Don't Shut Down", "close", False)]
        for method, mode, restarted in cases:
            with self.subTest(method):
                for stale in (self.log, self.product_log, self.report):
                    if os.path.exists(stale):
                        os.remove(stale)
                self.original()
                # No questions before the download or the installation.
                self.publish_update(ShutDownMethod=method, RequestConfirmationBeforeDownload=0,
                                    RequestConfirmationBeforeInstall=0)
                self.start_product(mode)
                partner = self.start_check()
                if method == "Issue a Message Box":
                    # Asked while the product runs: the user closes it, then the box.
                    self.assertTrue(installkit.wait_for_box("X_App.exe"), self.log_text()[-3000:])
                    winehost.run(["taskkill", "/IM", PRODUCT])
                    self.assertTrue(installkit.wait_until(
                        lambda: self.product_run.result is not None))
                    self.answer(None, "Please close Prod.exe.")
                self.assertEqual(partner.wait()[0], 0)
                self.assertEqual(self.installed_version(), 5)
                self.assertIn("Method: " + method, self.log_text())
                starts = 2 if restarted else 1
                self.assertTrue(installkit.wait_until(
                    lambda: len(self.product_starts()) == starts), self.product_starts())
                winehost.run(["taskkill", "/F", "/IM", PRODUCT])
                # The restarted copy would take the next case's check.
                self.assertTrue(self.restarted_copy_up())
                agentkit.AgentCase.tearDown(self)
                self.assertTrue(self.copy_gone())

    def download_folders(self):
        """The agent's private download folders left in the user's Temp."""
        temp = os.path.dirname(installkit.setup_temp_folder(self.agent))
        return [name for name in os.listdir(temp) if name.startswith("STUB_DL_")]

    def test_refusals_and_a_failing_setup(self):
        # (case, answers to the offer and the installation, engine, version after,
        # notifications 41 and 42 seen)
        cases = [
            ("no to the offer", ["&No"], "engineprobe.exe*/DeleteAtom", 4, []),
            ("no to the installation", ["&Yes", "&No"], "engineprobe.exe*/DeleteAtom", 4,
             ["NOTIFY 41 1", "NOTIFY 41 2"]),
            ("the setup fails", ["&Yes", "&Yes"], "engineprobe.exe*", 4,
             ["NOTIFY 41 1", "NOTIFY 41 2", "NOTIFY 42 1", "NOTIFY 42 2"]),
        ]
        for name, answers, engine, version, notes in cases:
            with self.subTest(name):
                for stale in (self.log, self.product_log, os.path.join(self.folder, "Upd.exe")):
                    if os.path.exists(stale):
                        os.remove(stale)
                self.original()
                self.publish_update(engine=engine)
                self.start_product()
                partner = self.start_check("30:0")
                for answer in answers:
                    installkit.answer_box(answer, process="X_App.exe")
                self.assertEqual(partner.wait()[0], 0)
                self.assertEqual([n for n in self.notes() if n[7:9] in ("41", "42")], notes)
                self.assertEqual(self.installed_version(), version)
                # The update went to a private folder of the run, which went with it.
                self.assertFalse(os.path.exists(os.path.join(self.folder, "Upd.exe")))
                self.assertEqual(self.download_folders(), [])
                self.assertIn("PerformAutoUpdate() - END    Result=FALSE", self.log_text())
                self.assertTrue(self.copy_gone())
                # A failed setup still restarts the product that was stopped for it.
                starts = 2 if name == "the setup fails" else 1
                self.assertTrue(installkit.wait_until(
                    lambda: len(self.product_starts()) == starts), self.product_starts())
                winehost.run(["taskkill", "/F", "/IM", PRODUCT])

    def test_update_names_never_touch_the_agents_folder(self):
        # An INFO file that names the product's program, the agent's settings or the
        # agent itself as its update, with a package of another token: the download is
        # refused, and each of those files is as it was (the refused download was once
        # written over it and then deleted).
        for target in (PRODUCT, "App.original", "App.exe"):
            with self.subTest(target):
                if os.path.exists(self.log):
                    os.remove(self.log)
                self.original()
                published = self.publish_update(token="other")
                os.replace(published, os.path.join(self.servers.docroot, target))
                write_ini(os.path.join(self.servers.docroot, "App.info"), {"NewSetup": {
                    "DownloadURL_UPDATE": self.servers.url, "NameOfUpdateFile": target,
                    "SizeOfUpdateFile": os.path.getsize(
                        os.path.join(self.servers.docroot, target)),
                    "VersionNew": 5, "Stamp": 2, "RunningProcess": "<InstallDir>\\" + PRODUCT,
                    "ShutDownMethod": "Don't Shut Down", "RequestConfirmationBeforeDownload": 1}})
                # The settings file is the agent's to write (the check's time goes there):
                # it must still be the settings, with the version installed.
                local = os.path.join(self.folder, target)
                with open(local, "rb") as f:
                    before = f.read() if target != "App.original" else None
                partner = self.start_check("30:0")
                installkit.answer_box("&Yes", process="X_App.exe")
                self.answer(None, "Bad Secret Token!")
                self.assertEqual(partner.wait()[0], 0)
                self.assertTrue(self.copy_gone())
                if before is not None:
                    with open(local, "rb") as f:
                        self.assertEqual(f.read(), before, target)
                self.assertEqual(self.installed_version(), 4)
                self.assertEqual(self.download_folders(), [])

    def publish_notice(self, body, address, scrambled=False, token="secret", stamp=2):
        """Note.inf, an INFORM file with `body` made by stubpack, and App.info
        announcing it as a notice of version 5 with `address`."""
        source = os.path.join(self.folder, "body.txt")
        with open(source, "wb") as f:
            f.write(body)
        notice = os.path.join(self.servers.docroot, "Note.inf")
        if os.path.exists(notice):
            os.remove(notice)
        subprocess.run([installkit.STUBPACK, "inform", notice, "--body", source, "--token", token,
                        *(["--scrambled"] if scrambled else [])], check=True,
                       capture_output=True)
        write_ini(os.path.join(self.servers.docroot, "App.info"), {
            "General": {"AutoInform": 1},
            "NewSetup": {"DownloadURL_UPDATE": self.servers.url, "VersionNew": 5, "Stamp": stamp},
            "AutoInform": {"NameOfInformFile": "Note.inf",
                           "SizeOfInformFile": os.path.getsize(notice),
                           "DownloadURL_INFORM": address, "AutoInformW": 420,
                           "AutoInformH": 300}})

    def test_notices(self):
        mark = os.path.join(self.folder, "opened.txt")
        os.environ["STUB_START_MARK"] = winehost.winpath(mark)
        address = winehost.winpath(e2ekit.testkit("startmark.exe"))
        body = b"Version 5 <B>is</B> out | see \xe9t\xe9"
        # (case, body, address, scrambled, token, the dialog is shown, the address is
        # opened, the version after)
        cases = [
            ("body and address", body, address, False, "secret", True, True, 5),
            ("scrambled", body, address, True, "secret", True, True, 5),
            ("address only", b"", "  " + address + " ", False, "secret", False, True, 5),
            ("neither", b"", "", False, "secret", False, False, 4),
            ("wrong token", body, address, False, "other", False, False, 4),
        ]
        for name, text, link, scrambled, token, shown, opened, version in cases:
            with self.subTest(name):
                for stale in (self.log, mark, os.path.join(self.folder, "App.info")):
                    if os.path.exists(stale):
                        os.remove(stale)
                self.original()
                with open(os.path.join(self.folder, "App.original"), "a") as f:
                    f.write("s34=News\r\ns35=Get it\r\n")
                self.publish_notice(text, link, scrambled, token)
                partner = self.start_check("30:0")
                if shown:
                    if not scrambled:
                        self.picture("notice", window_class="ZRichEditBox")
                    box = installkit.answer_box("Get it", process="X_App.exe",
                                                window_class="ZRichEditBox")
                    self.assertIsNotNone(box)
                    shown_text = [line for line in box if line.startswith("TEXT=")]
                    self.assertEqual(shown_text, ["TEXT=" + text.decode("latin-1")])
                    self.assertIn("CAPTION=News", box)
                    self.assertIn("SIZE=420 300", box)
                if token != "secret":
                    self.answer(None, "Bad Secret Token!")
                self.assertEqual(partner.wait()[0], 0)
                self.assertTrue(self.copy_gone())
                self.assertEqual(installkit.wait_until(lambda: os.path.exists(mark), 10), opened)
                self.assertEqual(self.installed_version(), version)
                self.assertIn("PerformAutoInform() - END %s" % ("TRUE" if version == 5 else "FALSE"),
                              self.log_text())
                # No notice is kept, and none beside the agent.
                self.assertFalse(os.path.exists(os.path.join(self.folder, "Note.inf")))
                self.assertEqual(self.download_folders(), [])
                if name == "body and address":
                    # Shown once: the installed version is now the notice's, also for
                    # a publication of it with a new stamp.
                    os.remove(self.log)
                    self.publish_notice(text, link, scrambled, token, stamp=3)
                    self.assertEqual(self.start_check("30:0").wait()[0], 0)
                    self.assertTrue(self.copy_gone())
                    self.assertEqual(self.decisions(),
                                     [("3", "New version is not higher then old version")])

    def test_pinned_updates_with_an_update_key(self):
        # An agent with an update key runs only the update whose SHA-256 its signed INFO
        # file pins; the token alone proves nothing against a changed file.
        pub, key = (os.path.join(self.folder, "update." + kind) for kind in ("pub", "key"))
        subprocess.run([installkit.STUBPACK, "keygen", pub, key], check=True, capture_output=True)
        self.make_agent(options=["--update-key", pub])
        info = os.path.join(self.servers.docroot, "App.info")
        other = os.path.join(self.folder, "other.bin")
        with open(other, "wb") as f:
            f.write(b"not the update")

        def changed_byte(update):
            # In the kernel's code, before the package: the token still reads right.
            with open(update, "r+b") as f:
                f.seek(2000)
                byte = f.read(1)
                f.seek(2000)
                f.write(bytes([byte[0] ^ 0xFF]))

        # (case, the file sign-info pins, what is done to the update after signing, installed)
        cases = [
            ("pinned", None, None, True),
            ("a changed byte", None, changed_byte, False),
            ("the pin of another file", other, None, False),
            ("no pin", "", None, False),
        ]
        for name, pinned, tamper, installed in cases:
            with self.subTest(name):
                for stale in (self.log, self.report, os.path.join(self.folder, "App.info")):
                    if os.path.exists(stale):
                        os.remove(stale)
                self.original()
                update = self.publish_update(RequestConfirmationBeforeDownload=0,
                                             RequestConfirmationBeforeInstall=0, RestartProcess=0)
                pin = [] if pinned == "" else ["--update-file", pinned or update]
                subprocess.run([installkit.STUBPACK, "sign-info", info, "--key", key, *pin],
                               check=True, capture_output=True)
                if tamper:
                    tamper(update)
                partner = self.start_check() if installed else self.start_check("30:0")
                if not installed:
                    self.answer(None, "Bad Secret Token!")
                self.assertEqual(partner.wait()[0], 0)
                self.assertEqual(self.installed_version(), 5 if installed else 4)
                self.assertEqual(bool(installkit.read_report(self.report)), installed)
                self.assertFalse(os.path.exists(os.path.join(self.folder, "Upd.exe")))
                if installed:
                    # The restarted copy would take the next case's check.
                    self.assertTrue(self.restarted_copy_up())
                    agentkit.AgentCase.tearDown(self)
                self.assertTrue(self.copy_gone())


if __name__ == "__main__":
    unittest.main(verbosity=2)
