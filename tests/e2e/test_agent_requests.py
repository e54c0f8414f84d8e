"""A plain agent forwards the requests of its command line (/STOP=, /WM_MSG=, /TEST=)
to the running "X_" copy beside it, found by its path, and posts nothing when there is
no copy. The copy here is the test kit's windowkit under the copy's name and with the
copy's window class, which logs the messages it receives."""
import os
import shutil
import subprocess
import unittest

import e2ekit
import installkit
from e2ekit import winehost


class AgentRequests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        winehost.ensure()
        cls.folder = e2ekit.scratch("agent requests")
        cls.agent = installkit.make_setup(cls.folder, "Agent.exe", {"a.txt": b"a"}, options=[
            "--auto-update-prog", "--agent-exe", "Agent.exe"])
        cls.log = os.path.join(cls.folder, "copy.log")

    def start_copy(self):
        copy = os.path.join(self.folder, "X_Agent.exe")
        shutil.copy(e2ekit.testkit("windowkit.exe"), copy)
        if os.path.exists(self.log):
            os.remove(self.log)
        env = winehost.environment(winehost.ensure())
        # Its error output goes to a file, so that a copy that could not start says why.
        errors = os.path.join(self.folder, "copy.err")
        with open(errors, "wb") as err:
            proc = subprocess.Popen([winehost.WINE, copy, "--log", winehost.winpath(self.log),
                                     "--life", "60000",
                                     "copy,visible,title=Agent copy,class=.AutoUpdate.X_Agent"],
                                    env=env, stdout=subprocess.DEVNULL, stderr=err,
                                    start_new_session=True)
        rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--exists", ".AutoUpdate.X_Agent"],
                                timeout=installkit.DEADLINE)
        if rc != 0:
            with open(errors, "rb") as err:
                self.fail(f"the copy's window did not come (copy: {proc.poll()}, "
                          f"boxanswer: {rc}): {err.read().decode(errors='replace')[-2000:]}")
        return copy, proc

    def stop_copy(self, copy, proc):
        os.killpg(proc.pid, 9)
        proc.wait()
        os.remove(copy)

    def lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [line for line in f.read().split("\n") if line]

    def received(self, count):
        self.assertTrue(installkit.wait_until(lambda: len(self.lines()) >= count))
        return self.lines()

    def run_agent(self, tail):
        code, _, err = e2ekit.run_line(f'"{winehost.winpath(self.agent)}" {tail}')
        self.assertEqual(code, 0, err)

    def test_requests_reach_the_running_copy(self):
        # (switches, messages the copy receives as "MESSAGE WPARAM LPARAM")
        cases = [
            ("/STOP=0", ["1123 0 0"]),
            ("/WM_MSG=5:7", ["1124 5 7"]),
            ("/WM_MSG=x", ["1124 0 0"]),
            # The copy ran before: it is not told to end after the test (a copy started
            # for the test is: see test_agent.py).
            ("/TEST=1", ["1125 31 1"]),
            ("/TEST=0", ["1125 31 0"]),
            ("/STOP=3 /TEST=0", ["1123 3 0", "1125 31 0"]),
        ]
        for switches, expected in cases:
            with self.subTest(switches):
                copy, proc = self.start_copy()
                try:
                    self.run_agent(switches)
                    got = self.received(len(expected))
                    self.assertEqual([" ".join(line.split()[1:]) for line in got], expected)
                finally:
                    self.stop_copy(copy, proc)

    def test_without_a_copy_nothing_is_left(self):
        # No copy runs: the plain agent makes and starts the real one (test_agent.py
        # follows what it does), which, told to end after the test, ends and deletes its
        # own file. The agent ends normally, the stand-in's log stays unwritten, and the
        # real copy is gone before any other case puts a stand-in at its path (its
        # deletion once took a stand-in's file from under it).
        copy = os.path.join(self.folder, "X_Agent.exe")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.run_agent("/STOP=0 /TEST=1")
        self.assertTrue(installkit.wait_until(lambda: not os.path.exists(copy)),
                        "the agent's copy did not end and delete itself")
        self.assertFalse(os.path.exists(self.log))


if __name__ == "__main__":
    unittest.main(verbosity=2)
