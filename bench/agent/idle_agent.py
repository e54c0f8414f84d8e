#!/usr/bin/env python3
"""The resident agent idling: the "X_" copy of an agent whose settings say
"ProbeSecondsInterval" -1 (no checks of its own) runs for --minutes under Wine; its CPU
time (user + system of the Wine process that runs it, from /proc) and its peak memory
(VmHWM) are measured, beside the peak of the kernel's memory floor
(bench_memory_floor.exe of bench/install, hidden main window).

Goal: below 0.05 s of CPU per hour of idling, and at most 1 MiB above the floor.

    bench/agent/idle_agent.py [--minutes 10] [--win64 build/win64] [--work DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--win64", default=os.path.join(REPO, "build", "win64"))
    parser.add_argument("--work", default=os.path.join(REPO, "build", "bench-agent"))
    return parser.parse_args()


ARGS = parse_args()
WORK = os.path.abspath(ARGS.work)
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import benchkit  # noqa: E402

benchkit.use_e2e_kit(WORK, ARGS.win64)
import e2ekit  # noqa: E402
import installkit  # noqa: E402
from e2ekit import winehost  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def start(program, *args):
    env = winehost.environment(winehost.ensure())
    return subprocess.Popen([winehost.WINE, program, *args], cwd=os.path.dirname(program),
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def floor_peak():
    """Peak of the memory floor program, which ends by itself after two seconds."""
    proc = start(os.path.join(os.path.abspath(ARGS.win64), "bench", "install",
                              "bench_memory_floor.exe"))
    peak = 0
    while proc.poll() is None:
        peak = max(peak, benchkit.peak_memory_kib(proc.pid))
        time.sleep(0.005)
    return peak


def main():
    shutil.rmtree(os.path.join(WORK, "agent"), ignore_errors=True)
    folder = os.path.join(WORK, "agent")
    os.makedirs(folder)
    winehost.ensure()
    agent = installkit.make_setup(folder, "App.exe", {"a.txt": b"a"}, options=[
        "--auto-update-prog", "--agent-exe", "App.exe", "--info-file", "App.info",
        "--update-url", "http://127.0.0.1:9"])
    with open(os.path.join(folder, "App.original"), "w") as f:
        f.write("[OriginalSetup]\r\nVersionOriginal=1\r\nProbeSecondsInterval=-1\r\n")
    copy = os.path.join(folder, "X_App.exe")
    shutil.copy(agent, copy)
    floor_peak()  # warm-up: the page cache and the wineserver
    proc = start(copy)
    try:
        time.sleep(10)  # start-up is not idling
        cpu0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(ARGS.minutes * 60)
        cpu1, t1 = cpu_seconds(proc.pid), time.monotonic()
        peak = benchkit.peak_memory_kib(proc.pid)
    finally:
        # Ends the copy at its next tick; it then deletes its file.
        winehost.run([e2ekit.testkit("agentpartner.exe"), "--class", ".AutoUpdate.X_App",
                      "--log", winehost.winpath(os.path.join(folder, "partner.log")), "30:0"],
                     timeout=120)
        try:
            proc.wait(60)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, 9)
    floor = min(floor_peak() for _ in range(3))
    hours = (t1 - t0) / 3600
    print(f"idle {t1 - t0:.0f} s: CPU {cpu1 - cpu0:.2f} s = {(cpu1 - cpu0) / hours:.3f} s per hour "
          f"(goal below 0.05; clock ticks of {1 / TICKS:.2f} s)")
    print(f"peak memory (VmHWM): agent copy {peak / 1024:.2f} MiB, floor {floor / 1024:.2f} MiB, "
          f"difference {(peak - floor) / 1024:.2f} MiB (goal at most 1)")
    print(f"{os.cpu_count()} cores; load average {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
