"""The stock setup engine in setup files made by stubpack, run under Wine: an install for
the user and one for the machine (files, shortcuts read back through the shell's link
object, the uninstall entry, the program started at the end of a watched install only),
their uninstallers leaving the folders and keys as they were, settings that fail with a
box or quietly, a failed install taken back, the hand-over atom, an update over version
1 as the agent runs it (files replaced and removed, the versions of the entry and of the
agent's settings, the agent stopped by the uninstaller), a file in use replaced and
removed at the restart (3010), and quiet runs that show no window."""
import os
import re
import shutil
import unittest

import e2ekit
import installkit
from e2ekit import winehost

ENGINE = os.path.join(e2ekit.BUILD_DIR, "tools", "engine", "engine.exe")
USER = os.environ.get("USER", "root")
UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
PENDING_KEY = r"HKLM\SYSTEM\CurrentControlSet\Control\Session Manager"
PENDING = "PendingFileRenameOperations"
USER_PROFILE = f"C:\\users\\{USER}"
LOCAL_DATA = USER_PROFILE + r"\AppData\Local"
# The folders an install for the user writes to: its own below the local application data.
USER_FOLDERS = ((LOCAL_DATA, False), LOCAL_DATA + r"\Programs")
PROGRAMS_MENU = USER_PROFILE + r"\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
COMMON_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"


def ini_text(sections):
    lines = []
    for section, keys in sections.items():
        lines.append(f"[{section}]")
        lines += [f"{key}={value}" for key, value in keys.items()]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def reg_query(key):
    """(values as name -> (type, text), sub-keys) of `key`; None when it is missing."""
    rc, out, _ = winehost.run(["reg", "query", key])
    if rc != 0:
        return None
    values, subkeys = {}, []
    for line in out.decode("latin-1").splitlines():
        match = re.match(r"^    (.*?)    (REG_\w+)    ?(.*)$", line)
        if match:
            values[match.group(1)] = (match.group(2), match.group(3))
        elif line.startswith("HKEY_") and line.rstrip() != "":
            subkeys.append(line.strip())
    return values, subkeys[1:]  # the first line names the key itself


def listing(*windows_folders):
    """Every path below each folder (relative, sorted), or None for a missing one. A
    folder given as (folder, False) lists its own entries only: other tests' programs
    write below some (WinINet's cache in the user's local application data)."""
    result = {}
    for folder in windows_folders:
        folder, below = folder if isinstance(folder, tuple) else (folder, True)
        root = installkit.host_path(folder)
        if not os.path.isdir(root):
            result[folder] = None
            continue
        paths = []
        for parent, folders, files in os.walk(root):
            paths += [os.path.relpath(os.path.join(parent, n), root) for n in folders + files]
            if not below:
                break
        result[folder] = sorted(paths)
    return result


def read_link(windows_path):
    rc, out, err = winehost.run([e2ekit.testkit("linkprobe.exe"), windows_path])
    if rc != 0:
        raise AssertionError(f"linkprobe {windows_path}: {rc} {err!r}")
    return dict(line.split("=", 1) for line in out.decode("utf-8").splitlines() if "=" in line)


def pending_renames():
    """The restart's renames as (from, to) pairs: to is "" for a deletion, "!" + path for a
    rename over an existing file."""
    rc, out, _ = winehost.run(["reg", "query", PENDING_KEY, "/v", PENDING])
    if rc != 0:
        return []
    match = re.search(PENDING + r"\s+REG_MULTI_SZ\s+(.*)", out.decode("latin-1"))
    if not match:
        return []
    items = match.group(1).strip().split("\\0")
    while items and items[-1] == "":
        items.pop()
    return list(zip(items[0::2], items[1::2] + [""] * (len(items) % 2)))


class EngineCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        winehost.ensure()
        cls.root = e2ekit.scratch("engine")

    def setUp(self):
        self.folder = os.path.join(self.root, self._testMethodName)
        os.makedirs(self.folder)

    def make_setup(self, name, files, settings, options=()):
        files = dict(files, **{"install.ini": ini_text(settings)})
        return installkit.make_setup(self.folder, name, files, engine="engine.exe*",
                                     engine_program=ENGINE, options=options)

    def run_setup(self, setup, tail=""):
        code, _, err = e2ekit.run_line(f'"{winehost.winpath(setup)}" {tail}'.strip(),
                                       timeout=installkit.DEADLINE)
        return code

    def uninstall(self, command_line, target, product=None):
        """Runs an uninstall command line, answering Yes to its question about `product`
        when given; its exit code once the uninstaller and its folder are gone."""
        run = installkit.Run(command_line)
        if product:
            box = installkit.answer_box("&Yes", process="uninstall.exe", window_class="#32770")
            self.assertIsNotNone(box)
            self.assertIn(f"LABEL=Do you want to remove {product} from this computer?", box)
        code = run.wait()[0]
        # The uninstaller's own file and folder go after it has ended.
        self.assertTrue(installkit.wait_until(lambda: not os.path.exists(
            installkit.host_path(target))), target)
        return code

    def assert_files(self, target, files):
        for name, data in files.items():
            with open(installkit.host_path(target + "\\" + name), "rb") as f:
                self.assertEqual(f.read(), data, name)


PRODUCT_V1 = {"App.exe": b"MZ app 1", "readme.txt": b"read me\r\n", "Docs\\guide.txt": b"g1" * 900,
              "old.txt": b"only in version 1"}


def running(program):
    """True while a Wine process of this program file runs (Wine names each process by
    its Windows path)."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if program.lower().encode("latin-1") in f.read().lower():
                    return True
        except OSError:
            pass
    return False


class UserAndMachine(EngineCase):
    def test_user_install_entry_link_and_uninstaller_leave_nothing(self):
        target = USER_PROFILE + r"\AppData\Local\Programs\Engine Test One"
        key = r"HKCU" + "\\" + UNINSTALL + r"\StubEngine.User"
        watched = (*USER_FOLDERS, PROGRAMS_MENU)
        before = listing(*watched), reg_query("HKCU\\" + UNINSTALL)
        with open(e2ekit.testkit("startmark.exe"), "rb") as f:
            files = dict(PRODUCT_V1, **{"Tools\\mark.exe": f.read()})
        setup = self.make_setup("user-setup.exe", files, {
            "Product": {"Name": "Engine Test One", "Version": "1.0", "Publisher": "Stub Tests",
                        "Id": "StubEngine.User", "StartMenuFolder": "Engine Test",
                        "Run": "Tools\\mark.exe | /first run"},
            "StartMenu": {"Engine Test One": "App.exe|/start here"}})
        mark = os.path.join(self.folder, "started.txt")
        code, _, _ = e2ekit.run_line(f'"{winehost.winpath(setup)}"', timeout=installkit.DEADLINE,
                                     env={"STUB_START_MARK": winehost.winpath(mark)})
        self.assertEqual(code, 0)
        # An install that a person watches starts its Run program at the end.
        self.assertTrue(installkit.wait_until(lambda: os.path.exists(mark)))
        with open(mark, "rb") as f:
            self.assertEqual(f.read().decode(), f'"{target}\\Tools\\mark.exe" /first run')
        self.assertTrue(installkit.wait_until(lambda: not running(target + r"\Tools\mark.exe")))

        self.assert_files(target, files)
        installed = sorted(listing(target)[target])
        self.assertEqual(installed, sorted(["App.exe", "readme.txt", "Docs", "Docs/guide.txt",
                                            "old.txt", "Tools", "Tools/mark.exe",
                                            "uninstall.exe", "uninstall.lst"]))
        link = read_link(PROGRAMS_MENU + r"\Engine Test\Engine Test One.lnk")
        self.assertEqual((link["PATH"], link["ARGUMENTS"], link["FOLDER"]),
                         (target + r"\App.exe", "/start here", target))

        values, _ = reg_query(key)
        size = sum(len(d) for d in files.values()) + os.path.getsize(ENGINE)
        uninstaller = target + r"\uninstall.exe"
        self.assertEqual({name: value[1] for name, value in values.items()}, {
            "DisplayName": "Engine Test One", "DisplayVersion": "1.0",
            "Publisher": "Stub Tests", "DisplayIcon": target + r"\App.exe,0",
            "InstallLocation": target, "UninstallString": f'"{uninstaller}" /uninstall',
            "QuietUninstallString": f'"{uninstaller}" /uninstall /quiet',
            "EstimatedSize": hex((size + 1023) // 1024), "NoModify": "0x1", "NoRepair": "0x1"})
        self.assertEqual(values["EstimatedSize"][0], "REG_DWORD")

        self.assertEqual(self.uninstall(values["UninstallString"][1], target, "Engine Test One"),
                         0)
        self.assertEqual((listing(*watched), reg_query("HKCU\\" + UNINSTALL)), before)

    def test_machine_install_and_quiet_runs_show_no_window(self):
        target = r"C:\Program Files\Engine Test Two"
        desktop = r"C:\users\Public\Desktop"
        key = r"HKLM" + "\\" + UNINSTALL + r"\{6F1C2A34-ENGINE-TWO}"
        watched = ((r"C:\Program Files", False), target, COMMON_MENU, desktop)
        before = listing(*watched), reg_query("HKLM\\" + UNINSTALL)
        with open(e2ekit.testkit("startmark.exe"), "rb") as f:
            files = dict(PRODUCT_V1, **{"Tools\\mark.exe": f.read()})
        setup = self.make_setup("machine-setup.exe", files, {
            "Product": {"Name": "Engine Test Two", "Version": "2.5 beta",
                        "Id": "{6F1C2A34-ENGINE-TWO}", "Scope": "machine", "Icon": "readme.txt",
                        "Run": "Tools\\mark.exe"},
            "StartMenu": {"Engine Two": "App.exe"},
            "Desktop": {"Engine Two Guide": "Docs\\guide.txt"}})
        mark = os.path.join(self.folder, "started.txt")
        os.environ["STUB_START_MARK"] = winehost.winpath(mark)
        try:
            code, shown = installkit.windows_shown_during(
                self.folder, f'"{winehost.winpath(setup)}" /quiet')
        finally:
            del os.environ["STUB_START_MARK"]
        self.assertEqual(code, 0)
        self.assertEqual([w for w in shown if w[0].lower() == "engine.exe"], [])
        self.assertFalse(os.path.exists(mark), "a quiet install started its Run program")

        self.assert_files(target, files)
        self.assertEqual(read_link(COMMON_MENU + r"\Engine Two.lnk")["PATH"], target + r"\App.exe")
        guide = read_link(desktop + r"\Engine Two Guide.lnk")
        self.assertEqual((guide["PATH"], guide["FOLDER"]),
                         (target + r"\Docs\guide.txt", target + r"\Docs"))
        values, _ = reg_query(key)
        self.assertEqual(values["DisplayVersion"][1], "2.5 beta")
        self.assertEqual(values["DisplayIcon"][1], target + r"\readme.txt,0")
        self.assertNotIn("Publisher", values)
        self.assertIsNone(reg_query("HKCU\\" + UNINSTALL + r"\{6F1C2A34-ENGINE-TWO}"))

        quiet = values["QuietUninstallString"][1]
        code, shown = installkit.windows_shown_during(self.folder, quiet)
        self.assertEqual(code, 0)
        self.assertEqual([w for w in shown if w[0].lower() == "uninstall.exe"], [])
        self.assertTrue(installkit.wait_until(
            lambda: not os.path.exists(installkit.host_path(target))))
        self.assertEqual((listing(*watched), reg_query("HKLM\\" + UNINSTALL)), before)

    def test_faulty_settings_fail_with_a_box_or_quietly(self):
        # (case, settings, what the box says)
        broken = [
            ("no id", {"Product": {"Name": "Broken", "Version": "1"}}, "[Product] Id"),
            ("a link to a file it lacks",
             {"Product": {"Name": "Broken", "Version": "1", "Id": "Broken"},
              "StartMenu": {"Broken": "Missing.exe"}}, "Missing.exe"),
            ("an agent the setup file does not make",
             {"Product": {"Name": "Broken", "Version": "1", "Id": "Broken"},
              "Agent": {"File": "Upd.exe"}}, "[Agent] File"),
        ]
        for number, (case, settings, said) in enumerate(broken):
            with self.subTest(case):
                setup = self.make_setup(f"broken{number}.exe", {"a.txt": b"a"}, settings)
                code, shown = installkit.windows_shown_during(
                    self.folder, f'"{winehost.winpath(setup)}" /quiet')
                self.assertEqual(code, 1603)
                self.assertEqual([w for w in shown if w[0].lower() == "engine.exe"], [])
                run = installkit.Run(f'"{winehost.winpath(setup)}"')
                box = installkit.answer_box(process="engine.exe", window_class="#32770")
                self.assertIsNotNone(box)
                self.assertEqual(run.wait()[0], 1603)
                self.assertEqual(box[0], "CAPTION=Broken Setup")
                self.assertIn(said, " ".join(line for line in box if line.startswith("LABEL=")))
        self.assertFalse(os.path.exists(installkit.host_path(
            USER_PROFILE + r"\AppData\Local\Programs\Broken")))


    def test_failed_install_takes_back_what_it_wrote(self):
        # A folder where the package has a file: the install stops there.
        target = USER_PROFILE + r"\AppData\Local\Programs\Engine Test Five"
        os.makedirs(installkit.host_path(target + r"\readme.txt"))
        try:
            watched = (*USER_FOLDERS, PROGRAMS_MENU)
            before = listing(*watched), reg_query("HKCU\\" + UNINSTALL)
            setup = self.make_setup("fails.exe", PRODUCT_V1, {
                "Product": {"Name": "Engine Test Five", "Version": "1", "Id": "StubEngine.Fails"},
                "StartMenu": {"Engine Five": "App.exe"}})
            self.assertEqual(self.run_setup(setup, "/quiet"), 1603)
            self.assertEqual((listing(*watched), reg_query("HKCU\\" + UNINSTALL)), before)
        finally:
            shutil.rmtree(installkit.host_path(target))


    def test_engine_reports_its_work_done_by_deleting_the_atom(self):
        # The kernel's side played by the test kit: the atom of the engine's /TH_ID=.
        good = {"Product": {"Name": "Engine Test Six", "Version": "1", "Id": "StubEngine.Atom"}}
        bad = {"Product": {"Name": "Engine Test Six", "Version": "1"}}
        target = USER_PROFILE + r"\AppData\Local\Programs\Engine Test Six"
        for case, settings, code, atom in (("done", good, 0, "gone"), ("failed", bad, 1603, "kept")):
            with self.subTest(case):
                package = os.path.join(self.folder, case)
                os.makedirs(package)
                shutil.copy(ENGINE, package)
                with open(os.path.join(package, "install.ini"), "wb") as f:
                    f.write(ini_text(settings))
                with open(os.path.join(package, "a.txt"), "wb") as f:
                    f.write(b"a")
                name = f"AutoUpdateAtomTokenByZavrex_E{os.getpid()}"
                engine = winehost.winpath(os.path.join(package, "engine.exe"))
                rc, out, _ = winehost.run([e2ekit.testkit("atomprobe.exe"), name, engine,
                                           "/quiet", f"/TH_ID=_E{os.getpid()}"],
                                          timeout=installkit.DEADLINE)
                self.assertEqual(out.decode().split(), [f"EXIT={code}", f"ATOM={atom}"])
        quiet = reg_query("HKCU\\" + UNINSTALL + r"\StubEngine.Atom")[0]["QuietUninstallString"]
        self.assertEqual(self.uninstall(quiet[1], target), 0)


class Update(EngineCase):
    AGENT = ["--creates-agent", "--agent-exe", "EngUpd.exe", "--info-file", "EngTest.info",
             "--update-url", "C:\\nowhere", "--token", "engine-test"]

    def agent_settings(self, version):
        return ini_text({"OriginalSetup": {"ProgramName": "Engine Test Three",
                                           "VersionOriginal": version,
                                           "ProbeSecondsInterval": -1},
                         "AutoUpdate": {"s16": "Installed."}})

    def settings(self, version):
        return {"Product": {"Name": "Engine Test Three", "Version": version,
                            "Id": "StubEngine.Update"},
                "StartMenu": {"Engine Three": "App.exe"},
                "Agent": {"File": "EngUpd.exe"}}

    def test_update_as_the_agent_runs_it_then_uninstall(self):
        target = USER_PROFILE + r"\AppData\Local\Programs\Engine Test Three"
        key = "HKCU\\" + UNINSTALL + r"\StubEngine.Update"
        original = installkit.host_path(target + r"\EngTest.original")
        copy = installkit.host_path(target + r"\X_EngUpd.exe")
        watched = (*USER_FOLDERS, PROGRAMS_MENU)
        before = listing(*watched), reg_query("HKCU\\" + UNINSTALL)
        v1 = self.make_setup("v1.exe", dict(PRODUCT_V1, **{"agent.original": self.agent_settings(1)}),
                             self.settings("1.0"), self.AGENT)
        self.assertEqual(self.run_setup(v1, "/quiet"), 0)
        self.assertEqual(reg_query(key)[0]["DisplayVersion"][1], "1.0")
        # The agent was started: its resident copy runs from the product's folder.
        self.assertTrue(installkit.wait_until(lambda: os.path.exists(copy)))
        self.assertFalse(os.path.exists(installkit.host_path(target + r"\agent.original")))
        startup = PROGRAMS_MENU + r"\StartUp\Engine Test Three Updates.lnk"
        self.assertEqual(read_link(startup)["PATH"], target + r"\EngUpd.exe")
        # What the agent writes of its own, which an update keeps.
        with open(original, "rb") as f:
            text = f.read().decode("latin-1")
        with open(original, "wb") as f:
            f.write(text.replace("[OriginalSetup]\r\n",
                                 "[OriginalSetup]\r\nProbeSecondsLast=45000\r\n").encode("latin-1"))

        v2_files = {"App.exe": b"MZ app 2", "readme.txt": b"read me\r\n",
                    "Docs\\guide.txt": b"g2", "new.txt": b"new in version 2",
                    "agent.original": self.agent_settings(2)}
        # A version that would go elsewhere goes where the installed one is.
        v2_settings = self.settings("2.0")
        v2_settings["Product"]["Folder"] = r"<UserLocalAppDataDir>\Programs\Elsewhere"
        v2 = self.make_setup("v2.exe", v2_files, v2_settings, self.AGENT)
        # The agent hands its command line on with its own switch, hidden.
        self.assertEqual(self.run_setup(v2, "/hide /AutoUpdateProg"), 0)
        del v2_files["agent.original"]
        self.assert_files(target, v2_files)
        self.assertFalse(os.path.exists(installkit.host_path(target + r"\old.txt")))
        self.assertFalse(os.path.exists(installkit.host_path(
            USER_PROFILE + r"\AppData\Local\Programs\Elsewhere")))
        self.assertEqual(reg_query(key)[0]["DisplayVersion"][1], "2.0")
        expected = {"VersionOriginal": "2", "ProbeSecondsLast": "45000", "TargetDir": target,
                    "SharedDir": target, "StartUpLink": startup, "s16": "Installed."}
        self.assertEqual({name: read_ini(original, name) for name in expected}, expected)
        with open(installkit.host_path(target + r"\uninstall.lst"), "rb") as f:
            listed = f.read().decode("latin-1")
        self.assertNotIn("file=old.txt", listed)
        self.assertIn("file=new.txt", listed)

        # The uninstaller stops the agent's copy and removes the agent's files too.
        code = self.uninstall(reg_query(key)[0]["QuietUninstallString"][1], target)
        self.assertEqual(code, 0)
        self.assertEqual((listing(*watched), reg_query("HKCU\\" + UNINSTALL)), before)
        rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--timeout", "100",
                                 "--exists", ".AutoUpdate.X_EngUpd"])
        self.assertNotEqual(rc, 0, "the agent's copy still runs")


def read_ini(path, key):
    """The value of `key` in the INI file `path` (of any section), or None."""
    with open(path, "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            if line.startswith(key + "="):
                return line.split("=", 1)[1]
    return None


class FileInUse(EngineCase):
    # The restart never comes: the test prefix's renames are this test's alone.
    def setUp(self):
        super().setUp()
        winehost.reg_delete(PENDING_KEY, PENDING)

    def tearDown(self):
        winehost.reg_delete(PENDING_KEY, PENDING)

    def test_file_in_use_is_replaced_and_removed_at_restart(self):
        target = USER_PROFILE + r"\AppData\Local\Programs\Engine Test Four"
        settings = {"Product": {"Name": "Engine Test Four", "Version": "1",
                                "Id": "StubEngine.InUse"}}
        v1 = self.make_setup("v1.exe", {"data.bin": b"version 1", "other.txt": b"1"}, settings)
        self.assertEqual(self.run_setup(v1, "/quiet"), 0)
        data = target + r"\data.bin"
        holder = HeldFile(data, self.folder)
        try:
            settings["Product"]["Version"] = "2"
            v2 = self.make_setup("v2.exe", {"data.bin": b"version 2", "other.txt": b"2"}, settings)
            self.assertEqual(self.run_setup(v2, "/quiet"), 3010)
            self.assert_files(target, {"data.bin": b"version 1", "other.txt": b"2"})
            renames = pending_renames()
            self.assertEqual(len(renames), 1, renames)
            source, destination = renames[0]
            self.assertEqual(destination, "!\\??\\" + data)
            self.assertTrue(source.startswith("\\??\\" + target + "\\"), source)
            with open(installkit.host_path(source[4:]), "rb") as f:
                self.assertEqual(f.read(), b"version 2")

            # Held still: the uninstaller leaves it to the restart, and its folder.
            quiet = reg_query("HKCU\\" + UNINSTALL + r"\StubEngine.InUse")[0]
            code, _, _ = e2ekit.run_line(quiet["QuietUninstallString"][1])
            self.assertEqual(code, 3010)
            renames = pending_renames()
            # The file, then its folder once it is empty.
            self.assertLess(renames.index(("\\??\\" + data, "")),
                            renames.index(("\\??\\" + target, "")), renames)
            self.assertIsNone(reg_query("HKCU\\" + UNINSTALL + r"\StubEngine.InUse"))
            self.assertFalse(os.path.exists(installkit.host_path(target + r"\other.txt")))
        finally:
            holder.release()
            shutil.rmtree(installkit.host_path(target), ignore_errors=True)


class HeldFile:
    """The test kit's holdfile keeping a file open without any sharing."""

    def __init__(self, windows_path, folder):
        self.ready, self.stop = (os.path.join(folder, n) for n in ("held.txt", "release.txt"))
        for path in (self.ready, self.stop):
            if os.path.exists(path):
                os.remove(path)
        self.run = installkit.Run(
            f'"{winehost.winpath(e2ekit.testkit("holdfile.exe"))}" "{windows_path}" none '
            f'engine_hold_{os.getpid()} "{winehost.winpath(self.ready)}" '
            f'"{winehost.winpath(self.stop)}"')
        if not installkit.wait_until(lambda: os.path.exists(self.ready)):
            raise AssertionError(f"holdfile did not open {windows_path}")

    def release(self):
        open(self.stop, "w").close()
        self.run.wait()


if __name__ == "__main__":
    unittest.main()
