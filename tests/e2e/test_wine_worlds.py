"""A test run's Wine world is its own. A world whose owner has ended is still being
stopped by its supervisor, so a run that starts right after it gets a world of its own
(joined, it lost its server and display midway). A live world of another test run is
not joined either. Each world has the window manager on its display."""
import os
import subprocess
import time
import unittest

import e2ekit  # noqa: F401  (puts the harness on the path)
from e2ekit import winehost


def under_ctest():
    return any(winehost._name_of(pid) == "ctest" for pid in winehost._ancestors(os.getpid()))


class WineWorlds(unittest.TestCase):
    def owner(self):
        """A process that stands for a test run: its world lives as long as it does."""
        proc = subprocess.Popen(["sleep", "600"])

        def end():
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        self.addCleanup(end)
        return proc

    def tearDown(self):
        winehost.stop()

    def assert_serves(self, state):
        env = winehost.environment(state)
        done = subprocess.run([winehost.WINE, "cmd.exe", "/c", "echo", "served"], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        self.assertIn(b"served", done.stdout)

    def test_a_world_whose_owner_ended_is_not_joined(self):
        first_owner = self.owner()
        first = winehost.ensure(owner=first_owner.pid)
        if winehost.WINDOW_MANAGER != "none":
            self.assertTrue(winehost._window_manager_ready(first["display"]))
        first_owner.kill()
        first_owner.wait()
        second = winehost.ensure(owner=self.owner().pid)
        self.assertNotEqual(second["supervisor"], first["supervisor"])
        for name in ("supervisor",) + winehost._CHILDREN:
            if first.get(name):
                self.assertFalse(winehost._same_process(first[name], first.get(name + "_started")),
                                 f"the first world's {name} still runs")
        self.assert_serves(second)

    @unittest.skipUnless(under_ctest(), "by hand, a live world of the tree is shared")
    def test_a_live_world_of_another_run_is_waited_for(self):
        first_owner = self.owner()
        first = winehost.ensure(owner=first_owner.pid)
        started = time.monotonic()
        with self.assertRaises(RuntimeError):
            winehost.ensure(owner=self.owner().pid, timeout=3)
        self.assertGreaterEqual(time.monotonic() - started, 3)
        self.assertEqual(winehost._live_state()["supervisor"], first["supervisor"])
        self.assert_serves(first)


if __name__ == "__main__":
    unittest.main(verbosity=2)
