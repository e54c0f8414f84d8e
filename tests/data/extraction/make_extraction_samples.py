#!/usr/bin/env python3
"""Makes the setup files that the extraction tests unpack, with stubpack:

- nested-setup.exe: the engine "Engine.exe*/S", a file in a folder, a file split into
  three records of one name, an empty file; dated 2009-06-30 22:59:28.
- unchecked-setup.exe: the same without a checksum (1234), so that damage inside a
  record reaches the record reader instead of the checksum test.
- refused-setup.exe: raw stored records named "..\\evil.txt" and "C:\\evil2.txt" (stubpack
  makes no such names: the records are laid out again) before a good file and the
  engine; no checksum.
- volume-setup.exe: nested-setup.exe marked as the first of several volumes.
- span-setup.exe.001 and span-setup.exe.002: the files of nested-setup.exe as a set of
  two volumes, big.bin going on from the first into the second.

    tests/data/extraction/make_extraction_samples.py path/to/stubpack
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "stubpack"))
import packagefile  # noqa: E402

WHEN = 1246402768  # 2009-06-30 22:59:28 UTC: the tests run with the prefix's time zone


def write_files(folder, files):
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (WHEN, WHEN))


def pattern(size):
    return bytes((i * 7 + i // 251) & 0xFF for i in range(size))


def build(stubpack, stub, folder, output, *options):
    subprocess.run([stubpack, "build", "--stub", stub, "--files", folder, "-o",
                    os.path.join(HERE, output)] + list(options), check=True)


def main(stubpack):
    with tempfile.TemporaryDirectory() as work:
        stub = os.path.join(work, "stub.exe")
        with open(stub, "wb") as f:
            f.write(packagefile.fake_stub())
        nested = os.path.join(work, "nested")
        write_files(nested, {
            "Engine.exe": b"MZ engine",
            "Docs/Readme.txt": b"read me\r\n" * 1000,
            "big.bin": pattern(250000),  # three records of 100000, 100000 and 50000 bytes
            "empty.dat": b"",
        })
        common = ["--engine", "Engine.exe*/S", "--piece-size", "100000", "--level", "6",
                  "--token", "extraction-sample-token"]
        build(stubpack, stub, nested, "nested-setup.exe", *common, "--creates-agent",
              "--agent-exe", "NestedAgent.exe")
        build(stubpack, stub, nested, "unchecked-setup.exe", *common, "--no-checksum")
        build(stubpack, stub, nested, "volume-setup.exe", *common, "--multi-volume")
        build(stubpack, stub, nested, "span-setup.exe", *common, "--volumes", "2",
              "--first-volume-001")

        refused = os.path.join(work, "refused")
        write_files(refused, {
            "Engine.exe": b"MZ engine",
            "q9/evil.txt": b"outside",
            "Q9/evil2.txt": b"outside",
            "good.txt": b"inside",
        })
        build(stubpack, stub, refused, "refused-setup.exe", "--engine", "Engine.exe",
              "--no-checksum")
        path = os.path.join(HERE, "refused-setup.exe")
        with open(path, "rb") as f:
            data = f.read()
        for old, new in (("q9\\evil.txt", "..\\evil.txt"), ("Q9\\evil2.txt", "C:\\evil2.txt")):
            data = packagefile.renamed_record(data, old, new)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
