#!/usr/bin/env python3
"""Installer benchmarks: setup files made by `stubpack build` against NSIS installers of
the same files, both run under wine64, side by side in one run.

  bench/install/run_bench.py [--native build/native] [--win64 build/win64]
                             [--win32 build/win32] [--work DIR] [--big-gib 1]
                             [--skip-corpus] [--skip-one-file] [--skip-big] [--skip-nsis]
                             [--rounds 3] [--peer-stub OLD/stub.exe [--peer-name NAME]]

  corpus:  the corpus of the package benchmarks (~256 MiB, text, random bytes and 8192
           small files) as a setup file around the x86_64 kernel and an engine that only
           deletes the hand-over atom and ends, against a silent NSIS installer
           (amd64-unicode, zlib, not solid) that extracts it into $PLUGINSDIR, which it
           removes when it ends. Whole run time of each (the kernel with its progress
           window, and with /hide), and the kernel's own "UnCompressTime" trace line.
  one file: a package of one small file with the same engine, run with /hide and with
           /quiet in turns: the whole run is then mostly the kernel's fixed waits, all of
           them with /hide, only those the hand-over needs with /quiet (goal: /quiet
           within 1.5 s).
  big:     one file of --big-gib GiB extracted the same ways: the peak memory (VmHWM) of
           the Wine process that runs the installer; beside them bench_memory_floor, which
           only preloads the kernel's libraries and makes its main window (shown, hidden).
  sizes:   the i686 and x86_64 kernels against NSIS's zlib stubs.

--peer-stub names a second x86_64 kernel (an older build, say): both parts then make a
second setup file of the same files around it (the same stubpack and engine) and run it
in turns with the others, window and /hide, and the corpus part gives the ratios of the
current kernel's best times to the peer's. --skip-nsis leaves the NSIS installers out
(a shorter run when only the kernels are compared). Two kernels differ by less than one
run's noise: give the corpus part more --rounds to tell them apart.

Every installer runs once to warm up, then three more times (--rounds in the corpus
part), the contenders taking turns; the best run counts. The Wine prefix and X server are the harness's own
(tests/harness/winehost.py) under --work, apart from those of the test runs."""
import argparse
import os
import re
import shutil
import statistics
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
    parser.add_argument("--rounds", type=int, default=ROUNDS,
                        help="counted runs of each installer in the corpus part, after a warm-up")
    parser.add_argument("--skip-corpus", action="store_true")
    parser.add_argument("--skip-one-file", action="store_true")
    parser.add_argument("--skip-big", action="store_true")
    parser.add_argument("--skip-nsis", action="store_true", help="no NSIS installers")
    parser.add_argument("--peer-stub", help="a second x86_64 kernel, run in turns with this build's")
    parser.add_argument("--peer-name", default="peer kernel", help="its label in the results")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    if args.peer_stub:
        args.peer_stub = os.path.abspath(args.peer_stub)
        check_x86_64(args.peer_stub)
    return args


def check_x86_64(path):
    """Stops with a message unless `path` is an x86_64 Windows program: an i686 kernel
    cannot run on this host, and anything else would only fail inside a run."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError as e:
        raise SystemExit(f"--peer-stub: {e}")
    pe = int.from_bytes(head[0x3C:0x40], "little") if head[:2] == b"MZ" else 0
    if not pe or head[pe:pe + 4] != b"PE\0\0" or head[pe + 4:pe + 6] != b"\x64\x86":
        raise SystemExit(f"--peer-stub: {path} is not an x86_64 Windows program")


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


def check_stub_extracts(native, win64, files, viewer, stub, label="the kernel"):
    """One run with the test kit's engine probe, which lists what it finds beside it:
    every file of the corpus must be there with its size."""
    probe = os.path.join(win64, "tools", "testkit", "engineprobe.exe")
    folder = product_folder(files, "check-product", probe)
    setup = os.path.join(WORK, "check-setup.exe")
    stubpack(native, "--stub", stub, "--files", folder, "--engine", "engineprobe.exe*/DeleteAtom",
             "--level", "1", "-o", setup)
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
        raise SystemExit(f"{label} did not extract the corpus as it is; missing {missing}")
    print(f"check: {label} extracted all {len(expected)} files with their sizes "
          f"(FilesCount={viewer.files_count()})")
    shutil.rmtree(folder)
    os.remove(setup)


def kernel_contenders(setup, peer_setup):
    """{name: command} of the kernel runs, this build's first, then the peer's."""
    contenders = {"stub": [setup], "stub /hide": [setup, "/hide"]}
    if peer_setup:
        contenders[ARGS.peer_name] = [peer_setup]
        contenders[f"{ARGS.peer_name} /hide"] = [peer_setup, "/hide"]
    return contenders


def ratio(a, b):
    return f"{a / b:5.2f}" if a is not None and b else "    -"


def corpus_runs(native, win64, files, viewer):
    stub = os.path.join(win64, "src", "kernel", "stub.exe")
    engine = os.path.join(win64, "bench", "install", ENGINE)
    folder = product_folder(files, "install-product", engine)
    setup = os.path.join(WORK, "install-stub.exe")
    peer = os.path.join(WORK, "install-peer.exe") if ARGS.peer_stub else None
    nsis = None if ARGS.skip_nsis else os.path.join(WORK, "install-nsis.exe")
    started = time.perf_counter()
    stubpack(native, "--stub", stub, "--files", folder, "--engine", ENGINE, "-o", setup)
    made = [f"{os.path.getsize(setup) / 1048576:.1f} MiB (stubpack)"]
    if peer:
        stubpack(native, "--stub", ARGS.peer_stub, "--files", folder, "--engine", ENGINE, "-o", peer)
        made.append(f"{os.path.getsize(peer) / 1048576:.1f} MiB (stubpack, {ARGS.peer_name})")
    if nsis:
        nsis_installer(files, nsis)
        made.append(f"{os.path.getsize(nsis) / 1048576:.1f} MiB (makensis)")
    print(f"corpus: {sum(benchkit.tree_files(files).values()) / 1048576:.0f} MiB; setup files "
          f"{' and '.join(made)}, made in {time.perf_counter() - started:.0f} s")

    kernels = kernel_contenders(setup, peer)
    contenders = dict(kernels)
    if nsis:
        contenders["NSIS"] = [nsis]
    uncompress = {}
    whole = {}

    def one(name, command):
        before = len(viewer.times())
        result = run_installer(*([command[0], command[1:]]))
        whole.setdefault(name, []).append(result[0])
        if name in kernels:
            times = viewer.times()
            if len(times) != before + 1:
                raise SystemExit(f"no UnCompressTime line from {name}")
            uncompress.setdefault(name, []).append(times[-1] / 1000)
        return result

    best = benchkit.in_turns(contenders, ARGS.rounds, one)
    left = temp_folders()
    if left:
        raise SystemExit(f"folders left in %TEMP%: {left}")
    nsis_time = best["NSIS"][0] if nsis else None
    fastest = {name: min(runs[1:]) for name, runs in uncompress.items()}
    print(f"\nwhole runs (best of {ARGS.rounds} after a warm-up)   s      / NSIS   UnCompressTime s"
          f"   / NSIS's run")
    for name in contenders:
        line = f"  {name:40} {best[name][0]:6.2f}   {ratio(best[name][0], nsis_time)}"
        if name in uncompress:
            line += f"   {fastest[name]:6.2f} ({', '.join(f'{t:.2f}' for t in uncompress[name])})" \
                    f"   {ratio(fastest[name], nsis_time)}"
        print(line)
    if nsis:
        print("  goal: UnCompressTime at most 0.55 of NSIS's whole run")
    if peer:
        # The median beside the best: runs of one kernel can fall into a fast and a slow
        # kind (UnCompressTime 1.5 s or 3.3 s on a busy host), and a best of a few runs
        # may catch the fast kind for one contender only.
        median = {name: statistics.median(runs[1:]) for name, runs in whole.items()}
        middle = {name: statistics.median(runs[1:]) for name, runs in uncompress.items()}
        print(f"  this build / {ARGS.peer_name}, best against best (median against median):")
        for mode in ("", " /hide"):
            ours, theirs = "stub" + mode, ARGS.peer_name + mode
            print(f"    {'window' if not mode else '/hide':8} whole run {ratio(best[ours][0], best[theirs][0])}"
                  f" ({ratio(median[ours], median[theirs]).strip()})"
                  f"   UnCompressTime {ratio(fastest[ours], fastest[theirs])}"
                  f" ({ratio(middle[ours], middle[theirs]).strip()})")
    shutil.rmtree(folder)


def one_file_runs(native, win64):
    stub = os.path.join(win64, "src", "kernel", "stub.exe")
    engine = os.path.join(win64, "bench", "install", ENGINE)
    files = os.path.join(WORK, "one-file")
    shutil.rmtree(files, ignore_errors=True)
    os.makedirs(files)
    with open(os.path.join(files, "readme.txt"), "wb") as f:
        f.write(b"Read me first\r\n" * 64)
    folder = product_folder(files, "one-file-product", engine)
    setup = os.path.join(WORK, "one-file-stub.exe")
    stubpack(native, "--stub", stub, "--files", folder, "--engine", ENGINE, "-o", setup)
    contenders = {"stub /hide": [setup, "/hide"], "stub /quiet": [setup, "/quiet"]}
    runs = {}

    def one(name, command):
        result = run_installer(command[0], command[1:])
        runs.setdefault(name, []).append(result[0])
        return result

    best = benchkit.in_turns(contenders, ARGS.rounds, one)
    left = temp_folders()
    if left:
        raise SystemExit(f"folders left in %TEMP%: {left}")
    print(f"\none small file (best of {ARGS.rounds} after a warm-up)   s    median   all runs")
    for name in contenders:
        print(f"  {name:40} {best[name][0]:5.2f}   {statistics.median(runs[name][1:]):5.2f}   "
              f"{', '.join(f'{t:.2f}' for t in runs[name])}")
    print(f"  /quiet / /hide {best['stub /quiet'][0] / best['stub /hide'][0]:.2f}; "
          "goal: /quiet within 1.5 s")
    for path in (files, folder):
        shutil.rmtree(path)
    os.remove(setup)


def big_runs(native, win64, viewer):
    stub = os.path.join(win64, "src", "kernel", "stub.exe")
    engine = os.path.join(win64, "bench", "install", ENGINE)
    files = os.path.join(WORK, "big-files")
    shutil.rmtree(files, ignore_errors=True)
    os.makedirs(files)
    benchkit.make_big_file(os.path.join(files, "huge.log"), ARGS.big_gib)
    folder = product_folder(files, "big-product", engine)
    setup = os.path.join(WORK, "big-stub.exe")
    peer = os.path.join(WORK, "big-peer.exe") if ARGS.peer_stub else None
    nsis = None if ARGS.skip_nsis else os.path.join(WORK, "big-nsis.exe")
    nsis_window = None if ARGS.skip_nsis else os.path.join(WORK, "big-nsis-window.exe")
    # Level 1: memory does not depend on the level, and it packs ten times faster.
    stubpack(native, "--stub", stub, "--files", folder, "--engine", ENGINE, "--level", "1",
             "-o", setup)
    if peer:
        stubpack(native, "--stub", ARGS.peer_stub, "--files", folder, "--engine", ENGINE,
                 "--level", "1", "-o", peer)
    made = f"{os.path.getsize(setup) / 2**20:.0f} MiB (stubpack --level 1, 16 MiB records)"
    if nsis:
        nsis_installer(files, nsis)
        nsis_installer(files, nsis_window, window=True)
        made += f" and {os.path.getsize(nsis) / 2**20:.0f} MiB (makensis)"
    size = os.path.getsize(os.path.join(files, "huge.log"))
    print(f"\none file of {size / 2**30:.2f} GiB: setup files {made}")
    floor = os.path.join(win64, "bench", "install", FLOOR)
    kernels = kernel_contenders(setup, peer)
    contenders = dict(kernels)
    if nsis:
        contenders.update({"NSIS": [nsis], "NSIS with its progress window": [nsis_window]})
    contenders.update({"floor: preloads, main window shown": [floor, "/show"],
                       "floor: preloads, main window hidden": [floor]})
    results = {name: [] for name in contenders}
    uncompress = {name: [] for name in kernels}
    for _ in range(BIG_ROUNDS):
        for name, command in contenders.items():
            before = len(viewer.times())
            results[name].append(run_installer(command[0], command[1:]))
            if name in kernels:
                times = viewer.times()[before:]
                if len(times) != 1:
                    raise SystemExit(f"{len(times)} UnCompressTime lines from {name}, not one")
                uncompress[name] += times
    reference = "NSIS" if nsis else "stub /hide"
    print(f"  peak memory (VmHWM) of the process, {BIG_ROUNDS} runs    MiB (lowest)   "
          f"/ {reference:6} run s")
    peak = {name: max(m for _, m in runs) for name, runs in results.items()}
    for name, runs in results.items():
        print(f"  {name:44} {peak[name]:6.2f} ({min(m for _, m in runs):6.2f})   "
              f"{peak[name] / peak[reference]:5.3f}    {min(t for t, _ in runs):6.1f}")
    for name, times in uncompress.items():
        print(f"  UnCompressTime of {name}: {', '.join(f'{t / 1000:.1f} s' for t in times)}")
    if nsis:
        print(f"  each with its window: the kernel / NSIS "
              f"{peak['stub'] / peak['NSIS with its progress window']:.3f}; "
              f"neither: the kernel /hide / NSIS silent {peak['stub /hide'] / peak['NSIS']:.3f}")
        print("  goal: the kernel's peak no more than NSIS's")
    if peer:
        print(f"  this build / {ARGS.peer_name}, highest peak against highest: window "
              f"{peak['stub'] / peak[ARGS.peer_name]:.3f}, /hide "
              f"{peak['stub /hide'] / peak[ARGS.peer_name + ' /hide']:.3f}")
    for path in (files, folder):
        shutil.rmtree(path)
    for path in (setup, peer, nsis, nsis_window):
        if path:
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
    if ARGS.peer_stub:
        nsis = os.path.join(NSIS_STUBS, "zlib-amd64-unicode")
        print(f"  x86_64 {ARGS.peer_name:31} {os.path.getsize(ARGS.peer_stub):7,}    "
              f"{'zlib-amd64-unicode':18} {os.path.getsize(nsis):7,}   "
              f"{os.path.getsize(ARGS.peer_stub) / os.path.getsize(nsis):.3f}")
    print("  goal: smaller")


def main():
    os.makedirs(WORK, exist_ok=True)
    native, win64 = os.path.abspath(ARGS.native), os.path.abspath(ARGS.win64)
    print(f"{os.cpu_count()} cores; load average {benchkit.load_average()}; "
          f"{subprocess.run(['makensis', '-VERSION'], capture_output=True, text=True).stdout.strip()}; "
          f"{subprocess.run([winehost.WINE, '--version'], capture_output=True, text=True).stdout.strip()}")
    benchkit.own_wine(winehost)
    try:
        viewer = Viewer()
        try:
            if not ARGS.skip_corpus:
                files = benchkit.corpus(WORK)
                check_stub_extracts(native, win64, files, viewer,
                                    os.path.join(win64, "src", "kernel", "stub.exe"))
                if ARGS.peer_stub:
                    check_stub_extracts(native, win64, files, viewer, ARGS.peer_stub, ARGS.peer_name)
                corpus_runs(native, win64, files, viewer)
            if not ARGS.skip_one_file:
                one_file_runs(native, win64)
            if not ARGS.skip_big:
                big_runs(native, win64, viewer)
        finally:
            viewer.close()
    finally:
        benchkit.release_wine(winehost)
    sizes(win64, os.path.abspath(ARGS.win32))
    print(f"load average at the end: {benchkit.load_average()}")


if __name__ == "__main__":
    main()
