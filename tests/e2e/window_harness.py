#!/usr/bin/env python3
"""The window end-to-end tests' own harness: a program's process and window
under an X server of the test's own, xdotool to type and click, ImageMagick
to read the window and PNG files back, the checks and their tally, and the
table of cases the scripts register by name.

Used by window_e2e.py (its cases), recording_e2e.py and window_size_e2e.py.
"""

import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time

from own_x_server import SKIPPED, run_on_own_server

SCREEN = "1024x768x24"


def under_own_x_server(screen, timeout, extra_env=None):
    """Runs the calling script again on an X server of its own (no display
    or Wayland socket of the caller's), and returns its exit status; SKIPPED
    without Xvfb, and None when this is that run."""
    if os.environ.get("PC_E2E_UNDER_XVFB"):
        return None
    env = dict(os.environ, PC_E2E_UNDER_XVFB="1", **(extra_env or {}))
    return run_on_own_server([sys.executable, "-B"] + sys.argv, screen, env, timeout)
CLK_TCK = os.sysconf("SC_CLK_TCK")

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
    settings a window keeps and the captures it saves stay in there."""
    return {"HOME": workdir, "XDG_CONFIG_HOME": os.path.join(workdir, ".config"),
            "XDG_DATA_HOME": os.path.join(workdir, ".local", "share")}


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
        env.update(env_extra or {})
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
        run("xdotool", "key", "--window", self.id, "--delay", "40", *keys)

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

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime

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


def idle_share(window, seconds):
    before = window.cpu_ticks()
    time.sleep(seconds)
    return 100.0 * (window.cpu_ticks() - before) / CLK_TCK / seconds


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

# Every case, in the order registered: (its ctest name, the function, the
# option naming the program it needs).
CASES = []


def case(name, needs):
    """Registers the decorated function as the case `name`, run when the
    program option `needs` (such as "demo" for --demo) is given."""
    def register(function):
        CASES.append((name, function, needs))
        return function
    return register


def run_cases(args, names):
    """Runs the named cases (all when names is empty), each in a fresh
    directory; skips those whose program was not given. Returns the exit
    status: 0 when every check passed, SKIPPED when nothing could run."""
    chosen = [c for c in CASES if not names or c[0] in names]
    runnable = [c for c in chosen if getattr(args, c[2])]
    for name, _, needs in chosen:
        if not getattr(args, needs):
            print("skipped %s: no --%s given" % (name, needs))
    if not runnable:
        return SKIPPED
    for name, function, _ in runnable:
        print("== " + name)
        with tempfile.TemporaryDirectory(prefix="window_e2e_") as workdir:
            function(args, workdir)
    print("window checks: %d ok, %d failing" % (len(passes), len(failures)))
    return 1 if failures else 0
