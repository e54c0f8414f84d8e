#!/usr/bin/env python3
"""Damaged setup files against the checks the kernel makes, as stubpack's `verify` and
`extract` make them with the kernel's own code: every single-byte change of a small
setup file, from its first byte to its last, and cuts at many lengths. Whatever the
damage, both end with 0 or 1 (never a crash) and agree; and no change is accepted with
a changed product: either a check refuses it, or the setup engine is gone (the kernel
then starts nothing), or the extracted files are the product's, byte for byte. In the
sanitizer build the same run checks every read for memory faults. STUBPACK names the
program."""
import hashlib
import os
import random
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import damagekit  # noqa: E402
import packagefile  # noqa: E402
from damagekit import region_of, regions  # noqa: E402

STUBPACK = os.environ.get("STUBPACK", "stubpack")
# Changes every Nth byte (but every byte of the package's last 96 and of the kernel's
# first 520); 1, every byte, unless a slow build asks for fewer.
EVERY = int(os.environ.get("DAMAGE_EVERY", "1"))
# A kernel look-alike just larger than the 512 bytes that the checksum passes over.
STUB_SIZE = 640
ENGINE = "Setup.exe*/S"


def stubpack(*args):
    return damagekit.run_stubpack(STUBPACK, *args)


class DamagedSetupFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stubpack-damage-")
        self.stub = os.path.join(self.dir, "stub.exe")
        with open(self.stub, "wb") as f:
            f.write(packagefile.fake_stub(STUB_SIZE))
        # Small, so that every byte can be tried: an engine, a compressed piece of text,
        # noise (stored blocks), an empty file, a file in a folder.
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
        self.judge = damagekit.Judge(STUBPACK, self.dir, damagekit.digests(self.product),
                                     ENGINE)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def build(self, name, *options):
        setup = os.path.join(self.dir, name)
        code, _, err = stubpack("build", "--stub", self.stub, "--files", self.product,
                                "--engine", ENGINE, "-o", setup, *options)
        self.assertEqual(code, 0, err)
        with open(setup, "rb") as f:
            return f.read()

    def campaign(self, title, data, offsets=None):
        """{outcome: [offsets]} for a change of every byte at `offsets` (every byte of the
        file by default), with its table on stderr."""
        tail = len(data) - 96
        offsets = [o for o in (range(len(data)) if offsets is None else offsets)
                   if o < 520 or o >= tail or o % EVERY == 0]
        outcomes = self.judge.campaign(data, offsets)
        print(f"\n{title}: {len(data)} bytes, each changed on its own", file=sys.stderr)
        print("\n".join(damagekit.table(data, outcomes)), file=sys.stderr)
        return outcomes

    def test_every_byte_changed_and_every_cut(self):
        # The checksum adds the 32-bit words from offset 512 that start more than 8 bytes
        # before the trailer: the kernel's first 512 bytes, the last 5 to 8 before the
        # trailer and the trailer are outside it. stubpack ends the records with two
        # empty ones there (8 bytes of length 0), so that the sum covers every byte
        # that means something, and every record is a zlib stream with its own check.
        # "no checksum" is what the kernel checks of a file above 50 MiB.
        for title, options in (("checksum", []), ("stored", ["--store"]),
                               ("no checksum", ["--no-checksum"])):
            with self.subTest(title):
                data = self.build(title.replace(" ", "_") + ".exe", *options)
                found = regions(data)
                outcomes = self.campaign(title, data)
                self.assertEqual(outcomes.get("corrupted", []), [])
                self.assertIn("accepted", outcomes)
                if options != ["--no-checksum"]:
                    # With the checksum, a change is refused before a file comes out,
                    # but in the two empty records that end the records: they are read
                    # last, and a change there makes them a damaged record.
                    late = outcomes.get("refused late", [])
                    self.assertTrue(all(region_of(found, o) == "end of the records" for o in late),
                                    late)
                    # A change passes only where the checksum does not look: the kernel's
                    # first 512 bytes and the trailer.
                    passed = outcomes.get("accepted", []) + outcomes.get("nothing to run", [])
                    self.assertLessEqual({region_of(found, o) for o in passed},
                                         {"kernel", "trailer"})
                    self.assertTrue(all(o < 512 for o in passed if o < STUB_SIZE), passed)
                # Cuts: inside the kernel, around the package's start and end, and at
                # random lengths. A cut into the records is refused; a cut of the
                # trailer's last bytes may read them as 0 (its unread fields), but never
                # changes a file.
                start = packagefile.trailer_fields(data)["start"]
                trailer = len(data) - packagefile.TRAILER.size
                rng = random.Random(title)
                for length in [0, 1, 64, start - 1, start, start + 1, trailer - 8, trailer - 1,
                               trailer, len(data) - 1] + [rng.randrange(start, len(data))
                                                          for _ in range(40)]:
                    outcome = self.judge.outcome(data[:length])
                    if length < trailer:
                        self.assertIn(outcome, ("refused", "refused late"), length)
                    else:
                        self.assertNotEqual(outcome, "corrupted", length)

    def test_raw_stored_records_are_named_where_no_check_covers_them(self):
        # As another builder may write them: the engine compressed, then two files stored
        # without compression, the second one last (its end in the checksum's tail).
        stamp = 0x3ADEB76E
        texts = {"notes.txt": b"notes, stored as they are\r\n" * 4, "last.txt": b"the last file"}
        records = [packagefile.record(f"|{ENGINE}|{stamp}|", b"MZ engine", True)]
        records += [packagefile.record(f"|{name}|{stamp}|", body, False)
                    for name, body in texts.items()]
        blocks = [b"[English]", b"|https://|.info|.exe|token|0|"]
        unchecked = packagefile.package(packagefile.fake_stub(STUB_SIZE), blocks, records, 3)
        expected = dict(texts, **{"Setup.exe": b"MZ engine"})
        self.judge.expected = {name: hashlib.sha256(body).hexdigest()
                               for name, body in expected.items()}
        spans = packagefile.record_spans(unchecked)
        raw = [(offset, offset + 4 + abs(length)) for offset, length in spans if length < 0]
        trailer = len(unchecked) - 74
        covered_end = packagefile.checksum_coverage(unchecked)[1]
        # (title, data, the records named, the bytes no check covers)
        cases = (("no checksum", unchecked, ["notes.txt", "last.txt"],
                  [o for begin, end in raw for o in range(begin + 4, end)]),
                 ("checksum", packagefile.with_checksum(unchecked), ["last.txt"],
                  list(range(covered_end, trailer))))
        for title, data, named, uncovered in cases:
            with self.subTest(title):
                setup = os.path.join(self.dir, title.replace(" ", "_") + ".exe")
                with open(setup, "wb") as f:
                    f.write(data)
                code, out, err = stubpack("verify", setup)
                self.assertEqual(code, 0, err)  # still a good file
                self.assertIn("OK: 3 files", out)
                warnings = [line for line in err.splitlines() if "warning" in line]
                self.assertEqual(len(warnings), len(named), err)
                for line, name in zip(warnings, named):
                    self.assertIn(f'"{name}"', line)
                    self.assertIn("stored without compression", line)
                if title == "checksum":
                    self.assertIn(f"no check covers {len(uncovered)} of its", warnings[0])
                # The changes that pass every check with a changed file are all in what
                # the warnings named.
                outcomes = self.campaign(f"raw stored records, {title}", data,
                                         range(packagefile.trailer_fields(data)["start"], trailer))
                corrupted = outcomes.get("corrupted", [])
                self.assertTrue(corrupted)
                self.assertTrue(set(corrupted) <= set(uncovered), corrupted)


if __name__ == "__main__":
    unittest.main(verbosity=2)
