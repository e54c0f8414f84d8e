#!/usr/bin/env python3
"""Installer benchmarks: setup files made by `stubpack build` against NSIS installers of
the same files, both run under wine64, side by side in one run.

  bench/install/run_bench.py [--native build/native] [--win64 build/win64]
                             [--win32 build/win32] [--work DIR] [--big-gib 1]
                             [--skip-corpus] [--skip-big]

  corpus:  the corpus of the package benchmarks (~256 MiB, text, random bytes and 8192
           small files) as a setup file around the x86_64 kernel and an engine that only
           deletes the hand-over atom and ends, against a silent NSIS installer
           (amd64-unicode, zlib, not solid) that extracts it into $PLUGINSDIR, which it
           removes when it ends. Whole run time of each (the kernel with its progress
           window, and with /hide), and the kernel's own "UnCompressTime" trace line.
  big:     one file of --big-gib GiB extracted the same ways: the peak memory (VmHWM) of
           the Wine process that runs the installer; beside them bench_memory_floor, which
           only preloads the kernel's libraries and makes its main window (shown, hidden).
  sizes:   the i686 and x86_64 kernels against NSIS's zlib stubs.

Every installer runs once to warm up, then three more times, the contenders taking
turns; the best run counts. The Wine prefix and X server are the harness's own
(tests/harness/winehost.py) under --work, apart from those of the test runs."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import benchkit  # noqa: E402

NSIS_STUBS = "/usr/share/nsis/Stubs"
ENGINE = "bench_quick_engine.exe"
# Does at start what the kernel must, and nothing more: the floor of the kernel's peak.
FLOOR = "bench_memory_floor.exe"
ROUNDS = 3
BIG_ROUNDS = 3
DEADLINE = 600


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", default=os.path.join(REPO, "build", "native"),
                        help="the native build (stubpack)")
    parser.add_argument("--win64", default=os.path.join(REPO, "build", "win64"),
                        help="the x86_64 build (kernel, engine, test kit)")
    parser.add_argument("--win32", default=os.path.join(REPO, "build", "win32"),
                        help="the i686 build (kernel, for its size)")
    parser.add_argument("--work", default="/tmp/stub-bench")
    parser.add_argument("--big-gib", type=float, default=1)
    parser.add_argument("--skip-corpus", action="store_true")
    parser.add_argument("--skip-big", action="store_true")
    return parser.parse_args()


ARGS = parse_args()
WORK = os.path.abspath(ARGS.work)
# The harness's Wine, in a root of its own; the debug viewer of the end-to-end kit.
benchkit.use_e2e_kit(WORK, ARGS.win64)
from installkit import DebugViewer  # noqa: E402
from e2ekit import winehost  # noqa: E402


def run_installer(setup, args=()):
    """Runs a setup file under wine64 as a double-click would (its own folder current).
    Returns (wall seconds, peak memory MiB): the process's VmHWM (Wine runs the program
    in the process it starts), read every 5 ms until it ends. Not the maximum RSS that
    wait4 reports: that one counts the copy of this Python process that the child was
    before it started Wine."""
    env = winehost.environment(winehost.ensure())
    start = time.perf_counter()
    proc = subprocess.Popen([winehost.WINE, setup, *args], cwd=os.path.dirname(setup), env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    peak = 0
    while True:
        pid, status, _ = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        peak = max(peak, benchkit.peak_memory_kib(proc.pid))
        if time.perf_counter() - start > DEADLINE:
            os.killpg(proc.pid, 9)
            raise SystemExit(f"{setup} did not end in {DEADLINE} s")
        time.sleep(0.005)
    elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"{setup} ended with {proc.returncode}")
    return elapsed, peak / 1024


class Viewer:
    """The debug viewer, and the "UnCompressTime" lines the kernel sent it so far."""

    def __init__(self):
        log = os.path.join(WORK, "trace.log")
        if os.path.exists(log):
            os.remove(log)
        self.viewer = DebugViewer(log)

    def times(self):
        return [int(ms) for ms in re.findall(r"UnCompressTime: (\d+) MS", self.viewer.text())]

    def files_count(self):
        counts = re.findall(r"FileInfo\.FilesCount=(\d+)", self.viewer.text())
        return int(counts[-1]) if counts else None

    def close(self):
        self.viewer.close()


def stubpack(native, *args):
    subprocess.run([os.path.join(native, "tools", "stubpack", "stubpack"), "build", *args],
                   check=True, stdout=subprocess.DEVNULL)


def product_folder(files, name, engine):
    """A product folder: `files` as hard links (no copy of the bytes) and the engine."""
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run(["cp", "-al", files, folder], check=True)
    shutil.copy(engine, folder)
    return folder


def nsis_installer(files, output, window=False):
    """An NSIS installer (amd64-unicode, zlib, not solid) that extracts `files` into
    $PLUGINSDIR, a fresh folder in %TEMP% that it removes when it ends. Silent, or with
    its progress window: the installing page only, which closes itself at the end."""
    script = output + ".nsi"
    mode = ("Page instfiles\nAutoCloseWindow true\nShowInstDetails nevershow\n" if window
            else "SilentInstall silent\n")
    with open(script, "w") as f:
        f.write(f'Target amd64-unicode\nSetCompressor zlib\nOutFile "{output}"\n'
                f'RequestExecutionLevel user\n{mode}'
                f'Section\nInitPluginsDir\nSetOutPath $PLUGINSDIR\nFile /r "{files}/*"\n'
                'SetOutPath $TEMP\nSectionEnd\n')
    subprocess.run(["makensis", "-V1", script], check=True, stdout=subprocess.DEVNULL)


def temp_folders():
    """The folders in the prefix's %TEMP% (none should outlive a run)."""
    prefix = winehost.environment(winehost.ensure())["WINEPREFIX"]
    users = os.path.join(prefix, "drive_c", "users")
    found = []
    for user in os.listdir(users) if os.path.isdir(users) else ():
        temp = os.path.join(users, user, "AppData", "Local", "Temp")
        if os.path.isdir(temp):
            found += [os.path.join(temp, e) for e in os.listdir(temp)
                      if os.path.isdir(os.path.join(temp, e))]
    return found


def check_stub_extracts(native, win64, files, viewer):
    """One run with the test kit's engine probe, which lists what it finds beside it:
    every file of the corpus must be there with its size."""
    probe = os.path.join(win64, "tools", "testkit", "engineprobe.exe")
    folder = product_folder(files, "check-product", probe)
    setup = os.path.join(WORK, "check-setup.exe")
    stubpack(native, "--stub", os.path.join(win64, "src", "kernel", "stub.exe"), "--files",
             folder, "--engine", "engineprobe.exe*/DeleteAtom", "--level", "1", "-o", setup)
    report = os.path.join(WORK, "probe.txt")
    if os.path.exists(report):
        os.remove(report)
    os.environ["STUB_PROBE_REPORT"] = winehost.winpath(report)
    try:
        run_installer(setup, ["/hide"])
    finally:
        del os.environ["STUB_PROBE_REPORT"]
    with open(report, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    found = {}
    for line in lines:
        if line.startswith("FILE="):
            name, size, _ = line[5:].rsplit("|", 2)
            found[name.replace("\\", "/")] = int(size)
    expected = benchkit.tree_files(files)
    expected["engineprobe.exe"] = os.path.getsize(probe)
    if found != expected:
        missing = sorted(set(expected) - set(found))[:5]
        raise SystemExit(f"the kernel did not extract the corpus as it is; missing {missing}")
    print(f"check: the kernel extracted all {len(expected)} files with their sizes "
          f"(FilesCount={viewer.files_count()})")
    shutil.rmtree(folder)
    os.remove(setup)


def corpus_runs(native, win64, files, viewer):
    stub = os.path.join(win64, "src", "kernel", "stub.exe")
    engine = os.path.join(win64, "bench", "install", ENGINE)
    folder = product_folder(files, "install-product", engine)
    setup = os.path.join(WORK, "install-stub.exe")
    nsis = os.path.join(WORK, "install-nsis.exe")
    started = time.perf_counter()
    stubpack(native, "--stub", stub, "--files", folder, "--engine", ENGINE, "-o", setup)
    nsis_installer(files, nsis)
    print(f"corpus: {sum(benchkit.tree_files(files).values()) / 1048576:.0f} MiB; setup files "
          f"{os.path.getsize(setup) / 1048576:.1f} MiB (stubpack) and "
          f"{os.path.getsize(nsis) / 1048576:.1f} MiB (makensis), made in "
          f"{time.perf_counter() - started:.0f} s")

    contenders = {"stub": [setup], "stub /hide": [setup, "/hide"], "NSIS": [nsis]}
    uncompress = {}

    def one(name, command):
        before = len(viewer.times())
        result = run_installer(*([command[0], command[1:]]))
        if name.startswith("stub"):
            times = viewer.times()
            if len(times) != before + 1:
                raise SystemExit("no UnCompressTime line from the kernel")
            uncompress.setdefault(name, []).append(times[-1] / 1000)
        return result

    best = benchkit.in_turns(contenders, ROUNDS, one)
    left = temp_folders()
    if left:
        raise SystemExit(f"folders left in %TEMP%: {left}")
    nsis_time = best["NSIS"][0]
    print(f"\nwhole runs (best of {ROUNDS} after a warm-up)   s      / NSIS   UnCompressTime s"
          f"   / NSIS's run")
    for name in contenders:
        line = f"  {name:40} {best[name][0]:6.2f}   {best[name][0] / nsis_time:5.2f}"
        if name in uncompress:
            fastest = min(uncompress[name][1:])
            line += f"   {fastest:6.2f} ({', '.join(f'{t:.2f}' for t in uncompress[name])})" \
                    f"   {fastest / nsis_time:5.2f}"
        print(line)
    print("  goal: UnCompressTime at most 0.55 of NSIS's whole run")
    shutil.rmtree(folder)


def big_runs(native, win64, viewer):
    stub = os.path.join(win64, "src", "kernel", "stub.exe")
    engine = os.path.join(win64, "bench", "install", ENGINE)
    files = os.path.join(WORK, "big-files")
    shutil.rmtree(files, ignore_errors=True)
    os.makedirs(files)
    benchkit.make_big_file(os.path.join(files, "huge.log"), ARGS.big_gib)
    folder = product_folder(files, "big-product", engine)
    setup = os.path.join(WORK, "big-stub.exe")
    nsis = os.path.join(WORK, "big-nsis.exe")
    nsis_window = os.path.join(WORK, "big-nsis-window.exe")
    # Level 1: memory does not depend on the level, and it packs ten times faster.
    stubpack(native, "--stub", stub, "--files", folder, "--engine", ENGINE, "--level", "1",
             "-o", setup)
    nsis_installer(files, nsis)
    nsis_installer(files, nsis_window, window=True)
    size = os.path.getsize(os.path.join(files, "huge.log"))
    print(f"\none file of {size / 2**30:.2f} GiB: setup files {os.path.getsize(setup) / 2**20:.0f} MiB "
          f"(stubpack --level 1, 16 MiB records) and {os.path.getsize(nsis) / 2**20:.0f} MiB (makensis)")
    floor = os.path.join(win64, "bench", "install", FLOOR)
    contenders = {"stub": [setup], "stub /hide": [setup, "/hide"], "NSIS": [nsis],
                  "NSIS with its progress window": [nsis_window],
                  "floor: preloads, main window shown": [floor, "/show"],
                  "floor: preloads, main window hidden": [floor]}
    results = {name: [] for name in contenders}
    for _ in range(BIG_ROUNDS):
        for name, command in contenders.items():
            results[name].append(run_installer(command[0], command[1:]))
    print(f"  peak memory (VmHWM) of the process, {BIG_ROUNDS} runs    MiB (lowest)   / NSIS   run s")
    nsis_peak = max(m for _, m in results["NSIS"])
    for name, runs in results.items():
        peak = max(m for _, m in runs)
        print(f"  {name:44} {peak:6.2f} ({min(m for _, m in runs):6.2f})   "
              f"{peak / nsis_peak:5.3f}   {min(t for t, _ in runs):6.1f}")
    print(f"  the kernel's UnCompressTime: {', '.join(f'{t / 1000:.1f} s' for t in viewer.times()[-2 * BIG_ROUNDS:])}")
    peak = {name: max(m for _, m in runs) for name, runs in results.items()}
    print(f"  each with its window: the kernel / NSIS {peak['stub'] / peak['NSIS with its progress window']:.3f}; "
          f"neither: the kernel /hide / NSIS silent {peak['stub /hide'] / nsis_peak:.3f}")
    print("  goal: the kernel's peak no more than NSIS's")
    for path in (files, folder):
        shutil.rmtree(path)
    for path in (setup, nsis, nsis_window):
        os.remove(path)


def sizes(win64, win32):
    commit = subprocess.run(["git", "-C", REPO, "log", "-1", "--format=%h %cs %s"],
                            capture_output=True, text=True).stdout.strip()
    print(f"\nkernel sizes (source: {commit})          bytes    NSIS zlib stub   bytes   ratio")
    for label, build, theirs in (("i686", win32, "zlib-x86-ansi"),
                                 ("i686", win32, "zlib-x86-unicode"),
                                 ("x86_64", win64, "zlib-amd64-unicode")):
        ours = os.path.join(build, "src", "kernel", "stub.exe")
        nsis = os.path.join(NSIS_STUBS, theirs)
        if not os.path.exists(ours):
            print(f"  {label}: no kernel at {ours}")
            continue
        print(f"  {label:6} stub.exe                        {os.path.getsize(ours):7,}    "
              f"{theirs:18} {os.path.getsize(nsis):7,}   {os.path.getsize(ours) / os.path.getsize(nsis):.3f}")
    print("  goal: smaller")


def main():
    os.makedirs(WORK, exist_ok=True)
    native, win64 = os.path.abspath(ARGS.native), os.path.abspath(ARGS.win64)
    print(f"{os.cpu_count()} cores; load average {benchkit.load_average()}; "
          f"{subprocess.run(['makensis', '-VERSION'], capture_output=True, text=True).stdout.strip()}; "
          f"{subprocess.run([winehost.WINE, '--version'], capture_output=True, text=True).stdout.strip()}")
    winehost.ensure(owner=os.getpid())
    viewer = Viewer()
    try:
        if not ARGS.skip_corpus:
            files = benchkit.corpus(WORK)
            check_stub_extracts(native, win64, files, viewer)
            corpus_runs(native, win64, files, viewer)
        if not ARGS.skip_big:
            big_runs(native, win64, viewer)
    finally:
        viewer.close()
    sizes(win64, os.path.abspath(ARGS.win32))
    print(f"load average at the end: {benchkit.load_average()}")


if __name__ == "__main__":
    main()
