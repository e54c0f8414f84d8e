"""Pictures of the kernel's dialogs as a user sees them, saved under the build tree
(pictures/): an error box, a Yes/No question with bold text, a box in Hebrew (code
page 1255, right to left), an inform dialog with a link, and the main window with its
progress and activity bars. Each is shown by the test kit's dialogdemo (with the
kernel's manifest, so Common Controls 6 draw them as in the kernel), photographed once
it reports that it is up, and closed; the test checks its result and that the picture
is not blank. The run's window manager draws the title bars, and the dialog's rectangle
includes them. A person looks at the pictures."""
import os
import queue
import subprocess
import sys
import threading

import e2ekit
from e2ekit import winehost

sys.path.insert(0, os.path.join(e2ekit.REPO_ROOT, "tests", "harness"))
import screenshot  # noqa: E402

DEADLINE = 60


def make_locale(folder, name):
    target = os.path.join(folder, name + ".UTF-8")
    if not os.path.isdir(target):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["localedef", "-i", name, "-f", "UTF-8", target], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.isdir(target)


def show_and_capture(kind, picture, extra_env=None):
    """Runs dialogdemo KIND, takes the picture of its window, closes it; returns the
    dialog's result line, or None when the dialog never came up."""
    env = winehost.environment(winehost.ensure())
    env.update(extra_env or {})
    proc = subprocess.Popen([winehost.WINE, e2ekit.testkit("dialogdemo.exe"), kind], env=env,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l.decode("latin-1").strip())
                                     for l in proc.stdout], daemon=True).start()
    try:
        ready = lines.get(timeout=DEADLINE)
        if not ready.startswith("ready "):
            return None
        x, y, width, height = (int(v) for v in ready.split()[1:5])
        # A margin of 8 pixels shows the edge of the window too.
        screenshot.capture(picture, (max(x - 8, 0), max(y - 8, 0), width + 16, height + 16))
        proc.stdin.write(b"go\n")
        proc.stdin.flush()
        result = lines.get(timeout=DEADLINE)
        proc.wait(timeout=DEADLINE)
        return result
    except (queue.Empty, subprocess.TimeoutExpired):
        return None
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, 9)
            proc.wait()


def main():
    winehost.ensure()
    folder = os.path.join(e2ekit.BUILD_DIR, "pictures")
    locale_dir = os.path.join(e2ekit.BUILD_DIR, "locales")
    hebrew = {}
    if make_locale(locale_dir, "he_IL"):
        hebrew = {"LANG": "he_IL.UTF-8", "LC_ALL": "he_IL.UTF-8", "LOCPATH": locale_dir}
    # (kind, environment, expected result line): the first button is pressed, so the
    # question answers Yes (result 1 for true) and the Hebrew Yes/No box 6.
    cases = [
        ("error", {}, "result 0"),
        ("question", {}, "result 1"),
        ("hebrew", hebrew, "result 6"),
        ("inform", {}, "result 1"),
        ("progress", {}, "result 0"),
        # Without the rich-edit library the question is still shown, in a plain control.
        ("question", {"WINEDLLOVERRIDES": "mscoree,mshtml,riched32,riched20=;winemenubuilder.exe=d"},
         "result 1"),
    ]
    failures = 0
    for kind, env, expected in cases:
        name = kind + ("-plain" if "WINEDLLOVERRIDES" in env else "")
        picture = os.path.join(folder, name + ".png")
        if os.path.exists(picture):
            os.unlink(picture)
        result = show_and_capture(kind, picture, env)
        colours = screenshot.colour_count(picture) if os.path.exists(picture) else 0
        ok = result == expected and colours > 4
        print(f"{name}: {result!r} (expected {expected!r}), {colours} colours in {picture}: "
              f"{'ok' if ok else 'WRONG'}")
        failures += not ok
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
