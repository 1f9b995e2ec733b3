"""The window programs as a desktop user meets them, under Xvfb.

The window's class and icon, the settings kept from run to run, a program
started from the menu in its own folder, every way of ending a program,
and zolt and velko3 as screensavers drawing into a window another client
made and on the root window. Run by window_tests.py; how long each way of
ending takes is a figure of bench/window/window_bench.py.
"""

import os
import re
import signal
import subprocess

from window_harness import BLACK, LIGHT_GREY, Picture, Window, case, check, run, send_keys, shows, user_home, wait_for


def settings_file(workdir, program):
    return os.path.join(workdir, ".config", "dospc", program + ".toml")


def read(path):
    with open(path, errors="replace") as f:
        return f.read()


def ended(process, what):
    """Waits for the process to end after `what` was done to it; checks it
    ended with status 0."""
    try:
        status = process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "%s ends the program with status 0 (%s)"
          % (what, "still running" if status is None else "status %d" % status))


@case("Desktop.IconAndWindowClass", "zolt")
def icon_case(args, workdir):
    with Window(args.zolt, "zolt", workdir) as window:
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


@case("Desktop.SettingsKept", "zolt")
def kept_settings_case(args, workdir):
    settings = settings_file(workdir, "zolt")
    with Window(args.zolt, "zolt", workdir) as window:
        window.key("ctrl+F12", "ctrl+F8")
        check(wait_for(lambda: "pace x2" in window.title() and "sound off" in window.title(), 3),
              "Ctrl+F12 doubles the pace and Ctrl+F8 turns the sound off: %r" % window.title())
        run("xdotool", "windowsize", window.id, "800", "600")
        kept = wait_for(lambda: os.path.exists(settings) and "window = [800, 600]" in read(settings), 5)
        check(kept, "the new size is kept once it has settled")
        window.key("F11")
        check(wait_for(lambda: "fullscreen = true" in read(settings), 3), "fullscreen is kept at once")
        text = read(settings)
        check("pace = 16000" in text and "sound = false" in text, "so are the pace and the sound:\n" + text)
        window.close()
        window.status(5)
    # A pace kept that is not zolt's own is in the title from the start.
    with Window(args.zolt, "zolt", workdir, title=r"^zolt - pace x2 \(16000 polls/s\)$") as window:
        full = wait_for(lambda: (window.geometry(), (window.width, window.height) == (1024, 768))[1], 3)
        check(full, "the next run starts in fullscreen: %dx%d" % (window.width, window.height))
        window.key("ctrl+F12")
        check(wait_for(lambda: "pace = 32000" in read(settings), 3), "at the pace kept: one step up from it")
        window.key("F11")
        back = wait_for(lambda: (window.geometry(), (window.width, window.height) == (800, 600))[1], 3)
        check(back, "and back in a window of the size kept: %dx%d" % (window.width, window.height))
        window.close()
        window.status(5)
    # The command line wins for that run, and leaves what was kept alone.
    before = read(settings)
    with Window(args.zolt, "zolt", workdir, args=("--scale", "1", "--windowed"), title=r"^zolt - pace") as window:
        check((window.width, window.height) == (640, 480), "--scale 1 --windowed opens 640x480 over what was kept")
        window.close()
        window.status(5)
    check(read(settings) == before, "a run with options writes nothing")
    with Window(args.zolt, "zolt", workdir, args=("--reset-settings",)) as window:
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
    with Window(args.zolt, "zolt", workdir) as window:
        check((window.width, window.height) == (960, 720), "a broken file is not used")
        window.key("ctrl+F12")
        check(wait_for(lambda: "pace x2" in window.title(), 3), "the pace still changes")
        window.close()
        window.status(5)
        said = read(window.stderr_path).strip().split("\n")
        check(len(said) == 1 and said[0].startswith("zolt: " + settings + ": line 2") and
              "left as it is" in said[0], "it is said in one line: %r" % said)
    check(read(settings) == broken, "and not written over")


@case("Desktop.SettingsOfNoUse", "zolt")
def settings_of_no_use_case(args, workdir):
    """A settings file that cannot be used: said in one line, the program
    starts as it would without, the file left as it is."""
    settings = settings_file(workdir, "zolt")
    os.makedirs(settings)
    with Window(args.zolt, "zolt", workdir) as window:
        check((window.width, window.height) == (960, 720), "a folder in its place: the size that fits")
        window.close()
        window.status(5)
        said = read(window.stderr_path).strip().split("\n")
        check(said == ["zolt: %s: is a folder, not a file; not used, and left as it is" % settings],
              "said to be a folder: %r" % said)
    check(os.path.isdir(settings), "and still a folder")
    os.rmdir(settings)
    # FIFOs in place of the settings and of user-dirs.dirs hold nothing up.
    os.mkfifo(settings)
    os.mkfifo(os.path.join(workdir, ".config", "user-dirs.dirs"))
    with Window(args.zolt, "zolt", workdir) as window:
        window.close()
        window.status(5)
        said = read(window.stderr_path).strip().split("\n")
        check(said == ["zolt: %s: is a FIFO, not a file; not used, and left as it is" % settings],
              "a FIFO is said to be one, and the window opens: %r" % said)
    os.remove(settings)
    os.remove(os.path.join(workdir, ".config", "user-dirs.dirs"))
    with open(settings, "w") as f:
        f.write("version = 1\nwindow = [1, 1]\nsound = false\n")
    with Window(args.zolt, "zolt", workdir) as window:
        check((window.width, window.height) == (320, 240), "window = [1, 1] opens the smallest window, 320x240: "
              "%dx%d" % (window.width, window.height))
        window.close()
        window.status(5)
        said = read(window.stderr_path).strip().split("\n")
        check(said == ["zolt: the settings' window = [1, 1] is smaller than the smallest window, 320x240: "
                       "320x240 instead"], "which is said in one line: %r" % said)
    # A read-only file is used, said so, and never written.
    text = "version = 1\nsound = false\n"
    with open(settings, "w") as f:
        f.write(text)
    os.chmod(settings, 0o444)
    with Window(args.zolt, "zolt", workdir) as window:
        window.key("ctrl+F12")
        check(wait_for(lambda: "pace x2" in window.title(), 3), "the pace changes: %r" % window.title())
        window.close()
        window.status(5)
        said = read(window.stderr_path).strip().split("\n")
        check(said == ["zolt: %s: read-only, so what changes in this run is not kept" % settings],
              "a read-only file is said to be one: %r" % said)
    check(read(settings) == text and os.stat(settings).st_mode & 0o777 == 0o444, "and left as it is")


@case("Desktop.PaceShownFromAnySource", "zolt")
def pace_shown_case(args, workdir):
    """The title shows a pace that is not the program's own, wherever it
    came from, relative to the program's own."""
    settings = settings_file(workdir, "zolt")
    os.makedirs(os.path.dirname(settings))
    with open(settings, "w") as f:
        f.write("version = 1\npace = 200\n")
    with Window(args.zolt, "zolt", workdir, title=r"^zolt - pace") as window:
        check(window.title() == "zolt - pace /40 (200 polls/s)", "a kept pace: %r" % window.title())
        window.close()
        window.status(5)
    with Window(args.zolt, "zolt", workdir, args=("--pace", "400"), title=r"^zolt - pace") as window:
        check(window.title() == "zolt - pace /20 (400 polls/s)", "--pace 400: %r" % window.title())
        window.key("ctrl+F12")
        check(wait_for(lambda: window.title() == "zolt - pace /10 (800 polls/s)", 3),
              "Ctrl+F12 from there: %r" % window.title())
        window.close()
        window.status(5)


@case("Desktop.MenuFolder", "zolt", "velko3")
def menu_case(args, workdir):
    title = r"^zolt \(~/Documents/dospc/zolt\)"
    with Window(args.zolt, "zolt", workdir, args=("--from-menu",), title=title) as window:
        folder = os.path.join(workdir, "Documents", "dospc", "zolt")
        check(os.path.isfile(os.path.join(folder, "zolt.prm")), "the menu's zolt has its own folder, with zolt.prm")
        check(window.title().startswith("zolt (~/Documents/dospc/zolt)"), "the title says where: %r"
              % window.title())
        window.key("Return")
        window.key("Print")
        shot = wait_for(lambda: re.search(r"saved (\S+\.png)", window.title()), 5)
        check(shot is not None and os.path.dirname(shot.group(1)) == window.pictures
              and os.path.isfile(shot.group(1)), "a screenshot lands in Pictures/dospc, named in the title: %r"
              % window.title())
        window.key("w")
        # The question, four lines of text at the top of a text screen.
        def question(p):
            below = [p.at(x, y) for y in range(5 * p.height // 25, p.height, 4) for x in range(0, p.width, 4)]
            return p.count(LIGHT_GREY, 0, 0, p.width, 4 * p.height // 25) > 100 and below.count(BLACK) == len(below)
        check(shows(window, question, 5) is not None, "w asks for the name of a parameter file")
        window.key("m", "i", "n", "e", "Return")
        check(wait_for(lambda: os.path.isfile(os.path.join(folder, "mine")), 5),
              "a parameter file it writes lands in its folder")
        window.close()
        window.status(5)
    # velko3 reads and writes no files: no folder for it, none named.
    with Window(args.velko3, "velko3", workdir, args=("--from-menu",)) as window:
        check(window.title() == "velko3", "the menu's velko3 names no folder: %r" % window.title())
        window.close()
        window.status(5)
    check(not os.path.exists(os.path.join(workdir, "Documents", "dospc", "velko3")), "and makes none")


@case("Desktop.MenuGallery", "quorimax")
def menu_gallery_case(args, workdir):
    gallery = os.path.join(os.path.dirname(os.path.abspath(args.quorimax)), "gallery")
    shipped = sorted(os.listdir(gallery)) if os.path.isdir(gallery) else []
    check(len(shipped) > 0, "the build ships the explorer's gallery: %d sets" % len(shipped))
    title = r"^quorimax \(~/Documents/dospc/quorimax\)"
    with Window(args.quorimax, "quorimax", workdir, args=("--from-menu",), title=title) as window:
        folder = os.path.join(workdir, "Documents", "dospc", "quorimax")
        check(sorted(os.listdir(folder)) == shipped, "the menu's quorimax starts with the gallery's sets in its folder")
        window.close()
        window.status(5)


@case("Desktop.PicturesFolder", "zolt")
def pictures_dir_case(args, workdir):
    os.makedirs(os.path.join(workdir, ".config"))
    with open(os.path.join(workdir, ".config", "user-dirs.dirs"), "w") as f:
        f.write('XDG_PICTURES_DIR="$HOME/Bilder"\n')
    with Window(args.zolt, "zolt", workdir) as window:
        window.key("Print")
        shot = wait_for(lambda: re.search(r"saved (\S+\.png)", window.title()), 5)
        check(shot is not None and shot.group(1).startswith(os.path.join(workdir, "Bilder", "dospc", "zolt-")),
              "screenshots go to user-dirs.dirs's pictures folder: %r" % window.title())
        window.close()
        window.status(5)
    with Window(args.zolt, "zolt", workdir, args=("--capture-dir", "shots")) as window:
        window.key("Print")
        shot = wait_for(lambda: re.search(r"saved (\S+\.png)", window.title()), 5)
        check(shot is not None and shot.group(1).startswith(os.path.join(workdir, "shots", "zolt-")),
              "--capture-dir chooses another: %r" % window.title())
        window.close()
        window.status(5)


def sounding(audio):
    """Whether the speaker has sounded into SDL's disk audio file."""
    if not os.path.exists(audio):
        return False
    with open(audio, "rb") as f:
        return any(f.read())


def lit(picture):
    return sum(picture.at(x, y) != BLACK for y in range(0, picture.height, 8) for x in range(0, picture.width, 8))


def every_end(binary, workdir):
    """Every way of ending velko3 in every state it has: yields what is
    done, the window once it is in that state, and the way to end it (a
    function of the window). The window ends with the next step."""
    ways = [("the close button", lambda w: w.close()),
            ("q", lambda w: w.key("q")),
            ("SIGTERM", lambda w: w.process.send_signal(signal.SIGTERM))]
    # Blocked in a read of the keyboard at the help screen (where q is the
    # key that goes on, not one that ends).
    for way, end in (ways[0], ways[2]):
        with Window(binary, "velko3", workdir) as window:
            check(shows(window, lambda p: p.count(LIGHT_GREY) > 500, 5) is not None, "velko3 shows its help")
            yield "%s at the help screen" % way, window, end
    audio = os.path.join(workdir, "speaker.raw")
    for doing, start in (("drawing", lambda w: True),
                         ("recording", lambda w: (w.key("ctrl+shift+F5"),
                                                  wait_for(lambda: "recording" in w.title(), 3))[1]),
                         ("sounding", lambda w: (w.key("v"), wait_for(lambda: sounding(audio), 5))[1])):
        for way, end in ways:
            if os.path.exists(audio):
                os.remove(audio)
            with Window(binary, "velko3", workdir, args=("--sound",),
                        env_extra={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio}) as window:
                window.key("Return")
                check(shows(window, lambda p: lit(p) > 20, 5) is not None, "velko3 draws")
                check(start(window), "velko3 is %s" % doing)
                yield "%s while %s" % (way, doing), window, end


@case("Desktop.EveryEndIsQuick", "velko3")
def ending_case(args, workdir):
    """Every way of ending, while a recording runs or the speaker sounds."""
    for what, window, end in every_end(args.velko3, workdir):
        end(window)
        ended(window.process, what)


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
    """The pictures of a screensaver change, come to light more than 5 %,
    ignore keys and end on SIGTERM. How much is drawn in a given time
    depends on the machine's load: the waits are only a bound on a hang."""
    first = wait_for(lambda: (lambda p: p if p.valid() else None)(shot()), 5)
    changed = first and wait_for(lambda: (lambda p: p.valid() and p.raw != first.raw)(shot()), 10)
    check(bool(changed), "%s: the picture changes" % what)
    lit = wait_for(lambda: lit_share(shot()) > 0.05, 30)
    check(bool(lit), "%s: more than 5 %% lit (%.1f %%)" % (what, 100 * lit_share(shot())))
    check(process.poll() is None, "%s: still drawing" % what)
    process.send_signal(signal.SIGTERM)
    ended(process, "SIGTERM to %s" % what)


def saver_process(binary, workdir, args, env_extra=None):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11", **user_home(workdir))
    env.update(env_extra or {})
    return subprocess.Popen([binary, *args], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(workdir, "saver.stderr"), "w"))


@case("Desktop.ScreensaverInAForeignWindow", "zolt", "velko3")
def foreign_window_case(args, workdir):
    for binary, name in ((args.zolt, "zolt"), (args.velko3, "velko3")):
        xev = Xev(workdir)
        try:
            process = saver_process(binary, workdir, ["--window-id", xev.id])
            # The saver's keys are its own: q typed at the window, once the
            # saver has taken it (xev's is white), ends nothing.
            check(wait_for(lambda: lit_share(xev.shot()) < 0.5, 5), "%s takes xev's window" % name)
            send_keys(xev.id, "q", "Escape")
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


@case("Desktop.ScreensaverWindowChecked", "zolt", "velko3")
def screensaver_window_checked_case(args, workdir):
    """A window number that names no window is said in one line; a saver
    whose window goes away ends quietly, with status 0."""
    def saver_run(binary, args_, env_extra=None):
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", **user_home(workdir))
        env.update(env_extra or {})
        return subprocess.run([binary, *args_], cwd=workdir, capture_output=True, text=True, timeout=15, env=env)
    for number, said in (("0xffffffff", "there is no window 0xffffffff"), ("0x1", "there is no window 0x1"),
                         ("0x100000000", "cannot be an X window"), ("012", "there is no window 0xc")):
        result = saver_run(args.zolt, ["--window-id", number])
        lines = result.stderr.strip().split("\n")
        check(result.returncode == 1 and len(lines) == 1 and said in lines[0],
              "--window-id %s: status %d, %r" % (number, result.returncode, lines))
    result = saver_run(args.velko3, ["-root"], {"XSCREENSAVER_WINDOW": "0x1"})
    check(result.returncode == 1 and result.stderr == "velko3: cannot draw: there is no window 0x1 on the X display\n",
          "XSCREENSAVER_WINDOW=0x1: status %d, %r" % (result.returncode, result.stderr))
    for binary, name in ((args.zolt, "zolt"), (args.velko3, "velko3")):
        xev = Xev(workdir)
        # xev names its window before the server has made it.
        wait_for(lambda: "Expose event" in read(xev.out.name), 5)
        process = saver_process(binary, workdir, ["--window-id", xev.id])
        try:
            check(wait_for(lambda: lit_share(xev.shot()) < 0.5, 5), "%s takes xev's window" % name)
            xev.end()
            try:
                status = process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                status = None
            said = read(os.path.join(workdir, "saver.stderr"))
            check(status == 0 and said == "", "%s ends with status 0, quietly, when the window goes away: status %s, "
                  "%r" % (name, status, said[:300]))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


@case("Desktop.ScreensaverOnTheRoot", "zolt", "velko3")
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
