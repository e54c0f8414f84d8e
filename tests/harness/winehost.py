#!/usr/bin/env python3
"""The one place where tests meet Wine.

A run of the tests shares one X server (Xvfb on a free display, with a window
manager), one Wine prefix under build/ (made afresh once per run) and one
persistent wineserver.  They are
owned by a small supervisor process that this module starts on first use and that
stops everything it started, by process id, when it is told to or when the
process that owns the run (ctest, or an e2e driver) is gone - so an interrupted
or failed run leaves nothing behind.

Use from Python:
    import winehost
    host = winehost.ensure()            # start or join the run's supervisor
    rc, out, err = winehost.run(["prog.exe", "arg"], timeout=60)
    code = winehost.run_exit_code(["prog.exe"])   # the full 32-bit exit code
    winehost.reg_add(r"HKCU\\Software\\X", "Name", "REG_SZ", "value")
    winehost.restart_wineserver()       # a run of its own only: every program ends

From the shell:
    winehost.py start | stop | status | env
    wine-run [--timeout S] prog.exe args...   (the CMake cross-compiling emulator)
"""

import fcntl
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ROOT = os.environ.get("STUB_WINE_ROOT", os.path.join(REPO_ROOT, "build", "wine"))
STATE_FILE = os.path.join(ROOT, "state.json")
LOCK_FILE = os.path.join(ROOT, "lock")
LOG_FILE = os.path.join(ROOT, "supervisor.log")
PREFIX = os.path.join(ROOT, "prefix")
# Windows programs of the test kit (the exit-code runner among them).
TESTKIT_DIR = os.environ.get(
    "STUB_TESTKIT_DIR", os.path.join(REPO_ROOT, "build", "win64", "tools", "testkit"))

PROXY_VARIABLES = ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ftp_proxy",
                   "FTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY")


def _without_address_randomisation():
    """Every program this process starts from now on, and all that they start, gets the
    same address layout each time (the personality flag of `setarch -R`).

    Wine maps its shared user data at a fixed address early in each process; with the
    host's randomised layout the C library's heap of Wine's loader now and then already
    lies there, and the program ends at once with exit code 1 and, under WINEDEBUG=-all,
    without a word ("failed to map the shared user data: c0000018": 1 in 20,000 starts
    on this host, seen as tests whose program wrote nothing, a copy that never started
    and a reg that failed in silence)."""
    import ctypes
    ADDR_NO_RANDOMIZE = 0x0040000
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        current = libc.personality(0xFFFFFFFF)
        if current != -1 and not current & ADDR_NO_RANDOMIZE:
            libc.personality(current | ADDR_NO_RANDOMIZE)
    except (OSError, AttributeError):
        pass


_without_address_randomisation()


def _pid_alive(pid):
    if not pid:
        return False
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A zombie still answers kill(0); treat it as gone.
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _started_at(pid):
    """When the process began (clock ticks since boot): with its id, it names one
    process for good, where an id alone may be given again to another."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return 0


def _same_process(pid, started):
    """True while the process `pid` that began at `started` still lives."""
    return _pid_alive(pid) and (not started or _started_at(pid) == started)


def _ancestors(pid):
    """pid itself and every process above it."""
    chain = []
    while pid > 1 and pid not in chain:
        chain.append(pid)
        pid = _parent_of(pid)
    return chain


def _parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return 0


def _name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def default_owner():
    """The process whose end ends the run: the nearest ctest above us, else our parent."""
    pid = os.getpid()
    while pid > 1:
        if _name_of(pid) == "ctest":
            return pid
        pid = _parent_of(pid)
    return os.getppid()


def environment(state=None):
    """The environment every Wine program of the run gets."""
    state = state or read_state()
    env = dict(os.environ)
    for name in PROXY_VARIABLES:
        env.pop(name, None)
    env.update({
        "WINEPREFIX": state["prefix"],
        "WINEARCH": "win64",
        # STUB_WINEDEBUG lets a run that hunts a fault see Wine's own messages.
        "WINEDEBUG": os.environ.get("STUB_WINEDEBUG", "-all"),
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        "DISPLAY": state["display"],
    })
    return env


def read_state():
    try:
        with open(STATE_FILE) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def _world_alive(state):
    """True while the world of `state` serves: ready, not stopping, and its supervisor
    and its owner both the very processes that began it."""
    return bool(state and state.get("ready") and not state.get("stopping")
                and _same_process(state.get("supervisor"), state.get("supervisor_started"))
                and _same_process(state.get("owner"), state.get("owner_started")))


def _live_state():
    state = read_state()
    return state if _world_alive(state) else None


def _joinable(state, owner):
    """A live world is joined when it is this run's own: its owner is the one asked for,
    or this process or one above it (ctest, for every test of a run). A test run never
    joins another's (that one's end would end it too); by hand, with no ctest above,
    any live world of the tree is shared."""
    chain = _ancestors(os.getpid())
    if state.get("owner") == owner or state.get("owner") in chain:
        return True
    return not any(_name_of(pid) == "ctest" for pid in chain)


def ensure(owner=None, timeout=300):
    """Joins the run's supervisor, starting it first when there is none.

    A world whose owner has ended is still being stopped by its supervisor (which
    then removes the prefix's server, display and window manager): it is never joined;
    its end is waited for and a new world started. A live world of another test run is
    waited for, up to `timeout`."""
    os.makedirs(ROOT, exist_ok=True)
    state = _live_state()
    if state and _joinable(state, owner):
        return state
    with open(LOCK_FILE, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        deadline = time.monotonic() + timeout
        while True:
            state = read_state()
            if not _world_alive(state):
                break
            if _joinable(state, owner):
                return state
            if time.monotonic() > deadline:
                raise RuntimeError(f"the Wine world of {ROOT} belongs to the run of process "
                                   f"{state.get('owner')}, which still goes on")
            time.sleep(0.5)
        if state:
            _end_world(state)
        if os.path.exists(STATE_FILE):
            os.unlink(STATE_FILE)
        owner = owner or default_owner()
        with open(LOG_FILE, "a") as log:
            supervisor = subprocess.Popen(
                [sys.executable, os.path.abspath(__file__), "serve", "--owner", str(owner)],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            state = read_state()
            if state and state.get("ready"):
                return state
            if supervisor.poll() is not None:
                break
            time.sleep(0.1)
        raise RuntimeError(f"the Wine supervisor did not start; see {LOG_FILE}")


# What a supervisor starts, as its state names them (with "_started" the process's start).
_CHILDREN = ("wineserver", "window_manager", "xvfb")


def _end_world(state, timeout=180):
    """Ends the world of `state` and waits until it has: its supervisor is asked to stop
    all it started; what a supervisor that did not end in time (or was killed) left
    behind is ended by process id."""
    pid, started = state.get("supervisor"), state.get("supervisor_started")
    if _same_process(pid, started):
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + timeout
        while _same_process(pid, started) and time.monotonic() < deadline:
            time.sleep(0.1)
        if _same_process(pid, started):
            os.kill(pid, signal.SIGKILL)
    latest = read_state()
    if latest and latest.get("supervisor") == pid:
        state = latest  # a restarted wineserver has another id
    for name in _CHILDREN:
        child, child_started = state.get(name), state.get(name + "_started")
        if child and child_started and _same_process(child, child_started):
            os.kill(child, signal.SIGKILL)


def stop(timeout=180):
    """Asks the supervisor to stop everything and waits until it has."""
    state = read_state()
    if not state:
        return
    _end_world(state, timeout)
    latest = read_state()
    if latest and latest.get("supervisor") == state.get("supervisor"):
        os.unlink(STATE_FILE)


def winpath(path):
    """The Windows name of a host path (Wine maps / to drive Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(args, timeout=120, cwd=None, env=None, input=None, on_timeout=None):
    """Runs a Windows program; returns (low 8 bits of its exit code, stdout, stderr).

    A program that outlives its deadline is killed with everything it started (after
    `on_timeout` has been called, which may look at it), and the result code is -9.
    The output goes through files, not pipes: a process that the program starts and
    that lives on (Wine hands a child its parent's Unix stderr) cannot hold the run
    open once the program has ended."""
    state = ensure()
    full_env = environment(state)
    if env:
        full_env.update(env)
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        if input is not None:
            stdin.write(input)
            stdin.seek(0)
        proc = subprocess.Popen([WINE] + [str(a) for a in args], cwd=cwd, env=full_env,
                                stdin=stdin if input is not None else subprocess.DEVNULL,
                                stdout=out, stderr=err, start_new_session=True)
        try:
            code = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            if on_timeout:
                on_timeout()
            _kill_group(proc.pid)
            proc.wait()
            code = -9
        out.seek(0)
        err.seek(0)
        return code, out.read(), err.read()


def run_exit_code(args, timeout=120, cwd=None, env=None):
    """Runs a Windows program through the test kit's runner and returns its full
    32-bit exit code (or None when it did not end in time)."""
    runner = os.path.join(TESTKIT_DIR, "exitcode.exe")
    rc, out, err = run([runner, "--timeout", str(int(timeout * 1000))] + list(args),
                       timeout=timeout + 30, cwd=cwd, env=env)
    text = out.decode("ascii", "replace").strip()
    if rc != 0 or not text:
        return None
    return int(text.splitlines()[-1])


def reg_add(key, name, value_type, value):
    rc, out, err = run(["reg", "add", key, "/v", name, "/t", value_type, "/d", str(value), "/f"])
    if rc != 0:
        # reg writes its reasons to its standard output.
        raise RuntimeError(f"reg add {key} {name} {value_type} {value!r} ended with {rc}: "
                           f"{out.decode(errors='replace')} {err.decode(errors='replace')}")


def reg_delete(key, name=None):
    args = ["reg", "delete", key] + (["/v", name] if name else []) + ["/f"]
    run(args)


def restart_wineserver(timeout=120):
    """Restarts the run's wineserver, so that what Wine reads only when it starts (the
    drive types of the prefix's registry) takes effect. Every Wine program of the run
    ends with it: only for a run of its own (a STUB_WINE_ROOT of its own)."""
    state = ensure()
    before = state.get("restarts", 0)
    os.kill(state["supervisor"], signal.SIGUSR1)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        state = _live_state()
        if state and state.get("restarts", 0) > before:
            return state
        time.sleep(0.1)
    raise RuntimeError(f"the wineserver did not restart; see {LOG_FILE}")


def _write_state(state):
    tmp = STATE_FILE + ".tmp"
    with open(tmp, "w") as f:
        json.dump(state, f)
    os.replace(tmp, STATE_FILE)


def _kill_group(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


# --- the supervisor ------------------------------------------------------------------------

def _start_xvfb(timeout=30):
    """Starts Xvfb on a display number that it picks itself, and returns once it takes
    connections (it writes the number to -displayfd then). A number picked by us from
    the lock files, and a socket file taken as the sign, once gave a window manager a
    display that it could not open: another X server of the machine may take the same
    number at the same moment, and a socket is there a moment before its server answers."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break  # it ended
            number += chunk
    finally:
        os.close(read_end)
    if number.endswith(b"\n") and xvfb.poll() is None:
        return xvfb, ":" + number.decode().strip()
    if xvfb.poll() is None:
        xvfb.kill()
    xvfb.wait()
    raise RuntimeError("Xvfb did not start")


# The window manager on the run's display. Without one, winex11 waits two seconds for
# every window it maps, for the WM_STATE that only a window manager sets; openbox also
# draws the title bars in the pictures. STUB_WINE_WM=none runs on a bare display (to
# tell a fault of the window manager's from one of ours).
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
}
WINDOW_MANAGER = os.environ.get("STUB_WINE_WM", "openbox")


def _window_manager_ready(display):
    """True once a window manager has announced itself on the display's root window
    (the _NET_SUPPORTING_WM_CHECK property names its window)."""
    import ctypes
    try:
        x11 = ctypes.CDLL("libX11.so.6")
    except OSError:
        return True  # no client library to ask with: the wait below cannot be done
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        return False
    try:
        atom = x11.XInternAtom(connection, b"_NET_SUPPORTING_WM_CHECK", 0)
        kind, size, count, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = x11.XGetWindowProperty(connection, x11.XDefaultRootWindow(connection), atom,
                                        0, 1, 0, 0, ctypes.byref(kind), ctypes.byref(size),
                                        ctypes.byref(count), ctypes.byref(left),
                                        ctypes.byref(data))
        if data:
            x11.XFree(data)
        return status == 0 and count.value > 0
    finally:
        x11.XCloseDisplay(connection)


def _start_window_manager(display, timeout=30):
    """Starts the run's window manager and returns once it manages the display (None for
    a bare display). Its settings and caches live in the Wine world's folder, so that
    neither the user's own settings nor ours meet."""
    if WINDOW_MANAGER == "none":
        return None
    home = os.path.join(ROOT, "window-manager")
    for folder in ("config", "cache", "data"):
        os.makedirs(os.path.join(home, folder), exist_ok=True)
    env = dict(os.environ, DISPLAY=display, HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_DATA_HOME=os.path.join(home, "data"))
    with open(os.path.join(ROOT, "window-manager.log"), "a") as log:
        manager = subprocess.Popen(WINDOW_MANAGERS[WINDOW_MANAGER], env=env, cwd=home,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if manager.poll() is not None:
            raise RuntimeError(f"{WINDOW_MANAGER} ended as it started ({manager.returncode}); "
                               f"see {log.name}")
        if _window_manager_ready(display):
            return manager
        time.sleep(0.05)
    manager.kill()
    manager.wait()
    raise RuntimeError(f"{WINDOW_MANAGER} did not take the display {display} within {timeout} s")


def _detached(args, env, timeout=300):
    """Runs a Wine program to its end with no output of ours to hand down."""
    subprocess.run([WINE] + args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=timeout)


def _start_server(env, timeout=60):
    """Starts a persistent wineserver for the prefix and returns once clients can find it.

    This host's Wine keeps each server's socket in a folder of its own under a random
    name (TMPDIR/wine-XXXXXX) and writes that name into the prefix's file "wineserver";
    a client that starts before the server has written it makes a folder and a server
    of its own, and from then on the prefix has two servers that do not know each other
    (seen: the prefix's maker never ended, as `wineserver -k` reached the other one)."""
    marker = os.path.join(env["WINEPREFIX"], "wineserver")
    if os.path.exists(marker):
        os.unlink(marker)  # the name of an earlier server, which has ended
    server = subprocess.Popen([WINESERVER, "-f", "-p"], env=env, stdin=subprocess.DEVNULL)
    temp = env.get("TMPDIR") or "/tmp"
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and server.poll() is None:
        try:
            with open(marker) as f:
                name = f.read().strip()
        except OSError:
            name = ""
        folder = os.path.join(temp, name) if name else ""
        try:
            if folder and any(os.path.exists(os.path.join(folder, entry, "socket"))
                              for entry in os.listdir(folder) if entry.startswith("server-")):
                return server
        except OSError:
            pass
        time.sleep(0.05)
    if server.poll() is not None:
        raise RuntimeError("the wineserver ended as it started")
    # A Wine that keeps its sockets elsewhere: go on as before.
    print("the wineserver's socket was not seen; going on", flush=True)
    return server


def _end_server(server, env):
    """Ends a wineserver of ours the way that keeps what it holds: asked to end (it then
    writes the prefix's registry), again if it is still there after a minute (a loaded
    machine once left the first request unanswered), and only then by a signal."""
    for _ in range(2):
        subprocess.run([WINESERVER, "-k"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            server.wait(timeout=60)
            return
        except subprocess.TimeoutExpired:
            print("the wineserver did not end when asked; asked again", flush=True)
    server.terminate()
    server.wait(timeout=60)


class _Session:
    """The run's wineserver with the prefix's services and its desktop.

    Wine closes a desktop one second after its last program has gone, and the next
    program that makes a window starts a new desktop process: that process keeps
    the starting program's Unix stderr open for as long as it lives, and each start
    waits for the RPC service (up to ten seconds when the service is slow to come).
    So the services and the desktop are started here, with their output detached,
    and a keeper program stays on the desktop for the whole run: every test program
    then finds the same desktop, ready."""

    def __init__(self, env):
        self.env = env
        self.server = _start_server(env)
        _detached(["wineboot"], env)
        self.keeper = None
        self.keep_desktop()

    def keep_desktop(self):
        # A command interpreter that waits for input which never comes: it uses the
        # desktop like any program and shows nothing.
        self.keeper = subprocess.Popen([WINE, "cmd.exe"], env=self.env, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
        _detached(["rundll32.exe", "user32.dll,GetDesktopWindow"], self.env)

    def alive(self):
        return self.server.poll() is None

    def stop(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for child in (self.keeper, self.server):
            if child is None:
                continue
            try:
                child.wait(timeout=60)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


def serve(owner):
    children = []
    stopping = []
    restarts = []
    session = None

    def on_signal(signum, frame):
        stopping.append(signum)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    signal.signal(signal.SIGHUP, on_signal)
    signal.signal(signal.SIGUSR1, lambda signum, frame: restarts.append(signum))
    started = time.monotonic()
    owner_started = _started_at(owner)
    window_manager = None
    try:
        xvfb, display = _start_xvfb()
        children.append(xvfb)
        window_manager = _start_window_manager(display)
        if window_manager:
            children.append(window_manager)
        if os.environ.get("STUB_WINE_KEEP_PREFIX") != "1" and os.path.exists(PREFIX):
            shutil.rmtree(PREFIX)
        os.makedirs(PREFIX, exist_ok=True)
        state = {"supervisor": os.getpid(), "supervisor_started": _started_at(os.getpid()),
                 "owner": owner, "owner_started": owner_started, "display": display,
                 "prefix": PREFIX, "ready": False}
        for name, child in (("xvfb", xvfb), ("window_manager", window_manager)):
            if child:
                state.update({name: child.pid, name + "_started": _started_at(child.pid)})
        # Written before it is ready, so that what it has started is known even if this
        # supervisor is killed while it makes the prefix.
        _write_state(state)
        env = environment(state)
        # The prefix is made by a server of its own: making it starts the service
        # manager twice, and two managers answer the service requests in turn.
        maker = _start_server(env)
        _detached(["wineboot", "--init"], env)
        # No debugger for a program that crashes: it ends at once with its exception code
        # (0xC0000005 ...), which its test reads. This host's winedbg, started for it,
        # never ended: the crash became a hang until the test's deadline.
        _detached(["reg", "add", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug",
                   "/v", "Debugger", "/t", "REG_SZ", "/d", r"Z:\no-debugger.exe %ld %ld", "/f"],
                  env)
        _end_server(maker, env)
        session = _Session(env)
        state.update({"wineserver": session.server.pid,
                      "wineserver_started": _started_at(session.server.pid), "ready": True})
        _write_state(state)
        print(f"ready in {time.monotonic() - started:.1f} s: display {display}, owner {owner}",
              flush=True)
        while not stopping and _same_process(owner, owner_started):
            if restarts:
                restarts.clear()
                session.stop()
                session = _Session(env)
                state.update({"wineserver": session.server.pid,
                              "wineserver_started": _started_at(session.server.pid)})
                state["restarts"] = state.get("restarts", 0) + 1
                _write_state(state)
                print(f"wineserver restarted ({state['restarts']})", flush=True)
            if not session.alive():
                break
            if session.keeper.poll() is not None:
                print("the desktop keeper ended; started again", flush=True)
                session.keep_desktop()
            if window_manager and window_manager.poll() is not None:
                print(f"the window manager ended ({window_manager.returncode}); started again",
                      flush=True)
                children.remove(window_manager)
                window_manager = _start_window_manager(display)
                children.append(window_manager)
                state.update({"window_manager": window_manager.pid,
                              "window_manager_started": _started_at(window_manager.pid)})
                _write_state(state)
            time.sleep(0.5)
    finally:
        # From now on no one joins this world (its end may take a minute).
        current = read_state()
        if current and current.get("supervisor") == os.getpid():
            current["stopping"] = True
            _write_state(current)
        if session:
            session.stop()
        else:
            env = environment({"prefix": PREFIX, "display": ":0"})
            subprocess.run([WINESERVER, "-k"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        state = read_state()
        if state and state.get("supervisor") == os.getpid():
            os.unlink(STATE_FILE)
        print("stopped", flush=True)


def main(argv):
    if len(argv) >= 2 and argv[1] == "serve":
        serve(int(argv[3]) if len(argv) >= 4 else os.getppid())
    elif len(argv) >= 2 and argv[1] == "start":
        owner = int(argv[2]) if len(argv) >= 3 else None
        state = ensure(owner)
        print(f"Wine ready: DISPLAY={state['display']} WINEPREFIX={state['prefix']}")
    elif len(argv) >= 2 and argv[1] == "stop":
        stop()
    elif len(argv) >= 2 and argv[1] == "status":
        state = _live_state()
        print(json.dumps(state) if state else "not running")
        return 0 if state else 1
    elif len(argv) >= 2 and argv[1] == "env":
        for name, value in environment(ensure()).items():
            if name.startswith("WINE") or name == "DISPLAY":
                print(f"export {name}='{value}'")
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
