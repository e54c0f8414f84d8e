#!/usr/bin/env python3
"""The demo: packs examples/product with the sample setup engine into a setup file
with stubpack, runs it under Wine as a person would (a double-click: no switches),
prints what got installed and the exit code, and saves a picture of the progress
window (build/demo/progress.png).

Usage: run_demo.py [WIN64_BUILD [NATIVE_BUILD]]   (default build/win64, build/native)"""
import os
import shutil
import subprocess
import sys
import threading
import time

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO_ROOT, "tests", "harness"))
import screenshot  # noqa: E402
import winehost  # noqa: E402

INSTALL_DIR = "C:\\StubDemo"  # as examples/StubDemo.ini gives it


def make_setup(win64, native, demo):
    """The examples folder with the kernel and the sample engine put in, built from its
    project file."""
    staging = os.path.join(demo, "examples")
    shutil.rmtree(staging, ignore_errors=True)
    shutil.copytree(os.path.join(REPO_ROOT, "examples"), staging)
    shutil.copy(os.path.join(win64, "src", "kernel", "stub.exe"), os.path.join(staging, "stub.exe"))
    shutil.copy(os.path.join(win64, "tools", "testkit", "sampleengine.exe"),
                os.path.join(staging, "product", "Setup.exe"))
    subprocess.run([os.path.join(native, "tools", "stubpack", "stubpack"), "build",
                    os.path.join(staging, "StubDemo.ini")], check=True)
    setup = os.path.join(demo, "StubDemoSetup.exe")
    shutil.copy(os.path.join(staging, "StubDemoSetup.exe"), setup)
    return setup


def install_folder():
    return os.path.join(winehost.environment()["WINEPREFIX"], "drive_c", "StubDemo")


def run_with_pictures(setup, picture):
    """Runs the setup file; photographs the screen while it runs and keeps the
    picture with the most colours (the progress window with its title bar, cut free of
    the empty screen around it)."""
    result = {}

    def run():
        result["code"] = winehost.run_exit_code([winehost.winpath(setup)], timeout=300)

    runner = threading.Thread(target=run)
    runner.start()
    best, shot = 0, picture + ".tmp.png"
    while runner.is_alive():
        try:
            screenshot.capture(shot, trim=True)
            colours = screenshot.colour_count(shot)
            if colours > best:
                best = colours
                os.replace(shot, picture)
        except (subprocess.SubprocessError, OSError):
            pass
        time.sleep(0.1)
    runner.join()
    if os.path.exists(shot):
        os.remove(shot)
    return result.get("code")


def main(argv):
    win64 = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(REPO_ROOT, "build", "win64"))
    native = os.path.abspath(argv[2] if len(argv) > 2 else os.path.join(REPO_ROOT, "build", "native"))
    demo = os.path.join(win64, "demo")
    os.makedirs(demo, exist_ok=True)
    setup = make_setup(win64, native, demo)
    picture = os.path.join(demo, "progress.png")
    winehost.ensure(owner=os.getpid())
    try:
        shutil.rmtree(install_folder(), ignore_errors=True)
        code = run_with_pictures(setup, picture)
        installed = install_folder()
        done = os.path.exists(os.path.join(installed, "install.log"))
        print(f"\nInstalled into {INSTALL_DIR} ({installed}):")
        for root, _, names in sorted(os.walk(installed)):
            for name in sorted(names):
                path = os.path.join(root, name)
                print(f"  {os.path.relpath(path, installed):24} {os.path.getsize(path):6} bytes")
        log = os.path.join(installed, "install.log")
        if os.path.exists(log):
            print("\ninstall.log:")
            with open(log, "rb") as f:
                print("  " + f.read().decode("latin-1").replace("\r\n", "\n  ").rstrip())
    finally:
        winehost.stop()
    if code is None:
        print(f"{os.path.basename(setup)} did not run to its end", file=sys.stderr)
        return 1
    print(f"\n{os.path.basename(setup)} ended with exit code {code}")
    print(f"Picture of the progress window: {picture}")
    return 0 if code == 0 and done else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
