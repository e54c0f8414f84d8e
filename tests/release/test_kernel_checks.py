"""The release checks of a built kernel (scripts/check_stub.py) pass on the kernel and
catch the faults they are there for, each shown on a copy of the kernel with a few bytes
changed: an import of a DLL that the loader does not protect, and a manifest that does
not bring Common Controls 6, asks for other rights, leaves no room for another level,
leaves a system out, is not long-path aware or is no XML. And stubpack (the native
build's, or STUB_STUBPACK) writes each execution level into this kernel's manifest in
place: the manifest read back through the resource directory asks for that level and
is otherwise the kernel's, no other byte of the kernel changes, and the setup file
verifies.

Usage: test_kernel_checks.py STUB.exe"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(os.path.dirname(HERE))
CHECKER = os.path.join(REPO_ROOT, "scripts", "check_stub.py")
STUB = os.environ.get("STUB_EXE", "")
STUBPACK = os.environ.get("STUB_STUBPACK", os.path.join(
    REPO_ROOT, "build", "native", "tools", "stubpack", "stubpack"))

sys.path.insert(0, os.path.join(REPO_ROOT, "scripts"))
import check_stub  # noqa: E402


def level_field(level):
    """The kernel's level attribute as stubpack writes `level` over it."""
    return (b'level="%s"' % level.encode()).ljust(check_stub.LEVEL_ROOM)


def check(path):
    result = subprocess.run([sys.executable, CHECKER, path, "--print"], capture_output=True,
                            text=True)
    return result.returncode, result.stdout + result.stderr


class KernelChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(STUB, "rb") as f:
            cls.kernel = f.read()

    def test_the_built_kernel_passes(self):
        code, output = check(STUB)
        self.assertEqual(code, 0, output)
        self.assertIn("Common Controls 6, asInvoker, Windows 7, 8, 8.1, 10 and 11, long paths",
                      output)

    def test_changed_kernels_fail(self):
        # (case, bytes of the kernel, the same number of bytes in their place, the
        # checker's complaint)
        cases = [
            ("an import outside the known DLLs", b"ADVAPI32.dll\0", b"COMCTL32.dll\0",
             "imports DLLs that the loader does not protect: COMCTL32.dll"),
            ("other controls", b'name="Microsoft.Windows.Common-Controls"',
             b'name="Microsoft.Windows.Common-Controlz"',
             "the manifest does not name Common Controls 6"),
            ("version 5 of the controls", b'version="6.0.0.0"', b'version="5.8.0.0"',
             "the manifest does not name Common Controls 6"),
            ("other rights", b'level="asInvoker"', b'level="asInvokes"',
             "execution level ['asInvokes'], expected asInvoker"),
            ("no room for another level", b'level="asInvoker"           />',
             b'level="asInvoker"/>           ',
             "the manifest leaves no room for every level after its level"),
            ("Windows 10 left out", b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
             b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9b}",
             "the manifest does not name Windows 10 and 11"),
            ("no long paths", b">true</longPathAware>", b">fals</longPathAware>",
             "the manifest is not long-path aware"),
            ("a broken manifest", b'standalone="yes"?>', b'standalone="yes"!>',
             "the manifest is not XML"),
        ]
        for name, old, new, complaint in cases:
            with self.subTest(name):
                self.assertEqual(self.kernel.count(old), 1, old)
                with tempfile.TemporaryDirectory() as folder:
                    path = os.path.join(folder, "stub.exe")
                    with open(path, "wb") as f:
                        f.write(self.kernel.replace(old, new))
                    code, output = check(path)
                self.assertEqual(code, 1, output)
                self.assertIn(complaint, output)

    def test_stubpack_writes_each_level_in_place(self):
        kernel_manifest = check_stub.resource(self.kernel, check_stub.RT_MANIFEST,
                                              check_stub.PROCESS_MANIFEST)
        with tempfile.TemporaryDirectory() as folder:
            files = os.path.join(folder, "files")
            os.makedirs(files)
            with open(os.path.join(files, "a.txt"), "wb") as f:
                f.write(b"a")
            for level in ("asInvoker", "highestAvailable", "requireAdministrator"):
                with self.subTest(level):
                    setup = os.path.join(folder, level + ".exe")
                    subprocess.run([STUBPACK, "build", "--stub", STUB, "--files", files,
                                    "--output", setup, "--execution-level", level,
                                    "--no-engine"],
                                   check=True, stdout=subprocess.DEVNULL)
                    with open(setup, "rb") as f:
                        kernel = f.read()[:len(self.kernel)]
                    manifest = check_stub.resource(kernel, check_stub.RT_MANIFEST,
                                                   check_stub.PROCESS_MANIFEST)
                    self.assertEqual(check_stub.execution_levels(manifest), [level])
                    self.assertEqual(manifest.replace(level_field(level), level_field("asInvoker")),
                                     kernel_manifest)
                    # Besides the package end pointer, only the level's bytes change.
                    changed = [i for i in range(len(kernel)) if kernel[i] != self.kernel[i]
                               and not 248 <= i < 256]
                    self.assertEqual(kernel.count(level_field(level)), 1)
                    start = kernel.index(level_field(level))
                    self.assertTrue(all(start <= i < start + check_stub.LEVEL_ROOM
                                        for i in changed), changed)
                    verified = subprocess.run([STUBPACK, "verify", setup], capture_output=True,
                                              text=True)
                    self.assertEqual(verified.returncode, 0, verified.stderr)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        STUB = sys.argv.pop(1)
    unittest.main(verbosity=2)
