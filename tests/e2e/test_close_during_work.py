"""A user closes the progress window while the kernel works: twice (the first close only
asks a download to stop), during the wait before extraction, during the extraction of
thousands of small files and at a volume prompt (the prompt goes with the window). The
work ends at its next pump: no engine starts, no further box shows, the SETUP_ folder
goes, and the kernel ends with 1602 (cancelled by the user), read in full through the
test kit's exit-code runner."""
import os
import unittest

import e2ekit
import installkit
from e2ekit import winehost

CANCELLED = 1602


def small_files(count):
    return {"f%05d.txt" % i: (b"small file %d\r\n" % i) * 3 for i in range(count)}


# Enough files that the window stays at work for the second close on a loaded machine:
# the first comes as soon as the window shows, in the wait before extraction.
SOME_FILES = small_files(1500)


def close_twice(setup, shown=True):
    """Sends the setup file's main window (its class is its path) two closes."""
    for _ in range(2):
        args = [e2ekit.testkit("boxanswer.exe"), "--timeout", str(installkit.DEADLINE * 1000),
                "--close"] + (["--shown"] if shown else []) + [winehost.winpath(setup)]
        rc, _, _ = winehost.run(args, timeout=installkit.DEADLINE + 30)
        if rc != 0:
            raise AssertionError("the setup file's window did not come")


def count_files(folder):
    try:
        return len(os.listdir(folder))
    except OSError:
        return 0


class CloseDuringWork(unittest.TestCase):
    def setUp(self):
        self.folder, self.report = installkit.probe_folder("close-" + self._testMethodName[5:])

    def assert_cancelled_and_clean(self, setup, run):
        code, _, err = run.wait()
        # A box shown after the close would hold the run until its deadline.
        self.assertEqual(code, CANCELLED, err)
        self.assertFalse(os.path.exists(self.report), "the engine was started")
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)),
                         "the SETUP_ folder is left")

    def test_close_during_the_wait_before_extraction(self):
        setup = installkit.make_setup(self.folder, "wait.exe", SOME_FILES)
        run = installkit.Run(f'"{winehost.winpath(setup)}"')
        # The window shows, then waits a second before it extracts.
        close_twice(setup)
        self.assert_cancelled_and_clean(setup, run)

    def test_close_during_extraction_of_many_small_files(self):
        setup = installkit.make_setup(self.folder, "many.exe", small_files(4000))
        temp = installkit.setup_temp_folder(setup)
        run = installkit.Run(f'"{winehost.winpath(setup)}"')
        self.assertTrue(installkit.wait_until(lambda: count_files(temp) >= 100),
                        "extraction did not start")
        close_twice(setup)
        self.assert_cancelled_and_clean(setup, run)

    def test_close_at_a_volume_prompt_asks_nothing_more(self):
        # A name of its own: boxes are told apart by their program's name.
        setup = installkit.make_setup(self.folder, "CloseSet.exe",
                                      {"big.bin": os.urandom(300000)}, options=["--volumes", "2"])
        os.remove(setup + ".002")
        run = installkit.Run(f'"{winehost.winpath(setup)}"')
        self.assertTrue(installkit.wait_for_box("CloseSet.exe"), "no volume prompt")
        close_twice(setup, shown=False)
        # The open prompt goes with the window (its loop sees the quit), and the kernel
        # asks nothing more although the volume is still missing.
        self.assert_cancelled_and_clean(setup, run)

    def test_first_close_alone_lets_the_work_go_on(self):
        setup = installkit.make_setup(self.folder, "once.exe",
                                      dict(SOME_FILES, **{"a.txt": b"a"}))
        run = installkit.Run(f'"{winehost.winpath(setup)}"')
        rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--close", "--shown",
                                 winehost.winpath(setup)], timeout=installkit.DEADLINE)
        self.assertEqual(rc, 0)
        code, _, err = run.wait()
        self.assertEqual(code, 0, err)
        files = installkit.values(installkit.read_report(self.report), "FILE")
        self.assertTrue(any(f.startswith("a.txt|1|") for f in files), files)


if __name__ == "__main__":
    unittest.main(verbosity=2)
