#!/bin/sh
# The main job: builds the stub (x86_64 and i686) and stubpack, makes the demo's setup
# file from examples/ and runs it under Wine as a person would; prints what got
# installed and the exit code, and saves a picture of the progress window.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh native win64 win32
python3 scripts/check_stub.py build/win32/src/kernel/stub.exe --machine i386 --print
python3 scripts/check_stub.py build/win64/src/kernel/stub.exe --machine amd64 --print
python3 scripts/run_demo.py build/win64 build/native
