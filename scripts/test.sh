#!/bin/sh
# The test command: installs what is missing, builds all builds, runs every test
# tier, then reports the release stubs' and the setup engine's sizes and imports.
# Exits non-zero when any build or test fails.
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
# The kernel with every role (installer, web installer, volumes, agent, notices) must
# stay within its budget: i686 at most 163,840 bytes (160 KiB), x86_64 at most 180,224
# (176 KiB), with room for the work planned for it.
python3 scripts/check_stub.py build/win32/src/kernel/stub.exe --machine i386 --below 163841 --print || status=1
python3 scripts/check_stub.py build/win64/src/kernel/stub.exe --machine amd64 --below 180225 --print || status=1
echo "=== setup engine"
python3 scripts/check_stub.py build/win32/tools/engine/engine.exe --program --machine i386 --print || status=1
python3 scripts/check_stub.py build/win64/tools/engine/engine.exe --program --machine amd64 --print || status=1
finished=$(date +%s)
echo "build $((built - started)) s, tests $((finished - built)) s"
exit $status
