#!/usr/bin/env python3
"""The window's size on a laptop's screen, and fullscreen on a bare X server.

On a 1366x768 screen with no window manager (Xvfb alone): the window opens
at the largest 4:3 size that fits with room for a frame (960x720), or at
the size --scale asks; F11 makes it cover the screen with the picture at
4:3 centred, every edge of the mode's picture on the screen; F11 again
puts it back exactly where and as large as it was; --fullscreen starts so.

    window_size_e2e.py --probe BIN

Re-runs itself on an X server of its own; exits 77 (skipped) without Xvfb.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

# The window test's own helpers: checks, commands, waiting, and where a
# mode pixel lands in the window.
from window_harness import BLACK, block_middle, check, failures, run, under_own_x_server, wait_for  # noqa: E402

SCREEN_W, SCREEN_H = 1366, 768


def screen_pixels():
    raw = subprocess.run("import -window root png:- | /usr/bin/convert png:- -depth 8 rgb:-", shell=True,
                         capture_output=True, timeout=15).stdout
    if len(raw) != SCREEN_W * SCREEN_H * 3:
        return None
    return lambda x, y: tuple(raw[(y * SCREEN_W + x) * 3:(y * SCREEN_W + x) * 3 + 3])


class Probe:
    def __init__(self, binary, workdir, *args):
        # A home of the test's own: the sizes it tries are not kept for the user.
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=workdir, XDG_CONFIG_HOME=os.path.join(workdir, ".config"))
        self.process = subprocess.Popen([binary, *args], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        found = run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^windowprobe$")
        if not found.stdout.split():
            self.process.kill()
            raise RuntimeError("no window appeared")
        self.id = found.stdout.split()[0]

    def geometry(self):
        values = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry", "--shell",
                                                         self.id).stdout.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def key(self, *keys):
        run("xdotool", "key", "--window", self.id, "--delay", "40", *keys)

    def end(self):
        self.key("q")
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def picture_faults(geometry, mode_width, mode_height):
    """What is wrong with the EGA picture of the probe ('e': lit to its edge
    pixels, a black ring one pixel inside) in the window's 4:3 box."""
    pixel = screen_pixels()
    if not pixel:
        return ["no picture"]
    x, y, width, height = geometry
    box_w = min(width, height * 4 // 3)
    box_h = box_w * 3 // 4
    bx, by = x + (width - box_w) // 2, y + (height - box_h) // 2

    def mode(mx, my):  # the window pixel in the middle of a mode pixel
        return block_middle(mx, bx, box_w, mode_width), block_middle(my, by, box_h, mode_height)

    wanted = [("left edge", (bx, by + box_h // 2), True), ("right edge", (bx + box_w - 1, by + box_h // 2), True),
              ("top edge", (bx + box_w // 2, by), True), ("bottom edge", (bx + box_w // 2, by + box_h - 1), True),
              ("ring left", mode(1, mode_height // 2), False),
              ("ring bottom", mode(mode_width // 2, mode_height - 2), False),
              ("centre", mode(mode_width // 2, mode_height // 2), True)]
    if bx > 0:
        wanted += [("bar left", (bx - 1, by + box_h // 2), False), ("bar right", (bx + box_w, by + box_h // 2), False)]
    if by > 0:
        wanted += [("bar above", (bx + box_w // 2, by - 1), False), ("bar below", (bx + box_w // 2, by + box_h), False)]
    return [name for name, point, lit in wanted if (pixel(*point) != BLACK) != lit]


def fullscreen_scenario(binary, workdir):
    print("== a window on a 1366x768 screen, fullscreen and back, with no window manager")
    probe = Probe(binary, workdir)
    try:
        window = probe.geometry()
        check(window[2:] == (960, 720), "the window opens at 960x720, the largest 4:3 that fits: %dx%d" % window[2:])
        check(window[:2] == ((SCREEN_W - 960) // 2, (SCREEN_H - 720) // 2), "centred: at %d,%d" % window[:2])
        probe.key("exclam", "e")  # EGA 640x350, lit to its edges
        wrong = wait_for(lambda: not picture_faults(window, 640, 350), 3) or picture_faults(window, 640, 350)
        check(wrong is True, "the picture fills the window's box%s" % ("" if wrong is True else ": " + str(wrong)))

        probe.key("F11")
        full = wait_for(lambda: (lambda g: g if g == (0, 0, SCREEN_W, SCREEN_H) else None)(probe.geometry()), 3)
        check(full is not None, "F11 covers the screen: %s" % (probe.geometry(),))
        wrong = wait_for(lambda: not picture_faults((0, 0, SCREEN_W, SCREEN_H), 640, 350), 3) or \
            picture_faults((0, 0, SCREEN_W, SCREEN_H), 640, 350)
        check(wrong is True, "fullscreen shows the whole picture at 4:3, centred, bottom row included%s"
              % ("" if wrong is True else ": wrong at " + ", ".join(wrong)))

        probe.key("F11")
        back = wait_for(lambda: (lambda g: g if g == window else None)(probe.geometry()), 3)
        check(back is not None, "F11 again restores the window exactly: %s for %s" % (probe.geometry(), window))
        wrong = wait_for(lambda: not picture_faults(window, 640, 350), 3) or picture_faults(window, 640, 350)
        check(wrong is True, "and the picture fills its box again%s"
              % ("" if wrong is True else ": wrong at " + ", ".join(wrong)))
    finally:
        probe.end()


def options_scenario(binary, workdir):
    print("== --scale and --fullscreen")
    probe = Probe(binary, workdir, "--scale", "1")
    try:
        check(probe.geometry()[2:] == (640, 480), "--scale 1 opens at 640x480: %dx%d" % probe.geometry()[2:])
    finally:
        probe.end()
    probe = Probe(binary, workdir, "--fullscreen")
    try:
        full = wait_for(lambda: (lambda g: g if g == (0, 0, SCREEN_W, SCREEN_H) else None)(probe.geometry()), 3)
        check(full is not None, "--fullscreen starts covering the screen: %s" % (probe.geometry(),))
    finally:
        probe.end()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    # The X driver whatever the caller set.
    relaunched = under_own_x_server("%dx%dx24" % (SCREEN_W, SCREEN_H), 120, {"SDL_VIDEODRIVER": "x11"})
    if relaunched is not None:
        return relaunched
    for tool in ("xdotool", "import", "/usr/bin/convert"):
        if not shutil.which(tool):
            print("FAIL the end-to-end test needs %s" % tool)
            return 1
    binary = os.path.abspath(args.probe)
    with tempfile.TemporaryDirectory(prefix="window_size_e2e_") as workdir:
        fullscreen_scenario(binary, workdir)
        options_scenario(binary, workdir)
    print("window size checks: %d failing" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
