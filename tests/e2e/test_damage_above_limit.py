"""A setup file above 50 MiB, where the kernel sums no checksum, with incompressible
data (stubpack writes it in stored deflate blocks): as built, the kernel extracts it
exactly and runs the engine; with one byte changed inside that data, in a block's frame
or in the stream's Adler-32, the record's own check finds it: the damaged-file box,
no engine started, the SETUP_ folder removed, exit code 1603.

STUB_DAMAGE_MIB sets the size of the incompressible file (51 MiB: just above the
limit); with more than 60,000,000 bytes the byte at that offset is changed too."""
import hashlib
import os
import random
import sys
import unittest

import e2ekit
import installkit
from e2ekit import winehost

sys.path.insert(0, os.path.join(e2ekit.REPO_ROOT, "tests", "stubpack"))
import packagefile  # noqa: E402

SIZE = int(os.environ.get("STUB_DAMAGE_MIB", "51")) << 20
STORED_FRAME = 65535 + 5  # a stored block: its 5-byte frame and 65535 bytes


class DamageAboveTheChecksumLimit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, cls.report = installkit.probe_folder("damage-above-limit")
        cls.flag = os.path.join(cls.folder, "go.flag")
        language = os.path.join(cls.folder, "English.txt")
        with open(language, "w") as f:
            f.write("s0=Damage Test\ns7=This setup file is damaged.\n")
        cls.big = random.Random(60000000).randbytes(SIZE)
        # One record for the whole file, so that the offsets below are inside it.
        cls.setup = installkit.make_setup(
            cls.folder, "big.exe", {"big.bin": cls.big},
            f"engineprobe.exe*/WaitFor={winehost.winpath(cls.flag)}",
            options=["--lang", language, "--piece-size", "1G"])
        with open(cls.setup, "rb") as f:
            cls.data = f.read()

    def setUp(self):
        for path in (self.report, self.flag):
            if os.path.exists(path):
                os.remove(path)

    def test_as_built_it_installs_the_same_bytes(self):
        self.assertGreater(len(self.data), 52428800)
        (offset, length), = [span for span in packagefile.record_spans(self.data)
                             if span[1] > SIZE]
        self.assertTrue(packagefile.stored_blocks(self.data[offset + 4:]))
        run = installkit.Run(f'"{winehost.winpath(self.setup)}"')
        try:
            self.assertTrue(installkit.wait_until(lambda: installkit.read_report(self.report)),
                            "the engine did not run")
            extracted = os.path.join(installkit.setup_temp_folder(self.setup), "big.bin")
            with open(extracted, "rb") as f:
                self.assertEqual(hashlib.sha256(f.read()).digest(),
                                 hashlib.sha256(self.big).digest())
        finally:
            open(self.flag, "w").close()
        self.assertEqual(run.wait()[0], 0)
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(self.setup)))

    def test_one_byte_changed_is_the_damaged_file_box_and_nothing_runs(self):
        (offset, length), = [span for span in packagefile.record_spans(self.data)
                             if span[1] > SIZE]
        stream = offset + 4
        cases = [("a byte of the data", stream + length // 2),
                 ("a stored block's frame", stream + 2 + 100 * STORED_FRAME + 1),
                 ("the stream's Adler-32", stream + length - 2)]
        if len(self.data) > 60000000:
            cases.append(("the byte at 60,000,000", 60000000))
        for number, (title, at) in enumerate(cases):
            with self.subTest(title):
                damaged = bytearray(self.data)
                damaged[at] ^= 0x01
                setup = os.path.join(self.folder, f"damaged{number}.exe")
                with open(setup, "wb") as f:
                    f.write(damaged)
                installkit.own_folder_number(setup)
                folder = installkit.setup_temp_folder(setup)
                run = installkit.Run(f'"{winehost.winpath(setup)}"')
                box = installkit.answer_box(process=os.path.basename(setup))
                code, _, _ = run.wait()
                os.remove(setup)
                self.assertIsNotNone(box, "no message box")
                self.assertIn("CAPTION=Error", box)
                self.assertIn("This setup file is damaged.", "\n".join(box))
                self.assertEqual(code, 1603)  # failed
                self.assertFalse(os.path.exists(self.report), "the engine was started")
                self.assertFalse(os.path.exists(folder))


if __name__ == "__main__":
    unittest.main(verbosity=2)
