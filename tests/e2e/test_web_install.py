"""Web installers made by stubpack's --web-pair, run under Wine against a real nginx on
127.0.0.1: the real setup file is downloaded, proved to belong (web token and SHA-256)
and run; what goes wrong is shown in a box and ends with 1603 (1602 when the user says
No); the downloaded file and the SETUP_ folder never stay behind; an interrupted
download is continued by the next run."""
import glob
import os
import shutil
import subprocess
import time
import unittest

import e2ekit
import installkit
import nginxhost
from e2ekit import winehost
from installkit import values

FAILED = 1603
CANCELLED = 1602
PRODUCT = {"readme.txt": b"Read me\r\n", "big.bin": os.urandom(200000)}


class WebInstaller(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.report = installkit.probe_folder("web")
        cls.servers = nginxhost.Servers(https=True).__enter__()
        # The test authority is trusted in this prefix only, as a company would trust its own.
        rc, _, err = winehost.run([e2ekit.testkit("trustca.exe"),
                                   winehost.winpath(cls.servers.authority)],
                                  timeout=installkit.DEADLINE)
        if rc != 0:
            raise RuntimeError("the test authority was not trusted: %r" % err)
        cls.temp = installkit.host_path("C:\\users\\%s\\Temp" % os.environ.get("USER", "root"))

    @classmethod
    def tearDownClass(cls):
        cls.servers.__exit__(None, None, None)

    def setUp(self):
        if os.path.exists(self.report):
            os.remove(self.report)
        self.work = os.path.join(self.folder, self._testMethodName)
        os.makedirs(self.work)

    def make_pair(self, name, url=None, options=(), files=PRODUCT):
        """The real setup file `name`, moved to nginx's folder, and its web installer in
        the test's folder; returns (web installer, served real file)."""
        real = installkit.make_setup(self.work, name, files, options=[
            "--web-pair", os.path.join(self.work, "Web" + name),
            "--web-url", url or self.servers.url, *options])
        served = os.path.join(self.servers.docroot, name)
        shutil.move(real, served)
        web = os.path.join(self.work, "Web" + name)
        installkit.own_folder_number(web)
        return web, served

    def run_web(self, web, tail="/hide", answer=None):
        """Runs the web installer; (exit code, lines of the box it showed or None)."""
        run = installkit.Run(f'"{winehost.winpath(web)}" {tail}')
        box = None
        if answer is not None:
            box = installkit.answer_box(answer, process=os.path.basename(web))
        code, _, err = run.wait()
        return code, box

    def assert_nothing_left(self, web, name):
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(web)), "SETUP_ left")
        self.assertFalse(os.path.exists(os.path.join(self.temp, name)), "download left")

    def assert_engine_ran(self):
        files = values(installkit.read_report(self.report), "FILE")
        self.assertTrue(any(f.startswith("readme.txt|9|") for f in files), files)

    def assert_nothing_ran(self):
        self.assertFalse(os.path.exists(self.report), "the engine was started")

    def test_download_checks_and_runs_the_real_setup_file(self):
        web, _ = self.make_pair("WebReal1.exe")
        code, _ = self.run_web(web)
        self.assertEqual(code, 0)
        self.assert_engine_ran()
        self.assert_nothing_left(web, "WebReal1.exe")
        self.assertEqual(glob.glob(os.path.join(self.temp, "WebReal1.exe.*")), [])

    def test_web_installer_leaves_its_own_agent_beside_the_engine(self):
        web, _ = self.make_pair("WebAgent.exe", options=["--creates-agent", "--agent-exe",
                                                         "WebAgent-au.exe"])
        code, _ = self.run_web(web)
        self.assertEqual(code, 0)
        files = values(installkit.read_report(self.report), "FILE")
        # The web installer itself, marked as an agent: the same size.
        self.assertTrue(any(f.startswith("WebAgent-au.exe|%d|" % os.path.getsize(web))
                            for f in files), files)

    def test_refused_files_show_why_and_run_nothing(self):
        def flip(path):
            with open(path, "r+b") as f:
                data = bytearray(f.read())
                data[len(data) // 2] ^= 0x01  # inside a record: the token still matches
                f.seek(0)
                f.write(data)

        def other_pair(path):
            other = installkit.make_setup(self.work, "other.exe", PRODUCT, options=[
                "--web-pair", os.path.join(self.work, "Webother.exe"),
                "--web-url", self.servers.url])
            shutil.copy(other, path)

        cases = [
            ("one byte changed", "WebFlip.exe", flip, "Bad Secret Token!"),
            ("another pair's file", "WebOther.exe", other_pair, "Bad Secret Token!"),
            ("missing on the server", "WebGone.exe", os.remove, "404 File Not Found"),
        ]
        for title, name, damage, text in cases:
            with self.subTest(title):
                web, served = self.make_pair(name)
                damage(served)
                code, box = self.run_web(web, answer="&OK")
                self.assertIsNotNone(box, "no box")
                self.assertIn(text, "\n".join(box))
                self.assertEqual(code, FAILED)
                self.assert_nothing_ran()
                self.assert_nothing_left(web, name)

    def test_refused_port_tells_the_connection_failed(self):
        web, _ = self.make_pair("WebPort.exe", url="http://127.0.0.1:%d" % nginxhost.free_port())
        code, box = self.run_web(web, answer="&OK")
        self.assertIsNotNone(box, "no box")
        self.assertIn("Unable to open Internet Connection", "\n".join(box))
        self.assertEqual(code, FAILED)
        self.assert_nothing_ran()

    def test_file_beside_the_installer_is_used_in_place(self):
        # No server answers: the file beside the web installer is all there is.
        web, served = self.make_pair("WebLocal.exe",
                                     url="http://127.0.0.1:%d" % nginxhost.free_port())
        local = os.path.join(self.work, "WebLocal.exe")
        shutil.copy(served, local)
        code, _ = self.run_web(web)
        self.assertEqual(code, 0)
        self.assert_engine_ran()
        self.assertTrue(os.path.exists(local), "a file beside the installer is never deleted")

    def test_file_swapped_after_its_check_is_not_what_runs(self):
        # The file beside the web installer passes its checks, and while the kernel
        # waits at the space question (after the checks, before the extraction) it is
        # replaced by another setup file: what is extracted and run is the file checked.
        web, served = self.make_pair("WebSwap.exe", options=["--always-inform-space"],
                                     url="http://127.0.0.1:%d" % nginxhost.free_port())
        local = os.path.join(self.work, "WebSwap.exe")
        shutil.copy(served, local)
        other = installkit.make_setup(self.work, "Other.exe", {"other.txt": b"attacker"})
        run = installkit.Run(f'"{winehost.winpath(web)}"')
        self.assertTrue(installkit.wait_for_box(os.path.basename(web)), "no space question")
        os.replace(other, local)
        self.assertIsNotNone(installkit.answer_box("&Yes", process=os.path.basename(web)))
        code, _, _ = run.wait()
        self.assertEqual(code, 0)
        self.assert_engine_ran()
        files = values(installkit.read_report(self.report), "FILE")
        self.assertFalse(any(f.startswith("other.txt|") for f in files), files)

    def test_question_shows_the_size_and_no_ends_it(self):
        web, served = self.make_pair("WebAsk.exe", options=["--ask-before-download"])
        code, box = self.run_web(web, tail="", answer="&No")
        self.assertIsNotNone(box, "no question")
        size = os.path.getsize(served) / 1048576
        self.assertIn("Size: %.3f MB" % size, "\n".join(box))
        self.assertEqual(code, CANCELLED)
        self.assert_nothing_ran()
        self.assert_nothing_left(web, "WebAsk.exe")

    def test_https_needs_a_server_the_machine_trusts(self):
        port = self.servers.https_url.rsplit(":", 1)[1]
        cases = [
            ("trusted authority", "WebTls.exe", self.servers.https_url, 0),
            ("unknown authority", "WebTlsOther.exe", self.servers.untrusted_https_url, FAILED),
            ("certificate of another name", "WebTlsName.exe", "https://127.0.0.1:" + port,
             FAILED),
        ]
        for title, name, url, expected in cases:
            with self.subTest(title):
                web, _ = self.make_pair(name, url=url)
                code, box = self.run_web(web, answer=None if expected == 0 else "&OK")
                self.assertEqual(code, expected)
                if expected == 0:
                    self.assert_engine_ran()
                    os.remove(self.report)
                else:
                    self.assertIn("Unable to open Internet Connection", "\n".join(box or []))
                    self.assert_nothing_ran()
                self.assert_nothing_left(web, name)

    def test_hidden_runs_ask_nothing_and_show_no_window(self):
        for title, name, options, tail in (("/hide", "WebHide.exe", [], "/hide"),
                                           ("runs hidden", "WebHidden.exe", ["--run-hidden"], ""),
                                           ("/quiet", "WebQuiet.exe", [], "/quiet")):
            with self.subTest(title):
                web, _ = self.make_pair(name, options=["--ask-before-download", *options])
                path = winehost.winpath(web)
                code, shown = installkit.windows_shown_during(self.work,
                                                              f'"{path}" {tail}'.strip())
                self.assertEqual(code, 0)
                program = os.path.basename(web).lower()
                self.assertEqual([w for w in shown if w[0].lower() == program
                                  or w[1].lower() == path.lower()], [])
                self.assert_engine_ran()
                self.assert_nothing_left(web, name)
                os.remove(self.report)

    def test_quiet_failures_show_nothing_and_end_with_their_code(self):
        # What a person is shown in a box (the tests above), a quiet run only tells by its
        # exit code: no window of the web installer shows at any moment, nothing runs,
        # nothing stays. The download question is answered Yes, so no connection is a
        # failure, not a cancel.
        def flip(path):
            with open(path, "r+b") as f:
                data = bytearray(f.read())
                data[len(data) // 2] ^= 0x01
                f.seek(0)
                f.write(data)

        refused = "http://127.0.0.1:%d" % nginxhost.free_port()
        no_wininet = {"WINEDLLOVERRIDES": winehost.environment()["WINEDLLOVERRIDES"]
                      + ";wininet=d"}
        # (title, setup file, its URL or None for nginx's, what is done to the served
        # file, extra environment)
        cases = [
            ("one byte changed", "QFlip.exe", None, flip, None),
            ("missing on the server", "QGone.exe", None, os.remove, None),
            ("refused port", "QPort.exe", refused, None, None),
            ("no connection", "QOffline.exe", None, None, no_wininet),
        ]
        for title, name, url, damage, env in cases:
            with self.subTest(title):
                web, served = self.make_pair(name, url=url, options=["--ask-before-download"])
                if damage:
                    damage(served)
                path = winehost.winpath(web)
                with installkit.WindowWatch(self.work) as watch:
                    code, _, _ = e2ekit.run_line(f'"{path}" /quiet', env=env)
                self.assertEqual(code, FAILED)
                program = os.path.basename(web).lower()
                self.assertEqual([w for w in watch.shown if w[0].lower() == program
                                  or w[1].lower() == path.lower()], [])
                self.assert_nothing_ran()
                self.assert_nothing_left(web, name)

    def test_no_without_a_connection_still_tells_there_is_none(self):
        # Without WinINet the kernel has no connection: the question's No does not
        # hide that from the user. The user still said No: a cancel, not a failure.
        web, _ = self.make_pair("WebOffline.exe", options=["--ask-before-download"])
        run = installkit.Run(f'"{winehost.winpath(web)}"',
                             env={"WINEDLLOVERRIDES": winehost.environment()["WINEDLLOVERRIDES"]
                                  + ";wininet=d"})
        question = installkit.answer_box("&No", process=os.path.basename(web))
        self.assertIn("INTERNET DOWNLOAD", "\n".join(question or []))
        error = installkit.answer_box("&OK", process=os.path.basename(web))
        code, _, _ = run.wait()
        self.assertIn("No valid Internet Connection", "\n".join(error or []))
        self.assertEqual(code, CANCELLED)
        self.assert_nothing_ran()
        self.assert_nothing_left(web, "WebOffline.exe")

    def test_interrupted_download_is_continued(self):
        name = "WebResume.exe"
        # A server whose connection breaks after 50,000 bytes of a plain request and
        # that answers a request for the rest with exactly the rest.
        web, served = self.make_pair(name, url=self.servers.odd_url + "/cutplain/50000")
        code, box = self.run_web(web, answer="&OK")
        self.assertIn("Unable to open Internet Connection", "\n".join(box or []))
        self.assertEqual(code, FAILED)
        self.assert_nothing_ran()
        partials = glob.glob(os.path.join(self.temp, name + ".*"))
        self.assertEqual(len(partials), 1, partials)
        self.assertEqual(os.path.getsize(partials[0]), 50000)
        # The next run continues from the partial file; the file is whole, checked, run.
        code, _ = self.run_web(web)
        self.assertEqual(code, 0)
        self.assert_engine_ran()
        self.assertEqual(glob.glob(os.path.join(self.temp, name + "*")), [])
        with open(os.path.join(self.servers.work, "odd.log")) as f:
            self.assertRegex(f.read(), r'"GET /cutplain/50000/%s HTTP/1.1" 206' % name)

    def test_server_ignoring_ranges_starts_over(self):
        name = "WebWhole.exe"
        os.makedirs(os.path.join(self.servers.docroot, "noranges"), exist_ok=True)
        web, served = self.make_pair(name, url=self.servers.url + "/noranges")
        os.rename(served, os.path.join(self.servers.docroot, "noranges", name))
        served = os.path.join(self.servers.docroot, "noranges", name)
        # A partial file of this server copy with wrong bytes: a 200 answer to the
        # range request must replace it, never continue it.
        size = os.path.getsize(served)
        stamp = dos_stamp(os.path.getmtime(served))
        partial = os.path.join(self.temp, "%s.%d" % (name, signed32(size + stamp)))
        with open(partial, "wb") as f:
            f.write(b"\xff" * 1000)
        code, _ = self.run_web(web)
        self.assertEqual(code, 0)
        self.assert_engine_ran()
        self.assertEqual(glob.glob(os.path.join(self.temp, name + "*")), [])


    def partial_name(self, name, served):
        """The partial file that a download of `served` writes in the temporary folder."""
        stamp = dos_stamp(os.path.getmtime(served))
        return os.path.join(self.temp, "%s.%d" % (name, signed32(os.path.getsize(served) + stamp)))

    def test_a_download_costs_the_server_one_transfer(self):
        # What nginx sent for the setup file: its headers (a HEAD), then its body once;
        # continued, only the bytes that were missing.
        for resumed, name in ((False, "WebCost.exe"), (True, "WebCostResumed.exe")):
            with self.subTest(resumed=resumed):
                web, served = self.make_pair(name)
                size = os.path.getsize(served)
                present = size // 3 if resumed else 0
                if resumed:
                    with open(served, "rb") as f, open(self.partial_name(name, served), "wb") as p:
                        p.write(f.read(present))
                code, _ = self.run_web(web)
                self.assertEqual(code, 0)
                self.assert_engine_ran()
                os.remove(self.report)
                self.assertTrue(installkit.wait_until(
                    lambda: any(r.method == "GET" for r in self.servers.requests("/" + name))))
                requests = self.servers.requests("/" + name)
                self.assertEqual([r.method for r in requests], ["HEAD", "GET"], requests)
                self.assertEqual(requests[0].body, 0)
                self.assertEqual(requests[1].range, "bytes=%d-" % present if resumed else "")
                self.assertEqual(requests[1].body, size - present)
                self.assertLessEqual(sum(r.sent for r in requests), size * 1.01, requests)

    def test_redirects_are_followed_to_http_and_https_never_back_to_http(self):
        # (case, the web installer's URL, whether the real file is fetched)
        cases = [
            ("relative Location", self.servers.url + "/to/relative", True),
            ("to another port", self.servers.url + "/to/otherport", True),
            ("to another host name", self.servers.url + "/to/otherhost", True),
            ("from http to https", self.servers.url + "/to/https", True),
            ("within https", self.servers.https_url + "/to/relative", True),
            ("from https to http", self.servers.https_url + "/to/http", False),
            ("to ftp", self.servers.url + "/to/ftp", False),
            ("to a file", self.servers.url + "/to/file", False),
            ("in a loop", self.servers.url + "/to/loop", False),
        ]
        for number, (title, url, followed) in enumerate(cases):
            with self.subTest(title):
                name = "WebRedirect%d.exe" % number
                web, _ = self.make_pair(name, url=url)
                code, box = self.run_web(web, answer=None if followed else "&OK")
                fetched = [r for r in self.servers.requests("/" + name) if r.path == "/" + name]
                if followed:
                    self.assertEqual(code, 0)
                    self.assert_engine_ran()
                    os.remove(self.report)
                    self.assertEqual([r.method for r in fetched], ["HEAD", "GET"])
                else:
                    self.assertEqual(code, FAILED)
                    self.assertIn("Unable to open Internet Connection", "\n".join(box or []))
                    self.assert_nothing_ran()
                    self.assertEqual(fetched, [])
                self.assert_nothing_left(web, name)

    def test_close_during_a_download_at_full_speed_stops_it_at_once(self):
        # 8 MiB over a line of 2 MB/s, read as fast as it comes: a close stops the reads
        # and shows "Download Aborted" well before the rest could have come.
        name = "WebFull.exe"
        web, served = self.make_pair(name, url=self.servers.url + "/limited",
                                     files={"big.bin": os.urandom(8 << 20)})
        partial = self.partial_name(name, served)
        run = installkit.Run(f'"{winehost.winpath(web)}"')
        self.assertTrue(installkit.wait_until(
            lambda: os.path.exists(partial) and os.path.getsize(partial) > (1 << 20)),
            "no download")
        closer = subprocess.Popen(
            [winehost.WINE, e2ekit.testkit("boxanswer.exe"), "--close", "--shown",
             winehost.winpath(web)], env=winehost.environment(), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        # The partial file's last growth after the close was asked for: the stop (the
        # kernel waits a second before its box).
        closed = time.monotonic()
        size, grown = os.path.getsize(partial), closed
        while closer.poll() is None or not installkit.wait_for_box(os.path.basename(web), 10):
            self.assertLess(time.monotonic() - closed, installkit.DEADLINE, "no box")
            if os.path.getsize(partial) != size:
                size, grown = os.path.getsize(partial), time.monotonic()
        self.assertEqual(closer.returncode, 0)
        box = installkit.answer_box(process=os.path.basename(web))
        code, _, err = run.wait()
        self.assertIn("Download Aborted", "\n".join(box or []))
        self.assertEqual(code, CANCELLED, err)
        # The rest would have taken over a second more at the line's speed; the test's
        # deadline leaves room for a busy machine.
        self.assertLess(grown - closed, 5)
        self.assertEqual(os.path.getsize(partial), size, "the download went on")
        self.assertLess(size, os.path.getsize(served) - (2 << 20))
        self.assert_nothing_ran()
        os.remove(partial)

    def test_close_while_downloading_stops_it_and_keeps_the_partial(self):
        # Once: the download stops with "Download Aborted". Twice: the program ends
        # without a further box. Either way nothing runs and only the partial stays.
        for closes, name in ((1, "WebStop1.exe"), (2, "WebStop2.exe")):
            with self.subTest(closes=closes):
                web, served = self.make_pair(name, url=self.servers.odd_url + "/slow")
                run = installkit.Run(f'"{winehost.winpath(web)}"')
                self.assertTrue(installkit.wait_until(
                    lambda: glob.glob(os.path.join(self.temp, name + ".*"))), "no download")
                for _ in range(closes):
                    rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--close",
                                             "--shown", winehost.winpath(web)],
                                            timeout=installkit.DEADLINE)
                    self.assertEqual(rc, 0)
                box = (installkit.answer_box(process=os.path.basename(web))
                       if closes == 1 else None)
                code, _, err = run.wait()
                if closes == 1:
                    self.assertIn("Download Aborted", "\n".join(box or []))
                self.assertEqual(code, CANCELLED, err)
                self.assert_nothing_ran()
                self.assert_nothing_left(web, name)
                partials = glob.glob(os.path.join(self.temp, name + ".*"))
                self.assertEqual(len(partials), 1, partials)
                self.assertLess(os.path.getsize(partials[0]), os.path.getsize(served))
                os.remove(partials[0])

    def test_close_while_the_server_is_silent_or_slow_stops_at_once(self):
        # A server that never answers (no size has come: the window is still hidden) and
        # one that sends a byte a second (the window shows): the first close stops the
        # download at once, long before the network time-out (30 s) would have.
        for kind, name in (("silent", "WebSilent.exe"), ("drip", "WebDrip.exe")):
            with self.subTest(kind):
                web, served = self.make_pair(name, url=self.servers.odd_url + "/" + kind)
                run = installkit.Run(f'"{winehost.winpath(web)}"')
                self.assertTrue(installkit.wait_until(
                    lambda: "/%s/%s " % (kind, name) in self.servers.odd_log()), "no request came")
                shown = ["--shown"] if kind == "drip" else []
                closed = time.monotonic()
                rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--close", *shown,
                                         winehost.winpath(web)], timeout=installkit.DEADLINE)
                self.assertEqual(rc, 0)
                box = installkit.answer_box(process=os.path.basename(web))
                code, _, err = run.wait()
                self.assertLess(time.monotonic() - closed, 25)
                self.assertIn("Download Aborted", "\n".join(box or []))
                self.assertEqual(code, CANCELLED, err)
                self.assert_nothing_ran()
                self.assert_nothing_left(web, name)
                self.assertEqual(glob.glob(os.path.join(self.temp, name + ".*")), [])

    def test_answer_larger_than_the_pinned_file_is_refused_unread(self):
        # The server announces 1000 bytes more than the real setup file has, and never
        # sends them.
        name = "WebLonger.exe"
        web, served = self.make_pair(name, url=self.servers.odd_url + "/longer/1000")
        code, box = self.run_web(web, answer="&OK")
        self.assertIn("Download file size error", "\n".join(box or []))
        self.assertEqual(code, FAILED)
        self.assert_nothing_ran()
        self.assert_nothing_left(web, name)
        self.assertEqual(glob.glob(os.path.join(self.temp, name + ".*")), [])


def dos_stamp(seconds):
    """A Last-Modified date (the server's GMT) as a DOS date-time."""
    t = time.gmtime(seconds)
    date = ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday
    return (date << 16) | (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2)


def signed32(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


if __name__ == "__main__":
    unittest.main(verbosity=2)
