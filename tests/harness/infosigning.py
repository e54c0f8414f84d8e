#!/usr/bin/env python3
"""Signed INFO files for the tests, made with the openssl program, independently of
stubpack's own signing.

A signature is r||s, 64 + 64 lower-case hex digits, over the SHA-256 of the file's
bytes, with ECDSA P-256; a public key is X||Y, 128 hex digits.

Use from Python:
    pub, key = key_pair(folder, "update")      # PEM files made by openssl
    public_key_hex(pub)                         # X||Y as 128 hex digits
    sign(key, path)                             # r||s hex of the file, by openssl
    verify(pub, path, signature_hex)            # openssl's own verdict
    der_signature(signature_hex)                # r||s as the DER openssl reads

From the shell (the CMake emulator of the Windows signature tests):
    infosigning.py run [--stubpack STUBPACK] -- command args...
runs the command with STUB_SIGNED_INFO (a fresh folder as a Windows path, Wine's drive
Z:) in its environment and passes on its exit status. The folder holds:
    info.ini        an INFO file (CRLF lines)
    info.ini.sig    its signature by the update key, as sign-info writes it
    other.sig       its signature by another key
    key.hex         the update key, X||Y
    other-key.hex   the other key
and, when STUBPACK (the Linux build) is there, what it makes itself:
    stubpack/info.ini.sig   the signature of its sign-info with a key of its keygen
    stubpack/key.hex        that key, X||Y as openssl reads its public key file
The folder is removed at the end.
"""

import os
import shutil
import subprocess
import sys
import tempfile

_CURVE = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"]


def _openssl(*args, data=None):
    return subprocess.run(["openssl", *args], check=True, input=data, capture_output=True).stdout


def key_pair(folder, name):
    """A P-256 key pair made by openssl: (public PEM path, private PEM path)."""
    key = os.path.join(folder, name + ".key.pem")
    pub = os.path.join(folder, name + ".pub.pem")
    _openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
             "-out", key)
    _openssl("pkey", "-in", key, "-pubout", "-out", pub)
    return pub, key


def public_key_hex(pub_pem):
    """X||Y of a P-256 public key file: the last 64 bytes of its DER form, which
    ends with the uncompressed point 04||X||Y."""
    der = _openssl("pkey", "-pubin", "-in", pub_pem, "-outform", "DER")
    if len(der) != 91 or der[-65] != 4:
        raise ValueError(f"{pub_pem}: not an uncompressed P-256 key")
    return der[-64:].hex()


def _der_length(data, at):
    length = data[at]
    if length < 0x80:
        return length, at + 1
    count = length & 0x7F
    return int.from_bytes(data[at + 1:at + 1 + count], "big"), at + 1 + count


def _der_integer(data, at):
    if data[at] != 0x02:
        raise ValueError("not a DER integer")
    length, at = _der_length(data, at + 1)
    return int.from_bytes(data[at:at + length], "big"), at + length


def raw_signature(der):
    """DER SEQUENCE { r, s } as r||s hex."""
    if der[0] != 0x30:
        raise ValueError("not a DER signature")
    _, at = _der_length(der, 1)
    r, at = _der_integer(der, at)
    s, _ = _der_integer(der, at)
    return r.to_bytes(32, "big").hex() + s.to_bytes(32, "big").hex()


def der_signature(signature_hex):
    """r||s hex as DER SEQUENCE { r, s }."""
    def integer(value):
        body = value.to_bytes(33, "big").lstrip(b"\0") or b"\0"
        if body[0] & 0x80:
            body = b"\0" + body
        return b"\x02" + bytes([len(body)]) + body
    raw = bytes.fromhex(signature_hex)
    body = integer(int.from_bytes(raw[:32], "big")) + integer(int.from_bytes(raw[32:], "big"))
    return b"\x30" + bytes([len(body)]) + body


def sign(key_pem, path):
    """r||s hex of the file's SHA-256, signed by openssl."""
    return raw_signature(_openssl("dgst", "-sha256", "-sign", key_pem, path))


def verify(pub_pem, path, signature_hex):
    """openssl's verdict on r||s hex over the file."""
    with tempfile.NamedTemporaryFile(suffix=".der", delete=False) as f:
        f.write(der_signature(signature_hex))
    try:
        done = subprocess.run(["openssl", "dgst", "-sha256", "-verify", pub_pem,
                               "-signature", f.name, path], capture_output=True)
        return done.returncode == 0
    finally:
        os.unlink(f.name)


SAMPLE_INFO = (b"[NewSetup]\r\nDownloadURL_UPDATE=http://127.0.0.1/up\r\n"
               b"NameOfUpdateFile=Update.exe\r\nSizeOfUpdateFile=302373\r\nVersionNew=5\r\n"
               b"Stamp=17\r\n[General]\r\nAutoInform=0\r\n")


def make_fixture(folder):
    info = os.path.join(folder, "info.ini")
    with open(info, "wb") as f:
        f.write(SAMPLE_INFO)
    for name, signature in (("update", "info.ini.sig"), ("other", "other.sig")):
        pub, key = key_pair(folder, name)
        with open(os.path.join(folder, signature), "w", newline="\n") as f:
            f.write(sign(key, info) + "\n")
        with open(os.path.join(folder, "key.hex" if name == "update" else "other-key.hex"),
                  "w") as f:
            f.write(public_key_hex(pub))


def make_stubpack_fixture(folder, stubpack):
    """keygen and sign-info of the real stubpack over the same INFO file."""
    own = os.path.join(folder, "stubpack")
    os.makedirs(own)
    pub, key, info = (os.path.join(own, name) for name in ("pub.pem", "key.pem", "info.ini"))
    shutil.copyfile(os.path.join(folder, "info.ini"), info)
    subprocess.run([stubpack, "keygen", pub, key], check=True, capture_output=True)
    subprocess.run([stubpack, "sign-info", info, "--key", key], check=True, capture_output=True)
    with open(os.path.join(own, "key.hex"), "w") as f:
        f.write(public_key_hex(pub))


def run(command, stubpack=None):
    folder = tempfile.mkdtemp(prefix="stub-signed-info-")
    try:
        make_fixture(folder)
        if stubpack and os.path.exists(stubpack):
            make_stubpack_fixture(folder, stubpack)
        env = dict(os.environ, STUB_SIGNED_INFO="Z:" + folder.replace("/", "\\"))
        return subprocess.call(command, env=env)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(argv):
    if len(argv) >= 5 and argv[1] == "run" and argv[2] == "--stubpack" and argv[4] == "--":
        return run(argv[5:], argv[3])
    if len(argv) >= 3 and argv[1] == "run" and argv[2] == "--":
        return run(argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
