#!/usr/bin/env python3
"""What guards a setup file above the checksum limit (50 MiB, where the kernel sums no
checksum): single-byte changes over every region of the file, each judged as the damage
tests judge a small one (tests/stubpack/damagekit.py: stubpack's `verify` and `extract`,
which make the kernel's checks with its code, and the setup engine it needs).

  bench/package/damage_above_limit.py [--native build/native] [--work DIR] [--samples 8]
                                      [--stub stub.exe] [--workers 4]

The damaged copies say 1234 in their checksum field, which is what the kernel makes of
a file above the limit (stubpack stores the sum for them, and `verify` checks it). The
package: a text file of 8 MiB (compressed), 52 MiB of random bytes (four records in
stored blocks), a few small files and the engine. Changed: the kernel and the header
blocks (samples and the blocks' length fields), every record's length field, first 12
and last 8 bytes, stored blocks' frames and samples of every record's body, the end of
the records and the trailer, every byte of these two. Prints a table of the outcomes per
region and the count of changes accepted with a changed product, which must be 0."""
import argparse
import os
import random
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "stubpack"))
import damagekit  # noqa: E402
import packagefile  # noqa: E402

ENGINE = "Setup.exe*/S"  # the engine's record name: the file Setup.exe, run with /S
STORED_FRAME = 65535 + 5  # a stored block: its 5-byte frame and 65535 bytes


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", default=os.path.join(REPO, "build", "native"))
    parser.add_argument("--work", default="/tmp/stub-bench-damage")
    parser.add_argument("--samples", type=int, default=8)
    parser.add_argument("--stub", help="the kernel (default: a look-alike of 2 KiB)")
    parser.add_argument("--workers", type=int, default=4)
    return parser.parse_args()


def make_product(folder, rng):
    os.makedirs(os.path.join(folder, "small"))
    words = b"setup file folder text of the and to install ".split()
    with open(os.path.join(folder, "text.txt"), "wb") as f:
        for _ in range(8 * 1024):
            f.write(b" ".join(rng.choice(words) for _ in range(150))[:1023] + b"\n")
    with open(os.path.join(folder, "random.bin"), "wb") as f:
        f.write(rng.randbytes(52 << 20))
    for i in range(4):
        with open(os.path.join(folder, "small", f"f{i}.txt"), "wb") as f:
            f.write(b"small file %d\n" % i * 50)
    with open(os.path.join(folder, "Setup.exe"), "wb") as f:
        f.write(b"MZ engine")


def offsets_to_change(data, samples, rng):
    """The offsets changed, by region as damagekit names them."""
    t = packagefile.trailer_fields(data)
    chosen = set(rng.sample(range(0, t["start"]), samples))
    offset = t["start"]
    for _ in range(t["blocks"]):
        length = struct.unpack_from("<I", data, offset)[0]
        chosen.update(range(offset, offset + 4))
        chosen.update(rng.sample(range(offset + 4, offset + 4 + length), min(samples, length)))
        offset += 4 + length
    for offset, length in packagefile.record_spans(data):
        end = offset + 4 + length
        chosen.update(range(offset, offset + 16))  # length, zlib header, first block
        chosen.update(range(end - 8, end))  # the stream's end and its Adler-32
        chosen.update(rng.sample(range(offset + 4, end), min(samples, length)))
        if packagefile.stored_blocks(data[offset + 4:]):
            frames = range(offset + 4 + 2 + STORED_FRAME, end - 4 - 5, STORED_FRAME)
            for frame in rng.sample(frames, min(2, len(frames))):
                chosen.update(range(frame, frame + 5))
    chosen.update(range(packagefile.record_spans(data)[-1][0] +
                        4 + packagefile.record_spans(data)[-1][1], t["end"]))
    return sorted(chosen)


def main():
    args = parse_args()
    stubpack = os.path.join(args.native, "tools", "stubpack", "stubpack")
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    rng = random.Random(3)
    product = os.path.join(args.work, "product")
    make_product(product, rng)
    stub = args.stub
    if not stub:
        stub = os.path.join(args.work, "stub.exe")
        with open(stub, "wb") as f:
            f.write(packagefile.fake_stub())
    setup = os.path.join(args.work, "big.exe")
    code, _, err = damagekit.run_stubpack(stubpack, "build", "--stub", stub, "--files", product,
                                          "--engine", ENGINE, "-o", setup)
    if code:
        sys.exit(err)
    with open(setup, "rb") as f:
        data = bytearray(f.read())
    t = packagefile.trailer_fields(bytes(data))
    struct.pack_into("<I", data, t["end"] - 74 + 16, 1234)
    data = bytes(data)
    spans = packagefile.record_spans(data)
    kinds = damagekit.regions(data)
    print(f"setup file of {len(data):,} bytes ({len(data) / 1048576:.1f} MiB; checksum limit "
          f"50 MiB), {len(spans)} records: "
          f"{sum(1 for *_, k in kinds if k == 'compressed record')} compressed, "
          f"{sum(1 for *_, k in kinds if k == 'record in stored blocks')} in stored blocks")
    offsets = offsets_to_change(data, args.samples, rng)
    judge = damagekit.Judge(stubpack, os.path.join(args.work, "tries"),
                            damagekit.digests(product), ENGINE)
    outcomes = judge.campaign(data, offsets, args.workers)
    print(f"{len(offsets)} single-byte changes (all bits of the byte flipped):")
    print("\n".join(damagekit.table(data, outcomes)))
    corrupted = outcomes.get("corrupted", [])
    print(f"accepted with a changed product: {len(corrupted)}" +
          (f" at {corrupted}" if corrupted else ""))
    shutil.rmtree(args.work, ignore_errors=True)
    sys.exit(1 if corrupted else 0)


if __name__ == "__main__":
    main()
