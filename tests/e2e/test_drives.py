"""Free space, drive searches and a full disk on a drive of their own: the driver maps
a new drive letter of the Wine prefix to a folder, mounts a small memory disk (20 MiB)
on a top-level folder of it when it may, and compares what the program answers with
what the host knows of the same disks."""
import os
import subprocess
import unittest

import e2ekit
from e2ekit import winehost

DRIVE_FIXED = 3
DRIVE_CDROM = 5
MiB = 1048576


def probe(*args):
    rc, out, err = winehost.run([e2ekit.testkit("fileprobe.exe")] + list(args), timeout=120)
    if rc != 0:
        raise AssertionError(f"fileprobe {args} failed ({rc}): {err.decode(errors='replace')}")
    return out.decode("latin-1").strip()


def host_free(path):
    stats = os.statvfs(path)
    return stats.f_bavail * stats.f_frsize


class Drives(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        state = winehost.ensure()
        cls.root = e2ekit.scratch(f"drives-{os.getpid()}")
        cls.drive_folder = os.path.join(cls.root, "drive")
        cls.small = os.path.join(cls.drive_folder, "small")
        os.makedirs(cls.small)
        cls.mounted = subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=20m", "tmpfs", cls.small],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        # A letter nobody uses; the link is made only when it does not exist yet, so
        # runs beside this one never share a letter.
        dosdevices = os.path.join(state["prefix"], "dosdevices")
        cls.link = None
        for letter in "MNOPQRSTUVWXY":
            try:
                os.symlink(cls.drive_folder, os.path.join(dosdevices, letter.lower() + ":"))
            except FileExistsError:
                continue
            cls.letter, cls.link = letter, os.path.join(dosdevices, letter.lower() + ":")
            break
        if not cls.link:
            raise unittest.SkipTest("no free drive letter")
        cls.unique = f"stub_drives_{os.getpid()}"
        cls.c_folder = os.path.join(state["prefix"], "drive_c", cls.unique)

    @classmethod
    def tearDownClass(cls):
        if cls.link:
            os.unlink(cls.link)
        if cls.mounted:
            subprocess.run(["umount", cls.small])
        subprocess.run(["rm", "-rf", cls.root, cls.c_folder])

    def path(self, *parts):
        return f"{self.letter}:\\" + "\\".join(parts)

    def test_top_level_folder_is_asked_first_then_the_drive_root(self):
        if not self.mounted:
            self.skipTest("cannot mount a memory disk here")
        # The memory disk is mounted on the top-level folder "small".
        self.assertAlmostEqual(int(probe("diskfree", self.path("small", "a", "b"))),
                               host_free(self.small), delta=64 * 1024)
        self.assertLessEqual(int(probe("diskfree", self.path("small"))), 20 * MiB)
        # A top-level folder that does not exist: the drive root answers.
        self.assertAlmostEqual(int(probe("diskfree", self.path("missing", "x"))),
                               host_free(self.drive_folder), delta=512 * MiB)
        # The classic query only knows drive roots.
        self.assertAlmostEqual(int(probe("diskfreeclassic", self.path("small", "a"))),
                               host_free(self.drive_folder), delta=512 * MiB)

    def test_full_disk_stops_the_write_without_a_date(self):
        if not self.mounted:
            self.skipTest("cannot mount a memory disk here")
        written, size, year = probe("write", self.path("small", "big.bin"),
                                    str(25 * MiB)).split()
        self.assertEqual(written, "0")
        self.assertLess(int(size), 25 * MiB)  # the partial file stays
        self.assertNotEqual(year, "2009")
        os.unlink(os.path.join(self.small, "big.bin"))
        result = probe("write", self.path("small", "fits.bin"), str(3 * MiB)).split()
        self.assertEqual(result, ["1", str(3 * MiB), "2009"])

    def test_folder_search_skips_drive_c_and_file_search_starts_there(self):
        os.makedirs(os.path.join(self.c_folder, "inside"))
        os.makedirs(os.path.join(self.drive_folder, self.unique, "inside"))
        found = probe("findfolder", self.unique, str(DRIVE_FIXED))
        self.assertEqual(found.upper(), self.path(self.unique).upper())
        full = "C:\\" + self.unique
        self.assertEqual(probe("findfolder", full, str(DRIVE_FIXED)).upper(), full.upper())
        self.assertEqual(probe("findfolder", full, str(DRIVE_CDROM)), "")
        for folder in (self.c_folder, os.path.join(self.drive_folder, self.unique)):
            open(os.path.join(folder, self.unique + ".txt"), "w").close()
        self.assertEqual(probe("findfile", self.unique + ".txt", str(DRIVE_FIXED)).upper(),
                         f"C:\\{self.unique}\\{self.unique}.txt".upper())


if __name__ == "__main__":
    unittest.main(verbosity=2)
