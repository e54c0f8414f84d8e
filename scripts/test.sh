#!/bin/sh
# The test command: installs what is missing, builds all builds, runs every test
# tier, then reports the release stubs' sizes and imports. Exits non-zero when any
# build or test fails.
set -u
cd "$(dirname "$0")/.."
started=$(date +%s)
scripts/setup.sh || exit 1
scripts/build.sh || exit 1
built=$(date +%s)

status=0
for preset in native native-san win64 win32; do
    echo "=== tests of $preset"
    (cd "build/$preset" && ctest --output-on-failure -j "${STUB_JOBS:-$(nproc)}") || status=1
done

echo "=== release stubs"
# Each must stay smaller than the zlib stub of the NSIS release we measure against (3.08:
# x86-ansi 91,136 bytes, amd64-unicode 94,208; see bench/install).
python3 scripts/check_stub.py build/win32/src/kernel/stub.exe --machine i386 --below 91136 --print || status=1
python3 scripts/check_stub.py build/win64/src/kernel/stub.exe --machine amd64 --below 94208 --print || status=1
finished=$(date +%s)
echo "build $((built - started)) s, tests $((finished - built)) s"
exit $status
