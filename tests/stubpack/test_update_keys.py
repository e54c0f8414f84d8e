#!/usr/bin/env python3
"""stubpack's update keys end to end: keygen, build --update-key and the key in info,
sign-info, each checked against the openssl program, and the errors a user can make.

STUBPACK names the program, as for test_stubpack.py. The Windows build (a name ending
in ".exe", run under Wine) has no update keys: there each command must say so."""
import hashlib
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "harness"))
import infosigning  # noqa: E402
import packagefile  # noqa: E402
import test_stubpack as sp  # noqa: E402

run = sp.run


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sha256(path):
    return hashlib.sha256(read(path)).hexdigest()


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


class UpdateKeysTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stubpack-keys-")
        self.stub = self.path("stub.exe")
        sp.write_bytes(self.stub, packagefile.fake_stub())
        self.files = self.path("product")
        sp.write(os.path.join(self.files, "Setup.exe"), packagefile.fake_program())

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def build(self, output, *options, check=0):
        return run("build", "--stub", self.stub, "--files", self.files, "-o", output,
                   "--engine", "Setup.exe", "--info-file", "Product.info", *options, check=check)

    def configuration(self, setup):
        return packagefile.list_fields(packagefile.header_blocks(read(setup))[1])


@unittest.skipIf(sp.UNDER_WINE, "the Windows stubpack has no update keys")
class KeygenTest(UpdateKeysTest):
    def test_writes_a_p256_pair_with_an_owner_only_private_key(self):
        # Under any umask the private key is the owner's alone, from its creation on.
        for umask, name in ((0o022, "usual"), (0o000, "open")):
            with self.subTest(umask=oct(umask)):
                pub, key = self.path(name + ".pub.pem"), self.path(name + ".key.pem")
                done = subprocess.run([sp.STUBPACK, "keygen", pub, key], capture_output=True,
                                      text=True, preexec_fn=lambda: os.umask(umask))
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(stat.S_IMODE(os.stat(key).st_mode), 0o600)
                self.assertEqual(stat.S_IMODE(os.stat(pub).st_mode), 0o644 & ~umask)
                self.assertIn(b"-----BEGIN PRIVATE KEY-----", read(key))
                self.assertIn(b"-----BEGIN PUBLIC KEY-----", read(pub))
                # openssl reads both as one P-256 pair.
                derived = subprocess.run(["openssl", "pkey", "-in", key, "-pubout"],
                                         check=True, capture_output=True).stdout
                self.assertEqual(derived, read(pub))
                self.assertEqual(len(infosigning.public_key_hex(pub)), 128)
        # Two runs give two keys.
        self.assertNotEqual(read(self.path("usual.key.pem")), read(self.path("open.key.pem")))

    def test_never_writes_over_a_file_and_writes_nothing_then(self):
        existing = b"an author's key, not to be lost\n"
        cases = [
            ("private key there", ["pub.pem", "key.pem"], "key.pem", "pub.pem"),
            ("public key there", ["pub.pem", "key.pem"], "pub.pem", "key.pem"),
        ]
        for name, names, there, missing in cases:
            with self.subTest(name):
                folder = self.path(name)
                os.makedirs(folder)
                sp.write_bytes(os.path.join(folder, there), existing)
                _, _, err = run("keygen", *(os.path.join(folder, n) for n in names), check=2)
                self.assertIn(os.path.join(folder, there) + ": exists", err)
                self.assertEqual(read(os.path.join(folder, there)), existing)
                self.assertFalse(os.path.exists(os.path.join(folder, missing)))
        _, _, err = run("keygen", self.path("same.pem"), self.path("same.pem"), check=2)
        self.assertIn("two files", err)
        self.assertFalse(os.path.exists(self.path("same.pem")))
        for arguments in ([], ["only.pem"], ["a.pem", "b.pem", "c.pem"]):
            _, _, err = run("keygen", *arguments, check=2)
            self.assertIn("PUB.pem and KEY.pem", err)
        _, _, err = run("keygen", self.path("pub.pem"), self.path("no folder", "key.pem"),
                        check=2)
        self.assertIn("cannot create", err)
        self.assertFalse(os.path.exists(self.path("pub.pem")))


@unittest.skipIf(sp.UNDER_WINE, "the Windows stubpack has no update keys")
class UpdateKeyInPackageTest(UpdateKeysTest):
    def test_round_trip_through_info_and_the_configuration_block(self):
        pub, key = self.path("pub.pem"), self.path("key.pem")
        run("keygen", pub, key, check=0)
        # A pair that openssl made works the same way.
        other_pub, _ = infosigning.key_pair(self.dir, "openssl")
        for name, given in (("keygen", pub), ("openssl", other_pub)):
            with self.subTest(name):
                setup = self.path(name + ".exe")
                self.build(setup, "--update-key", given)
                expected = infosigning.public_key_hex(given)
                _, info, _ = run("info", setup, check=0)
                self.assertIn(f'UpdatePublicKey: "{expected}"', info)
                lines = info.splitlines()
                self.assertEqual(lines.index(f'UpdatePublicKey: "{expected}"'),
                                 lines.index("RunHidden: no") + 1)
                fields = self.configuration(setup)
                self.assertEqual(len(fields), 6)
                self.assertEqual(fields[1], b"Product.info")
                self.assertEqual(fields[5], expected.encode())
                run("verify", setup, check=0)

    def test_without_a_key_the_block_keeps_five_fields(self):
        setup = self.path("plain.exe")
        self.build(setup)
        self.assertEqual(len(self.configuration(setup)), 5)
        _, info, _ = run("info", setup, check=0)
        self.assertIn("UpdatePublicKey: none (an agent takes its INFO file unsigned)", info)

    def test_a_damaged_key_field_is_shown_as_refusing_everything(self):
        stub = packagefile.fake_stub()
        block = b"|http://h|P.info|A.exe|tok|0|" + b"ab" * 63 + b"|"
        path = self.path("damaged.exe")
        sp.write_bytes(path, packagefile.package(stub, [b"", block], [], 0))
        _, info, _ = run("info", path, check=0)
        self.assertIn('UpdatePublicKey: "' + "ab" * 63 + '" (not 128 hex digits: no signature '
                      "matches it, an agent refuses every INFO file)", info)

    def test_project_file_key_is_a_path_beside_the_project(self):
        root = self.path("proj")
        os.makedirs(os.path.join(root, "keys"))
        pub = os.path.join(root, "keys", "update.pub.pem")
        run("keygen", pub, os.path.join(root, "keys", "update.key.pem"), check=0)
        project = os.path.join(root, "setup.ini")
        with open(project, "w") as f:
            f.write(f"[package]\nstub = {self.stub}\nfiles = {self.files}\noutput = Setup.exe\n"
                    "engine = Setup.exe\n[configuration]\ninfo-file = Product.info\n"
                    "update-key = keys/update.pub.pem\n")
        run("build", project, check=0)
        self.assertEqual(self.configuration(os.path.join(root, "Setup.exe"))[5],
                         infosigning.public_key_hex(pub).encode())
        # A bad key named there is reported with the file's line.
        with open(project) as f:
            text = f.read().replace("keys/update.pub.pem", "keys/update.key.pem")
        with open(project, "w") as f:
            f.write(text)
        os.remove(os.path.join(root, "Setup.exe"))
        _, _, err = run("build", project, check=2)
        self.assertIn("setup.ini:8: [configuration] update-key: ", err)
        self.assertIn("update.key.pem: a private key", err)
        self.assertFalse(os.path.exists(os.path.join(root, "Setup.exe")))

    def test_files_that_are_no_p256_public_key_exit_2_naming_the_file(self):
        keys = self.path("keys")
        os.makedirs(keys)
        _, private = infosigning.key_pair(keys, "pair")
        openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024",
                "-out", os.path.join(keys, "rsa.key"))
        openssl("pkey", "-in", os.path.join(keys, "rsa.key"), "-pubout",
                "-out", os.path.join(keys, "rsa.pem"))
        openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384",
                "-out", os.path.join(keys, "p384.key"))
        openssl("pkey", "-in", os.path.join(keys, "p384.key"), "-pubout",
                "-out", os.path.join(keys, "p384.pem"))
        openssl("genpkey", "-algorithm", "ED25519", "-out", os.path.join(keys, "ed.key"))
        openssl("pkey", "-in", os.path.join(keys, "ed.key"), "-pubout",
                "-out", os.path.join(keys, "ed.pem"))
        openssl("pkey", "-in", private, "-pubout", "-outform", "DER",
                "-out", os.path.join(keys, "pub.der"))
        sp.write_bytes(os.path.join(keys, "empty.pem"), b"")
        sp.write_bytes(os.path.join(keys, "text.pem"), b"-----BEGIN PUBLIC KEY-----\nnot base64\n")
        cases = [
            ("missing", "missing.pem", "cannot read the key file"),
            ("the private key", os.path.basename(private), "a private key; give the public key"),
            ("RSA", "rsa.pem", "not an ECDSA P-256 key"),
            ("another curve", "p384.pem", "not an ECDSA P-256 key"),
            ("Ed25519", "ed.pem", "not an ECDSA P-256 key"),
            ("DER, not PEM", "pub.der", "not a PEM public key"),
            ("empty", "empty.pem", "not a PEM public key"),
            ("damaged PEM", "text.pem", "not a PEM public key"),
        ]
        for name, file, message in cases:
            with self.subTest(name):
                setup = self.path("Setup.exe")
                given = os.path.join(keys, file)
                _, _, err = self.build(setup, "--update-key", given, check=2)
                self.assertIn(given + ": " + message, err)
                self.assertFalse(os.path.exists(setup))


@unittest.skipIf(sp.UNDER_WINE, "the Windows stubpack has no update keys")
class SignInfoTest(UpdateKeysTest):
    INFO = infosigning.SAMPLE_INFO

    def test_signature_verifies_with_openssl_and_only_for_the_file_signed(self):
        pub, key = self.path("pub.pem"), self.path("key.pem")
        run("keygen", pub, key, check=0)
        info = self.path("Product.info")
        sp.write_bytes(info, self.INFO)
        _, out, _ = run("sign-info", info, "--key", key, check=0)
        self.assertIn(info + ".sig", out)
        written = read(info + ".sig")
        self.assertRegex(written, rb"\A[0-9a-f]{128}\n\Z")
        signature = written.decode().strip()
        self.assertTrue(infosigning.verify(pub, info, signature))
        # Another key's public half, and a changed file, do not verify it.
        other_pub, _ = infosigning.key_pair(self.dir, "other")
        self.assertFalse(infosigning.verify(other_pub, info, signature))
        sp.write_bytes(info, self.INFO.replace(b"VersionNew=5", b"VersionNew=6"))
        self.assertFalse(infosigning.verify(pub, info, signature))
        # Signed again, the changed file gets a signature of its own in place of the old.
        run("sign-info", info, "--key", key, check=0)
        again = read(info + ".sig").decode().strip()
        self.assertNotEqual(again, signature)
        self.assertTrue(infosigning.verify(pub, info, again))
        self.assertEqual([f for f in os.listdir(self.dir) if "stubpack-" in f], [])

    def test_keys_that_openssl_wrote_sign_too(self):
        # PKCS#8 from genpkey, and the older "EC PRIVATE KEY" form of ecparam.
        info = self.path("Any.info")
        sp.write_bytes(info, b"")
        pub, pkcs8 = infosigning.key_pair(self.dir, "pkcs8")
        legacy = self.path("legacy.key")
        openssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", legacy)
        legacy_pub = self.path("legacy.pub")
        openssl("ec", "-in", legacy, "-pubout", "-out", legacy_pub)
        self.assertIn(b"BEGIN EC PRIVATE KEY", read(legacy))
        for public, private in ((pub, pkcs8), (legacy_pub, legacy)):
            with self.subTest(private):
                run("sign-info", info, "--key", private, check=0)
                self.assertTrue(infosigning.verify(public, info,
                                                   read(info + ".sig").decode().strip()))

    def test_errors_exit_2_and_write_no_signature(self):
        pub, key = self.path("pub.pem"), self.path("key.pem")
        run("keygen", pub, key, check=0)
        info = self.path("Product.info")
        sp.write_bytes(info, self.INFO)
        openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
                "-aes256", "-pass", "pass:secret", "-out", self.path("locked.pem"))
        openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384",
                "-out", self.path("p384.pem"))
        cases = [
            ("no key", [info], "--key KEY.pem is needed"),
            ("no INFO file", ["--key", key], "give one INFO file"),
            ("two INFO files", [info, info, "--key", key], "give one INFO file"),
            ("missing INFO file", [self.path("none.info"), "--key", key],
             self.path("none.info") + ": cannot read"),
            ("missing key", [info, "--key", self.path("none.pem")],
             self.path("none.pem") + ": cannot read the key file"),
            ("the public key", [info, "--key", pub], pub + ": not a PEM private key"),
            # Refused, not asked for: a signing script never waits at a prompt.
            ("a key with a pass phrase", [info, "--key", self.path("locked.pem")],
             "without a pass phrase"),
            ("another curve", [info, "--key", self.path("p384.pem")], "not an ECDSA P-256 key"),
        ]
        for name, arguments, message in cases:
            with self.subTest(name):
                _, _, err = run("sign-info", *arguments, check=2)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(info + ".sig"))
                self.assertFalse(os.path.exists(self.path("none.info.sig")))


    def test_pins_are_written_signed_and_replaced_keeping_every_other_byte(self):
        pub, key = self.path("pub.pem"), self.path("key.pem")
        run("keygen", pub, key, check=0)
        update, notice = self.path("Update.exe"), self.path("Notice.txt")
        sp.write_bytes(update, b"MZ update one")
        sp.write_bytes(notice, b"|tok|||A notice")
        # LF line ends, a blank line, a comment, no [AutoInform] yet.
        original = (b"; published 2009\n[NewSetup]\nNameOfUpdateFile=Update.exe\nVersionNew=5\n"
                    b"\n[General]\nAutoInform=0\n")
        info = self.path("Product.info")
        sp.write_bytes(info, original)
        _, out, err = run("sign-info", info, "--key", key, "--update-file", update,
                          "--inform-file", notice, check=0)
        pin, inform_pin = sha256(update), sha256(notice)
        self.assertEqual(read(info), original.replace(
            b"VersionNew=5\n", b"VersionNew=5\nSHA256OfUpdateFile=" + pin.encode() + b"\n") +
            b"[AutoInform]\nSHA256OfInformFile=" + inform_pin.encode() + b"\n")
        self.assertIn("SHA256OfUpdateFile=" + pin, out)
        self.assertNotIn("warning", err)
        self.assertTrue(infosigning.verify(pub, info, read(info + ".sig").decode().strip()))

        # A new build of the update: its pin replaces the old one in place (CR LF kept).
        sp.write_bytes(info, read(info).replace(b"\n", b"\r\n"))
        sp.write_bytes(update, b"MZ update two")
        run("sign-info", info, "--key", key, "--update-file", update, check=0)
        changed = read(info)
        self.assertEqual(changed.count(b"SHA256OfUpdateFile="), 1)
        self.assertIn(b"SHA256OfUpdateFile=" + sha256(update).encode() + b"\r\n", changed)
        self.assertIn(b"SHA256OfInformFile=" + inform_pin.encode() + b"\r\n", changed)
        self.assertNotIn(b"\r\r", changed)
        self.assertTrue(infosigning.verify(pub, info, read(info + ".sig").decode().strip()))
        self.assertEqual([f for f in os.listdir(self.dir) if "stubpack-" in f], [])

    def test_an_announced_file_left_without_a_pin_is_warned_about(self):
        pub, key = self.path("pub.pem"), self.path("key.pem")
        run("keygen", pub, key, check=0)
        info = self.path("Product.info")
        update = self.path("Update.exe")
        sp.write_bytes(update, b"MZ")
        announcing = self.INFO + b"[AutoInform]\r\nNameOfInformFile=Notice.txt\r\n"
        cases = [
            ("neither given", announcing, [], ["NameOfUpdateFile=Update.exe",
                                               "NameOfInformFile=Notice.txt"]),
            ("update given", announcing, ["--update-file", update], ["NameOfInformFile"]),
            ("nothing announced", b"[NewSetup]\r\nNameOfUpdateFile=\r\n", [], []),
            ("an old pin stays", self.INFO + b"[NewSetup]\r\nSHA256OfUpdateFile=ab\r\n", [],
             ["its old pin stays"]),
        ]
        for name, text, options, warnings in cases:
            with self.subTest(name):
                sp.write_bytes(info, text)
                _, _, err = run("sign-info", info, "--key", key, *options, check=0)
                self.assertEqual(err.count("warning"), len(warnings), err)
                for warning in warnings:
                    self.assertIn(warning, err)

    def test_when_it_cannot_sign_or_pin_no_file_changes(self):
        pub, key = self.path("pub.pem"), self.path("key.pem")
        run("keygen", pub, key, check=0)
        update = self.path("Update.exe")
        sp.write_bytes(update, b"MZ")
        info = self.path("Product.info")
        sp.write_bytes(info, self.INFO)
        cases = [
            ("the public key", ["--key", pub, "--update-file", update], "not a PEM private key"),
            ("missing key", ["--key", self.path("none.pem"), "--update-file", update],
             "cannot read the key file"),
            ("missing update file", ["--key", key, "--update-file", self.path("none.exe")],
             self.path("none.exe") + ": cannot read"),
            ("missing inform file", ["--key", key, "--update-file", update, "--inform-file",
                                     self.path("none.txt")], self.path("none.txt")),
        ]
        for name, options, message in cases:
            with self.subTest(name):
                _, _, err = run("sign-info", info, *options, check=2)
                self.assertIn(message, err)
                self.assertEqual(read(info), self.INFO)
                self.assertFalse(os.path.exists(info + ".sig"))
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["Product.info", "Update.exe", "key.pem", "product", "pub.pem",
                          "stub.exe"])


@unittest.skipIf(sp.UNDER_WINE, "the Windows stubpack has no update keys")
class PublishSignedTest(UpdateKeysTest):
    def test_the_info_file_of_a_release_is_signed_with_the_agents_key(self):
        pub, key = self.path("pub.pem"), self.path("key.pem")
        run("keygen", pub, key, check=0)
        _, other_key = infosigning.key_pair(self.dir, "other")
        first, update = self.path("App-1.exe"), self.path("release", "App-2.exe")
        os.makedirs(self.path("release"))
        for setup in (first, update):
            self.build(setup, "--update-key", pub, "--update-url", "http://localhost/u",
                       "--token", "t")
        info = self.path("release", "Product.info")
        # (case, options, exit status, message): the INFO file is written only when signed
        # with the private half of the agents' key.
        cases = [
            ("no key", (), 2, "take only a signed INFO file: give --key"),
            ("another key", ("--key", other_key), 2, "is not the private half"),
            ("a public key", ("--key", pub), 2, "not a PEM P-256 private key"),
            ("the agents' key", ("--key", key), 0, "its signature"),
        ]
        for name, options, code, message in cases:
            with self.subTest(name):
                _, out, err = run("publish", update, "--version", "2", "--from", first, *options,
                                  check=code)
                self.assertIn(message, out + err)
                self.assertEqual(os.path.exists(info), code == 0)
                self.assertEqual(os.path.exists(info + ".sig"), code == 0)
        signature = read(info + ".sig").decode().strip()
        self.assertTrue(infosigning.verify(pub, info, signature))
        self.assertIn(("SHA256OfUpdateFile=" + sha256(update)).encode(), read(info))
        # Published again unsigned, the old signature is left and said to be stale.
        self.build(self.path("Plain.exe"), "--update-url", "http://localhost/u", "--token", "t")
        _, _, err = run("publish", update, "--version", "2", "--from", self.path("Plain.exe"),
                        check=0)
        self.assertIn(".sig is left from before", err)


@unittest.skipUnless(sp.UNDER_WINE, "for the Windows stubpack")
class WindowsStubpackTest(UpdateKeysTest):
    def test_each_key_command_says_it_is_not_there(self):
        pub = self.path("pub.pem")
        sp.write_bytes(pub, b"-----BEGIN PUBLIC KEY-----\n")
        info = self.path("Product.info")
        sp.write_bytes(info, b"[NewSetup]\r\n")
        for name, arguments in (("keygen", ["keygen", pub + "2", self.path("key.pem")]),
                                ("sign-info", ["sign-info", info, "--key", pub]),
                                ("sign-info", ["sign-info", info, "--key", pub,
                                               "--update-file", pub]),
                                ("--update-key", ["build", "--stub", self.stub, "--files",
                                                  self.files, "-o", self.path("Setup.exe"),
                                                  "--update-key", pub])):
            with self.subTest(name):
                _, _, err = run(*arguments, check=2)
                self.assertIn(name + ": update keys are not in the Windows stubpack", err)
        self.assertEqual(sorted(os.listdir(self.dir)), ["Product.info", "product", "pub.pem",
                                                        "stub.exe"])
        self.assertEqual(read(info), b"[NewSetup]\r\n")

    def test_publish_says_it_cannot_sign(self):
        setup = self.path("App-2.exe")
        self.build(setup, "--update-url", "http://localhost/u", "--token", "t", check=0)
        _, _, err = run("publish", setup, "--version", "2", "--key", self.path("key.pem"),
                        check=2)
        self.assertIn("publish --key: update keys are not in the Windows stubpack", err)
        self.assertFalse(os.path.exists(self.path("Product.info")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
