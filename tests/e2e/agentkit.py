"""What the end-to-end tests of the resident agent share: an agent built by stubpack
(with the log flag) in a folder of its own, its ORIGINAL file, a publication at nginx or
in a folder, the partner program that talks to the running copy, and the copy's log."""
import os
import re
import shutil
import unittest

import e2ekit
import installkit
import nginxhost
from e2ekit import winehost

TEST_KEY = r"HKCU\Software\Tervaluk\Zavrex\AutoUpdate"
COPY_CLASS = ".AutoUpdate.X_App"


def write_ini(path, sections):
    with open(path, "w", newline="\r\n") as f:
        for section, keys in sections.items():
            f.write("[%s]\n" % section)
            for key, value in keys.items():
                f.write("%s=%s\n" % (key, value))


class AgentCase(unittest.TestCase):
    """The fixture; the tests are in the modules that derive from it."""

    @classmethod
    def setUpClass(cls):
        winehost.ensure()
        cls.servers = nginxhost.Servers().__enter__()
        cls.root = e2ekit.scratch("agent-" + cls.__name__)

    @classmethod
    def tearDownClass(cls):
        cls.servers.__exit__(None, None, None)

    def setUp(self):
        self.folder = os.path.join(self.root, self._testMethodName)
        self.copy = os.path.join(self.folder, "X_App.exe")
        os.makedirs(self.folder)
        self.source = os.path.join(self.folder, "source")
        os.makedirs(self.source)

    def make_agent(self, url=None, options=(), stub=None):
        """App.exe: an agent whose INFO file is App.info at `url` (nginx by default)."""
        setup = installkit.make_setup(self.folder, "App.exe", {"a.txt": b"a"}, stub=stub, options=[
            "--auto-update-prog", "--agent-exe", "App.exe", "--info-file", "App.info",
            "--update-url", url or self.servers.url, "--agent-log", "--token", "secret",
            *options])
        self.agent = setup
        self.copy = os.path.join(self.folder, "X_App.exe")
        self.log = os.path.join(self.folder, "X_App.log")
        self.partner_log = os.path.join(self.folder, "partner.log")
        return setup

    def settings(self, **keys):
        values = {"VersionOriginal": 4, "ProbeSecondsInterval": -1}
        values.update(keys)
        write_ini(os.path.join(self.folder, "App.original"), {"OriginalSetup": values})

    def update_setup(self, folder, engine="engineprobe.exe*", token="secret"):
        """Upd.exe in `folder`, a setup file made by stubpack around the engine probe
        with the product's token (the agent takes it); returns its path. The probe
        leaves the hand-over atom unless its engine line says "/DeleteAtom": then the
        agent counts the installation as failed and keeps its version."""
        update = installkit.make_setup(self.folder, "Upd.exe", {"new.txt": b"5"}, engine=engine,
                                       options=["--token", token])
        published = os.path.join(folder, "Upd.exe")
        shutil.move(update, published)
        return published

    def publish(self, folder=None, size_offset=0, **keys):
        """App.info and Upd.exe in `folder` (nginx's by default): version 5, announced
        with Upd.exe's size plus `size_offset`. An agent that takes the offer downloads
        Upd.exe and runs it; the installation fails (see update_setup), so no box
        follows and the installed version stays."""
        folder = folder or self.servers.docroot
        update = self.update_setup(folder)
        values = {"DownloadURL_UPDATE": self.servers.url, "NameOfUpdateFile": "Upd.exe",
                  "SizeOfUpdateFile": os.path.getsize(update) + size_offset, "VersionNew": 5,
                  "Stamp": 2}
        values.update(keys)
        write_ini(os.path.join(folder, "App.info"), {"NewSetup": values})

    def run_agent(self, tail=""):
        code, _, err = e2ekit.run_line(f'"{winehost.winpath(self.agent)}" {tail}',
                                       timeout=installkit.DEADLINE)
        self.assertEqual(code, 0, err)

    def partner(self, *requests, timeout=installkit.DEADLINE):
        """Registers a partner with the running copy, sends `requests` ("TYPE:VALUE"),
        and returns its log lines once the copy's loop has ended."""
        if os.path.exists(self.partner_log):
            os.remove(self.partner_log)
        rc, _, err = winehost.run([e2ekit.testkit("agentpartner.exe"), "--class", COPY_CLASS,
                                   "--log", winehost.winpath(self.partner_log), *requests],
                                  timeout=timeout)
        if rc != 0:  # 4: no copy window came; what the agent wrote and what runs
            e2ekit.print_wine_world(f"without the copy's answer (agentpartner: {rc})")
        self.assertEqual(rc, 0, self.log_text()[-3000:])
        with open(self.partner_log) as f:
            return [line for line in f.read().splitlines() if line]

    def log_text(self):
        if not os.path.exists(self.log):
            return ""
        with open(self.log, "rb") as f:
            return f.read().decode("latin-1")

    def decisions(self):
        return re.findall(r"GetOkToPerformAU = (\d) - (.*?)\r?$", self.log_text(), re.M)

    def copy_window_up(self):
        rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--exists", COPY_CLASS],
                                timeout=installkit.DEADLINE)
        return rc == 0

    def restarted_copy_up(self):
        """True once the copy that replaces the one that restarted itself after an update
        is up: the plain agent, started with "/WAIT=10", has waited and then started the
        new copy (its start follows the wait in the shared log), whose window is there.
        The old copy's window can outlive its loop for a moment, so a window alone is
        no proof: a stop sent to it would leave the new copy running into the next case."""
        def started():
            text = self.log_text()
            wait = text.rfind("Wait 10 SEC")
            return wait >= 0 and " X === START === " in text[wait:]
        return installkit.wait_until(started) and installkit.wait_until(self.copy_window_up)

    def tearDown(self):
        # A copy left by a failed test would answer for the next test's copy.
        if os.path.exists(self.copy):
            winehost.run([e2ekit.testkit("agentpartner.exe"), "--class", COPY_CLASS, "--timeout",
                          "100", "--life", "10000", "--log",
                          winehost.winpath(os.path.join(self.folder, "stop.log")), "30:0"])

    def copy_gone(self):
        return installkit.wait_until(lambda: not os.path.exists(self.copy))

    def check_once(self, tail="/DELAY=0"):
        """Starts the copy, has the partner ask for one check and end the copy at the
        same tick; the partner's lines."""
        self.run_agent(tail)
        lines = self.partner("31:1", "30:0")
        self.assertTrue(self.copy_gone(), "the copy did not delete its file")
        return lines
