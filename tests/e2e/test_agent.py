"""The resident update agent under Wine: the plain agent makes and starts its "X_"
copy, the copy checks the update source (nginx, a folder, the registry's test folder)
when a partner program asks it to, decides with the INFO file and the ORIGINAL file,
tells the partner, answers requests, and deletes its file when its loop ends. The
agent is built by stubpack with the log flag; its log tells the decisions."""
import os
import re
import subprocess
import time
import unittest

import agentkit
import e2ekit
import installkit
from agentkit import COPY_CLASS, TEST_KEY
from e2ekit import winehost


class Agent(agentkit.AgentCase):
    def test_check_from_nginx_tells_the_partner_and_writes_the_time(self):
        self.make_agent()
        self.settings()
        self.publish()
        before = time.time()
        logged = {name: len(self.servers.requests("/" + name)) for name in ("App.info", "Upd.exe")}
        lines = self.check_once()
        notes = [line for line in lines if line.startswith("NOTIFY")]
        # The offer taken: Upd.exe downloaded (41) and run (42); its installation fails.
        self.assertEqual(notes, ["NOTIFY 50 " + notes[0].split()[2], "NOTIFY 51 1125",
                                 "NOTIFY 40 1", "NOTIFY 40 2", "NOTIFY 41 1", "NOTIFY 41 2",
                                 "NOTIFY 42 1", "NOTIFY 42 2", "NOTIFY 43 0"])
        self.assertEqual(self.decisions(), [("6", "OK")])
        self.assertIn("PerformAutoUpdate() - END    Result=FALSE", self.log_text())
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Upd.exe")))
        with open(os.path.join(self.folder, "App.info")) as f:
            self.assertIn("VersionNew=5", f.read())
        with open(os.path.join(self.folder, "App.original")) as f:
            original = f.read()
        last = int(re.search(r"^ProbeSecondsLast=(\d+)", original, re.M).group(1))
        # Seconds since 30 December 1899, local time.
        epoch = time.mktime((1899, 12, 30, 0, 0, 0, 0, 0, -1))
        self.assertLess(abs(last - (before - epoch)), 120)
        self.assertRegex(original, r"__ProbeSecondsLast=\d\d-[A-Z]{3}-\d{4}  \d\d:\d\d:\d\d")
        self.assertIn("Stamp=2", original)
        self.assertIn("ReAskSecondsLast=", original)
        # What the check and the update cost the server: the headers of each file, and
        # each file's body once (the size check and the download's touch ask for the
        # headers alone).
        for name, methods in (("App.info", ["HEAD", "GET"]), ("Upd.exe", ["HEAD", "HEAD", "GET"])):
            size = os.path.getsize(os.path.join(self.servers.docroot, name))
            requests = self.servers.requests("/" + name)[logged[name]:]
            self.assertEqual([r.method for r in requests], methods, name)
            self.assertEqual(sum(r.body for r in requests), size, requests)
            # The headers: a few hundred bytes a request.
            self.assertLessEqual(sum(r.sent for r in requests), size + 400 * len(requests),
                                 requests)

    def test_decision_codes(self):
        self.make_agent()
        # (name, ORIGINAL file keys, INFO file keys, Upd.exe's size above the announced
        # one, code)
        cases = [
            ("no INFO file", {}, None, 99, 0),
            ("no installed version", {"VersionOriginal": 0}, {}, 99, 1),
            ("same stamp, no re-ask", {"Stamp": 2, "ReAskSecondsInterval": 0}, {}, 99, 2),
            ("same version", {}, {"VersionNew": 4}, 99, 3),
            ("version list 14", {}, {"ValidVersions": "14"}, 99, 4),
            ("version list with a blank", {}, {"ValidVersions": "3, 4"}, 99, 4),
            ("version list 3,4", {}, {"ValidVersions": "3,4"}, 99, 6),
            ("100 bytes more than announced", {}, {}, 100, 5),
            ("99 bytes more than announced", {}, {}, 99, 6),
            # Staged offers: the machine's bucket (made once, kept in the ORIGINAL file)
            # is in the share when it is below it.
            ("offered to 0 %", {}, {"RolloutPercent": 0}, 99, 9),
            ("offered to 100 %", {}, {"RolloutPercent": 100}, 99, 6),
            ("bucket 30, offered to 30 %", {"RolloutBucket": 30}, {"RolloutPercent": 30}, 99, 9),
            ("bucket 30, offered to 31 %", {"RolloutBucket": 30}, {"RolloutPercent": 31}, 99, 6),
            ("an unreadable share", {}, {"RolloutPercent": "half"}, 99, 9),
        ]
        texts = ["Error downloading .INFO file", "Error reading .ORIGINAL file",
                 "Too early for retesting", "New version is not higher then old version",
                 '"Valid for version" mismatch', "Download file size error", "OK",
                 "Checks turned off by administrator", "Version held by administrator",
                 "Not yet offered here"]
        for name, original, info, above, code in cases:
            with self.subTest(name):
                for stale in ("App.info", "Upd.exe", "X_App.log"):
                    for folder in (self.folder, self.servers.docroot):
                        if os.path.exists(os.path.join(folder, stale)):
                            os.remove(os.path.join(folder, stale))
                self.settings(**original)
                if info is not None:
                    self.publish(size_offset=-above, **info)
                self.check_once()
                self.assertEqual(self.decisions(), [(str(code), texts[code])])

    def test_a_bucket_is_made_once_and_kept(self):
        self.make_agent()
        self.settings()
        self.publish(RolloutPercent=50)
        self.check_once()
        original = os.path.join(self.folder, "App.original")

        def bucket():
            with open(original) as f:
                return int(re.search(r"^RolloutBucket=(\d+)", f.read(), re.M).group(1))

        made = bucket()
        self.assertIn(made, range(100))
        self.assertEqual(self.decisions(), [("6", "OK") if made < 50 else
                                            ("9", "Not yet offered here")])
        os.remove(self.log)
        self.check_once()
        self.assertEqual(bucket(), made)

    def test_the_administrators_policy_holds_or_stops_updates(self):
        # "UpdatePolicy" of the product's key (named as its agent's file) for the
        # machine or the user: a version to hold at, or "off" for no checks at all.
        self.make_agent()
        self.publish()
        keys = [root + r"\Software\Tervaluk\Zavrex\AutoUpdate\App.exe" for root in ("HKLM", "HKCU")]
        cases = [
            ("held at 5 by the user", {keys[1]: "5"}, ("6", "OK")),
            ("held at 4 by the user", {keys[1]: "4"}, ("8", "Version held by administrator")),
            ("held at 4 by the machine", {keys[0]: "4", keys[1]: "9"},
             ("8", "Version held by administrator")),
            ("off for the machine", {keys[0]: "off"},
             ("7", "Checks turned off by administrator")),
            ("off for the user", {keys[1]: "Off"},
             ("7", "Checks turned off by administrator")),
        ]
        try:
            for name, values, decision in cases:
                with self.subTest(name):
                    for key in keys:
                        winehost.reg_delete(key)
                    for key, value in values.items():
                        winehost.reg_add(key, "UpdatePolicy", "REG_SZ", value)
                    if os.path.exists(self.log):
                        os.remove(self.log)
                    self.settings()
                    asked = len(self.servers.requests("/App.info"))
                    self.check_once()
                    self.assertEqual(self.decisions(), [decision])
                    # Checks that are off do not go to the update source.
                    self.assertEqual(len(self.servers.requests("/App.info")) == asked,
                                     decision[0] == "7")
        finally:
            for key in keys:
                winehost.reg_delete(key)

    def test_check_from_a_local_folder(self):
        self.make_agent(url=winehost.winpath(self.source))
        self.settings()
        self.publish(folder=self.source, DownloadURL_UPDATE=winehost.winpath(self.source))
        lines = self.check_once()
        self.assertIn("NOTIFY 40 2", lines)
        self.assertEqual(self.decisions(), [("6", "OK")])
        # An INFO file of a folder has the size limit of a downloaded one (64 KiB): a
        # larger one is not read, and the check ends as one without an INFO file.
        info = os.path.join(self.source, "App.info")
        with open(info, "ab") as f:
            f.write(b";" + b"x" * 65536 + b"\r\n")
        os.remove(self.log)
        self.check_once()
        self.assertEqual(self.decisions(), [("0", "Error downloading .INFO file")])

    def test_test_mode_takes_the_test_folder(self):
        # The update source is nginx, which holds nothing: only the test folder has the
        # files.
        self.make_agent()
        self.settings()
        self.publish(folder=self.source)
        os.remove(os.path.join(self.servers.docroot, "App.info"))
        winehost.reg_add(TEST_KEY, "TestMode", "REG_SZ", "1")
        winehost.reg_add(TEST_KEY, "TestModeURL", "REG_SZ", winehost.winpath(self.source))
        try:
            self.check_once()
        finally:
            winehost.reg_delete(TEST_KEY)
        self.assertEqual(self.decisions(), [("6", "OK")])
        self.assertIn("TestMode=TRUE", self.log_text())
        self.assertIn("Download START: " + winehost.winpath(self.source) + "\\App.info",
                      self.log_text())

    def test_copy_lifecycle_and_log(self):
        self.make_agent()
        self.settings()
        self.run_agent()
        self.assertTrue(self.copy_window_up())
        # The copy runs; a second start forwards its requests and makes no copy.
        self.run_agent()
        lines = self.partner("7:0", "12:86400", "8:0", "30:1")
        self.assertIn("RESULT 7 0 0", lines)
        self.assertIn("RESULT 8 0 86400", lines)
        self.assertTrue(self.copy_gone())
        text = self.log_text()
        self.assertEqual(text.count("WinExec: "), 1, text)
        # The plain agent says whether its copy started.
        self.assertEqual(text.count("WinExec result="), 1, text)
        self.assertRegex(text, r"WinExec result=(3[2-9]|[4-9]\d|\d{3,}) \(started\)")
        # One log for both: the copy's lines (" X ") start between those of the first
        # plain agent and those of the second.
        lines = text.splitlines()
        starts = [line for line in lines if "=== START === " in line]
        self.assertEqual([" X " in line for line in starts], [False, True, False], text)

    def test_every_request_type(self):
        self.make_agent()
        self.settings(ProbeSecondsInterval=-1)
        self.publish()
        self.run_agent("/DELAY=0")
        # (request, value, result); 32 fetches the INFO file at the next tick, and 30
        # ends the copy at the third tick from now (the fetch tick does not count down).
        # AskBeforeCheck (20) stays off: with it, a due check would ask first.
        cases = [(4, 0, 4), (5, 0, 0), (7, 0, 0), (12, 86400, 0), (8, 0, 86400), (12, -1, 0),
                 (8, 0, -1),
                 (13, -1, 0), (9, 0, -1), (14, 1000, 0), (10, 0, 1000), (15, 2000, 0),
                 (11, 0, 2000), (20, 0, 0), (21, 0, 0), (22, 1, 0), (23, 0, 0), (24, 1, 0),
                 (25, 0, 0), (26, 9, 0), (99, 9, 0), (32, 0, 0), (30, 2, 0)]
        lines = self.partner(*("%d:%d" % (t, v) for t, v, _ in cases))
        results = [line for line in lines if line.startswith("RESULT")]
        self.assertEqual(results, ["RESULT %d %d %d" % case for case in cases])
        self.assertIn("NOTIFY 40 1", lines)
        self.assertIn("NOTIFY 40 2", lines)
        self.assertLess(lines.index("NOTIFY 40 2"), lines.index("NOTIFY 43 0"))
        self.assertTrue(self.copy_gone())
        # Fetched only: no decision was made, and the time of the last check stays.
        self.assertTrue(os.path.exists(os.path.join(self.folder, "App.info")))
        self.assertEqual(self.decisions(), [])
        with open(os.path.join(self.folder, "App.original")) as f:
            original = f.read()
        for line in ("ProbeSecondsInterval=-1", "ReAskSecondsInterval=-1",
                     "ProbeSecondsLast=1000", "ReAskSecondsLast=2000"):
            self.assertIn(line, original)
        self.assertIn("__ReAskSecondsLast=30-DEC-1899  00:33:20", original)

    def test_ask_before_check(self):
        # The transient option AskBeforeCheck (request 20) puts the question of the
        # ORIGINAL file, with the product's name, before a check; No skips the check.
        self.make_agent()
        self.publish()
        for button, decisions in (("&No", []), ("&Yes", [("6", "OK")])):
            with self.subTest(button):
                if os.path.exists(self.log):
                    os.remove(self.log)
                self.settings()
                with open(os.path.join(self.folder, "App.original"), "a") as f:
                    f.write("ProgramName=My App\r\n[AutoUpdate]\r\ns22=Look for PROG_NAME?\r\n"
                            "s23=<P>from the web\r\ns24=<P>Now.\r\n")
                self.run_agent("/DELAY=0")
                partner = installkit.Run(
                    f'"{winehost.winpath(e2ekit.testkit("agentpartner.exe"))}" --class '
                    f'{COPY_CLASS} --log "{winehost.winpath(self.partner_log)}" 20:1 31:1 30:2')
                box = installkit.answer_box(button, process="X_App.exe")
                self.assertIsNotNone(box)
                text = "\n".join(box)
                self.assertIn("Look for My App?", text)
                self.assertIn("from the web", text)  # the source is a URL
                self.assertNotIn("Test Mode", text)
                self.assertEqual(partner.wait()[0], 0)
                self.assertTrue(self.copy_gone())
                self.assertEqual(self.decisions(), decisions)

    def test_signed_info_files(self):
        # An agent with an update key takes only an INFO file with a valid signature
        # beside it; any other ends the check as an INFO file that could not be fetched.
        keys = {}
        for name in ("update", "other"):
            pub, key = (os.path.join(self.folder, f"{name}.{kind}.pem") for kind in ("pub", "key"))
            subprocess.run([installkit.STUBPACK, "keygen", pub, key], check=True,
                           capture_output=True)
            keys[name] = (pub, key)
        self.make_agent(options=["--update-key", keys["update"][0]])
        info = os.path.join(self.servers.docroot, "App.info")
        signature = info + ".sig"

        def sign(key):
            # The update that the offer is taken for is pinned too.
            subprocess.run([installkit.STUBPACK, "sign-info", info, "--key", key, "--update-file",
                            os.path.join(self.servers.docroot, "Upd.exe")], check=True,
                           capture_output=True)

        def changed_byte():
            sign(keys["update"][1])
            with open(info, "rb") as f:
                text = f.read()
            with open(info, "wb") as f:
                f.write(text.replace(b"Stamp=7", b"Stamp=6"))  # one byte

        cases = [
            ("good signature", lambda: sign(keys["update"][1]), ("6", "OK")),
            ("a changed byte", changed_byte, ("0", "Error downloading .INFO file")),
            ("no signature", lambda: None, ("0", "Error downloading .INFO file")),
            ("another key", lambda: sign(keys["other"][1]), ("0", "Error downloading .INFO file")),
        ]
        for name, prepare, decision in cases:
            with self.subTest(name):
                for stale in (self.log, signature, os.path.join(self.folder, "App.info")):
                    if os.path.exists(stale):
                        os.remove(stale)
                self.settings()
                self.publish(Stamp=7)
                prepare()
                self.check_once()
                self.assertEqual(self.decisions(), [decision])
                # Nothing refused is kept or offered.
                self.assertEqual(os.path.exists(os.path.join(self.folder, "App.info")),
                                 decision[0] == "6")
                self.assertNotIn("PerformAutoUpdate", self.log_text() if decision[0] == "0" else "")

    def test_requests_are_answered_while_the_update_source_is_silent(self):
        # The check waits for a server that takes its request and never answers: the
        # copy answers every request meanwhile, and a close of its window ends the wait.
        self.make_agent(url=self.servers.odd_url + "/silent")
        self.settings()
        self.run_agent("/DELAY=0")
        partner = [e2ekit.testkit("agentpartner.exe"), "--class", COPY_CLASS, "--life", "1",
                   "--log", winehost.winpath(self.partner_log)]
        # Fetch the INFO file at the next tick; the partner ends at once.
        rc, _, _ = winehost.run(partner + ["32:0"], timeout=installkit.DEADLINE)
        self.assertEqual(rc, 3)
        self.assertTrue(installkit.wait_until(
            lambda: "/silent/App.info " in self.servers.odd_log()), "the check did not start")
        os.remove(self.partner_log)
        rc, _, _ = winehost.run(partner + ["4:0"] * 30, timeout=installkit.DEADLINE)
        self.assertEqual(rc, 3)
        with open(self.partner_log) as f:
            results = [line for line in f.read().splitlines() if line.startswith("RESULT")]
        self.assertEqual(results, ["RESULT 4 0 4"] * 30)
        rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--close", COPY_CLASS],
                                timeout=installkit.DEADLINE)
        self.assertEqual(rc, 0)
        self.assertIn("NOTIFY 43 0", self.partner("30:0"))
        self.assertTrue(self.copy_gone(), "the copy did not delete its file")

    def test_test_switch_starts_a_copy_that_checks_and_ends(self):
        self.make_agent()
        self.settings()
        self.publish()
        self.run_agent("/TEST=1")
        # 1125 (31, 1) makes the next tick check, 1123 (2) ends the copy at the third.
        self.assertTrue(self.copy_gone())
        self.assertEqual(self.decisions(), [("6", "OK")])
        self.assertIn("AU_PerformUpdateCycle (1)", self.log_text())
        self.assertIn(" X === EXIT === ", self.log_text())

    def test_restart_replaces_the_copy_with_the_options(self):
        self.make_agent()
        self.settings()
        self.run_agent()
        self.assertTrue(self.copy_window_up())
        # The running copy ends (as it does after an update) while the plain agent waits.
        restart = installkit.Run(f'"{winehost.winpath(self.agent)}" '
                                 "/_ZZ=99 /WAIT=3 /TRANSIENT=|1|0|1|0|0|0|0|0|")
        self.partner("30:0")
        self.assertEqual(restart.wait()[0], 0)
        self.assertTrue(self.copy_window_up())
        # The new copy holds the options from its start: AskBeforeCheck (1) puts the
        # question before a forced check.
        partner = installkit.Run(
            f'"{winehost.winpath(e2ekit.testkit("agentpartner.exe"))}" --class '
            f'{COPY_CLASS} --log "{winehost.winpath(self.partner_log)}" 31:1 30:2')
        self.assertIsNotNone(installkit.answer_box("&No", process="X_App.exe"))
        self.assertEqual(partner.wait()[0], 0)
        self.assertTrue(self.copy_gone())
        text = self.log_text()
        self.assertIn("Wait 3 SEC", text)
        self.assertIn("WinExec: " + winehost.winpath(self.copy) + " /TRANSIENTx=|1|0|1|0|0|0|0|0|",
                      text)
        self.assertIn("CommandLine=\"" + winehost.winpath(self.copy) +
                      "\" /TRANSIENTx=|1|0|1|0|0|0|0|0|", text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
