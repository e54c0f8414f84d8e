"""Shipping updates as the README tells an author: its own commands, taken from its code
blocks (so that the text and the test cannot part), make version 1 of a product, which
is installed under Wine, and publish version 2 at nginx; the user's check through the
agent installs it, and the product comes back. Then the agent's reasons for refusing
what it fetched, in its log."""
import os
import re
import shutil
import subprocess
import unittest

import agentkit
import e2ekit
import installkit
import nginxhost
from e2ekit import winehost

COPY_CLASS = ".AutoUpdate.X_Update"
# The places of the README's example, and where they are in this test.
EXAMPLE_URL = "https://updates.example.com/myapp"
EXAMPLE_INSTALL_DIR = r"C:\Program Files\My App"
EXAMPLE_SERVER_FOLDER = "/var/www/updates/myapp"


def readme_blocks():
    """The code blocks of the README's section "Shipping updates": (language, text)."""
    with open(os.path.join(e2ekit.REPO_ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    section = readme.split("\n## Shipping updates\n", 1)[1].split("\n## ", 1)[0]
    for place in (EXAMPLE_URL, EXAMPLE_INSTALL_DIR, EXAMPLE_SERVER_FOLDER):
        assert place in section, place
    return re.findall(r"^```(\w+)\n(.*?)^```", section, re.M | re.S)


class ReadmeWalk(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        winehost.ensure()
        cls.servers = nginxhost.Servers().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.servers.__exit__(None, None, None)

    def setUp(self):
        self.folder = e2ekit.scratch("shipping-updates")
        self.author = os.path.join(self.folder, "author")
        self.install = os.path.join(self.folder, "install")
        product = os.path.join(self.author, "product")
        os.makedirs(product)
        # What the author has: the kernel, a setup engine that installs every file it is
        # given (the demo's), and the product.
        shutil.copy(e2ekit.STUB_EXE, os.path.join(self.author, "stub.exe"))
        shutil.copy(e2ekit.testkit("sampleengine.exe"), os.path.join(product, "Setup.exe"))
        shutil.copy(e2ekit.testkit("testproduct.exe"), os.path.join(product, "MyApp.exe"))
        self.version_file = os.path.join(product, "version.txt")
        bin_folder = os.path.join(self.folder, "bin")
        os.makedirs(bin_folder)
        os.symlink(os.path.abspath(installkit.STUBPACK), os.path.join(bin_folder, "stubpack"))
        self.path = bin_folder + os.pathsep + os.environ["PATH"]
        self.places = {EXAMPLE_URL: self.servers.url,
                       EXAMPLE_INSTALL_DIR: winehost.winpath(self.install),
                       EXAMPLE_SERVER_FOLDER: self.servers.docroot}
        self.product_log = os.path.join(self.install, "MyApp.exe.log")

    def tearDown(self):
        winehost.run([e2ekit.testkit("agentpartner.exe"), "--class", COPY_CLASS, "--timeout",
                      "100", "--life", "10000", "--log",
                      winehost.winpath(os.path.join(self.folder, "stop.log")), "30:0"])
        winehost.run(["taskkill", "/F", "/IM", "MyApp.exe"])

    def here(self, text):
        for example, real in self.places.items():
            text = text.replace(example, real)
        return text

    def author_runs(self, block):
        done = subprocess.run(["sh", "-e", "-c", self.here(block)], cwd=self.author,
                              capture_output=True, text=True, env=dict(os.environ, PATH=self.path))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout

    def user_runs(self, line):
        code, _, err = e2ekit.run_line(self.here(line), timeout=installkit.DEADLINE)
        self.assertEqual(code, 0, err)

    def copy_up(self, timeout_ms=60000):
        """True once the agent's resident copy has its window (within `timeout_ms`)."""
        rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--timeout", str(timeout_ms),
                                 "--exists", COPY_CLASS], timeout=installkit.DEADLINE)
        return rc == 0

    def settings_text(self):
        path = os.path.join(self.install, "MyApp.original")
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as f:
            return f.read().decode("latin-1")

    def product_starts(self):
        if not os.path.exists(self.product_log):
            return []
        with open(self.product_log) as f:
            return [line for line in f.read().splitlines() if line.startswith("start ")]

    def answer(self, expected):
        """Says Yes to the agent's question, whose text must be `expected`."""
        box = installkit.answer_box("&Yes", process="X_Update.exe")
        self.assertIsNotNone(box, "no box for " + expected)
        text = " ".join(line[5:] if line.startswith("TEXT=") else line
                        for line in box if not line.startswith(("CAPTION=", "SIZE=", "BUTTON=")))
        self.assertEqual(" ".join(text.split()), expected, box)
        self.assertIn("CAPTION=My App Update", box)

    def test_from_the_first_setup_file_to_an_installed_update(self):
        blocks = readme_blocks()
        self.assertEqual([language for language, _ in blocks], ["ini", "sh", "sh", "bat"])
        (_, project), (_, version_1), (_, version_2), (_, user) = blocks
        with open(os.path.join(self.author, "setup.ini"), "w") as f:
            f.write(self.here(project))

        with open(self.version_file, "w") as f:
            f.write("1")
        self.author_runs(version_1)
        first = os.path.join(self.author, "MyApp-1.exe")
        installkit.own_folder_number(first)
        code, _, err = e2ekit.run_line(f'"{winehost.winpath(first)}"', timeout=installkit.DEADLINE)
        self.assertEqual(code, 0, err)
        for name in ("MyApp.exe", "Update.exe", "MyApp.original", "version.txt"):
            self.assertTrue(os.path.exists(os.path.join(self.install, name)), name)
        # The agent that the kernel wrote, checked as the kernel reads it.
        verified = subprocess.run([installkit.STUBPACK, "verify",
                                   os.path.join(self.install, "Update.exe")],
                                  capture_output=True, text=True)
        self.assertEqual(verified.returncode, 0, verified.stderr)
        self.assertIn(f"OK: an installed agent, no files; it fetches {self.servers.url}/MyApp.info"
                      " (signed) and reads MyApp.original beside it", verified.stdout)

        # The product runs; the agent starts (as the setup engine and the Startup shortcut
        # start it), stays resident and makes its first check, which finds nothing yet.
        product = installkit.Run(f'"{winehost.winpath(os.path.join(self.install, "MyApp.exe"))}" '
                                 f'"{winehost.winpath(self.product_log)}" close')
        self.assertTrue(installkit.wait_until(lambda: len(self.product_starts()) == 1))
        start_agent, check_now = [line for line in user.splitlines() if line.strip()]
        self.user_runs(start_agent)
        self.assertTrue(installkit.wait_until(self.copy_up))
        self.assertTrue(installkit.wait_until(lambda: "ProbeSecondsLast=" in self.settings_text()))

        with open(self.version_file, "w") as f:
            f.write("2")
        published = self.author_runs(version_2)
        self.assertIn("Put MyApp.info and MyApp.info.sig with MyApp-2.exe in", published)
        for name in ("MyApp.info", "MyApp.info.sig", "MyApp-2.exe"):
            self.assertTrue(os.path.exists(os.path.join(self.servers.docroot, name)), name)

        # The user asks for a check: asked first, then told, with the product's texts.
        self.user_runs(check_now)
        self.answer("Do you want to look for a new version of My App on the Internet now?")
        self.answer("The new version of My App has been installed. "
                    "Do you want to start My App again now?")
        self.assertEqual(product.wait()[0], 0)  # closed for the update
        self.assertTrue(installkit.wait_until(lambda: len(self.product_starts()) == 2),
                        self.product_starts())
        with open(os.path.join(self.install, "version.txt")) as f:
            self.assertEqual(f.read(), "2")
        self.assertIn("VersionOriginal=2", self.settings_text())
        # The agent restarted itself: its copy went and a new one came.
        self.assertTrue(installkit.wait_until(lambda: not self.copy_up(timeout_ms=0)))
        self.assertTrue(installkit.wait_until(self.copy_up))


class RefusalsAreLogged(agentkit.AgentCase):
    """Each thing the agent refuses, with what its log says and what a check that the
    user asked for shows."""

    def stubpack(self, *args):
        done = subprocess.run([installkit.STUBPACK, *args], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_each_refusal_says_why(self):
        pub, key = (os.path.join(self.folder, "update." + kind) for kind in ("pub", "key"))
        self.stubpack("keygen", pub, key)
        self.make_agent(options=["--update-key", pub])
        docroot = self.servers.docroot
        info = os.path.join(docroot, "App.info")

        def changed_info():
            with open(info, "rb") as f:
                data = f.read()
            with open(info, "wb") as f:
                f.write(data.replace(b"VersionNew=5", b"VersionNew=6"))

        def changed_update():
            # In the kernel's code, before the package: the token still reads right.
            with open(os.path.join(docroot, "Upd.exe"), "r+b") as f:
                f.seek(2000)
                byte = f.read(1)
                f.seek(2000)
                f.write(bytes([byte[0] ^ 0xFF]))

        url = self.servers.url
        # (case, update token, published version, what is done after publishing, a check
        # the user asked for, the log's line, the error box's text)
        cases = [
            ("the INFO file changed after signing", "secret", 5, changed_info, True,
             f"ERROR: {url}/App.info.sig<P><P>Bad signature!", "Bad signature!"),
            ("no signature", "secret", 5, lambda: os.remove(info + ".sig"), True,
             f"ERROR: {url}/App.info.sig<P><P>No signature!", "No signature!"),
            ("another token", "other", 5, None, False,
             "ERROR: not the token of this agent's package", "Bad Secret Token!"),
            ("not the file pinned", "secret", 5, changed_update, False,
             "ERROR: not the SHA-256 that the INFO file pins", "Bad Secret Token!"),
            ("not a higher version", "secret", 4, None, False,
             "  VersionOriginal=4 VersionNew=4 Stamp=", None),
        ]
        for name, token, version, change, asked, line, box in cases:
            with self.subTest(name):
                for stale in (self.log, info, info + ".sig"):
                    if os.path.exists(stale):
                        os.remove(stale)
                self.stubpack("agent-settings", "--info-file", "App.info", "--program-name",
                              "My App", "--version", "4", "--check-every", "never", "-o",
                              self.folder)
                update = self.update_setup(docroot, token=token)
                self.stubpack("publish", update, "--version", str(version), "--token", token,
                              "--key", key, "--url", url, "-o", info)
                if change:
                    change()
                self.run_agent("/DELAY=0")
                # The copy ends after the check: at once for one of its own, a few ticks
                # later for one the user asked for (as "/TEST=2" ends a copy started for
                # it), whose question comes first thing in its tick.
                partner = installkit.Run(
                    f'"{winehost.winpath(e2ekit.testkit("agentpartner.exe"))}" --class '
                    f'{agentkit.COPY_CLASS} --log "{winehost.winpath(self.partner_log)}" '
                    + ("31:2 30:2" if asked else "31:1 30:0"))
                if asked:
                    installkit.answer_box("&Yes", process="X_App.exe")
                if box:
                    shown = installkit.answer_box(process="X_App.exe")
                    self.assertIsNotNone(shown)
                    self.assertIn(box, "\n".join(shown))
                self.assertEqual(partner.wait()[0], 0)
                self.assertTrue(self.copy_gone())
                self.assertIn(line, self.log_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
