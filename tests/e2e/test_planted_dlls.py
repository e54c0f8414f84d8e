"""DLLs planted beside a program, as anyone may leave them in a downloads folder: copies
of the test kit's plantedlib under the names of the DLLs that the program and the system
code it drives load, beside an installer, a web installer, an agent (and the copy it
starts) and stubpack.exe. None may be loaded: each copy writes a marker file when a
process loads it. Wine takes a DLL from a program's folder only for names that
WINEDLLOVERRIDES sets to native first, so each run sets the planted names so.

Each program first runs in a clean folder under Wine's +loaddll trace: every DLL that
its processes load must be one that the test plants or one that Wine loads before a
program's first instruction, so a new dependency cannot slip past the test. That trace
also shows that Wine honours the kernel's manifest: Common Controls come from the
side-by-side store.

The kernel's way of loading a system library where the system cannot narrow the
search is tried with the test kit's libprobe.

The names are planted in two rounds: the DLLs that the programs load themselves, and
those that the system code loads (so that a planted Common Controls, which a program
cannot use, does not end a run before the system code has loaded its own)."""
import ntpath
import os
import shutil
import subprocess
import unittest

import e2ekit
import installkit
import nginxhost
from agentkit import write_ini
from e2ekit import SIDE_BY_SIDE_CONTROLS, loads_by_program, winehost

# What the kernel and stubpack load by name: Common Controls, the shell, the rich-edit
# control and the libraries preloaded with it, WinINet, PSAPI, SHFolder, CNG.
OWN_LOADS = ("comctl32.dll", "shell32.dll", "usp10.dll", "msls31.dll", "riched32.dll",
             "wininet.dll", "psapi.dll", "shfolder.dll", "bcrypt.dll")
# What the system code that they drive loads: the theme library of the controls, what the
# rich-edit control, the shell and WinINet need.
SYSTEM_LOADS = ("uxtheme.dll", "msimg32.dll", "riched20.dll", "ole32.dll", "oleaut32.dll",
                "rpcrt4.dll", "combase.dll", "shlwapi.dll", "shcore.dll", "mpr.dll",
                "ws2_32.dll", "iphlpapi.dll", "dnsapi.dll", "nsi.dll", "secur32.dll",
                "crypt32.dll", "kerberos.dll", "msv1_0.dll", "schannel.dll", "rsaenh.dll",
                "netapi32.dll")
# Loaded before a program's first instruction, where no program chooses: the known DLLs
# that the programs import (Windows takes them and what they import from the system
# only; Wine does not protect them), the imports of Wine's own user32 (version and
# Debian's zlib1: Windows' user32 has neither) and the input-method library that Wine's
# user32 loads as it starts (a known DLL on Windows). Wine's display driver is Wine's.
BEFORE_FIRST_INSTRUCTION = ("ntdll.dll", "kernel32.dll", "kernelbase.dll", "msvcrt.dll",
                            "ucrtbase.dll", "sechost.dll", "advapi32.dll", "user32.dll",
                            "gdi32.dll", "win32u.dll", "version.dll", "zlib1.dll",
                            "imm32.dll", "winex11.drv")
class PlantedDlls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        winehost.ensure()
        cls.servers = nginxhost.Servers(https=True).__enter__()
        cls.root = e2ekit.scratch("planted")
        # The test authority, trusted in this prefix only, for the download over HTTPS.
        rc, _, err = winehost.run([e2ekit.testkit("trustca.exe"),
                                   winehost.winpath(cls.servers.authority)],
                                  timeout=installkit.DEADLINE)
        if rc != 0:
            raise RuntimeError("the test authority was not trusted: %r" % err)

    @classmethod
    def tearDownClass(cls):
        cls.servers.__exit__(None, None, None)

    def folders(self):
        """A clean folder and one for the planted DLLs, for this test; (clean, planted)."""
        base = os.path.join(self.root, self._testMethodName)
        clean, planted = os.path.join(base, "clean"), os.path.join(base, "planted")
        for folder in (clean, planted):
            os.makedirs(folder)
        return clean, planted

    def check_program(self, folder, run, programs, expected, with_controls):
        """Runs `run(folder, env)` (it runs the program from `folder` and checks its
        outcome) in a clean folder under the trace, then twice with planted DLLs beside
        it; `programs` the program files of `folder` that the run starts, `expected` DLLs
        that their loads must include (the run reaches the code that loads them),
        `with_controls` the programs that show the kernel's windows."""
        clean, planted = folder
        trace = run(clean, {"WINEDEBUG": "+pid,+loaddll"})
        loads = loads_by_program(trace, clean)
        self.assertEqual(sorted(loads), sorted(programs), "the programs that ran")
        names = {ntpath.basename(p).lower() for paths in loads.values() for p in paths}
        known = set(OWN_LOADS) | set(SYSTEM_LOADS) | set(BEFORE_FIRST_INSTRUCTION)
        self.assertEqual(sorted(names - known), [], "DLLs that the test does not plant")
        self.assertEqual(sorted(set(expected) - names), [], "DLLs that the run did not load")
        for label, round_names in (("own loads", OWN_LOADS), ("system loads", SYSTEM_LOADS)):
            with self.subTest(planted=label):
                shutil.rmtree(planted)
                os.makedirs(planted)
                marks = os.path.join(planted, "marks")
                os.makedirs(marks)
                for name in round_names:
                    shutil.copy(e2ekit.testkit("plantedlib.dll"), os.path.join(planted, name))
                overrides = ",".join(os.path.splitext(n)[0] for n in round_names)
                failure = None
                try:
                    run(planted, {"WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d;"
                                                      + overrides + "=n,b",
                                  "STUB_PLANT_MARKS": winehost.winpath(marks)})
                except AssertionError as e:
                    failure = e  # what a planted DLL did to the run: told below
                loaded = []
                for marker in sorted(os.listdir(marks)):
                    with open(os.path.join(marks, marker), encoding="utf-8") as f:
                        loaded.append(marker.split(".")[0] + " by " + ntpath.basename(f.read()))
                self.assertEqual(loaded, [], "planted DLLs loaded")
                if failure:
                    raise failure
        with self.subTest("manifest"):
            # The manifest at work: Common Controls 6 from the side-by-side store.
            for program in with_controls:
                controls = [p for p in loads[program]
                            if ntpath.basename(p).lower() == "comctl32.dll"]
                self.assertEqual(len(controls), 1, (program, controls))
                self.assertRegex(controls[0], SIDE_BY_SIDE_CONTROLS)

    def test_installer(self):
        def run(folder, env):
            report = os.path.join(folder, "report.txt")
            env = dict(env, STUB_PROBE_REPORT=winehost.winpath(report))
            setup = installkit.make_setup(folder, "PlantedSetup.exe", {"a.txt": b"a"},
                                          options=["--always-inform-space"])
            shutil.rmtree(setup + ".files")
            started = installkit.Run(f'"{winehost.winpath(setup)}"', env=env)
            # The space question: a markup box with its rich-edit text.
            box = installkit.answer_box("&Yes", process="PlantedSetup.exe")
            code, _, err = started.wait()
            self.assertIsNotNone(box, "no question")
            self.assertEqual(code, 0, err[-3000:])
            self.assertTrue(os.path.exists(report), "the engine did not run")
            return err

        self.check_program(self.folders(), run, ["PlantedSetup.exe"],
                           ["comctl32.dll", "uxtheme.dll", "riched32.dll", "riched20.dll",
                            "usp10.dll", "msls31.dll", "shell32.dll"], ["PlantedSetup.exe"])

    def test_web_installer(self):
        def run(folder, env):
            report = os.path.join(folder, "report.txt")
            env = dict(env, STUB_PROBE_REPORT=winehost.winpath(report))
            name = "PlantedReal%s.exe" % os.path.basename(folder)
            web = os.path.join(folder, "PlantedWeb.exe")
            real = installkit.make_setup(folder, name, {"a.txt": b"a"}, options=[
                "--web-pair", web, "--web-url", self.servers.https_url])
            shutil.rmtree(real + ".files")
            shutil.move(real, os.path.join(self.servers.docroot, name))
            installkit.own_folder_number(web)
            code, _, err = e2ekit.run_line(f'"{winehost.winpath(web)}"', env=env,
                                           timeout=installkit.DEADLINE)
            self.assertEqual(code, 0, err[-3000:])
            self.assertTrue(os.path.exists(report), "the engine did not run")
            return err

        self.check_program(self.folders(), run, ["PlantedWeb.exe"],
                           ["comctl32.dll", "wininet.dll", "bcrypt.dll", "ws2_32.dll",
                            "iphlpapi.dll", "mpr.dll"], ["PlantedWeb.exe"])

    def test_agent_and_its_copy(self):
        def run(folder, env):
            docroot = os.path.join(self.servers.docroot, os.path.basename(folder))
            shutil.rmtree(docroot, ignore_errors=True)
            os.makedirs(docroot)
            mark = os.path.join(folder, "opened.txt")
            env = dict(env, STUB_START_MARK=winehost.winpath(mark))
            url = self.servers.url + "/" + os.path.basename(folder)
            agent = installkit.make_setup(folder, "Plant.exe", {"a.txt": b"a"}, options=[
                "--auto-update-prog", "--agent-exe", "Plant.exe", "--info-file",
                "Plant.info", "--update-url", url, "--token", "secret", "--agent-log"])
            shutil.rmtree(agent + ".files")
            write_ini(os.path.join(folder, "Plant.original"), {
                "OriginalSetup": {"VersionOriginal": 4, "ProbeSecondsInterval": -1},
                "AutoUpdate": {"s34": "News", "s35": "Get it"}})
            # A notice: the copy shows it in the inform dialog and opens its address.
            body = os.path.join(folder, "body.txt")
            with open(body, "wb") as f:
                f.write(b"Version 5 <B>is</B> out")
            notice = os.path.join(docroot, "Note.inf")
            subprocess.run([installkit.STUBPACK, "inform", notice, "--body", body, "--token",
                            "secret"], check=True, capture_output=True)
            write_ini(os.path.join(docroot, "Plant.info"), {
                "General": {"AutoInform": 1},
                "NewSetup": {"DownloadURL_UPDATE": url, "VersionNew": 5, "Stamp": 2},
                "AutoInform": {"NameOfInformFile": "Note.inf",
                               "SizeOfInformFile": os.path.getsize(notice),
                               "DownloadURL_INFORM": winehost.winpath(
                                   e2ekit.testkit("startmark.exe")),
                               "AutoInformW": 420, "AutoInformH": 300}})
            # The plain agent starts its copy, which checks once and ends. The copy
            # writes its trace where the agent's went, so that is a file kept here.
            trace = os.path.join(folder, "trace.txt")
            full_env = winehost.environment(winehost.ensure())
            full_env.update(env)
            with open(trace, "wb") as err:
                plain = subprocess.Popen([winehost.WINE, agent, "/TEST=1"], env=full_env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=err, start_new_session=True)
            try:
                self.assertEqual(plain.wait(timeout=installkit.DEADLINE), 0)
                box = installkit.answer_box("Get it", process="X_Plant.exe",
                                            window_class="ZRichEditBox")
                self.assertIsNotNone(box, read_text(os.path.join(folder, "X_Plant.log")))
                # The copy deletes its file once it has ended.
                self.assertTrue(installkit.wait_until(
                    lambda: not os.path.exists(os.path.join(folder, "X_Plant.exe"))),
                    "the copy did not end")
                self.assertTrue(installkit.wait_until(lambda: os.path.exists(mark)),
                                "the notice's address was not opened")
            finally:
                if plain.poll() is None:
                    os.killpg(plain.pid, 9)
                    plain.wait()
            with open(trace, "rb") as f:
                return f.read().decode("latin-1")

        self.check_program(self.folders(), run, ["Plant.exe", "X_Plant.exe"],
                           ["wininet.dll", "riched32.dll", "shell32.dll"], ["X_Plant.exe"])

    def test_stubpack(self):
        def run(folder, env):
            stubpack = os.path.join(folder, "stubpack.exe")
            shutil.copy(os.path.join(e2ekit.BUILD_DIR, "tools", "stubpack", "stubpack.exe"),
                        stubpack)
            files = os.path.join(folder, "files")
            os.makedirs(files, exist_ok=True)
            shutil.copy(e2ekit.testkit("engineprobe.exe"), files)
            output = os.path.join(folder, "Out.exe")
            errors = ""
            for args in (["build", "--stub", winehost.winpath(e2ekit.STUB_EXE), "--files",
                          winehost.winpath(files), "--output", winehost.winpath(output),
                          "--engine", "engineprobe.exe", "--finalize", "rem %1"],
                         ["verify", winehost.winpath(output)],
                         ["list", winehost.winpath(output)]):
                rc, out, err = winehost.run([stubpack, *args], env=env,
                                            timeout=installkit.DEADLINE)
                self.assertEqual(rc, 0, (args[0], out, err[-3000:]))
                errors += err.decode("latin-1")
            return errors

        self.check_program(self.folders(), run, ["stubpack.exe"],
                           ["shell32.dll"], [])

    def test_kernel_loads_on_systems_that_cannot_narrow_the_search(self):
        # Windows XP, Vista and 7 without its update have no SetDefaultDllDirectories:
        # the kernel then loads each library by its full system path, and what that one
        # needs (RICHED32 its riched20, WinINet its network libraries) must not come
        # from the program's folder either; nor what the system code loads by name
        # (the theme library), which the kernel has loaded from the system folder first.
        libraries = ["PSAPI.dll", "SHFolder.dll", "bcrypt.dll"]

        def run(folder, env):
            probe = os.path.join(folder, "libprobe.exe")
            shutil.copy(e2ekit.testkit("libprobe.exe"), probe)
            rc, out, err = winehost.run([probe, *libraries], env=env,
                                        timeout=installkit.DEADLINE)
            self.assertEqual(rc, 0, err[-3000:])
            loaded = ["comctl32.dll", "WinINet.dll"] + libraries
            self.assertEqual(out.decode("latin-1").split(),
                             [word for name in loaded for word in (name, "loaded")])
            return err.decode("latin-1")

        self.check_program(self.folders(), run, ["libprobe.exe"],
                           ["riched32.dll", "riched20.dll", "wininet.dll", "ws2_32.dll",
                            "mpr.dll", "shlwapi.dll", "uxtheme.dll", "psapi.dll"],
                           ["libprobe.exe"])


def read_text(path):
    if not os.path.exists(path):
        return "(no %s)" % os.path.basename(path)
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


if __name__ == "__main__":
    unittest.main(verbosity=2)
