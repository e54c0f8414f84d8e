#!/usr/bin/env python3
"""Pictures of what the test run's X display shows (Xvfb), for a person to look at.

    import screenshot
    screenshot.capture("build/win64/pictures/box.png", region=(x, y, w, h))

From the shell:  screenshot.py OUT.png [X Y W H]
The display is the one of the run's Wine harness (winehost.read_state()["display"])."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winehost  # noqa: E402


def capture(path, region=None, display=None, timeout=30, trim=False):
    """Saves the screen, or the rectangle (x, y, width, height) of it, as a PNG file;
    `trim` cuts off the empty screen (of the corners' colour) around what it shows."""
    if display is None:
        state = winehost.read_state()
        if not state:
            raise RuntimeError("no Wine harness is running: no display to take a picture of")
        display = state["display"]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    args = ["import", "-display", display, "-window", "root"]
    if region:
        x, y, width, height = (int(v) for v in region)
        args += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    if trim:
        args += ["-trim", "+repage"]
    subprocess.run(args + [path], check=True, timeout=timeout,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return path


def colour_count(path):
    """How many distinct colours the picture has (1 for a blank one)."""
    out = subprocess.run(["identify", "-format", "%k", path], check=True,
                         capture_output=True, text=True, timeout=30).stdout
    return int(out.strip() or 0)


def main(argv):
    if len(argv) not in (2, 6):
        print(__doc__)
        return 2
    capture(argv[1], tuple(argv[2:6]) if len(argv) == 6 else None)
    print(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
