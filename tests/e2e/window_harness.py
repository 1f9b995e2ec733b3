#!/usr/bin/env python3
"""The one harness of the window tests: a program's process and window
under an X server of the test's own, the keyboard and the pointer as
xdotool drives them, ImageMagick to read the window and PNG files back, the
checks and their tally, and the table of cases.

A case is a function marked @case(TEST, PROGRAM...) in one of the *_e2e.py
files: TEST is the ctest test it belongs to, PROGRAM the options naming the
programs it needs. window_tests.py runs them: each test on an X server of
its own, each case in a fresh directory that is also the user's home.
"""

import argparse
import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from own_x_server import SKIPPED, run_on_own_server

SCREEN = "1024x768x24"
# The default EGA/VGA colours the checks look for.
BLACK = (0, 0, 0)
BLUE = (0, 0, 170)
GREEN = (0, 170, 0)
RED = (170, 0, 0)
LIGHT_GREY = (170, 170, 170)
YELLOW = (255, 255, 85)
WHITE = (255, 255, 255)

failures = []
passes = []


def check(condition, message):
    if condition:
        print("ok   " + message)
        passes.append(message)
    else:
        print("FAIL " + message)
        failures.append(message)
    return condition


def run(*command, timeout=10):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


def wait_for(predicate, timeout, interval=0.1):
    """Polls predicate until it returns something true or time runs out."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(interval)


def user_home(workdir):
    """The environment of a user whose home is the test's own directory: the
    settings a window keeps, the captures it saves and what the libraries
    under it leave in the temporary directory (a sound server's client with
    no runtime directory does) stay in there."""
    temporary = os.path.join(workdir, ".tmp")
    os.makedirs(temporary, exist_ok=True)
    return {"HOME": workdir, "XDG_CONFIG_HOME": os.path.join(workdir, ".config"),
            "XDG_DATA_HOME": os.path.join(workdir, ".local", "share"), "TMPDIR": temporary}


class Window:
    """One program's process and window."""

    def __init__(self, binary, name, workdir, env_extra=None, args=(), title=None):
        self.name = name
        # The explorer's click clock starts with the program, as if its last
        # click came then: a click in its first 0.4 seconds is dropped.
        self.last_click = time.monotonic()
        # A real window on the test's X server, whatever the caller's
        # environment asks of SDL.
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11")
        env.update(user_home(workdir))
        # A value of None takes the variable out.
        env.update(env_extra or {})
        env = {name: value for name, value in env.items() if value is not None}
        # Where the window saves screenshots and recordings.
        self.pictures = os.path.join(workdir, "Pictures", "dospc")
        self.stderr_path = os.path.join(workdir, name + ".stderr")
        with open(self.stderr_path, "w") as stderr:
            self.process = subprocess.Popen([os.path.abspath(binary), *args], cwd=workdir, env=env,
                                            stdout=subprocess.DEVNULL, stderr=stderr)
        # Polled here: xdotool's own --sync looks only twice a second.
        ids = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name",
                                   title or "^%s$" % name).stdout.split(), 15, interval=0.02)
        if not ids:
            status = self.process.poll()
            self.process.kill()
            with open(self.stderr_path, errors="replace") as stderr:
                said = stderr.read()[-2000:]
            raise RuntimeError("no window named %s appeared (%s); it said: %s" %
                               (name, "running" if status is None else "exit status %d" % status, said))
        self.id = ids[0]
        self.geometry()

    def geometry(self):
        shell = run("xdotool", "getwindowgeometry", "--shell", self.id).stdout
        values = dict(line.split("=", 1) for line in shell.split())
        self.x, self.y = int(values["X"]), int(values["Y"])
        self.width, self.height = int(values["WIDTH"]), int(values["HEIGHT"])

    def title(self):
        return run("xdotool", "getwindowname", self.id).stdout.strip()

    def key(self, *keys):
        send_keys(self.id, *keys)

    def box(self):
        """The 4:3 picture inside the window, as the host letterboxes it."""
        width = min(self.width, self.height * 4 // 3)
        height = width * 3 // 4
        return ((self.width - width) // 2, (self.height - height) // 2, width, height)

    def to_window(self, mode_x, mode_y, mode_width, mode_height):
        bx, by, bw, bh = self.box()
        return (bx + (2 * mode_x + 1) * bw // (2 * mode_width),
                by + (2 * mode_y + 1) * bh // (2 * mode_height))

    def click(self, mode_x, mode_y, mode_width=640, mode_height=480, button=1):
        # The explorer takes at most one click every 0.4 seconds, as a
        # user's clicks come; quicker ones are dropped by design.
        time.sleep(max(0.0, self.last_click + 0.6 - time.monotonic()))
        x, y = self.to_window(mode_x, mode_y, mode_width, mode_height)
        # A real pointer movement and press (XTEST), not events sent to the
        # window, which would carry no position.
        self.point_at(x, y)
        run("xdotool", "click", str(button))
        self.last_click = time.monotonic()

    def point_at(self, x, y):
        """Moves the desktop pointer to (x, y) in the window and waits until
        the server has it there."""
        run("xdotool", "mousemove", "--window", self.id, str(x), str(y))
        return wait_for(lambda: mouse_location() == (self.x + x, self.y + y), 3)

    def shot(self):
        """The window's pixels as rows of (r, g, b), read from the X server."""
        raw = subprocess.run(
            ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (self.width, self.height, self.x, self.y),
             "+repage", "-depth", "8", "rgb:-"], capture_output=True, timeout=15).stdout
        return Picture(raw, self.width, self.height)

    def asleep(self):
        """Whether the program's main thread is asleep in the kernel now
        (a thread that spins is never found so)."""
        with open("/proc/%d/stat" % self.process.pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in "SD"

    def close(self):
        """Asks the window to close, as its close button does."""
        send_delete_window(int(self.id))

    def status(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.kill()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        with open(self.stderr_path, errors="replace") as f:
            errors = [line for line in f if "runtime error:" in line or "Sanitizer" in line]
        check(not errors, "%s ran clean%s" % (self.name, (": " + errors[0].strip()) if errors else ""))


class Picture:
    def __init__(self, raw, width, height):
        self.raw, self.width, self.height = raw, width, height

    def valid(self):
        return len(self.raw) == self.width * self.height * 3

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, colour, left=0, top=0, right=None, bottom=None):
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if self.at(x, y) == colour)


def send_keys(window, *keys):
    """Types keys as the keyboard does (XTEST), into the window (an X id)
    given the focus: events sent to a window (xdotool key --window) carry no
    modifier state of the server's and sometimes go unread by a program
    started after another one ended on the same server."""
    run("xdotool", "windowfocus", "--sync", window)
    run("xdotool", "key", "--delay", "40", *keys)


def send_delete_window(window):
    """A WM_DELETE_WINDOW client message: what a window manager sends when
    the user closes a window (xdotool's windowclose destroys it instead)."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def read_png(path):
    """A PNG file as ImageMagick reads it: width, height, its colour type,
    its palette in order, and its pixels."""
    verbose = run("/usr/bin/identify", "-verbose", path).stdout
    width, height = (int(v) for v in re.search(r"Geometry: (\d+)x(\d+)", verbose).groups())
    colour_type = re.search(r"png:IHDR.color-type-orig: (\d+)", verbose)
    palette = []
    lines = verbose.split("\n")
    start = next((i + 1 for i, line in enumerate(lines) if line.strip() == "Colormap:"), len(lines))
    for line in lines[start:]:
        entry = re.match(r" +(\d+): \( *(\d+), *(\d+), *(\d+)\)", line)
        if not entry or int(entry.group(1)) != len(palette):
            break
        palette.append(tuple(int(c) for c in entry.groups()[1:]))
    raw = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         timeout=15).stdout
    return width, height, int(colour_type.group(1)) if colour_type else None, palette, \
        Picture(raw, width, height)


def shows(window, condition, timeout):
    """The first picture of the window for which condition holds, or None."""
    return wait_for(lambda: (lambda p: p if p.valid() and condition(p) else None)(window.shot()),
                    timeout)


def block_middle(cell, start, length, cells):
    """The middle of the window pixels p that show mode pixel `cell` when
    the window is larger than the mode: those with p * cells // length == cell,
    the host's nearest-neighbour rule for both the picture and the mouse."""
    first = -(-cell * length // cells)
    last = -(-(cell + 1) * length // cells) - 1
    return start + (first + last) // 2


def mouse_location():
    values = dict(item.split(":") for item in run("xdotool", "getmouselocation").stdout.split())
    return int(values["x"]), int(values["y"])

# Every case, in the order registered: (its ctest test, the function, the
# options naming the programs it needs, the X server's screen).
CASES = []

# Every tool a case uses.
TOOLS = ("xdotool", "xprop", "xev", "import", "/usr/bin/identify", "/usr/bin/convert")


def case(test, *needs, screen=SCREEN):
    """Registers the decorated function as a case of the ctest test `test`
    (run in the order registered), run when the program options `needs`
    (such as "demo" for --demo) are given, on an X server of that screen."""
    def register(function):
        CASES.append((test, function, needs, screen))
        return function
    return register


def tests():
    return list(dict.fromkeys(test for test, _, _, _ in CASES))


def run_cases(args, chosen):
    """Runs the cases of the chosen tests, each in a fresh directory; skips
    those whose programs were not given. Returns the exit status: 0 when
    every check passed, SKIPPED when nothing could run."""
    ran = 0
    for test, function, needs, _ in CASES:
        if test not in chosen:
            continue
        missing = [need for need in needs if not getattr(args, need)]
        if missing:
            print("skipped %s: no --%s given" % (function.__name__, " --".join(missing)))
            continue
        print("== %s: %s" % (test, function.__name__))
        ran += 1
        with tempfile.TemporaryDirectory(prefix="window_e2e_") as workdir:
            function(args, workdir)
    if not ran:
        return SKIPPED
    print("window checks: %d ok, %d failing" % (len(passes), len(failures)))
    return 1 if failures else 0


# The programs, as cmake/programs.txt lists them (the build passes each one's
# window build as --NAME).
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "programs.txt"),
          encoding="utf-8") as listed:
    PROGRAMS = tuple(line.strip() for line in listed if re.fullmatch(r"[a-z0-9_-]+", line.strip()))


def main():
    """Runs the chosen tests (all when none is named), each again on an X
    server of its own, whatever display or SDL video driver the caller's
    environment names; 77 (skipped) without Xvfb or the programs a test
    needs. With --list alone, the tests' names, one a line."""
    if sys.argv[1:] == ["--list"]:  # the build registers one ctest test a name
        print("\n".join(tests()))
        return 0
    parser = argparse.ArgumentParser(description=main.__doc__)
    parser.add_argument("--test", action="append", choices=tests(),
                        help="run this test (again for more); all of them when not given")
    for program in ("demo", "probe", *PROGRAMS):
        parser.add_argument("--" + program, help="the %s window build" % program)
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."),
                        help="the source tree (its desktop entries)")
    parser.add_argument("--icon", help="the icon the window must show (the build's 128 px zolt icon)")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    chosen = args.test or tests()
    if os.environ.get("PC_E2E_UNDER_XVFB"):
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        if missing:
            print("FAIL the window tests need %s" % ", ".join(missing))
            return 1
        return run_cases(args, chosen)
    others = [arg for i, arg in enumerate(sys.argv[1:]) if arg != "--test" and sys.argv[i] != "--test"]
    statuses = []
    for test in chosen:
        screen = next(s for t, _, _, s in CASES if t == test)
        statuses.append(run_on_own_server([sys.executable, "-B", sys.argv[0], "--test", test] + others, screen,
                                          dict(os.environ, PC_E2E_UNDER_XVFB="1"), 300))
    failing = [status for status in statuses if status not in (0, SKIPPED)]
    return 1 if failing else SKIPPED if all(status == SKIPPED for status in statuses) else 0
