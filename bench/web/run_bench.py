#!/usr/bin/env python3
"""Download throughput of the web installer: a real setup file of --mib MiB served by
nginx on 127.0.0.1, fetched by the x86_64 kernel (a web installer made by stubpack's
--web-pair, run with /hide under wine64) and by curl, side by side in one run.

  bench/web/run_bench.py [--native build/native] [--win64 build/win64]
                         [--work DIR] [--mib 256] [--rounds 3]

The kernel reads 10,240 bytes at a time and pumps messages for 2 ms before each read,
as its download loop is written; so its ceiling is 10,240 bytes per 2 ms (5.12 MB/s).
Its download time is taken from the files it writes in the prefix's temporary folder:
from the first sight of the partial file (the request is open, the first piece is
written) to the moment the whole file takes its name. curl writes to a file in the same
folder. Each contender runs once to warm up, then --rounds times, taking turns; the
best round counts. The whole web installer run (download, SHA-256 check, extraction of
the stored file, the engine) is given beside it."""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
READ_SIZE = 10240
PUMP_SECONDS = 0.002
DEADLINE = 900


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", default=os.path.join(REPO, "build", "native"))
    parser.add_argument("--win64", default=os.path.join(REPO, "build", "win64"))
    parser.add_argument("--work", default="/tmp/stub-bench-web")
    parser.add_argument("--mib", type=int, default=256)
    parser.add_argument("--rounds", type=int, default=3)
    return parser.parse_args()


ARGS = parse_args()
WORK = os.path.abspath(ARGS.work)
os.environ.setdefault("STUB_WINE_ROOT", os.path.join(WORK, "wine"))
os.environ["STUB_BUILD_DIR"] = os.path.abspath(ARGS.win64)
os.environ["STUB_TESTKIT_DIR"] = os.path.join(os.path.abspath(ARGS.win64), "tools", "testkit")
sys.path.insert(0, os.path.join(REPO, "tests", "harness"))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import installkit  # noqa: E402
import nginxhost  # noqa: E402
import winehost  # noqa: E402


def make_pair(docroot, url):
    """The real setup file (one random file of --mib MiB, stored, and the quick engine)
    in nginx's folder, and its web installer in WORK."""
    product = os.path.join(WORK, "product")
    shutil.rmtree(product, ignore_errors=True)
    os.makedirs(product)
    with open(os.path.join(product, "payload.bin"), "wb") as f:
        for _ in range(ARGS.mib):
            f.write(os.urandom(1 << 20))
    shutil.copy(os.path.join(ARGS.win64, "bench", "install", "bench_quick_engine.exe"), product)
    real = os.path.join(docroot, "BigSetup.exe")
    web = os.path.join(WORK, "WebBigSetup.exe")
    subprocess.run([os.path.join(ARGS.native, "tools", "stubpack", "stubpack"), "build",
                    "--stub", os.path.join(ARGS.win64, "src", "kernel", "stub.exe"),
                    "--files", product, "--engine", "bench_quick_engine.exe", "--store",
                    "-o", real, "--web-pair", web, "--web-url", url],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(product)
    return real, web


def run_kernel(web, temp):
    """(download seconds, whole run seconds) of one run of the web installer."""
    target = os.path.join(temp, os.path.basename(web)[3:])
    env = winehost.environment(winehost.ensure())
    start = time.perf_counter()
    proc = subprocess.Popen([winehost.WINE, web, "/hide"], cwd=WORK, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    first = done = None
    while proc.poll() is None:
        now = time.perf_counter()
        if first is None and glob.glob(target + ".*"):
            first = now
        if done is None and first is not None and os.path.exists(target):
            done = now
        if now - start > DEADLINE:
            os.killpg(proc.pid, 9)
            raise SystemExit("the web installer did not end in time")
        time.sleep(0.002)
    whole = time.perf_counter() - start
    if proc.returncode != 0 or first is None or done is None:
        raise SystemExit(f"the web installer ended with {proc.returncode} "
                         f"(partial seen: {first is not None}, file seen: {done is not None})")
    return done - first, whole


def run_curl(url, temp):
    target = os.path.join(temp, "curl-download.bin")
    start = time.perf_counter()
    subprocess.run(["curl", "--silent", "--fail", "--noproxy", "*", "-o", target, url],
                   check=True)
    elapsed = time.perf_counter() - start
    os.remove(target)
    return elapsed


def main():
    os.makedirs(WORK, exist_ok=True)
    docroot = os.path.join(WORK, "docroot")
    os.makedirs(docroot, exist_ok=True)
    with nginxhost.Servers(docroot) as servers:
        real, web = make_pair(docroot, servers.url)
        size = os.path.getsize(real)
        url = servers.url + "/" + os.path.basename(real)
        temp = installkit.host_path("C:\\users\\%s\\Temp" % os.environ.get("USER", "root"))
        reads = -(-size // READ_SIZE)
        ceiling = reads * PUMP_SECONDS
        print(f"setup file {size / 1048576:.1f} MiB: {reads} reads of {READ_SIZE} bytes; "
              f"ceiling {ceiling:.2f} s ({size / ceiling / 1e6:.2f} MB/s)")
        kernel, whole, curl = [], [], []
        for round_number in range(ARGS.rounds + 1):
            download, total = run_kernel(web, temp)
            fetched = run_curl(url, temp)
            if round_number == 0:
                continue  # the warm-up
            kernel.append(download)
            whole.append(total)
            curl.append(fetched)
            print(f"round {round_number}: kernel download {download:.2f} s (run {total:.2f} s), "
                  f"curl {fetched:.2f} s")
        best = min(kernel)
        print(f"best: kernel {best:.2f} s = {size / best / 1e6:.2f} MB/s, "
              f"whole run {min(whole):.2f} s; curl {min(curl):.2f} s = "
              f"{size / min(curl) / 1e6:.1f} MB/s")
        print(f"kernel / ceiling: {ceiling / best:.3f} (goal at least 0.9); "
              f"kernel / curl: {min(curl) / best:.3f}")
        leftovers = glob.glob(os.path.join(temp, "BigSetup.exe*"))
        if leftovers:
            raise SystemExit(f"left behind: {leftovers}")


if __name__ == "__main__":
    main()
