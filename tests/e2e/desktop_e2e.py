#!/usr/bin/env python3
"""The window programs as a desktop user meets them, under Xvfb.

The window's class and icon, the settings kept from run to run, a program
started from the menu in its own folder, how fast every way of ending a
program ends it, and zolt and velko3 as screensavers drawing into a window
another client made and on the root window.

    desktop_e2e.py [--case NAME]... --zolt BIN --velko3 BIN --quorimax BIN [--source DIR] [--icon PNG]

Each case runs in a fresh directory that is also the user's home (settings,
pictures and documents go there). Runs itself on an X server of its own;
exits 77 (skipped) when Xvfb is not installed.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_harness as e2e  # noqa: E402  (the window, the checks, the X server)
from window_harness import BLACK, Picture, check, run, shows, wait_for  # noqa: E402

# The time every way of ending a program may take, generously: what each
# took is printed.
END_BOUND_S = 0.5


def press(window, *keys):
    """Types keys as the keyboard does (XTEST), into the window given the
    focus: events sent to a window (xdotool key --window) sometimes go
    unread by a program started after another one ended on the same
    server."""
    run("xdotool", "windowfocus", "--sync", window if isinstance(window, str) else window.id)
    run("xdotool", "key", "--delay", "40", *keys)


def settings_file(workdir, program):
    return os.path.join(workdir, ".config", "dospc", program + ".toml")


def read(path):
    with open(path, errors="replace") as f:
        return f.read()


def ended_within(process, bound_s, what, started):
    """Waits for the process to end after `what` was done to it at
    `started`; the time it took, printed and checked against the bound."""
    try:
        status = process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        status = None
    took = time.monotonic() - started
    print("     %s: ended in %.1f ms" % (what, 1000 * took))
    check(status == 0 and took < bound_s, "%s ends the program with status 0 within %.0f ms (%s, %.1f ms)"
          % (what, 1000 * bound_s, "still running" if status is None else "status %d" % status, 1000 * took))
    return took


def icon_case(args, workdir):
    with e2e.Window(args.zolt, "zolt", workdir) as window:
        wm_class = run("xprop", "-id", window.id, "WM_CLASS").stdout
        entry = read(os.path.join(args.source, "data", "desktop", "org.dospc.zolt.desktop"))
        startup = re.search(r"^StartupWMClass=(.*)$", entry, re.M)
        check(startup is not None and '"%s"' % startup.group(1) in wm_class,
              "WM_CLASS is the desktop entry's StartupWMClass: %s" % wm_class.strip())
        if not args.icon:
            print("     no icon was built (ImageMagick is missing): the window's icon is not checked")
            return
        # The icon property: width, height, then ARGB pixels.
        values = run("xprop", "-id", window.id, "-notype", "32c", "_NET_WM_ICON").stdout
        numbers = [int(n) for n in re.findall(r"\d+", values.split("=", 1)[-1])]
        check(numbers[:2] == [128, 128] and len(numbers) == 2 + 128 * 128,
              "the window has a 128x128 icon: %s" % values[:80].strip())
        if len(numbers) == 2 + 128 * 128:
            raw = subprocess.run(["/usr/bin/convert", args.icon, "-depth", "8", "rgba:-"], capture_output=True,
                                 timeout=15).stdout
            wanted = [(raw[i + 3] << 24) | (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2]
                      for i in range(0, len(raw), 4)]
            check(numbers[2:] == wanted, "its pixels are the installed icon's (%s)" % os.path.basename(args.icon))


def kept_settings_case(args, workdir):
    settings = settings_file(workdir, "zolt")
    with e2e.Window(args.zolt, "zolt", workdir) as window:
        press(window, "ctrl+F12", "ctrl+F8")
        check(wait_for(lambda: "pace x2" in window.title() and "sound off" in window.title(), 3),
              "Ctrl+F12 doubles the pace and Ctrl+F8 turns the sound off: %r" % window.title())
        run("xdotool", "windowsize", window.id, "800", "600")
        kept = wait_for(lambda: os.path.exists(settings) and "window = [800, 600]" in read(settings), 5)
        check(kept, "the new size is kept once it has settled")
        press(window, "F11")
        check(wait_for(lambda: "fullscreen = true" in read(settings), 3), "fullscreen is kept at once")
        text = read(settings)
        check("pace = 16000" in text and "sound = false" in text, "so are the pace and the sound:\n" + text)
        window.close()
        window.status(5)
    with e2e.Window(args.zolt, "zolt", workdir) as window:
        full = wait_for(lambda: (window.geometry(), (window.width, window.height) == (1024, 768))[1], 3)
        check(full, "the next run starts in fullscreen: %dx%d" % (window.width, window.height))
        press(window, "ctrl+F12")
        check(wait_for(lambda: "pace = 32000" in read(settings), 3), "at the pace kept: one step up from it")
        press(window, "F11")
        back = wait_for(lambda: (window.geometry(), (window.width, window.height) == (800, 600))[1], 3)
        check(back, "and back in a window of the size kept: %dx%d" % (window.width, window.height))
        window.close()
        window.status(5)
    # The command line wins for that run, and leaves what was kept alone.
    before = read(settings)
    with e2e.Window(args.zolt, "zolt", workdir, args=("--scale", "1", "--windowed")) as window:
        check((window.width, window.height) == (640, 480), "--scale 1 --windowed opens 640x480 over what was kept")
        window.close()
        window.status(5)
    check(read(settings) == before, "a run with options writes nothing")
    with e2e.Window(args.zolt, "zolt", workdir, args=("--reset-settings",)) as window:
        check((window.width, window.height) == (960, 720), "--reset-settings starts at the size that fits: %dx%d"
              % (window.width, window.height))
        check(not os.path.exists(settings), "and the settings file is gone")
        window.close()
        window.status(5)

    # A broken file: one line, the program starts as if there were none,
    # and the file is left as it is.
    broken = "version = 1\nfullscreen = maybe\n"
    with open(settings, "w") as f:
        f.write(broken)
    with e2e.Window(args.zolt, "zolt", workdir) as window:
        check((window.width, window.height) == (960, 720), "a broken file is not used")
        press(window, "ctrl+F12")
        check(wait_for(lambda: "pace x2" in window.title(), 3), "the pace still changes")
        window.close()
        window.status(5)
        said = read(window.stderr_path).strip().split("\n")
        check(len(said) == 1 and said[0].startswith("zolt: " + settings + ": line 2") and
              "left as it is" in said[0], "it is said in one line: %r" % said)
    check(read(settings) == broken, "and not written over")


def menu_case(args, workdir):
    title = r"^zolt \(~/Documents/dospc/zolt\)"
    with e2e.Window(args.zolt, "zolt", workdir, args=("--from-menu",), title=title) as window:
        folder = os.path.join(workdir, "Documents", "dospc", "zolt")
        check(os.path.isfile(os.path.join(folder, "zolt.prm")), "the menu's zolt has its own folder, with zolt.prm")
        check(window.title().startswith("zolt (~/Documents/dospc/zolt)"), "the title says where: %r"
              % window.title())
        press(window, "Return")
        press(window, "Print")
        shot = wait_for(lambda: re.search(r"saved (\S+\.png)", window.title()), 5)
        check(shot is not None and os.path.dirname(shot.group(1)) == window.pictures
              and os.path.isfile(shot.group(1)), "a screenshot lands in Pictures/dospc, named in the title: %r"
              % window.title())
        press(window, "w")
        time.sleep(0.3)
        press(window, "m", "i", "n", "e", "Return")
        check(wait_for(lambda: os.path.isfile(os.path.join(folder, "mine")), 5),
              "a parameter file it writes lands in its folder")
        window.close()
        window.status(5)


def menu_gallery_case(args, workdir):
    gallery = os.path.join(os.path.dirname(os.path.abspath(args.quorimax)), "gallery")
    shipped = sorted(os.listdir(gallery)) if os.path.isdir(gallery) else []
    check(len(shipped) > 0, "the build ships the explorer's gallery: %d sets" % len(shipped))
    title = r"^quorimax \(~/Documents/dospc/quorimax\)"
    with e2e.Window(args.quorimax, "quorimax", workdir, args=("--from-menu",), title=title) as window:
        folder = os.path.join(workdir, "Documents", "dospc", "quorimax")
        check(sorted(os.listdir(folder)) == shipped, "the menu's quorimax starts with the gallery's sets in its folder")
        window.close()
        window.status(5)


def pictures_dir_case(args, workdir):
    os.makedirs(os.path.join(workdir, ".config"))
    with open(os.path.join(workdir, ".config", "user-dirs.dirs"), "w") as f:
        f.write('XDG_PICTURES_DIR="$HOME/Bilder"\n')
    with e2e.Window(args.zolt, "zolt", workdir) as window:
        press(window, "Print")
        shot = wait_for(lambda: re.search(r"saved (\S+\.png)", window.title()), 5)
        check(shot is not None and shot.group(1).startswith(os.path.join(workdir, "Bilder", "dospc", "zolt-")),
              "screenshots go to user-dirs.dirs's pictures folder: %r" % window.title())
        window.close()
        window.status(5)
    with e2e.Window(args.zolt, "zolt", workdir, args=("--capture-dir", "shots")) as window:
        press(window, "Print")
        shot = wait_for(lambda: re.search(r"saved (\S+\.png)", window.title()), 5)
        check(shot is not None and shot.group(1).startswith(os.path.join(workdir, "shots", "zolt-")),
              "--capture-dir chooses another: %r" % window.title())
        window.close()
        window.status(5)


def ending_case(args, workdir):
    """Every way of ending, while a recording runs or the speaker sounds."""
    ways = [("the close button", lambda w: w.close()),
            ("q", lambda w: press(w, "q")),
            ("SIGTERM", lambda w: w.process.send_signal(signal.SIGTERM))]
    taken = []
    # Blocked in a read of the keyboard at the help screen (where q is the
    # key that goes on, not one that ends).
    for way, end in (ways[0], ways[2]):
        with e2e.Window(args.velko3, "velko3", workdir) as window:
            shows(window, lambda p: p.valid(), 5)
            time.sleep(0.3)
            started = time.monotonic()
            end(window)
            taken.append(ended_within(window.process, END_BOUND_S, "%s at the help screen" % way, started))
    for doing, start in (("drawing", lambda w: None),
                         ("recording", lambda w: (press(w, "ctrl+shift+F5"),
                                                  wait_for(lambda: "recording" in w.title(), 3))),
                         ("sounding", lambda w: press(w, "v"))):
        for way, end in ways:
            with e2e.Window(args.velko3, "velko3", workdir, args=("--sound",)) as window:
                press(window, "Return")
                shows(window, lambda p: sum(p.at(x, y) != BLACK for y in range(0, p.height, 8)
                                            for x in range(0, p.width, 8)) > 20, 5)
                start(window)
                time.sleep(0.3)
                # Timed from just before the key, the message or the signal
                # is sent (xdotool's own start-up included).
                started = time.monotonic()
                end(window)
                taken.append(ended_within(window.process, END_BOUND_S, "%s while %s" % (way, doing), started))
    print("     the slowest end took %.1f ms" % (1000 * max(taken)))


class Xev:
    """A window another client made: xev's, as a screensaver's is."""

    def __init__(self, workdir):
        self.out = open(os.path.join(workdir, "xev.out"), "w+")
        self.process = subprocess.Popen(["xev", "-geometry", "400x300"], stdout=self.out,
                                        stderr=subprocess.DEVNULL)
        first = wait_for(lambda: re.search(r"Outer window is (0x[0-9a-fA-F]+)", read(self.out.name)), 5)
        if not first:
            self.end()
            raise RuntimeError("xev made no window")
        self.id = first.group(1)

    def shot(self):
        raw = subprocess.run(["import", "-window", self.id, "-depth", "8", "rgb:-"], capture_output=True,
                             timeout=15).stdout
        return Picture(raw, 400, 300)

    def end(self):
        self.process.kill()
        self.process.wait()
        self.out.close()


def lit_share(picture):
    return sum(picture.at(x, y) != BLACK for y in range(0, picture.height, 2)
               for x in range(0, picture.width, 2)) / ((picture.width // 2) * (picture.height // 2))


def draws_as_screensaver(what, process, shot):
    """The pictures of a screensaver change within 2 s, light more than 5 %
    after 10 s, ignore keys and end on SIGTERM."""
    first = wait_for(lambda: (lambda p: p if p.valid() else None)(shot()), 5)
    changed = first and wait_for(lambda: (lambda p: p.valid() and p.raw != first.raw)(shot()), 2)
    check(bool(changed), "%s: the picture changes within 2 s" % what)
    lit = wait_for(lambda: lit_share(shot()) > 0.05, 10)
    check(bool(lit), "%s: more than 5 %% lit within 10 s (%.1f %%)" % (what, 100 * lit_share(shot())))
    check(process.poll() is None, "%s: still drawing" % what)
    started = time.monotonic()
    process.send_signal(signal.SIGTERM)
    ended_within(process, END_BOUND_S, "SIGTERM to %s" % what, started)


def saver_process(binary, workdir, args, env_extra=None):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11", **e2e.user_home(workdir))
    env.update(env_extra or {})
    return subprocess.Popen([binary, *args], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(workdir, "saver.stderr"), "w"))


def foreign_window_case(args, workdir):
    for binary, name in ((args.zolt, "zolt"), (args.velko3, "velko3")):
        xev = Xev(workdir)
        try:
            process = saver_process(binary, workdir, ["--window-id", xev.id])
            # The saver's keys are its own: q typed at the window ends nothing.
            time.sleep(0.5)
            press(xev.id, "q", "Escape")
            draws_as_screensaver("%s --window-id" % name, process, xev.shot)
            check(xev.process.poll() is None, "the window is still xev's, open")
        finally:
            if process.poll() is None:
                process.kill()
            xev.end()
    # XScreenSaver starts its hacks with -root and names its own window.
    xev = Xev(workdir)
    try:
        process = saver_process(args.zolt, workdir, ["-root"], {"XSCREENSAVER_WINDOW": xev.id})
        draws_as_screensaver("zolt -root with XSCREENSAVER_WINDOW", process, xev.shot)
    finally:
        if process.poll() is None:
            process.kill()
        xev.end()
    check(not os.path.exists(os.path.join(workdir, ".config", "dospc")), "a screensaver keeps no settings")


def root_window_case(args, workdir):
    for binary, name in ((args.zolt, "zolt"), (args.velko3, "velko3")):
        process = saver_process(binary, workdir, ["--root"])

        def shot():
            raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True,
                                 timeout=15).stdout
            return Picture(raw, 1024, 768)
        try:
            draws_as_screensaver("%s --root" % name, process, shot)
        finally:
            if process.poll() is None:
                process.kill()


CASES = [
    ("IconAndWindowClass", icon_case),
    ("SettingsKept", kept_settings_case),
    ("MenuFolder", menu_case),
    ("MenuGallery", menu_gallery_case),
    ("PicturesFolder", pictures_dir_case),
    ("EveryEndIsQuick", ending_case),
    ("ScreensaverInAForeignWindow", foreign_window_case),
    ("ScreensaverOnTheRoot", root_window_case),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", action="append", choices=[name for name, _ in CASES])
    parser.add_argument("--zolt", required=True)
    parser.add_argument("--velko3", required=True)
    parser.add_argument("--quorimax", required=True)
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--icon", help="the icon the window must show (the build's 128 px zolt icon)")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    relaunched = e2e.under_own_x_server(e2e.SCREEN, 300)
    if relaunched is not None:
        return relaunched
    for tool in ("xdotool", "xprop", "xev", "import", "/usr/bin/convert"):
        if not shutil.which(tool):
            print("FAIL the desktop test needs %s" % tool)
            return 1
    for name, case in CASES:
        if args.case and name not in args.case:
            continue
        print("== " + name)
        with tempfile.TemporaryDirectory(prefix="desktop_e2e_") as workdir:
            case(args, workdir)
    print("desktop checks: %d ok, %d failing" % (len(e2e.passes), len(e2e.failures)))
    return 1 if e2e.failures else 0


if __name__ == "__main__":
    sys.exit(main())
