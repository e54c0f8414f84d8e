"""Setup files made by stubpack around the test kit's engineprobe, run under Wine, and
what the probe wrote down."""
import os
import re
import shutil
import subprocess
import threading
import time

import e2ekit
from e2ekit import winehost

STUBPACK = os.environ.get("STUB_STUBPACK", os.path.join(
    e2ekit.REPO_ROOT, "build", "native", "tools", "stubpack", "stubpack"))
# An upper limit only: the first programs of a fresh prefix on a busy machine are slow.
DEADLINE = 120
# The dates given to the product files: a DOS date-time must show up on the extracted ones.
FILE_TIME = time.mktime((2021, 6, 15, 10, 20, 30, 0, 0, -1))


def dos_date_time(seconds):
    t = time.localtime(seconds)
    date = ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday
    return (date << 16) | (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2)


def make_setup(folder, name, files, engine="engineprobe.exe*", options=(), stub=None,
               engine_program=None):
    """Writes `files` (relative name with "\\" -> bytes) and the probe (or the program
    `engine_program`) into a product folder and packs them into folder/name, which gets
    a folder number of its own (see own_folder_number); returns the setup file's path."""
    product = os.path.join(folder, name + ".files")
    shutil.rmtree(product, ignore_errors=True)
    os.makedirs(product)
    shutil.copy(engine_program or e2ekit.testkit("engineprobe.exe"), product)
    for relative, data in files.items():
        path = os.path.join(product, *relative.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    for root, _, names in os.walk(product):
        for n in names:
            os.utime(os.path.join(root, n), (FILE_TIME, FILE_TIME))
    output = os.path.join(folder, name)
    subprocess.run([STUBPACK, "build", "--stub", stub or e2ekit.STUB_EXE, "--files", product,
                    "--output", output, "--engine", engine, *options], check=True,
                   stdout=subprocess.DEVNULL)
    own_folder_number(output)
    return output


def probe_folder(name):
    """A fresh scratch folder for a test and the path of the engine probe's report in
    it, which the probe of every setup file started from here writes to."""
    winehost.ensure()
    folder = e2ekit.scratch(name)
    report = os.path.join(folder, "report.txt")
    os.environ["STUB_PROBE_REPORT"] = winehost.winpath(report)
    return folder, report


def host_path(windows_path):
    """The host path of a Windows path on C: (the prefix) or Z: (the root)."""
    drive, rest = windows_path[0].upper(), windows_path[3:].replace("\\", "/")
    if drive == "Z":
        return "/" + rest
    prefix = winehost.environment(winehost.ensure())["WINEPREFIX"]
    # Wine names the folders in any letter case; find each part case-insensitively.
    path = os.path.join(prefix, "drive_c")
    for part in rest.split("/"):
        entries = {e.lower(): e for e in os.listdir(path)} if os.path.isdir(path) else {}
        path = os.path.join(path, entries.get(part.lower(), part))
    return path


_stamps = []


def own_folder_number(setup):
    """Gives the setup file a date of its own: the kernel names its SETUP_ folder after
    the file's time of day (to two seconds) and empties a folder of that name as it
    starts. Setup files of tests running beside this one are made in the same seconds:
    with the time they were made, two of them shared a folder, and one removed the
    files that the other's engine was running from."""
    _stamps.append(setup)
    when = time.mktime((2003, 1, 1, 0, 0, 0, 0, 0, -1)) + (os.getpid() % 5000) * 120 \
        + 2 * len(_stamps)
    os.utime(setup, (when, when))


def setup_folder_number(setup):
    """The number of the kernel's SETUP_ folder for a setup file: from its DOS time."""
    return dos_date_time(os.stat(setup).st_mtime) & 0xFFFF


def setup_temp_folder(setup):
    """The host path of the SETUP_ folder that the setup file uses in the user's Temp."""
    temp = host_path("C:\\users\\%s\\Temp" % os.environ.get("USER", "root"))
    return os.path.join(temp, "SETUP_%d" % setup_folder_number(setup))


def read_report(path):
    """The probe's lines as a list of (key, value)."""
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    return [tuple(line.split("=", 1)) if "=" in line else (line, "") for line in lines]


def values(report, key):
    return [v for k, v in report if k == key]


def wait_until(condition, deadline=DEADLINE):
    end = time.time() + deadline
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


class Run:
    """A command line running in the background; `result` once it has ended."""

    def __init__(self, command_line, env=None, timeout=DEADLINE):
        self.result = None
        self.timeout = timeout
        self.thread = threading.Thread(target=self._run, args=(command_line, env), daemon=True)
        self.thread.start()

    def _run(self, command_line, env):
        self.result = e2ekit.run_line(command_line, timeout=self.timeout, env=env)

    def wait(self):
        self.thread.join(self.timeout + 60)
        return self.result


def answer_box(button=None, timeout_ms=DEADLINE * 1000, process=None, window_class="ZMsgBox"):
    """Waits for the kernel's message box (or another window of `window_class`),
    presses its first button (or the one with the caption `button`); its lines, or
    None. With `process` (a program file name) only that program's boxes count."""
    choice = ["--button", button] if button else []
    if process:
        choice += ["--process", process]
    rc, out, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--timeout", str(timeout_ms),
                               *choice, window_class], timeout=DEADLINE + 30)
    if rc != 0:
        if timeout_ms >= DEADLINE * 1000:  # a box that was due
            e2ekit.print_wine_world(f"without a {window_class} of {process or 'any program'}")
        return None
    return out.decode("latin-1").replace("\r\n", "\n").split("\n")


def wait_for_box(process, timeout_ms=DEADLINE * 1000, window_class="ZMsgBox", shown=False):
    """True once the kernel's message box (or another window of `window_class`) of
    `process` exists (and, with `shown`, is visible); it is left alone."""
    rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--timeout", str(timeout_ms),
                             "--process", process, "--exists", *(["--shown"] if shown else []),
                             window_class], timeout=DEADLINE + 30)
    return rc == 0


class WindowWatch:
    """The test kit's window watch over the `with` block: afterwards `shown` holds the
    windows that became visible meanwhile, as (program, class, title)."""

    def __init__(self, folder, deadline=DEADLINE * 4):
        self.log, self.ready, self.stop = (os.path.join(folder, n)
                                           for n in ("shown.txt", "ready.txt", "stop"))
        self.deadline = deadline
        self.shown = []

    def __enter__(self):
        for path in (self.log, self.ready, self.stop):
            if os.path.exists(path):
                os.remove(path)
        self.watcher = Run(f'"{winehost.winpath(e2ekit.testkit("showwatch.exe"))}" --log '
                           f'"{winehost.winpath(self.log)}" --ready "{winehost.winpath(self.ready)}" '
                           f'--stop "{winehost.winpath(self.stop)}" --life {self.deadline * 1000}',
                           timeout=self.deadline)
        if not wait_until(lambda: os.path.exists(self.ready)):
            self._end()
            raise RuntimeError("the window watch did not come up")
        return self

    def __exit__(self, *_):
        self._end()
        if os.path.exists(self.log):
            with open(self.log, "rb") as f:
                lines = f.read().decode("latin-1").splitlines()
            self.shown = [tuple(line.split("|", 3)[1:]) for line in lines
                          if line.startswith("SHOWN|")]
        return False

    def _end(self):
        open(self.stop, "w").close()
        self.watcher.wait()


def windows_shown_during(folder, command_line):
    """Runs `command_line` under the window watch; (its exit code, the windows that
    became visible meanwhile as (program, class, title))."""
    with WindowWatch(folder) as watch:
        code, _, _ = e2ekit.run_line(command_line, timeout=DEADLINE)
    return code, watch.shown


class DebugViewer:
    """The test kit's viewer, hidden, appending what it receives to a file."""

    def __init__(self, log):
        self.log = log
        env = winehost.environment(winehost.ensure())
        self.proc = subprocess.Popen([winehost.WINE, e2ekit.testkit("debugviewer.exe"), "--log",
                                      winehost.winpath(log), "--hidden"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        rc, _, _ = winehost.run([e2ekit.testkit("boxanswer.exe"), "--exists", ".ZDebug."],
                                timeout=DEADLINE)
        if rc != 0:
            raise RuntimeError("the debug viewer did not come up")

    def text(self):
        """Every received text joined, with escapes undone for line ends."""
        if not os.path.exists(self.log):
            return ""
        with open(self.log, "rb") as f:
            records = f.read().decode("latin-1").splitlines()
        escapes = {"\\\\": "\\", "\\r": "\r", "\\n": "\n"}
        return "".join(re.sub(r"\\(\\|r|n|x[0-9A-F]{2})",
                              lambda m: escapes.get(m.group(0)) or chr(int(m.group(0)[2:], 16)),
                              r.split("\t", 1)[1]) for r in records if "\t" in r)

    def close(self):
        os.killpg(self.proc.pid, 9)
        self.proc.wait()
