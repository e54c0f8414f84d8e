#!/bin/sh
# The main job: builds the stub for both Windows targets and runs it under Wine.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh win64 win32
python3 scripts/check_stub.py build/win32/src/kernel/stub.exe --machine i386 --print
python3 scripts/check_stub.py build/win64/src/kernel/stub.exe --machine amd64 --print
python3 scripts/run_stub.py build/win64/src/kernel/stub.exe "$@"
