"""What the benchmark scripts share: the corpus they measure on and the way they time
commands.

    sys.path.insert(0, <bench folder>); import benchkit
    corpus = benchkit.corpus(work)               # made once, ~256 MiB
    seconds, rss_mib, cpu_s = benchkit.measured([...])
    benchkit.use_e2e_kit(work, win64)            # before importing e2ekit / installkit
    benchkit.own_wine(winehost) ... benchkit.release_wine(winehost)   # a Wine world for the run
    kib = benchkit.peak_memory_kib(pid)          # VmHWM of a running process"""
import filecmp
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

WORDS = ("setup install file folder the a of to and is in it you that for with on are as this "
         "be at or by not but from have an they which one were all we when your can said there "
         "use each do how their if will up other about out many then them these so some her "
         "would make like him into time has look two more write go see number no way could "
         "people my than first water been call who oil its now find long down day did get come "
         "made may part 0 1 2 3 4 5 6 7 8 9 10 100 1000 error warning info debug").split()


def text_block(size, rng):
    out = []
    length = 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14))) + "\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode()[:size]


def make_corpus(folder):
    """~256 MiB: 96 MiB of text, 96 MiB of random bytes, 64 MiB in 8192 small files."""
    rng = random.Random(1)
    for i in range(24):
        path = os.path.join(folder, "text", f"log{i:02}.txt")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(text_block(4 << 20, rng))
    for i in range(12):
        with open(os.path.join(folder, f"data{i:02}.bin"), "wb") as f:
            f.write(os.urandom(8 << 20))
    for i in range(8192):
        path = os.path.join(folder, "small", f"d{i % 64:02}", f"f{i:04}.{'txt' if i % 3 else 'dat'}")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        size = rng.randint(1024, 15 * 1024)
        with open(path, "wb") as f:
            f.write(text_block(size, rng) if i % 3 else os.urandom(size))


def corpus(work):
    """The corpus folder below `work`, made on first use; a half-made one (a run that was
    stopped) is made again."""
    folder = os.path.join(work, "corpus")
    done = os.path.join(work, "corpus.done")
    if not os.path.exists(done):
        shutil.rmtree(folder, ignore_errors=True)
        make_corpus(folder)
        open(done, "w").close()
    return folder


def tree_files(folder):
    """{relative path with "/": size} of every file below `folder`."""
    return {os.path.relpath(os.path.join(root, n), folder): os.path.getsize(os.path.join(root, n))
            for root, _, names in os.walk(folder) for n in names}


def make_big_file(path, gib):
    """One text file of `gib` GiB (and a few bytes): 16 MiB blocks, each numbered."""
    block = text_block(16 << 20, random.Random(2))
    with open(path, "wb") as f:
        for i in range(int(gib * 64)):
            f.write(b"block %d\n" % i + block)


def run(command, cwd=None, env=None):
    """Wall time in seconds, peak RSS in MiB and CPU seconds (user + system, all threads)
    of one command. GNU time reports the memory: a child's own count would include the
    memory of this Python process, of which it starts as a copy."""
    report = os.path.join(tempfile.gettempdir(), f"stub-bench-time-{os.getpid()}")
    start = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%M %U %S", *command], cwd=cwd,
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise SystemExit(f"failed ({result.returncode}): {' '.join(command)}\n"
                         f"{result.stderr.decode(errors='replace')}")
    with open(report) as f:
        rss_kib, user, system = f.read().split()[-3:]
    os.remove(report)
    return elapsed, int(rss_kib) / 1024, float(user) + float(system)


def measured(command, before=None, cwd=None, runs=3, env=None):
    """A warm-up run, then the best of `runs` runs (time and its peak RSS): the page
    cache is warm, and a moment of load from other work on the machine counts least."""
    best = None
    for i in range(runs + 1):
        if before:
            before()
        result = run(command, cwd, env)
        if i > 0 and (best is None or result[0] < best[0]):
            best = result
    return best


def in_turns(commands, rounds, run_one):
    """Runs each of `commands` ({name: anything}) `rounds` times, taking turns so that
    changing load hits all alike; the first round warms up. {name: best result}, the
    best being the one whose first element (the time) is least."""
    best = {}
    for round_ in range(rounds + 1):
        for name, command in commands.items():
            result = run_one(name, command)
            if round_ > 0 and (name not in best or result[0] < best[name][0]):
                best[name] = result
    return best


def fresh(folder):
    return lambda: (shutil.rmtree(folder, ignore_errors=True), os.makedirs(folder))


def same_tree(a, b):
    compare = filecmp.dircmp(a, b)
    if compare.left_only or compare.right_only or compare.diff_files or compare.funny_files:
        return False
    _, mismatch, errors = filecmp.cmpfiles(a, b, compare.common_files, shallow=False)
    return not mismatch and not errors and all(same_tree(os.path.join(a, d), os.path.join(b, d))
                                               for d in compare.common_dirs)


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def use_e2e_kit(work, win64):
    """Makes the end-to-end test kit importable and points it at the x86_64 build `win64`
    and at a Wine world of its own under `work` (unless STUB_WINE_ROOT names one)."""
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.environ.setdefault("STUB_WINE_ROOT", os.path.join(work, "wine"))
    os.environ["STUB_BUILD_DIR"] = os.path.abspath(win64)
    sys.path.insert(0, os.path.join(repo, "tests", "e2e"))


def _alive(pid):
    try:
        return bool(pid) and os.kill(pid, 0) is None
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def own_wine(winehost, timeout=120):
    """Starts the harness's Wine world for this process (or joins one that another live
    process owns). A supervisor whose owner has ended still looks alive until it has
    stopped its wineserver and X server: a run that joined it then would see its first
    programs (the debug viewer) go with it and the rest start in a new world. So first
    wait for such a supervisor to end."""
    deadline = time.monotonic() + timeout
    while True:
        state = winehost.read_state()
        if not state or not _alive(state.get("supervisor")) or _alive(state.get("owner")):
            break
        if time.monotonic() > deadline:
            raise SystemExit(f"the Wine supervisor {state.get('supervisor')} of an ended run "
                             f"did not stop in {timeout} s")
        time.sleep(0.1)
    return winehost.ensure(owner=os.getpid())


def release_wine(winehost):
    """Stops the Wine world if this process owns it, so that the next run starts clean;
    one that another process owns is left alone."""
    state = winehost.read_state()
    if state and state.get("owner") == os.getpid():
        winehost.stop()


def peak_memory_kib(pid):
    """The peak resident memory (VmHWM) of a running process in KiB; 0 once it has gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0
