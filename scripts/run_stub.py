#!/usr/bin/env python3
"""Runs a Windows program under the harness's Wine and prints its full exit code.

Usage: run_stub.py PROGRAM.exe [ARGUMENTS...]"""
import os
import sys

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO_ROOT, "tests", "harness"))
import winehost  # noqa: E402


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    winehost.ensure(owner=os.getpid())
    try:
        program = winehost.winpath(argv[1])
        code = winehost.run_exit_code([program] + argv[2:], timeout=600)
    finally:
        winehost.stop()
    if code is None:
        print(f"{argv[1]} did not run to its end", file=sys.stderr)
        return 1
    print(f"{os.path.basename(argv[1])} ended with exit code {code}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
