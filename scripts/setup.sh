#!/bin/sh
# Installs the Debian packages the builds and tests need: the package lists are
# updated once, and only missing packages are installed.
set -eu

PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev zlib1g-dev libdeflate-dev libssl-dev googletest python3
 g++-mingw-w64-x86-64 g++-mingw-w64-i686
 wine64 xvfb xauth openbox nginx imagemagick fonts-wine
 osslsigncode openssl zip nsis"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -z "$missing" ]; then
    exit 0
fi
SUDO=""
if [ "$(id -u)" != 0 ]; then
    SUDO=sudo
fi
echo "installing:$missing"
$SUDO apt-get update -q
# wine32 cannot run on this kind of host and would make /usr/bin/wine pick the
# 32-bit loader: never let it in.
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing wine32-
