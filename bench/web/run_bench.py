#!/usr/bin/env python3
"""Download throughput of the web installer: a real setup file of each of --mib MiB
served by nginx on 127.0.0.1, fetched by the x86_64 kernel (a web installer made by
stubpack's --web-pair, run with /hide under wine64) and by curl, side by side in one
run; and how soon a close of the window stops a download at full speed.

  bench/web/run_bench.py [--native build/native] [--win64 build/win64]
                         [--work DIR] [--mib 256,20] [--rounds 3] [--closes 5]

The web installer reads as fast as the data comes. Its download time is taken from the
files it writes in the prefix's temporary folder: from the first sight of the partial
file (the request is open, the first piece is written) to the moment the whole file
takes its name, polled every 2 ms; curl writes to a file in the same folder. The CPU
time is the user and system time of the process in the same span (from /proc), with
the wineserver's beside it, and curl's own; each per MiB. Each contender runs once to
warm up, then --rounds times, taking turns; the best round counts. The whole web
installer run (download, SHA-256 check, extraction of the stored file, the engine, the
kernel's fixed waits) is given beside it.

The close: the web installer (its window shown) downloads 64 MiB over nginx's
/limited/ line (2 MB/s); once 1 MiB has come the test kit's boxanswer sends WM_CLOSE;
the stop is the partial file's last growth, polled every millisecond, counted from the
start of boxanswer (an upper bound: it includes the start of a Wine program) and from
its end (the close was handled by then)."""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
DEADLINE = 900
CLOSE_MIB = 64


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", default=os.path.join(REPO, "build", "native"))
    parser.add_argument("--win64", default=os.path.join(REPO, "build", "win64"))
    parser.add_argument("--work", default="/tmp/stub-bench-web")
    parser.add_argument("--mib", default="256,20")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--closes", type=int, default=5)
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

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of a running process, its threads included; None once gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / TICKS


def make_pair(docroot, url, mib, name):
    """The real setup file `name` (one random file of `mib` MiB, stored, and an engine
    that only ends) in nginx's folder, and its web installer in WORK."""
    product = os.path.join(WORK, "product")
    shutil.rmtree(product, ignore_errors=True)
    os.makedirs(product)
    with open(os.path.join(product, "payload.bin"), "wb") as f:
        for _ in range(mib):
            f.write(os.urandom(1 << 20))
    shutil.copy(os.path.join(ARGS.win64, "bench", "install", "bench_quick_engine.exe"), product)
    real = os.path.join(docroot, name)
    web = os.path.join(WORK, "Web" + name)
    subprocess.run([os.path.join(ARGS.native, "tools", "stubpack", "stubpack"), "build",
                    "--stub", os.path.join(ARGS.win64, "src", "kernel", "stub.exe"),
                    "--files", product, "--engine", "bench_quick_engine.exe", "--store",
                    "-o", real, "--web-pair", web, "--web-url", url],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(product)
    return real, web


def start_web(web, tail):
    env = winehost.environment(winehost.ensure())
    return subprocess.Popen([winehost.WINE, web, *tail], cwd=WORK, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def run_kernel(web, temp):
    """(download seconds, whole run seconds, kernel CPU s, wineserver CPU s) of one run
    of the web installer."""
    target = os.path.join(temp, os.path.basename(web)[3:])
    server = winehost.read_state()["wineserver"]
    start = time.perf_counter()
    proc = start_web(web, ["/hide"])
    first = done = None
    cpu = [None, None]
    while proc.poll() is None:
        now = time.perf_counter()
        if first is None and glob.glob(target + ".*"):
            first = now
            cpu[0] = (cpu_seconds(proc.pid), cpu_seconds(server))
        if done is None and first is not None and os.path.exists(target):
            done = now
            cpu[1] = (cpu_seconds(proc.pid), cpu_seconds(server))
        if now - start > DEADLINE:
            os.killpg(proc.pid, 9)
            raise SystemExit("the web installer did not end in time")
        time.sleep(0.002)
    whole = time.perf_counter() - start
    if proc.returncode != 0 or first is None or done is None or None in cpu[1]:
        raise SystemExit(f"the web installer ended with {proc.returncode} "
                         f"(partial seen: {first is not None}, file seen: {done is not None})")
    return done - first, whole, cpu[1][0] - cpu[0][0], cpu[1][1] - cpu[0][1]


def run_curl(url, temp):
    """(seconds, CPU seconds) of curl's download."""
    target = os.path.join(temp, "curl-download.bin")
    start = time.perf_counter()
    proc = subprocess.Popen(["curl", "--silent", "--fail", "--noproxy", "*", "-o", target, url])
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"curl failed: {status}")
    os.remove(target)
    return elapsed, usage.ru_utime + usage.ru_stime


def throughput(servers, docroot, temp, mib):
    name = "BigSetup%d.exe" % mib
    real, web = make_pair(docroot, servers.url, mib, name)
    size = os.path.getsize(real)
    url = servers.url + "/" + name
    kernel, curl = [], []
    for round_number in range(ARGS.rounds + 1):
        measured = run_kernel(web, temp)
        fetched = run_curl(url, temp)
        if round_number == 0:
            continue  # the warm-up
        kernel.append(measured)
        curl.append(fetched)
        print(f"  round {round_number}: kernel download {measured[0]:.3f} s (run "
              f"{measured[1]:.2f} s, CPU {measured[2]:.2f} s + wineserver {measured[3]:.2f} s), "
              f"curl {fetched[0]:.3f} s (CPU {fetched[1]:.2f} s)")
    best, fast = min(kernel), min(curl)
    mibs = size / 1048576
    print(f"{mibs:.1f} MiB: kernel {best[0]:.3f} s = {size / best[0] / 1e6:.1f} MB/s, "
          f"whole run {min(k[1] for k in kernel):.2f} s; curl {fast[0]:.3f} s = "
          f"{size / fast[0] / 1e6:.1f} MB/s; kernel / curl throughput {fast[0] / best[0]:.2f} "
          f"(goal at least 0.5)")
    print(f"  CPU per MiB: kernel {best[2] / mibs * 1000:.2f} ms + wineserver "
          f"{best[3] / mibs * 1000:.2f} ms, curl {fast[1] / mibs * 1000:.2f} ms; kernel / curl "
          f"{best[2] / max(fast[1], 1e-9):.2f} (with the wineserver "
          f"{(best[2] + best[3]) / max(fast[1], 1e-9):.2f})")
    os.remove(real)
    os.remove(web)


def close_stops(servers, docroot, temp):
    name = "CloseSetup.exe"
    real, web = make_pair(docroot, servers.url + "/limited", CLOSE_MIB, name)
    env = winehost.environment(winehost.ensure())
    results = []
    for _ in range(ARGS.closes):
        for stale in glob.glob(os.path.join(temp, name + ".*")):
            os.remove(stale)
        proc = start_web(web, [])
        partial = None
        deadline = time.monotonic() + DEADLINE
        while partial is None or os.path.getsize(partial) < (1 << 20):
            found = glob.glob(os.path.join(temp, name + ".*"))
            partial = found[0] if found else None
            if time.monotonic() > deadline or proc.poll() is not None:
                raise SystemExit("no download to close")
            time.sleep(0.001)
        started = time.perf_counter()
        closer = subprocess.Popen([winehost.WINE, installkit.e2ekit.testkit("boxanswer.exe"),
                                   "--close", "--shown", winehost.winpath(web)], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        size, grown, sent = os.path.getsize(partial), started, None
        # Watched for two seconds after the close was sent: at 2 MB/s a download that
        # went on would have grown by 4 MB.
        while sent is None or time.perf_counter() - sent < 2:
            now = time.perf_counter()
            if sent is None and closer.poll() is not None:
                sent = now
            if os.path.getsize(partial) != size:
                size, grown = os.path.getsize(partial), now
            time.sleep(0.001)
        results.append((grown - started, grown - sent))
        # The box of the stopped download, then the end.
        installkit.answer_box(process=os.path.basename(web))
        proc.wait(timeout=installkit.DEADLINE)
        os.remove(partial)
    worst = max(r[0] for r in results)
    print(f"close at full speed ({CLOSE_MIB} MiB at 2 MB/s), {len(results)} closes: the last "
          f"write came at most {worst * 1000:.0f} ms after boxanswer started "
          f"({', '.join('%.0f' % (r[0] * 1000) for r in results)} ms), "
          f"{max(r[1] for r in results) * 1000:.0f} ms after it had sent the close "
          f"(goal: within 500 ms)")
    os.remove(real)
    os.remove(web)


def main():
    os.makedirs(WORK, exist_ok=True)
    docroot = os.path.join(WORK, "docroot")
    os.makedirs(docroot, exist_ok=True)
    with nginxhost.Servers(docroot) as servers:
        temp = installkit.host_path("C:\\users\\%s\\Temp" % os.environ.get("USER", "root"))
        for mib in (int(m) for m in ARGS.mib.split(",")):
            throughput(servers, docroot, temp, mib)
        if ARGS.closes:
            close_stops(servers, docroot, temp)
        leftovers = glob.glob(os.path.join(temp, "*Setup*.exe*"))
        if leftovers:
            raise SystemExit(f"left behind: {leftovers}")


if __name__ == "__main__":
    main()
