#!/usr/bin/env python3
"""Makes sample-setup.exe with stubpack, and sample-setup.txt: the account of its
descriptor as the native build reads it. The unit tests and the Windows tests both
compare their own reading of the file with that text.

    tests/data/package/make_sample.py path/to/stubpack
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "stubpack"))
import packagefile  # noqa: E402

WHEN = 1246402768  # 2009-06-30 22:59:28 UTC


def text(size):
    line = b"The quick brown fox jumps over the lazy dog. 0123456789\n"
    return (line * (size // len(line) + 1))[:size]


def main(stubpack):
    with tempfile.TemporaryDirectory() as work:
        files = {
            "Setup.exe": b"MZ sample engine",
            "Docs/Read me.txt": text(150000),  # several 64 KiB pieces
            "Docs/Caf\u00e9.txt": b"caf\xe9",
            "empty.dat": b"",
        }
        for name, data in files.items():
            path = os.path.join(work, "product", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            os.utime(path, (WHEN, WHEN))
        stub = os.path.join(work, "stub.exe")
        with open(stub, "wb") as f:
            f.write(packagefile.fake_stub())
        with open(os.path.join(work, "English.lang"), "w", encoding="utf-8") as f:
            f.write("Charset=0\nFontName=Tahoma\ns0=Sample Setup\ns10=Downloading File...\n")
        with open(os.path.join(work, "German.lang"), "w", encoding="utf-8") as f:
            f.write("s0=Beispiel-Einrichtung f\u00fcr Sie\n")
        setup = os.path.join(HERE, "sample-setup.exe")
        subprocess.run([stubpack, "build", "--stub", stub, "--files", os.path.join(work, "product"),
                        "-o", setup, "--engine", "Setup.exe*/S", "--level", "9",
                        "--lang", os.path.join(work, "English.lang"),
                        "--lang", os.path.join(work, "German.lang"),
                        "--update-url", "http://updates.example.com/sample",
                        "--info-file", "Sample.x86.info", "--agent-exe", "SampleAgent.exe",
                        "--token", "sample-package-token", "--run-hidden",
                        "--web-url", "http://downloads.example.com", "--web-file", "Sample Setup.exe",
                        "--web-token", "sample-web-token", "--web-size", "123456",
                        "--always-inform-space", "--activity-bar", "--agent-log",
                        "--ask-before-download", "--creates-agent"], check=True)
        info = subprocess.run([stubpack, "info", setup], check=True, capture_output=True,
                              text=True).stdout
        account = info[: info.index("package end pointer:")]
        # Lines that only stubpack's info gives (its judgement of the key and the pin),
        # not the descriptor's account that the tests compare with.
        account = "".join(line for line in account.splitlines(True)
                          if not line.startswith(("UpdatePublicKey:", "WebFileSha256:")))
        with open(os.path.join(HERE, "sample-setup.txt"), "w", newline="\n") as f:
            f.write(account)


if __name__ == "__main__":
    main(sys.argv[1])
