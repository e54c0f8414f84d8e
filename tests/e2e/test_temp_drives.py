"""The search for a roomier temporary drive on real drives: the driver maps D: and E:
of the Wine prefix to folders, mounts memory disks of chosen sizes on them (bigger
than the host disk behind C:, so that they win), and reads what tempprobe decides."""
import os
import re
import shutil
import subprocess
import unittest

import e2ekit
from e2ekit import winehost

GiB = 1 << 30


def probe(*args):
    rc, out, err = winehost.run([e2ekit.testkit("tempprobe.exe")] + list(args), timeout=120)
    if rc != 0:
        raise AssertionError(f"tempprobe {args} failed ({rc}): {err.decode(errors='replace')}")
    lines = out.decode("latin-1").replace("\r\n", "\n").strip().split("\n")
    return dict(line.split("=", 1) for line in lines)


class TempDrives(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        state = winehost.ensure()
        cls.dosdevices = os.path.join(state["prefix"], "dosdevices")
        cls.root = e2ekit.scratch(f"temp-drives-{os.getpid()}")
        cls.c_free = shutil.disk_usage(os.path.join(state["prefix"], "drive_c")).free

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.links, self.mounts = [], []

    def tearDown(self):
        self.unmap()

    def unmap(self):
        for link in self.links:
            os.unlink(link)
        for folder in self.mounts:
            subprocess.run(["umount", folder])
        self.links, self.mounts = [], []

    def map_drive(self, letter, size):
        """Drive `letter` on a memory disk of `size` bytes; returns its host folder."""
        folder = os.path.join(self.root, letter)
        os.makedirs(folder, exist_ok=True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            self.skipTest("cannot mount a memory disk here")
        self.mounts.append(folder)
        link = os.path.join(self.dosdevices, letter.lower() + ":")
        try:
            os.symlink(folder, link)
        except FileExistsError:
            self.skipTest(f"drive {letter}: is in use")
        self.links.append(link)
        return folder

    def test_roomiest_drive_and_its_alternative_folder(self):
        big = self.c_free + 100 * GiB
        cases = [
            # (D size, E size, D:\TEMP there, expected base)
            (big, big // 2, True, r"D:\TEMP\TEMP"),
            (big, big // 2, False, r"D:\TEMP"),
            (big // 2, big, False, r"E:\TEMP"),
            (big, big, False, r"D:\TEMP"),  # a tie keeps the earlier letter
        ]
        for d_size, e_size, temp_there, base in cases:
            with self.subTest(d=d_size, e=e_size, temp=temp_there):
                d = self.map_drive("D", d_size)
                e = self.map_drive("E", e_size)
                if temp_there:
                    os.makedirs(os.path.join(d, "TEMP", "mine"))
                seen = probe()
                self.assertEqual(seen["ROOMIER"], "1")
                self.assertRegex(seen["ALT"], "^" + re.escape(base) + r"_\d{5,6}$")
                self.assertEqual(seen["ALT_MADE"], "1")
                self.assertEqual(seen["ALT_LEFT"], "0")
                self.assertEqual(seen["SAME_ALT"], "1")
                # The probe folders are gone; an existing TEMP folder keeps its contents.
                for drive in (d, e):
                    names = sorted(os.listdir(drive))
                    if drive == d and temp_there:
                        self.assertEqual(names, ["TEMP"])
                        self.assertEqual(os.listdir(os.path.join(d, "TEMP")), ["mine"])
                    else:
                        self.assertEqual(names, [], drive)
                self.unmap()

    def test_temporary_folder_already_on_the_roomiest_drive(self):
        d = self.map_drive("D", self.c_free + 100 * GiB)
        os.makedirs(os.path.join(d, "tmp"))
        seen = probe(r"D:\tmp")
        self.assertEqual(seen["ROOMIER"], "0")
        self.assertEqual(seen["ALT"], "")

    def test_small_drives_leave_the_temporary_folder_on_c(self):
        self.map_drive("D", 20 << 20)
        seen = probe()
        self.assertEqual(seen["ROOMIER"], "0")
        self.assertEqual(seen["ALT"], "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
