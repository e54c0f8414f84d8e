"""A CD-spanned setup file on a drive that Wine declares as a CD-ROM, in a Wine world of
its own (the drive type is read when the wineserver starts, so this run restarts it):
the relaunch from the temporary folder, and a missing volume for which the kernel first
asks the drive to eject its disc, which fails on a drive without a device, and then
asks the user."""
import os
import unittest

import e2ekit
import installkit
from e2ekit import winehost
from test_volumes import PRODUCT, check_relaunch, language

DRIVES_KEY = r"HKLM\Software\Wine\Drives"
DRIVE_CDROM = "5"


class CdDrive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        state = winehost.ensure()
        cls.root = e2ekit.scratch("cd-drive")
        cls.disc = os.path.join(cls.root, "disc")
        os.makedirs(cls.disc)
        with open(os.path.join(cls.disc, "disc-marker.txt"), "w"):
            pass
        cls.link = os.path.join(state["prefix"], "dosdevices", "e:")
        if os.path.lexists(cls.link):
            os.unlink(cls.link)
        os.symlink(cls.disc, cls.link)
        winehost.reg_add(DRIVES_KEY, "e:", "REG_SZ", "cdrom")
        winehost.restart_wineserver()
        cls.report = os.path.join(cls.root, "report.txt")
        os.environ["STUB_PROBE_REPORT"] = winehost.winpath(cls.report)

    @classmethod
    def tearDownClass(cls):
        os.unlink(cls.link)
        winehost.stop()

    def test_relaunch_from_the_cd_with_a_disc_change(self):
        rc, out, _ = winehost.run([e2ekit.testkit("fileprobe.exe"), "findfile", "disc-marker.txt",
                                   DRIVE_CDROM])
        self.assertEqual(out.decode("latin-1").strip(), "E:\\disc-marker.txt",
                         "drive E: is not a CD-ROM drive")
        setup = installkit.make_setup(self.disc, "Setup.exe", PRODUCT, options=(
            "--volumes", "3", "--cd-spanned", "--lang", language(self.root)))
        aside = os.path.join(self.root, "Setup.exe.002")
        os.rename(setup + ".002", aside)
        boxes = []

        def change_disc():
            # The copy asks for disk 2 once the first volume is read; the disc changes.
            self.assertTrue(installkit.wait_for_box("Y_Setup.exe"), "disk 2 was not asked for")
            os.rename(aside, setup + ".002")
            boxes.append(installkit.answer_box("&OK", process="Y_Setup.exe"))

        trace = check_relaunch(self, setup, self.report, "E:\\Setup.exe", change_disc)
        self.assertIn("Insert disk 2 of the Volume Test set", "\n".join(boxes[0]))
        # The eject was asked of the drive before the question, and failed: the drive
        # has no device behind it.
        self.assertIn("EjectCD(E:\\Setup.exe.002)=FALSE", trace)


if __name__ == "__main__":
    unittest.main(verbosity=2)
