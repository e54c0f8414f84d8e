"""The moved stub starts under Wine, and a program reads switches from a real command
line: quoted paths with blanks, switches run together, the program named differently."""
import os
import shutil
import unittest

import e2ekit
import installkit
from e2ekit import winehost
from pe_move_headers import check


class StubStarts(unittest.TestCase):
    def test_moved_stub_runs_and_reports_the_missing_package(self):
        with open(e2ekit.STUB_EXE, "rb") as f:
            check(f.read())  # e_lfanew is 256, bytes 248..255 are zero
        # Without a package the kernel reports a damaged setup file, starts nothing and
        # ends with the installers' failure code.
        run = installkit.Run(f'"{winehost.winpath(e2ekit.STUB_EXE)}" /hide')
        box = installkit.answer_box(process="stub.exe")
        code, _, err = run.wait()
        self.assertIsNotNone(box, "no message box")
        self.assertIn("CAPTION=Error", box)
        self.assertEqual(code, 1603, err)


class CommandLineSeen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = os.path.join(e2ekit.scratch("switches"), "My Programs")
        os.makedirs(folder)
        cls.probe = os.path.join(folder, "switchprobe.exe")
        shutil.copy(e2ekit.testkit("switchprobe.exe"), cls.probe)

    def probe_lines(self, command_line, switches, cwd=None):
        os.environ["PROBE_SWITCHES"] = "|".join(switches)
        code, lines, err = e2ekit.run_line(command_line, cwd=cwd)
        self.assertEqual(code, 0, err)
        seen = {}
        for line in lines:
            if line.startswith(("EXE=", "TAIL=")):
                key, value = line.split("=", 1)
                seen[key] = value
            else:
                name, rest = line.split(" value=", 1)
                value, rest = rest.rsplit(" has=", 1)
                has, number = rest.split(" int=")
                seen[name] = (value, has == "1", int(number))
        return seen

    def test_quoted_program_and_quoted_value_with_blanks(self):
        exe = winehost.winpath(self.probe)
        seen = self.probe_lines(
            f'"{exe}" /OriginExe="C:\\Program Files\\My App\\setup.exe" /hide',
            ["/OriginExe=", "/hide", "/WAIT="])
        self.assertEqual(seen["EXE"].lower(), exe.lower())
        self.assertEqual(seen["TAIL"], '/OriginExe="C:\\Program Files\\My App\\setup.exe" /hide')
        self.assertEqual(seen["/OriginExe="], ("C:\\Program Files\\My App\\setup.exe", True, -1))
        self.assertEqual(seen["/hide"], ("TRUE", True, -1))
        self.assertEqual(seen["/WAIT="], ("", False, -1))

    def test_bare_program_path_and_switches_run_together(self):
        exe = winehost.winpath(e2ekit.testkit("switchprobe.exe"))
        seen = self.probe_lines(f"{exe} /WAIT=10/STOP=1 /Empty= /Next=x",
                                ["/WAIT=", "/STOP=", "/Empty=", "/wait="])
        self.assertEqual(seen["TAIL"], "/WAIT=10/STOP=1 /Empty= /Next=x")
        self.assertEqual(seen["/WAIT="], ("10", True, 10))
        self.assertEqual(seen["/wait="], ("10", True, 10))
        self.assertEqual(seen["/STOP="], ("1", True, 1))
        self.assertEqual(seen["/Empty="], ("", True, -1))

    def test_program_named_differently_stays_in_the_tail(self):
        folder = os.path.dirname(self.probe)
        seen = self.probe_lines("switchprobe.exe /AB/X=5 /hideAll", ["/X=", "/hide"], cwd=folder)
        self.assertEqual(seen["TAIL"], "switchprobe.exe /AB/X=5 /hideAll")
        # A name counts wherever it occurs, also glued to other text or inside a longer name.
        self.assertEqual(seen["/X="], ("5", True, 5))
        self.assertEqual(seen["/hide"][1], True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
