"""What the end-to-end drivers share: the paths of the build and the Wine harness."""
import ntpath
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO_ROOT, "tests", "harness"))
sys.path.insert(0, os.path.join(REPO_ROOT, "scripts"))

import winehost  # noqa: E402,F401

BUILD_DIR = os.environ.get("STUB_BUILD_DIR", os.path.join(REPO_ROOT, "build", "win64"))
TESTKIT_DIR = os.environ.get("STUB_TESTKIT_DIR", os.path.join(BUILD_DIR, "tools", "testkit"))
STUB_EXE = os.path.join(BUILD_DIR, "src", "kernel", "stub.exe")
SCRATCH_DIR = os.path.join(BUILD_DIR, "e2e-scratch")


def testkit(name):
    return os.path.join(TESTKIT_DIR, name)


def scratch(name):
    """A fresh folder for one test under the build tree. A name belongs to one test
    program: the programs run side by side, and one that made a fresh folder of
    another's name would delete that folder while the other works in it. The folder
    records its program, and a name used by another one stops the run here."""
    import shutil
    path = os.path.join(SCRATCH_DIR, name)
    owner_file = os.path.join(path, ".owner")
    owner = os.path.basename(sys.argv[0])
    if os.path.exists(owner_file):
        with open(owner_file) as f:
            taken_by = f.read()
        if taken_by != owner:
            raise RuntimeError(f"scratch folder {name!r} belongs to {taken_by}, not {owner}")
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    with open(owner_file, "w") as f:
        f.write(owner)
    return path


def run_line(command_line, timeout=60, cwd=None, env=None):
    """Runs an exact Windows command line (with `env` added to the run's environment);
    returns the full exit code (None on timeout) and the program's output."""
    env = dict(env or {}, STUB_COMMAND_LINE=command_line)
    rc, out, err = winehost.run(
        [testkit("exitcode.exe"), "--line", "STUB_COMMAND_LINE"], timeout=timeout + 30, cwd=cwd,
        env=env, on_timeout=lambda: print_wine_world(f"as {command_line!r} outlived its deadline"))
    lines = out.decode("latin-1").replace("\r\n", "\n").split("\n")
    lines = [line for line in lines if line != ""]
    errors = err.decode("latin-1")
    # A program that the run leaves behind writes to the same output (Wine hands a child
    # its parent's Unix output): an uninstaller's self-deletion batch echoes its lines
    # before and after the runner's line. The code is the runner's last line that is a
    # number.
    codes = [i for i, line in enumerate(lines) if re.fullmatch(r"-?\d+", line.strip())]
    if codes:
        lines.append(lines.pop(codes[-1]))
    if rc != 0 or not codes:
        # Said where a failing test shows it: the runner itself failed, which is Wine's
        # or the machine's doing, not the program's (Wine's "wine client error" lines).
        print(f"run_line: the runner ended with {rc} and no exit code for {command_line!r};"
              f" its errors: {errors[-2000:]!r}", file=sys.stderr, flush=True)
        return None, lines, errors
    return int(lines[-1].strip()), lines[:-1], errors


def print_wine_world(when):
    """Prints the Wine world's processes and top-level windows where a failing test
    shows its output: what a test that waited in vain met."""
    rc, out, _ = winehost.run([testkit("windowlist.exe")], timeout=60)
    host = subprocess.run(["ps", "-eo", "pid,ppid,stat,etime,time,args"], capture_output=True,
                          text=True).stdout.splitlines()
    wine = [line for line in host[1:] if ".exe" in line or "wine" in line]
    try:
        with open(winehost.LOG_FILE, errors="replace") as f:
            supervisor = f.read()[-2000:]
    except OSError:
        supervisor = "(none)"
    print(f"the Wine world {when} (windowlist: {rc}):\n"
          + out.decode("utf-8", "replace").replace("\r\n", "\n")
          + "\n".join(host[:1] + wine) + "\nthe supervisor's log:\n" + supervisor,
          file=sys.stderr, flush=True)


# A Wine trace of loaded DLLs (WINEDEBUG=+pid,+loaddll): the process and the path; and
# where a program whose manifest names Common Controls 6 takes them from.
LOADED = re.compile(r'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\w+ Loaded L"([^"]+)"', re.M)
SIDE_BY_SIDE_CONTROLS = re.compile(
    r"\\winsxs\\[^\\]*microsoft\.windows\.common-controls_6595b64144ccf1df_6\.[^\\]*"
    r"\\comctl32\.dll$", re.I)


def wine_name(path):
    return path.replace("\\\\", "\\")


def loads_by_program(trace, folder):
    """{program file name: [paths of the DLLs it loaded]} for the processes of programs
    in `folder`, from a +pid,+loaddll trace (a process's first load is its program)."""
    programs, loads = {}, {}
    prefix = winehost.winpath(folder).lower() + "\\"
    for pid, path in LOADED.findall(trace):
        path = wine_name(path)
        if pid not in programs:
            programs[pid] = path
            continue
        if programs[pid].lower().startswith(prefix):
            loads.setdefault(ntpath.basename(programs[pid]), []).append(path)
    return loads
