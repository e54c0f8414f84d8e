"""The execution level that stubpack writes into a setup file's manifest, run under
Wine: with each level the setup file verifies and installs, its kernel takes Common
Controls 6 from the side-by-side store (so Wine read the rewritten manifest: without
one it takes them from the system folder), and the agent that it leaves asks for
asInvoker, also the one that a web installer leaves. Wine gives every program a full
administrator token whatever it asks for, so the elevation prompt itself cannot be
seen here.

The manifests are read back through the resource directory by the release checker
(scripts/check_stub.py), not by stubpack's own code."""
import ntpath
import os
import shutil
import subprocess
import unittest

import e2ekit
import installkit
from e2ekit import SIDE_BY_SIDE_CONTROLS, loads_by_program, winehost
from installkit import values

import check_stub  # noqa: E402  (scripts/, which e2ekit puts on the path)

PRODUCT = {"readme.txt": b"Read me first\r\n"}
LEVELS = ("asInvoker", "highestAvailable", "requireAdministrator")


def manifest_of(path):
    """(the level of the file's manifest, the release checker's faults of it)."""
    with open(path, "rb") as f:
        manifest = check_stub.resource(f.read(), check_stub.RT_MANIFEST,
                                       check_stub.PROCESS_MANIFEST)
    return check_stub.execution_levels(manifest), check_stub.manifest_faults(manifest)[0]


class ExecutionLevel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.report = installkit.probe_folder("execution-level")

    def setUp(self):
        if os.path.exists(self.report):
            os.remove(self.report)

    def assert_asks_for(self, path, level):
        levels, faults = manifest_of(path)
        self.assertEqual(levels, [level], path)
        # Everything else of the kernel's manifest is as built.
        expected = [] if level == "asInvoker" else [
            f"execution level [{level!r}], expected asInvoker"]
        self.assertEqual(faults, expected, path)
        # And stubpack tells it so.
        info = subprocess.run([installkit.STUBPACK, "info", path], check=True,
                              capture_output=True, text=True, errors="replace").stdout
        self.assertIn(f"execution level: {level}\nCommon Controls 6: yes\nlong-path aware: yes\n"
                      "supported systems: Windows 7, 8, 8.1, 10 and 11\n", info)

    def install_keeping_agent(self, program, folder, env=None):
        """Runs `program` of `folder` (its engine is the probe, waiting for go.flag), copies
        the agent Update.exe from the engine's folder while the engine waits; (exit code,
        the run's error output, the copy's path)."""
        flag = os.path.join(self.folder, "go.flag")
        if os.path.exists(flag):
            os.remove(flag)
        agent = os.path.join(folder, "agent-of-" + ntpath.basename(program))
        run = installkit.Run(f'"{winehost.winpath(os.path.join(folder, program))}" /hide',
                             env=env)
        try:
            self.assertTrue(installkit.wait_until(
                lambda: values(installkit.read_report(self.report), "EXE")), "no engine ran")
            exe = values(installkit.read_report(self.report), "EXE")[0]
            shutil.copy(installkit.host_path(exe[:exe.rfind("\\")] + "\\Update.exe"), agent)
        finally:
            open(flag, "w").close()
        code, _, err = run.wait()
        return code, err, agent

    def engine(self):
        return f"engineprobe.exe*/DeleteAtom /WaitFor={winehost.winpath(self.folder)}\\go.flag"

    def test_each_level_installs_with_common_controls_6_and_leaves_an_asinvoker_agent(self):
        for level in LEVELS:
            with self.subTest(level):
                self.setUp()
                folder = os.path.join(self.folder, level)
                os.makedirs(folder)
                name = f"Level-{level}.exe"
                setup = installkit.make_setup(
                    folder, name, PRODUCT, self.engine(),
                    ["--execution-level", level, "--creates-agent", "--agent-exe", "Update.exe"])
                shutil.rmtree(setup + ".files")
                self.assert_asks_for(setup, level)
                subprocess.run([installkit.STUBPACK, "verify", setup], check=True,
                               stdout=subprocess.DEVNULL)

                code, trace, agent = self.install_keeping_agent(
                    name, folder, {"WINEDEBUG": "+pid,+loaddll"})
                self.assertEqual(code, 0, trace[-3000:])
                controls = [path for path in loads_by_program(trace, folder)[name]
                            if ntpath.basename(path).lower() == "comctl32.dll"]
                self.assertEqual(len(controls), 1, controls)
                self.assertRegex(controls[0], SIDE_BY_SIDE_CONTROLS)
                self.assert_asks_for(agent, "asInvoker")

    def test_web_installer_and_its_real_file_ask_alike_and_its_agent_asks_for_asinvoker(self):
        # The real file lies beside the web installer, which then takes it from there.
        folder = os.path.join(self.folder, "web")
        os.makedirs(folder)
        web = os.path.join(folder, "WebLevel.exe")
        real = installkit.make_setup(
            folder, "WebLevelReal.exe", PRODUCT, self.engine(),
            ["--execution-level", "requireAdministrator", "--creates-agent", "--agent-exe",
             "Update.exe", "--web-pair", web, "--web-url", "http://127.0.0.1:9/nowhere"])
        shutil.rmtree(real + ".files")
        installkit.own_folder_number(web)
        for path in (web, real):
            self.assert_asks_for(path, "requireAdministrator")
        code, err, agent = self.install_keeping_agent("WebLevel.exe", folder)
        self.assertEqual(code, 0, err[-3000:])
        self.assert_asks_for(agent, "asInvoker")
        # The web installer's agent is the web installer itself, marked as an agent.
        self.assertEqual(os.path.getsize(agent), os.path.getsize(web))


if __name__ == "__main__":
    unittest.main(verbosity=2)
