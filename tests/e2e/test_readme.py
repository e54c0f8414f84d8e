"""The README's own commands, as an author follows them: its first setup file is made by
the code block of "A first setup file", run in a folder laid out as the block expects
(this build's stubpack and x86_64 kernel under build/, a product in MyApp/ whose
Setup.exe is the demo's sample engine), then installed under Wine as a user starts it
and as a deployment tool does (/hide); "Deploying"'s winget command prints the entry of
that file. So the README cannot drift from what works."""
import hashlib
import os
import re
import shutil
import subprocess
import unittest

import e2ekit
import installkit
from e2ekit import winehost

README = os.path.join(e2ekit.REPO_ROOT, "README.md")


def readme_block(heading):
    """The first sh code block after `heading`."""
    text = open(README, encoding="utf-8").read()
    return re.search(r"```sh\n(.*?)```", text[text.index(heading):], re.S).group(1)


class ReadmeCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        winehost.ensure()
        cls.root = e2ekit.scratch("readme")
        links = {os.path.join("build", "native", "tools", "stubpack", "stubpack"):
                 installkit.STUBPACK,
                 os.path.join("build", "win64", "src", "kernel", "stub.exe"): e2ekit.STUB_EXE}
        for link, target in links.items():
            os.makedirs(os.path.dirname(os.path.join(cls.root, link)), exist_ok=True)
            os.symlink(os.path.abspath(target), os.path.join(cls.root, link))
        product = os.path.join(cls.root, "MyApp")
        os.makedirs(os.path.join(product, "Docs"))
        shutil.copy(e2ekit.testkit("sampleengine.exe"), os.path.join(product, "Setup.exe"))
        with open(os.path.join(product, "Docs", "Guide.txt"), "wb") as f:
            f.write(b"How to use My App\r\n" * 50)
        done = subprocess.run(["sh", "-ec", readme_block("### A first setup file")],
                              cwd=cls.root, capture_output=True)
        cls.made = done
        cls.setup = os.path.join(cls.root, "MyApp-setup", "Setup.exe")
        if done.returncode == 0:
            installkit.own_folder_number(cls.setup)

    def install(self, *switches):
        """Runs the setup file with the README's switches and an install folder of this
        test's own, which the kernel hands on to the engine with its command line."""
        folder = "C:\\readme-" + "-".join(s.strip("/") for s in switches or ("plain",))
        line = " ".join([f'"{winehost.winpath(self.setup)}"', *switches,
                         f"/InstallDir={folder}"])
        code, _, _ = e2ekit.run_line(line, timeout=installkit.DEADLINE)
        return code, installkit.host_path(folder)

    def test_the_first_setup_file_builds_verifies_and_installs(self):
        self.assertEqual(self.made.returncode, 0, self.made.stdout + self.made.stderr)
        self.assertIn(b": OK: 2 files", self.made.stdout)
        for switches in ((), ("/hide",)):
            with self.subTest(switches=switches):
                code, installed = self.install(*switches)
                self.assertEqual(code, 0)
                with open(os.path.join(installed, "Docs", "Guide.txt"), "rb") as f:
                    self.assertEqual(f.read(), b"How to use My App\r\n" * 50)
                with open(os.path.join(installed, "install.log"), "rb") as f:
                    log = f.read()
                self.assertIn(b"told the kernel: done", log)  # it deleted the atom
                self.assertIn(b"started from " + winehost.winpath(self.setup).lower().encode(),
                              log.lower())

    def test_the_winget_command_of_deploying(self):
        self.assertEqual(self.made.returncode, 0, self.made.stderr)
        command = readme_block("### Deploying").replace("stubpack", installkit.STUBPACK, 1)
        done = subprocess.run(["sh", "-ec", command], cwd=os.path.dirname(self.setup),
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(self.setup, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest().upper()
        for line in ("Architecture: x64", f"InstallerSha256: {digest}", "Silent: /quiet",
                     "SilentWithProgress: /hide",
                     "InstallerUrl: https://example.com/downloads/Setup.exe"):
            self.assertIn(line, done.stdout)


if __name__ == "__main__":
    unittest.main()
