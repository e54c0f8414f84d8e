#!/usr/bin/env python3
"""Package benchmarks, measured side by side in one run.

  bench/package/run_bench.py --build-dir build/native [--stub stub.exe] [--work DIR]
                             [--windows-stubpack build/win64/tools/stubpack/stubpack.exe]
                             [--big-gib 4] [--skip-big] [--build-only]
                             [--peer-stubpack OLD/stubpack [--peer-name NAME]]

On a corpus of about 256 MiB (compressible text, incompressible data, many small files):
  build:    stubpack build  vs  zip -9 -r  vs  makensis (zlib): time and size; with
            --windows-stubpack also stubpack.exe under Wine (a Wine world of its own
            under --work), whose setup file must be the native one's, byte for byte
  extract:  stubpack extract  vs  the limit (one-thread zlib inflate of the same streams
            into files, bench_inflate_limit)  vs  unzip  vs  7z x, of the same files; with
            --peer-stubpack also that native stubpack's extract of the same setup file
            (an older build, say), whose tree must be the same, and the ratio of the times
  checksum: ComputePackageChecksum of a 50 MiB file  vs  cat of it
and a round trip of one file of several GiB written as many records, with peak RSS.
Every command runs once to warm up; then the best of three runs counts."""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "stubpack"))
sys.path.insert(0, os.path.dirname(HERE))
import packagefile  # noqa: E402
from benchkit import corpus as make_or_find_corpus  # noqa: E402
from benchkit import fresh, in_turns, make_big_file, measured, run, same_tree  # noqa: E402


def wine_environment(work):
    """The harness's Wine world under the work folder, started for this run."""
    os.environ["STUB_WINE_ROOT"] = os.path.join(work, "wine")
    sys.path.insert(0, os.path.join(REPO, "tests", "harness"))
    import winehost
    return winehost, winehost.environment(winehost.ensure(owner=os.getpid()))


def same_dates(a, b):
    """Whether every file below `a` has the modification time of its namesake below `b`
    (the trees are already known to hold the same names)."""
    for root, _, names in os.walk(a):
        for name in names:
            path = os.path.join(root, name)
            other = os.path.join(b, os.path.relpath(path, a))
            if os.stat(path).st_mtime_ns != os.stat(other).st_mtime_ns:
                return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--stub", help="the kernel (default: a look-alike of 2 KiB)")
    parser.add_argument("--work", default="/tmp/stub-bench")
    parser.add_argument("--big-gib", type=float, default=4)
    parser.add_argument("--skip-big", action="store_true")
    parser.add_argument("--skip-corpus", action="store_true", help="only the round trip of one big file")
    parser.add_argument("--build-only", action="store_true", help="of the corpus, only the builds")
    parser.add_argument("--windows-stubpack", help="stubpack.exe, measured under Wine beside the rest")
    parser.add_argument("--peer-stubpack", help="a second native stubpack, whose extract runs in turns")
    parser.add_argument("--peer-name", default="peer stubpack", help="its label in the results")
    args = parser.parse_args()
    peer = os.path.abspath(args.peer_stubpack) if args.peer_stubpack else None
    if peer and not (os.path.isfile(peer) and os.access(peer, os.X_OK)):
        raise SystemExit(f"--peer-stubpack: {peer} is not a program")
    build = os.path.abspath(args.build_dir)
    stubpack = os.path.join(build, "tools", "stubpack", "stubpack")
    limit = os.path.join(build, "bench", "package", "bench_inflate_limit")
    checksum = os.path.join(build, "bench", "package", "bench_checksum")
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    corpus = make_or_find_corpus(work)
    stub = args.stub
    if not stub:
        stub = os.path.join(work, "stub.exe")
        with open(stub, "wb") as f:
            f.write(packagefile.fake_stub())
    total = sum(os.path.getsize(os.path.join(r, n)) for r, _, ns in os.walk(corpus) for n in ns)
    print(f"corpus: {total / 1048576:.0f} MiB, {sum(len(ns) for _, _, ns in os.walk(corpus))} files; "
          f"{os.cpu_count()} cores")

    if not args.skip_corpus:
        setup = os.path.join(work, "setup.exe")
        zipfile = os.path.join(work, "corpus.zip")
        nsis_exe = os.path.join(work, "nsis.exe")
        script = os.path.join(work, "corpus.nsi")
        with open(script, "w") as f:
            f.write(f'Unicode true\nSetCompressor zlib\nOutFile "{nsis_exe}"\nRequestExecutionLevel user\n'
                    f'InstallDir "$TEMP\\bench"\nSection\nSetOutPath $INSTDIR\nFile /r "{corpus}/*"\n'
                    'SectionEnd\n')
        # A given token: the Windows build's file must equal the native one's.
        pack = ["build", "--stub", stub, "--files", corpus, "-o", setup, "--token", "bench",
                "--no-engine"]
        t_pack, _, cpu_pack = measured([stubpack] + pack)
        t_zip, _, cpu_zip = measured(["zip", "-9", "-r", "-q", zipfile, "."],
                                     before=lambda: os.path.exists(zipfile) and os.remove(zipfile), cwd=corpus)
        t_nsis, _, cpu_nsis = measured(["makensis", "-V1", script], runs=2)
        size = {n: os.path.getsize(p) for n, p in (("stubpack", setup), ("zip", zipfile), ("nsis", nsis_exe))}
        rows = [("stubpack build", "stubpack", t_pack, cpu_pack),
                ("zip -9 -r", "zip", t_zip, cpu_zip),
                ("makensis zlib", "nsis", t_nsis, cpu_nsis)]
        if args.windows_stubpack:
            winehost, env = wine_environment(work)
            try:
                windows_setup = os.path.join(work, "setup-windows.exe")
                windows = [winehost.winpath(a) if a.startswith("/") else a for a in pack]
                windows[windows.index("-o") + 1] = winehost.winpath(windows_setup)
                # CPU: the program's own; Wine's server works in a process of its own.
                t_win, _, cpu_win = measured(
                    [winehost.WINE, os.path.abspath(args.windows_stubpack)] + windows, env=env)
            finally:
                winehost.stop()
            size["windows"] = os.path.getsize(windows_setup)
            rows.insert(1, ("stubpack.exe under Wine", "windows", t_win, cpu_win))
            same = filecmp.cmp(setup, windows_setup, shallow=False)
        print("\nbuild (stubpack default level)  time s   CPU s   size MiB")
        for name, key, t, cpu in rows:
            print(f"  {name:26} {t:7.2f} {cpu:7.2f}   {size[key] / 1048576:8.2f}")
        if args.windows_stubpack:
            print(f"  stubpack.exe under Wine / native stubpack time: {t_win / t_pack:.2f} (goal <= 1.5); "
                  f"CPU time {cpu_win / cpu_pack:.2f}; the same bytes: {same}")
        # The packages without their kernels: NSIS's is the stub its installer starts with.
        nsis_stub = os.path.getsize("/usr/share/nsis/Stubs/zlib-amd64-unicode")
        ours = size["stubpack"] - os.path.getsize(stub)
        theirs = size["nsis"] - nsis_stub
        # Other work on the machine slows the two threads more than zip's one: the CPU
        # times tell what the wall times would be on idle cores.
        print(f"  stubpack / zip time: {t_pack / t_zip:.2f} (goal <= 0.55); CPU time {cpu_pack / cpu_zip:.2f}: "
              f"on 2 idle cores about {cpu_pack / 2 / cpu_zip:.2f} plus the serial part")
        print(f"  package without its kernel: "
              f"{ours} vs NSIS {theirs} bytes = {ours / theirs:.4f} (goal <= 1); whole files "
              f"{size['stubpack'] / size['nsis']:.4f}")
        if args.build_only:
            return

        # 7-Zip (p7zip-full) is a peer to install by hand: without it the rest runs.
        seven = shutil.which("7z")
        names = ("stubpack", "peer") if peer else ("stubpack",)
        names += ("limit", "unzip") + (("7z",) if seven else ())
        outs = {n: os.path.join(work, "out-" + n) for n in names}
        # Short runs: the best of five, taken in turns so that changing load hits all alike.
        commands = {
            "stubpack": [stubpack, "extract", setup, "-o", outs["stubpack"]],
            "limit": [limit, setup, outs["limit"]],
            "unzip": ["unzip", "-q", "-o", zipfile, "-d", outs["unzip"]],
        }
        if seven:
            commands["7z"] = [seven, "x", "-y", "-bd", "-o" + outs["7z"], zipfile]
        if peer:
            commands["peer"] = [peer, "extract", setup, "-o", outs["peer"]]
        best = in_turns(commands, 5, lambda name, command: (fresh(outs[name])(), run(command))[1])
        (t_ext, rss_ext, _), (t_lim, _, _), (t_unzip, _, _) = (best[n] for n in ("stubpack", "limit", "unzip"))
        for name, out in outs.items():
            if not same_tree(corpus, out):
                raise SystemExit(f"{name} did not give back the corpus")
        rows = [("stubpack extract", t_ext), ("limit: 1-thread inflate", t_lim), ("unzip", t_unzip)]
        if seven:
            rows.append(("7z x", best["7z"][0]))
        if peer:
            rows.insert(1, (f"{args.peer_name} extract", best["peer"][0]))
        width = max(26, *(len(name) for name, _ in rows))
        print(f"\n{'extract':{width + 3}} time s   MiB/s of files")
        for name, t in rows:
            print(f"  {name:{width}} {t:7.2f}   {total / 1048576 / t:8.0f}")
        versus = (f"vs 7z: {best['7z'][0] / t_ext:.2f}x as fast (goal > 1)" if seven
                  else "no 7z on this host (p7zip-full)")
        print(f"  stubpack vs limit: {t_lim / t_ext:.2f} of the limit (goal >= 0.9); {versus}; "
              f"peak RSS {rss_ext:.1f} MiB")
        if peer:
            dates = same_dates(outs["stubpack"], outs["peer"])
            print(f"  this build / {args.peer_name}: {t_ext / best['peer'][0]:.2f} of its time, "
                  f"best against best; peak RSS {rss_ext:.1f} against {best['peer'][1]:.1f} MiB; "
                  f"the same tree (files and bytes); file dates the same: {dates}")

        fifty = os.path.join(work, "fifty.bin")
        with open(setup, "rb") as src, open(fifty, "wb") as dst:
            dst.write(src.read(52428800))
        # The sum inside its program (best of ten) against cat as a program, and both as
        # whole programs (process start included), each the best of ten.
        best_cat = min(run(["cat", fifty])[0] for _ in range(10))
        best_program = min(run([checksum, fifty, "1"])[0] for _ in range(10))
        line = subprocess.run([checksum, fifty, "10"], capture_output=True, text=True, check=True).stdout
        best_sum = float(line.split()[0])
        print(f"\nchecksum of 50 MiB: {best_sum:.4f} s vs cat {best_cat:.4f} s: {best_cat / best_sum:.2f} of "
              f"cat's speed (goal >= 0.8); as whole programs {best_program:.4f} s: "
              f"{best_cat / best_program:.2f}")

    if not args.skip_big:
        big_folder = os.path.join(work, "big")
        shutil.rmtree(big_folder, ignore_errors=True)
        os.makedirs(big_folder)
        big = os.path.join(big_folder, "huge.log")
        make_big_file(big, args.big_gib)
        big_setup = os.path.join(work, "big.exe")
        out = os.path.join(work, "out-big")
        shutil.rmtree(out, ignore_errors=True)
        t_b, rss_b, _ = run([stubpack, "build", "--stub", stub, "--files", big_folder, "-o", big_setup,
                          "--level", "1", "--piece-size", "16M", "--no-engine"])
        t_x, rss_x, _ = run([stubpack, "extract", big_setup, "-o", out])
        t_v, rss_v, _ = run([stubpack, "verify", big_setup])
        ok = filecmp.cmp(big, os.path.join(out, "huge.log"), shallow=False)
        print(f"\none file of {os.path.getsize(big) / 2**30:.2f} GiB in "
              f"{os.path.getsize(big_setup) / 2**20:.0f} MiB of 16 MiB records (level 1): "
              f"build {t_b:.1f} s peak RSS {rss_b:.0f} MiB; extract {t_x:.1f} s peak RSS {rss_x:.1f} MiB; "
              f"verify {t_v:.1f} s peak RSS {rss_v:.1f} MiB; same bytes: {ok}")
        for path in (big_folder, out):
            shutil.rmtree(path, ignore_errors=True)
        os.remove(big_setup)


if __name__ == "__main__":
    main()
