#!/usr/bin/env python3
"""What guards a setup file above the checksum limit (50 MiB, where the kernel reads no
checksum): single-byte changes sampled over its regions, each judged by `stubpack verify`
and `extract` as the damage campaign of the tests judges a small one.

  bench/package/damage_above_limit.py [--native build/native] [--work DIR] [--samples 12]

stubpack checks the checksum at any size, the kernel only up to the limit: the copy that is
damaged says 1234 in its checksum field, which is what the kernel makes of a bigger
file. The package: a compressed text file of 32 MiB and a stored random one of 56 MiB (so the
package is above the limit), a few small files, and the engine. Regions: the header
blocks, the compressed record (its length field, its middle, its end), the stored record
(the same), and the bytes before the trailer. Each change is "refused", "accepted" with
the product's bytes, or "corrupted": accepted although a file came out changed."""
import argparse
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "stubpack"))
import packagefile  # noqa: E402


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", default=os.path.join(REPO, "build", "native"))
    parser.add_argument("--work", default="/tmp/stub-bench-damage")
    parser.add_argument("--samples", type=int, default=12)
    return parser.parse_args()


ARGS = parse_args()
STUBPACK = os.path.join(ARGS.native, "tools", "stubpack", "stubpack")


def digests(folder):
    import hashlib
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return found


def outcome(setup, expected):
    out = os.path.join(ARGS.work, "out")
    shutil.rmtree(out, ignore_errors=True)
    verified = subprocess.run([STUBPACK, "verify", setup], capture_output=True).returncode
    extracted = subprocess.run([STUBPACK, "extract", setup, "-o", out],
                               capture_output=True).returncode
    if verified not in (0, 1) or extracted not in (0, 1):
        return "CRASH"
    if verified or extracted:
        return "refused"
    got = digests(out)
    return "corrupted" if any(expected.get(k) != v for k, v in got.items()) else "accepted"


def main():
    shutil.rmtree(ARGS.work, ignore_errors=True)
    product = os.path.join(ARGS.work, "product")
    os.makedirs(os.path.join(product, "small"))
    rng = random.Random(3)
    words = b"setup file folder text of the and to install ".split()
    with open(os.path.join(product, "text.txt"), "wb") as f:
        for _ in range(32 * 1024):
            f.write(b" ".join(rng.choice(words) for _ in range(150))[:1023] + b"\n")
    with open(os.path.join(product, "random.bin"), "wb") as f:
        f.write(os.urandom(56 << 20))
    for i in range(4):
        with open(os.path.join(product, "small", f"f{i}.txt"), "wb") as f:
            f.write(b"small file %d\n" % i * 50)
    with open(os.path.join(product, "Setup.exe"), "wb") as f:
        f.write(b"MZ engine")
    stub = os.path.join(ARGS.work, "stub.exe")
    with open(stub, "wb") as f:
        f.write(packagefile.fake_stub())
    setup = os.path.join(ARGS.work, "big.exe")
    # One record per file (no pieces), so that each region is one record.
    subprocess.run([STUBPACK, "build", "--stub", stub, "--files", product, "--engine",
                    "Setup.exe", "--piece-size", "64M", "-o", setup], check=True,
                   stdout=subprocess.DEVNULL)
    with open(setup, "rb") as f:
        data = bytearray(f.read())
    expected = digests(product)
    t = packagefile.trailer_fields(bytes(data))
    print(f"setup file {len(data) / 1048576:.1f} MiB (checksum limit 50 MiB)")
    # stubpack checks the checksum at any size; the kernel reads none above the limit
    # and accepts as if it were 1234. Judge as the kernel does.
    data[t["end"] - 74 + 16:t["end"] - 74 + 20] = (1234).to_bytes(4, "little")
    data = bytes(data)
    spans = packagefile.record_spans(data)
    trailer = t["end"] - 74
    compressed = max((s for s in spans if s[1] > 0), key=lambda s: s[1])
    stored = min((s for s in spans if s[1] < 0), key=lambda s: s[1])
    regions = {"header blocks": (t["start"], spans[0][0])}
    for name, (offset, length) in (("compressed record", compressed), ("stored record", stored)):
        regions[name + ", length field"] = (offset, offset + 4)
        regions[name + ", name and first bytes"] = (offset + 4, offset + 4 + 64)
        regions[name + ", body"] = (offset + 4, offset + 4 + abs(length))
    regions["last 12 bytes before the trailer"] = (trailer - 12, trailer)
    damaged = os.path.join(ARGS.work, "damaged.exe")
    for name, (begin, end) in regions.items():
        counts = {}
        for offset in sorted(rng.sample(range(begin, end), min(ARGS.samples, end - begin))):
            changed = bytearray(data)
            changed[offset] ^= 0xFF
            with open(damaged, "wb") as f:
                f.write(changed)
            result = outcome(damaged, expected)
            counts[result] = counts.get(result, 0) + 1
        print(f"{name}: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())))


if __name__ == "__main__":
    main()
