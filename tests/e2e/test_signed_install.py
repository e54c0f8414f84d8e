"""Setup files signed as authors sign them: stubpack's --finalize runs osslsigncode with a
test certificate (made here with openssl) on the finished setup file and on the first
volume of a set; the signed files then install under Wine as a user would start them,
and one changed byte in a signed file's package stops it before anything runs."""
import os
import subprocess
import unittest

import e2ekit
import installkit
from installkit import values

BIG = bytes((i * 13 + i // 509) & 0xFF for i in range(200000))
PRODUCT = {"big.bin": BIG, "readme.txt": b"Signed and sound\r\n"}


class SignedSetup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root, cls.report = installkit.probe_folder("signed")
        key, cert = os.path.join(cls.root, "test.key"), os.path.join(cls.root, "test.crt")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert, "-days", "2", "-subj", "/CN=Stub Test Signer"],
                       check=True, capture_output=True)
        cls.cert = cert
        # Only a program takes a signature: the volumes after the first are left alone.
        cls.sign = os.path.join(cls.root, "sign.sh")
        with open(cls.sign, "w") as f:
            f.write('#!/bin/sh\nset -e\n[ "$(head -c 2 "$1")" = MZ ] || exit 0\n'
                    f'osslsigncode sign -certs "{cert}" -key "{key}" -n "Stub Test" '
                    '-in "$1" -out "$1.signed"\nmv "$1.signed" "$1"\n')
        os.chmod(cls.sign, 0o755)

    def setUp(self):
        if os.path.exists(self.report):
            os.remove(self.report)

    def make(self, name, engine, *options):
        folder = os.path.join(self.root, name)
        os.makedirs(folder)
        # A name of its own: boxes are told apart by their program's name, and the volume
        # tests beside this one answer the boxes of their "Setup.exe".
        setup = installkit.make_setup(folder, "Signed.exe", PRODUCT, engine=engine, options=(
            "--finalize", f'"{self.sign}" "%1"', *options))
        verified = subprocess.run(["osslsigncode", "verify", "-CAfile", self.cert, "-in", setup],
                                  capture_output=True)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        return setup

    def run_setup(self, setup):
        code, _, _ = e2ekit.run_line(f'"{e2ekit.winehost.winpath(setup)}" /hide',
                                     timeout=installkit.DEADLINE)
        return code, installkit.read_report(self.report)

    def test_signed_setup_files_install(self):
        for name, options in (("one file", ()), ("volume set", ("--volumes", "2"))):
            with self.subTest(name):
                setup = self.make(name.replace(" ", "-"), "engineprobe.exe*/ExitCode=7", *options)
                if options:
                    self.assertTrue(os.path.exists(setup + ".002"))
                code, report = self.run_setup(setup)
                self.assertEqual(code, 7)
                files = {f.split("|")[0]: int(f.split("|")[1]) for f in values(report, "FILE")}
                self.assertEqual(files["big.bin"], len(BIG))
                self.assertEqual(files["readme.txt"], len(PRODUCT["readme.txt"]))
                self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)))
                os.remove(self.report)

    def test_a_changed_byte_of_a_signed_setup_file_starts_nothing(self):
        setup = self.make("changed", "engineprobe.exe*")
        # Halfway between the kernel's end and the file's: inside the package, well before
        # the signature (a byte of the kernel's own would be a damaged kernel, not package).
        with open(setup, "r+b") as f:
            data = f.read()
            at = (os.path.getsize(e2ekit.STUB_EXE) + len(data)) // 2
            f.seek(at)
            f.write(bytes([data[at] ^ 0x20]))
        # The kernel's damaged-file box, answered; no engine ran: 1603.
        run = installkit.Run(f'"{e2ekit.winehost.winpath(setup)}"')
        box = installkit.answer_box(process="Signed.exe")
        code = run.wait()[0]
        self.assertIsNotNone(box, "no message box")
        self.assertIn("CAPTION=Error", box)
        self.assertEqual(code, 1603)
        self.assertEqual(installkit.read_report(self.report), [])
        self.assertFalse(os.path.exists(installkit.setup_temp_folder(setup)))


if __name__ == "__main__":
    unittest.main(verbosity=2)
