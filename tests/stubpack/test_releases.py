#!/usr/bin/env python3
"""stubpack's commands for a product's updates, end to end: agent-settings writes the
ORIGINAL file that a setup installs beside the agent, publish the INFO file of a
release, and verify knows an agent that a setup wrote beside its product.

STUBPACK names the program, as for test_stubpack.py (a Windows build runs under Wine)."""
import hashlib
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import packagefile  # noqa: E402
import test_stubpack as sp  # noqa: E402

run = sp.run


def ini(path):
    """Section -> key -> value as written (names lower-cased, values unchanged)."""
    sections, section = {}, None
    with open(path, "rb") as f:
        data = f.read()
    assert b"\n" not in data.replace(b"\r\n", b""), "lines end in CR LF only"
    for line in data.decode("latin-1").split("\r\n"):
        if line.startswith("["):
            section = sections.setdefault(line[1:-1].lower(), {})
        elif "=" in line:
            key, value = line.split("=", 1)
            section[key.lower()] = value
    return sections


class ReleaseCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stubpack-releases-")
        self.stub = self.path("stub.exe")
        sp.write_bytes(self.stub, packagefile.fake_stub())
        self.files = self.path("product")
        sp.write(os.path.join(self.files, "Setup.exe"), packagefile.fake_program())
        sp.write(os.path.join(self.files, "MyApp.exe"), b"MZ product")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def build(self, folder, output, *options):
        return run("build", "--stub", self.stub, "--files", folder, "-o", output, *options,
                   check=0)

    def release(self, name, *options, token="my-app"):
        """A setup file of the product that creates its agent, built as an author would."""
        setup = self.path(name)
        os.makedirs(os.path.dirname(setup), exist_ok=True)
        self.build(self.files, setup, "--engine", "Setup.exe", "--creates-agent",
                   "--update-url", "https://updates.example.com/myapp", "--info-file",
                   "MyApp.info", "--agent-exe", "Update.exe", "--token", token, *options)
        return setup


class AgentSettingsTest(ReleaseCase):
    def settings(self, *options, source=None, check=0):
        out = self.path("out")
        code, stdout, err = run("agent-settings", *([source] if source else []),
                                "--program-name", "My App", "--version", "3", "-o", out,
                                *options, check=check)
        return out, stdout, err

    def test_the_file_is_named_after_the_agents_info_file(self):
        project = self.path("setup.ini")
        sp.write_bytes(project, b"[configuration]\ninfo-file = MyApp.info\nagent-exe = Up.exe\n")
        setup = self.release("MyApp-1.exe")
        agent = self.path("Update.exe")
        sp.write_bytes(agent, packagefile.installed_agent(sp.read(setup)))
        # (source, options, file written, agent named in the message)
        cases = [
            ("project file", project, (), "MyApp.original", "Up.exe"),
            ("setup file", setup, (), "MyApp.original", "Update.exe"),
            ("installed agent", agent, (), "MyApp.original", "Update.exe"),
            ("--info-file overrides", project, ("--info-file", r"sub\Tool.x86.info"),
             "Tool.original", "Up.exe"),
        ]
        for name, source, options, written, agent_name in cases:
            with self.subTest(name):
                out, stdout, _ = self.settings(*options, source=source)
                self.assertEqual(os.listdir(out), [written])
                self.assertIn("install it beside " + agent_name, stdout)
                self.assertEqual(ini(os.path.join(out, written))["originalsetup"]
                                 ["versionoriginal"], "3")
                os.remove(os.path.join(out, written))

    def test_values_schedule_folders_and_texts(self):
        texts = self.path("Russian.txt")
        sp.write_bytes(texts, "Charset=204\ns21=Новой версии нет\ns23= в Интернете\n"
                       "FontName=Arial\n".encode("utf-8"))
        # (case, options, section, key, value as written)
        cases = [
            ("a check a day, an offer again a week later", (), "originalsetup",
             "probesecondsinterval", "86400"),
            ("", (), "originalsetup", "reasksecondsinterval", "604800"),
            ("hours", ("--check-every", "12h"), "originalsetup", "probesecondsinterval", "43200"),
            ("minutes", ("--check-every", "30M"), "originalsetup", "probesecondsinterval", "1800"),
            ("only when asked", ("--check-every", "never"), "originalsetup",
             "probesecondsinterval", "-1"),
            ("at every start", ("--check-every", "start"), "originalsetup",
             "probesecondsinterval", "0"),
            ("an offer never again", ("--reask-every", "never"), "originalsetup",
             "reasksecondsinterval", "0"),
            ("days", ("--reask-every", "2d"), "originalsetup", "reasksecondsinterval", "172800"),
            ("folders", ("--target-dir", r"C:\Program Files\My App"), "directories", "targetdir",
             r"C:\Program Files\My App"),
            ("", ("--shared-dir", r"C:\Shared"), "directories", "shareddir", r"C:\Shared"),
            ("", ("--aux-dir", r"D:\Aux"), "directories", "auxiliarydir", r"D:\Aux"),
            ("links", ("--start-up-link", r"C:\s.lnk"), "uninstall", "startuplink", r"C:\s.lnk"),
            ("", ("--check-link", r"C:\c.lnk"), "uninstall", "checkfornewupdatelink",
             r"C:\c.lnk"),
            ("a blank at the start of a text is kept in quotes", (), "autoupdate", "s23",
             '" on the Internet"'),
            ("a name in the ANSI code page", ("--program-name", "Café"), "originalsetup",
             "programname", "Caf\xe9"),
            ("a texts file in its code page", ("--texts", texts), "autoupdate", "s21",
             "Новой версии нет".encode("cp1251").decode("latin-1")),
            ("", ("--texts", texts), "autoupdate", "s23",
             '" в Интернете"'.encode("cp1251").decode("latin-1")),
            ("", ("--texts", texts), "msgbox", "charset", "204"),
            ("", ("--texts", texts), "msgbox", "fontname", "Arial"),
            ("the rest stays English", ("--texts", texts), "autoupdate", "s16",
             "The new version of My App has been installed."),
        ]
        for name, options, section, key, value in cases:
            with self.subTest(name or key):
                out, _, _ = self.settings(*options, "--info-file", "MyApp.info")
                self.assertEqual(ini(os.path.join(out, "MyApp.original"))[section][key], value)

    def test_no_text_of_the_agent_is_left_empty(self):
        out, _, _ = self.settings("--info-file", "MyApp.info")
        written = ini(os.path.join(out, "MyApp.original"))
        keys = {"s2", "s3", "s4", "s5", "s11", "s12", "s13", "s14", "s15", "s16", "s17", "s18",
                "s19", "s20", "s21", "s22", "s23", "s24", "s31", "s32", "s33", "s34", "s35"}
        self.assertEqual(set(written["autoupdate"]), keys)
        for key, value in written["autoupdate"].items():
            self.assertTrue(value.strip('" '), key)
        # The messages that stand alone name the product; none leaves it to the agent.
        for key in keys - {"s12", "s13", "s18", "s19", "s23", "s24", "s35"}:
            self.assertIn("My App", written["autoupdate"][key], key)
        self.assertNotIn("PROG_NAME", sp.read(os.path.join(out, "MyApp.original")).decode())
        self.assertEqual(written["msgbox"]["btntext"],
                         "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|")
        for caption in ("error", "confirm", "attention"):
            self.assertIn("My App", written["msgbox"][caption])

    def test_errors_exit_2_and_write_nothing(self):
        texts = self.path("Bad.txt")
        sp.write_bytes(texts, b"s99=no such text\n")
        cases = [
            ("no info file", ("--info-file", ".info"), "has no name"),
            ("no name", ("--info-file", "A.info", "--program-name", " "), "--program-name"),
            ("version 0", ("--info-file", "A.info", "--version", "0"), "--version N"),
            ("bad duration", ("--info-file", "A.info", "--check-every", "soon"), "--check-every"),
            ("reask has no start", ("--info-file", "A.info", "--reask-every", "start"),
             "--reask-every"),
            ("a text the agent does not read", ("--info-file", "A.info", "--texts", texts),
             '"s99" is not a text'),
            ("a name the code page lacks", ("--info-file", "A.info", "--program-name", "日本"),
             "code page 1252"),
            ("two sources", (self.path("a.ini"), self.path("b.ini")), "at most one"),
        ]
        for name, options, message in cases:
            with self.subTest(name):
                out = self.path("out")
                _, _, err = run("agent-settings", "--program-name", "My App", "--version", "1",
                                "-o", out, *options, check=2)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(out))


class PublishTest(ReleaseCase):
    def publish(self, setup, *options, check=0):
        return run("publish", setup, "--version", "2", *options, check=check)

    def test_the_info_file_describes_the_release(self):
        setup = self.release(os.path.join("release", "MyApp-2.exe"))
        _, out, _ = self.publish(setup, "--running-process", r"<InstallDir>\MyApp.exe",
                                 "--shut-down", "close", "--restart", "--confirm-install",
                                 "--rollout-percent", "25", "--valid-versions", "1,3")
        info = self.path("release", "MyApp.info")
        written = ini(info)["newsetup"]
        self.assertEqual(written["versionnew"], "2")
        self.assertEqual(written["downloadurl_update"], "https://updates.example.com/myapp")
        self.assertEqual(written["nameofupdatefile"], "MyApp-2.exe")
        self.assertEqual(written["sizeofupdatefile"], str(os.path.getsize(setup)))
        self.assertEqual(written["sha256ofupdatefile"], hashlib.sha256(sp.read(setup)).hexdigest())
        self.assertEqual(written["runningprocess"], r"<InstallDir>\MyApp.exe")
        self.assertEqual(written["shutdownmethod"], "Using WM_CLOSE")
        self.assertEqual(written["validversions"], "1,3")
        self.assertEqual(written["rolloutpercent"], "25")
        flags = {key: written[key.lower()] for key in (
            "RestartProcess", "RequestConfirmationBeforeInstall", "RequestConfirmationBeforeDownload",
            "BackgroundUpdate", "InformFinish")}
        self.assertEqual(flags, {"RestartProcess": "1", "RequestConfirmationBeforeInstall": "1",
                                 "RequestConfirmationBeforeDownload": "0", "BackgroundUpdate": "0",
                                 "InformFinish": "0"})
        self.assertIn("stamp " + written["stamp"], out)
        self.assertIn("with MyApp-2.exe in https://updates.example.com/myapp/", out)
        self.assertFalse(os.path.exists(info + ".sig"))

    def test_the_stamp_changes_with_the_release_only(self):
        setup = self.release("MyApp-2.exe")
        info = self.path("MyApp.info")

        def stamp(*options):
            self.publish(setup, *options)
            return ini(info)["newsetup"]["stamp"]

        first = stamp()
        self.assertNotEqual(first, "0")
        self.assertEqual(stamp(), first)
        self.assertNotEqual(stamp("--rollout-percent", "50"), first)
        self.assertNotEqual(stamp("--restart"), first)
        self.assertEqual(stamp("--stamp", "-7"), "-7")
        # Another file of the same name and size is another release.
        sp.write(os.path.join(self.files, "MyApp.exe"), b"MZ produc2")
        self.release("MyApp-2.exe")
        self.assertNotEqual(stamp(), first)

    def test_where_the_info_file_goes_and_where_the_update_lies(self):
        setup = self.release("MyApp-2.exe")
        # (case, options, INFO file written, DownloadURL_UPDATE, words of the message)
        cases = [
            ("beside the setup file", (), "MyApp.info", "https://updates.example.com/myapp",
             "with MyApp-2.exe in"),
            ("another folder for the update, its final / dropped",
             ("--url", "https://cdn.example.com/files//"), "MyApp.info",
             "https://cdn.example.com/files", "and MyApp-2.exe in https://cdn.example.com/files/"),
            ("a folder as the source", ("--url", r"\\server\updates"), "MyApp.info",
             r"\\server\updates", "MyApp-2.exe in"),
            ("-o names the file", ("-o", self.path("staging", "Other.info")),
             os.path.join("staging", "Other.info"), "https://updates.example.com/myapp",
             "MyApp-2.exe"),
        ]
        for name, options, written, url, message in cases:
            with self.subTest(name):
                os.makedirs(self.path("staging"), exist_ok=True)
                _, out, err = self.publish(setup, *options)
                self.assertEqual(ini(self.path(written))["newsetup"]["downloadurl_update"], url)
                self.assertIn(message, out)
                if written.endswith("Other.info"):
                    self.assertIn("fetch MyApp.info, not Other.info", err)
                os.remove(self.path(written))

    def test_the_update_must_carry_the_products_token(self):
        first = self.release("MyApp-1.exe")
        agent = self.path("Update.exe")
        sp.write_bytes(agent, packagefile.installed_agent(sp.read(first)))
        other = self.release("Other-2.exe", token="another")
        same = self.release("MyApp-2.exe")
        # (case, update, options, exit status)
        cases = [
            ("the first release's token", same, ("--from", first), 0),
            ("the installed agent's", same, ("--from", agent), 0),
            ("given as text", same, ("--token", "my-app"), 0),
            ("another token", other, ("--from", first), 1),
            ("another token as text", same, ("--token", "other"), 1),
        ]
        for name, update, options, code in cases:
            with self.subTest(name):
                info = os.path.join(os.path.dirname(update), "MyApp.info")
                if os.path.exists(info):
                    os.remove(info)
                _, _, err = self.publish(update, *options, check=code)
                self.assertEqual(os.path.exists(info), code == 0)
                if code:
                    self.assertIn("every agent would refuse it", err)

    def test_refusals_exit_and_write_nothing(self):
        setup = self.release("MyApp-2.exe")
        agent = self.path("Update.exe")
        sp.write_bytes(agent, packagefile.installed_agent(sp.read(setup)))
        damaged = self.path("Damaged.exe")
        data = bytearray(sp.read(setup))
        data[len(data) // 2] ^= 0xFF
        sp.write_bytes(damaged, bytes(data))
        no_url = self.path("NoUrl.exe")
        self.build(self.files, no_url, "--engine", "Setup.exe", "--info-file", "MyApp.info",
                   "--token", "my-app")
        volumes = self.path("Vol.exe")
        sp.write(os.path.join(self.path("big"), "Setup.exe"),
                 packagefile.fake_program(os.urandom(300000)))
        self.build(self.path("big"), volumes, "--engine", "Setup.exe", "--volumes", "2",
                   "--info-file", "MyApp.info", "--update-url", "http://x", "--token", "my-app")
        # (case, setup file, options without --version, exit status, message)
        cases = [
            ("no version", setup, ("--version", "0"), 2, "--version"),
            ("stamp 0", setup, ("--version", "2", "--stamp", "0"), 2, "--stamp"),
            ("rollout above 100", setup, ("--version", "2", "--rollout-percent", "101"), 2,
             "--rollout-percent"),
            ("blanks in the valid versions", setup, ("--version", "2", "--valid-versions",
                                                     "3, 4"), 2, "without blanks"),
            ("a method the agent does not know", setup, ("--version", "2", "--shut-down",
                                                          "Using WM_KILL"), 2, "--shut-down"),
            ("both tokens", setup, ("--version", "2", "--from", setup, "--token", "x"), 2,
             "not both"),
            ("an installed agent", agent, ("--version", "2"), 2, "not an update"),
            ("a volume set", volumes, ("--version", "2"), 2, "no volumes"),
            ("a damaged file", damaged, ("--version", "2"), 1, "checksum mismatch"),
            ("no update URL", no_url, ("--version", "2"), 2, "--url"),
        ]
        for name, update, options, code, message in cases:
            with self.subTest(name):
                _, _, err = run("publish", update, *options, check=code)
                self.assertIn(message, err)
                self.assertEqual([f for f in os.listdir(self.dir) if f.endswith(".info")], [])


class InstalledAgentTest(ReleaseCase):
    def test_verify_checks_an_installed_agent_as_the_kernel_reads_it(self):
        setup = self.release("MyApp-1.exe")
        image = packagefile.installed_agent(sp.read(setup))
        # The setup file's checksum no longer sums: the kernel never sums an agent's.
        self.assertEqual(run("verify", setup, check=0)[0], 0)
        # (case, file name, bytes, exit status, words of the answer)
        cases = [
            ("the agent", "Update.exe", image, 0, "OK: an installed agent, no files; it fetches "
             "https://updates.example.com/myapp/MyApp.info and reads MyApp.original beside it; "
             "checksum 0x"),
            ("its running copy", "X_Update.exe", image, 0, "this is its running copy"),
            ("another name", "Agent.exe", image, 0, "named Agent.exe, not Update.exe"),
            ("a header block cut short", "Update.exe", image[:-84] + image[-74:], 1,
             "damaged agent"),
            ("header blocks missing", "Update.exe", image[:2048] + image[-74:], 1,
             "damaged agent: its header blocks are not all there"),
        ]
        for name, file_name, data, code, message in cases:
            with self.subTest(name):
                path = self.path(file_name)
                sp.write_bytes(path, data)
                _, out, err = run("verify", path, check=code)
                self.assertIn(message, out + err)
                os.remove(path)

    def test_an_agent_of_a_volume_set_needs_no_volumes(self):
        sp.write(os.path.join(self.files, "big.bin"), os.urandom(300000))
        setup = self.release("Vol.exe", "--volumes", "2")
        agent = self.path("Update.exe")
        sp.write_bytes(agent, packagefile.installed_agent(sp.read(setup)))
        _, out, _ = run("verify", agent, check=0)
        self.assertIn("OK: an installed agent", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
