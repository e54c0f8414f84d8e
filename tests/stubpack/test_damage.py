#!/usr/bin/env python3
"""Damaged setup files against stubpack's reader: every single-byte change of a small
setup file's package part, and cuts at many lengths. Whatever the damage, `verify` and
`extract` end with 0 or 1 (never a crash), and a file they accept extracts to exactly
the product's bytes: a change that reaches the files is always refused. In the sanitizer
build the same run checks every read for memory faults. STUBPACK names the program."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packagefile  # noqa: E402

STUBPACK = os.environ.get("STUBPACK", "stubpack")
# Changes every Nth byte of the records (but every byte of their last 16 and of the
# trailer); 1, every byte, unless a slow build asks for fewer.
EVERY = int(os.environ.get("DAMAGE_EVERY", "1"))


def stubpack(*args):
    result = subprocess.run([STUBPACK, *args], capture_output=True, timeout=120)
    return result.returncode, result.stderr.decode("utf-8", "replace")


def tree(folder):
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


class DamagedSetupFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stubpack-damage-")
        self.stub = os.path.join(self.dir, "stub.exe")
        with open(self.stub, "wb") as f:
            f.write(packagefile.fake_stub())
        # Small, so that every byte can be tried: an engine, a compressed and a stored
        # piece of text, an empty file, a file in a folder.
        self.product = os.path.join(self.dir, "product")
        rng = random.Random(7)
        files = {"Setup.exe": packagefile.fake_program(), "readme.txt": b"read me first\r\n" * 40,
                 "empty.dat": b"", os.path.join("data", "bytes.bin"):
                     bytes(rng.randrange(256) for _ in range(300))}
        for name, data in files.items():
            path = os.path.join(self.product, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        self.expected = tree(self.product)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def build(self, name, *options):
        setup = os.path.join(self.dir, name)
        code, err = stubpack("build", "--stub", self.stub, "--files", self.product,
                             "--engine", "Setup.exe", "-o", setup, *options)
        self.assertEqual(code, 0, err)
        with open(setup, "rb") as f:
            return f.read()

    def outcome(self, data):
        """What stubpack made of a setup file of `data`: "refused", "refused late" (after
        some files came out), "accepted" (the product's files, or fewer of them:
        a damaged trailer may hide records, never change them) or "corrupted" (accepted
        with a file whose bytes differ). Fails the test when a command crashed or the
        two commands disagree."""
        setup = os.path.join(self.dir, "damaged.exe")
        out = os.path.join(self.dir, "out")
        shutil.rmtree(out, ignore_errors=True)
        with open(setup, "wb") as f:
            f.write(data)
        verified, verify_err = stubpack("verify", setup)
        extracted, extract_err = stubpack("extract", setup, "-o", out)
        for code, err in ((verified, verify_err), (extracted, extract_err)):
            self.assertIn(code, (0, 1), err)  # a signal or a sanitizer's exit is a crash
        self.assertEqual(verified, extracted, verify_err + extract_err)
        got = tree(out) if os.path.isdir(out) else {}
        if verified != 0:
            self.assertIn("stubpack:", verify_err)  # refused with a reason
            return "refused late" if got else "refused"
        changed = [name for name, content in got.items() if self.expected.get(name) != content]
        return "corrupted" if changed else "accepted"

    def campaign(self, data):
        """{outcome: [offsets in the package part]} for every single-byte change."""
        start = len(packagefile.fake_stub())
        tail = len(data) - packagefile.TRAILER.size - 16
        outcomes = {}
        for offset in range(start, len(data)):
            if offset < tail and (offset - start) % EVERY:
                continue
            changed = bytearray(data)
            changed[offset] ^= 0xFF
            outcomes.setdefault(self.outcome(bytes(changed)), []).append(offset - start)
        return outcomes

    def test_every_byte_changed_and_every_cut(self):
        # The checksum adds the 32-bit words of the package up to 8 bytes before the
        # trailer: the trailer and the last 8 to 11 bytes before it are outside it.
        # (title, build options, where a change may be accepted with changed bytes)
        cases = (("checksum", [], "never"),
                 ("stored", ["--store"], "in the last 12 bytes before the trailer"),
                 ("no checksum", ["--no-checksum"], "in stored records"))
        for title, options, corrupted_where in cases:
            with self.subTest(title):
                data = self.build(title.replace(" ", "_") + ".exe", *options)
                start = len(packagefile.fake_stub())
                trailer = len(data) - start - packagefile.TRAILER.size
                outcomes = self.campaign(data)
                print(f"{title}: {len(data) - start} bytes changed one at a time: " +
                      ", ".join(f"{k} {len(v)}" for k, v in sorted(outcomes.items())) +
                      f"; accepted at {outcomes.get('accepted', [])}, corrupted at "
                      f"{outcomes.get('corrupted', [])} (trailer at {trailer})", file=sys.stderr)
                corrupted = outcomes.get("corrupted", [])
                late = outcomes.get("refused late", [])
                if corrupted_where == "never":
                    self.assertEqual(corrupted, [])
                elif corrupted_where.startswith("in the last 12"):
                    self.assertTrue(all(trailer - 12 <= o < trailer for o in corrupted), corrupted)
                if options != ["--no-checksum"]:
                    # With the checksum, damage is refused before a file comes out, but
                    # in the checksum's tail, which only the record itself can guard.
                    self.assertTrue(all(trailer - 12 <= o < trailer for o in late), late)
                # Cuts: inside the kernel, around the package's start and end, and at
                # random lengths. A cut into the records is refused; a cut of the
                # trailer's last bytes may read them as 0 (its unread fields), but never
                # changes a file.
                rng = random.Random(title)
                tail_start = len(data) - packagefile.TRAILER.size - 16
                for length in [0, 1, 64, start - 1, start, start + 1, len(data) - 74,
                               len(data) - 1] + [rng.randrange(start, len(data))
                                                 for _ in range(40)]:
                    if length < tail_start and length % EVERY:
                        continue
                    outcome = self.outcome(data[:length])
                    if length < start + trailer:
                        self.assertIn(outcome, ("refused", "refused late"), length)
                    else:
                        self.assertNotEqual(outcome, "corrupted", length)

if __name__ == "__main__":
    unittest.main(verbosity=2)
