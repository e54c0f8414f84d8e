#!/usr/bin/env python3
"""What stored deflate blocks cost against raw stored records, for incompressible data.

  bench/package/stored_blocks.py --peer-stubpack OLD/stubpack [--native build/native]
                                 [--win64 build/win64] [--work DIR] [--mib 100]
                                 [--rounds 3] [--skip-wine]

OLD/stubpack is a build that stores what does not shrink as raw records (before the
records were zlib streams throughout). Both build the same product, MIB MiB of random
bytes (a fixed seed) and bench_quick_engine.exe, with the x86_64 kernel, taking turns:
wall time, CPU time and the setup file's size. Then each setup file runs under wine64
with /hide, taking turns, and the kernel's "UnCompressTime" trace line counts. Every
command runs once to warm up; then the best of the rounds counts."""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import benchkit  # noqa: E402

ENGINE = "bench_quick_engine.exe"


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--peer-stubpack", required=True)
    parser.add_argument("--native", default=os.path.join(REPO, "build", "native"))
    parser.add_argument("--win64", default=os.path.join(REPO, "build", "win64"))
    parser.add_argument("--work", default="/tmp/stub-bench-stored")
    parser.add_argument("--mib", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--skip-wine", action="store_true")
    return parser.parse_args()


def main():
    args = parse_args()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    product = os.path.join(work, "product")
    os.makedirs(product)
    with open(os.path.join(product, "random.bin"), "wb") as f:
        f.write(random.Random(100).randbytes(args.mib << 20))
    shutil.copy(os.path.join(args.win64, "bench", "install", ENGINE), product)
    stub = os.path.join(args.win64, "src", "kernel", "stub.exe")
    builders = {"stored blocks (this build)": os.path.join(args.native, "tools", "stubpack",
                                                           "stubpack"),
                "raw stored (peer)": os.path.abspath(args.peer_stubpack)}
    setups = {name: os.path.join(work, f"setup{i}.exe") for i, name in enumerate(builders)}
    print(f"{os.cpu_count()} cores; load average {benchkit.load_average()}; "
          f"{args.mib} MiB of random bytes and the engine")

    def build(name, program):
        return benchkit.run([program, "build", "--stub", stub, "--files", product, "--engine",
                             ENGINE, "--token", "bench", "-o", setups[name]])

    best = benchkit.in_turns(builders, args.rounds, build)
    print(f"\nbuild (best of {args.rounds} after a warm-up)   wall s   CPU s   bytes")
    for name in builders:
        print(f"  {name:28} {best[name][0]:7.2f} {best[name][2]:7.2f}   "
              f"{os.path.getsize(setups[name]):,}")
    sizes = [os.path.getsize(setups[name]) for name in builders]
    print(f"  difference: {sizes[0] - sizes[1]:,} bytes "
          f"({(sizes[0] - sizes[1]) / (args.mib << 20) * 65536:.2f} per 64 KiB)")
    if args.skip_wine:
        return

    benchkit.use_e2e_kit(work, args.win64)
    from e2ekit import winehost
    from installkit import DebugViewer
    benchkit.own_wine(winehost)
    try:
        viewer = DebugViewer(os.path.join(work, "trace.log"))
        try:
            def install(name, setup):
                before = len(re.findall(r"UnCompressTime: \d+", viewer.text()))
                start = time.perf_counter()
                code = subprocess.run([winehost.WINE, setup, "/hide"], cwd=work,
                                      env=winehost.environment(winehost.ensure()),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, timeout=600).returncode
                elapsed = time.perf_counter() - start
                if code != 0:
                    raise SystemExit(f"{name}: {setup} ended with {code}")
                deadline = time.monotonic() + 30
                while True:
                    times = [int(t) for t in re.findall(r"UnCompressTime: (\d+) MS", viewer.text())]
                    if len(times) > before:
                        return times[-1] / 1000, elapsed
                    if time.monotonic() > deadline:
                        raise SystemExit(f"no UnCompressTime line from {name}")
                    time.sleep(0.05)

            ran = benchkit.in_turns(setups, args.rounds, install)
        finally:
            viewer.close()
    finally:
        benchkit.release_wine(winehost)
    print(f"\nunder wine64 /hide (best of {args.rounds})   UnCompressTime s   whole run s")
    for name in setups:
        print(f"  {name:28} {ran[name][0]:9.2f} {ran[name][1]:12.2f}")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
