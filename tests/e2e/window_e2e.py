"""Programs in a real window: the demo, the probe and the three programs
started, typed at and clicked as a user would, what the window shows, the
screenshot files PrintScreen writes, the title's notes, the speaker on the
sound card, what the window options do, and that closing the window ends
the program with status 0.
Run by window_tests.py; the costs of a window (processor time, frames a
second) are measured by bench/window/window_bench.py.
"""

import glob
import os
import re
import struct
import subprocess

from window_harness import (BLACK, BLUE, GREEN, LIGHT_GREY, RED, WHITE, YELLOW, Window, block_middle, case, check,
                            mouse_location, read_png, run, shows, user_home, wait_for)


def title_screen(window):
    """The demo's title screen: two lines of light grey text at the top."""
    return shows(window, lambda p: p.count(LIGHT_GREY, 0, 0, 200, 40) > 100, 5)


def start_drawing(window):
    """A key starts the demo's drawing; the picture once its blue bar is there."""
    window.key("a")
    bar_x, bar_y = window.to_window(320, 220, 640, 480)
    return shows(window, lambda p: p.at(bar_x, bar_y) == BLUE, 5)


@case("Window.DemoDrawing", "demo")
def demo_drawing_case(args, workdir):
    with Window(args.demo, "pcdemo", workdir) as window:
        # 1024x768 less room for a frame: 960x720.
        check((window.width, window.height) == (960, 720),
              "the window opens at the largest 4:3 size that fits: %dx%d"
              % (window.width, window.height))
        # The title screen: the text at the top, the rest black.
        text = title_screen(window)
        check(text is not None, "the title screen's text shows in the window")
        if text:
            # Below the fourth of the 25 text rows.
            check(text.count(LIGHT_GREY, 0, 4 * window.height // 25, window.width, window.height) == 0,
                  "below the text the screen is empty")

        drawn = start_drawing(window)
        check(drawn is not None, "a key starts the drawing: the blue bar is there")
        if drawn:
            expectations = [((320, 220), BLUE, "bar"), ((10, 240), YELLOW, "rectangle's left edge"),
                            ((183, 373), RED, "triangle's inside"), ((500, 100), BLACK, "background")]
            for (x, y), colour, what in expectations:
                wx, wy = window.to_window(x, y, 640, 480)
                check(drawn.at(wx, wy) == colour, "the %s has its colour %s (saw %s)"
                      % (what, colour, drawn.at(wx, wy)))


@case("Window.IdleAtAPrompt", "demo")
def idle_case(args, workdir):
    # Waiting for a key, the host sleeps until input comes: what that costs
    # in processor time is a figure of the window benchmark.
    with Window(args.demo, "pcdemo", workdir) as window:
        check(title_screen(window) is not None, "the demo waits at its title screen")
        check(wait_for(window.asleep, 5), "waiting for a key, the program sleeps in the kernel")
        check(start_drawing(window) is not None, "and a key wakes it: the drawing starts")


@case("Window.Screenshots", "demo")
def screenshots_case(args, workdir):
    with Window(args.demo, "pcdemo", workdir) as window:
        check(title_screen(window) is not None and start_drawing(window) is not None,
              "the demo draws its picture")
        # PrintScreen, then Ctrl+F5 within the same second: two files, the
        # second never overwriting the first.
        window.key("Print")
        first = wait_for(lambda: glob.glob(os.path.join(window.pictures, "pcdemo-*.png")), 5)
        check(len(first) == 1, "PrintScreen writes one pcdemo-*.png file in the pictures folder's dospc/")
        check(wait_for(lambda: "saved %s/pcdemo-" % window.pictures in window.title(), 3),
              "the title names the file with its folder: %r" % window.title())
        window.key("ctrl+F5")
        both = wait_for(lambda: (lambda f: f if len(f) == 2 else None)(
            glob.glob(os.path.join(window.pictures, "pcdemo-*.png"))), 5)
        check(both is not None, "Ctrl+F5 writes a second file beside the first")
        if first:
            width, height, colour_type, palette, pixels = read_png(first[0])
            check((width, height) == (640, 480), "the screenshot is at the mode's resolution")
            check(colour_type == 3 and len(palette) == 16, "it is paletted with the mode's 16 colours")
            if pixels.valid() and len(palette) == 16:
                check(pixels.at(320, 220) == BLUE and palette[1] == BLUE
                      and palette.count(BLUE) == 1, "the bar is colour 1, blue, in the file")
                check(pixels.at(10, 240) == YELLOW, "the rectangle is yellow in the file")


@case("Window.PaceInTheTitle", "demo")
def pace_case(args, workdir):
    with Window(args.demo, "pcdemo", workdir) as window:
        check(title_screen(window) is not None, "the demo waits at its title screen")
        window.key("ctrl+F12")
        check(wait_for(lambda: "pace x2" in window.title(), 3), "Ctrl+F12 doubles the pace: %r"
              % window.title())
        window.key("ctrl+F11")
        check(wait_for(lambda: "pace" not in window.title(), 3), "Ctrl+F11 brings it back: %r"
              % window.title())


@case("Window.CloseButton", "demo")
def close_case(args, workdir):
    # After drawing, the demo polls the keyboard until a key comes; the
    # close button ends it at once with status 0.
    with Window(args.demo, "pcdemo", workdir) as window:
        check(title_screen(window) is not None and start_drawing(window) is not None,
              "the demo draws its picture")
        window.close()
        status = window.status(5)
        check(status == 0, "closing the window ends the program with status 0 (got %s)" % status)
    # At the title screen it is blocked in a read of the keyboard.
    with Window(args.demo, "pcdemo", workdir) as window:
        check(title_screen(window) is not None, "the demo waits at its title screen")
        window.close()
        status = window.status(3)
        check(status == 0, "the close button ends a blocking read with status 0 (got %s)" % status)


def drawing_program_case(binary, name, workdir):
    """A program that starts on a text screen and draws continuously."""
    with Window(binary, name, workdir) as window:
        text = shows(window, lambda p: p.count(LIGHT_GREY) > 500, 5)
        check(text is not None, "%s shows its text screen" % name)
        window.key("Return")

        def lit(picture):
            return sum(1 for y in range(0, picture.height, 4) for x in range(0, picture.width, 4)
                       if picture.at(x, y) != BLACK and picture.at(x, y) != LIGHT_GREY)

        first = shows(window, lambda p: lit(p) > 20, 5)
        check(first is not None, "Enter starts the drawing in colour")
        later = first and shows(window, lambda p: p.raw != first.raw, 3)
        check(first is not None and later is not None,
              "the picture keeps changing as the program draws")
        window.key("q")
        status = window.status(5)
        check(status == 0, "q ends %s with status 0 (got %s)" % (name, status))


@case("Window.ZoltStarts", "zolt")
def zolt_case(args, workdir):
    drawing_program_case(args.zolt, "zolt", workdir)


@case("Window.Velko3Starts", "velko3")
def velko3_case(args, workdir):
    drawing_program_case(args.velko3, "velko3", workdir)


@case("Window.QuorimaxClicks", "quorimax")
def quorimax_case(args, workdir):
    with Window(args.quorimax, "quorimax", workdir) as window:
        title = shows(window, lambda p: p.count(LIGHT_GREY) > 1000, 5)
        check(title is not None, "the title screen shows its text")
        if title:
            # "PRESS ENTER TO BEGIN!" sits on text row 19 of 0-24.
            top = 19 * window.height // 25
            check(title.count(LIGHT_GREY, 0, top, 200, top + window.height // 25) > 100,
                  "the last line asks for Enter")

        window.key("Return")
        # The button strip: its red foot and the blue buttons.
        graphics = shows(window, lambda p: p.count(RED, 0, 0, 100, 480) > 5000, 8)
        check(graphics is not None, "Enter opens the explorer's graphics with its button strip")

        # A bigger window letterboxed at another shape: the clicks must land
        # through the new mapping.
        run("xdotool", "windowsize", window.id, "820", "500")
        wait_for(lambda: (window.geometry(), (window.width, window.height) == (820, 500))[1], 3)
        check((window.width, window.height) == (820, 500), "the window resizes")

        def grid_lines(picture):
            # The boxes between the nine panels are green; the left column of
            # panels ends at x = 278, a line there only in the 3 x 3 layout.
            columns = {window.to_window(x, 0, 640, 480)[0] for x in (277, 278, 279)}
            return sum(1 for y in range(window.height)
                       if any(picture.at(column, y) == GREEN for column in columns))

        before = shows(window, lambda p: grid_lines(p) > 100, 5)
        check(before is not None, "the 3 x 3 panels show, letterboxed")
        window.click(70, 20)  # " Show One "
        one = shows(window, lambda p: grid_lines(p) < 20, 5)
        check(one is not None, "a click on \" Show One \" shows one panel (green at the edge: %d)"
              % grid_lines(window.shot()))

        window.click(73, 95)  # "Quit"
        status = window.status(8)
        check(status == 0, "a click on \"Quit\" ends the program with status 0 (got %s)" % status)


# Keys as xdotool names them, and what the program must read: a character,
# or 0 and a scan code. Host hotkeys in between must not reach it.
KEYS = [
    ("Return", "13"), ("Escape", "27"), ("BackSpace", "8"), ("Tab", "9"), ("a", "97"),
    ("shift+a", "65"), ("ctrl+c", "3"), ("space", "32"), ("shift+2", "64"), ("Up", "0 72"),
    ("Down", "0 80"), ("Left", "0 75"), ("Right", "0 77"), ("Home", "0 71"), ("End", "0 79"),
    ("Prior", "0 73"), ("Next", "0 81"), ("Insert", "0 82"), ("Delete", "0 83"), ("F1", "0 59"),
    ("F10", "0 68"), ("ctrl+F12", None), ("ctrl+F11", None), ("F12", "0 134"), ("KP_Enter", "13"),
    ("alt+x", "0 45"), ("alt+1", "0 120"),
]

SAMPLE_RATE = 48000


def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    return struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])


@case("Window.Keys", "probe")
def keys_case(args, workdir):
    with Window(args.probe, "windowprobe", workdir) as window:
        window.key(*[name for name, _ in KEYS], "exclam")
        log = os.path.join(workdir, "keys.log")
        wanted = [value for _, value in KEYS if value]
        lines = wait_for(lambda: (lambda l: l if len(l) >= len(wanted) else None)(
            open(log).read().split("\n")[:-1] if os.path.exists(log) else []), 5) or []
        for (name, value), seen in zip([k for k in KEYS if k[1]], lines + [""] * len(wanted)):
            check(seen == value, "%s reads as %s (saw %r)" % (name, value, seen))
        check(len(lines) == len(wanted), "hotkeys do not reach the program (%d keys logged)"
              % len(lines))


@case("Window.Tone", "probe")
def tone_case(args, workdir):
    audio = os.path.join(workdir, "tone.raw")
    with Window(args.probe, "windowprobe", workdir,
                    env_extra={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio}) as window:
        window.key("exclam", "t")

        def finished_tone():
            # Sound, then a tenth of a second of silence after it.
            samples = read_samples(audio) if os.path.exists(audio) else ()
            sounding = [i for i, sample in enumerate(samples) if sample != 0]
            return sounding and len(samples) - sounding[-1] > SAMPLE_RATE // 10 and samples

        samples = wait_for(finished_tone, 5) or (read_samples(audio) if os.path.exists(audio) else ())
        sounding = [i for i, sample in enumerate(samples) if sample != 0]
        check(len(sounding) > SAMPLE_RATE // 4, "the speaker plays on the sound card")
        if sounding:
            tone = samples[sounding[0]:sounding[-1] + 1]
            crossings = sum(1 for a, b in zip(tone, tone[1:]) if (a > 0) != (b > 0))
            seconds = len(tone) / SAMPLE_RATE
            pitch = crossings / 2 / seconds
            check(abs(pitch - 440) < 10, "at the pitch asked: %.1f Hz for 440" % pitch)
            check(abs(seconds - 0.5) < 0.1, "for as long as asked: %.3f s for 0.5" % seconds)
            loudest = max(abs(sample) for sample in tone)
            check(4000 < loudest < 12000, "at a moderate volume: peak %d of 32767" % loudest)
            check(abs(tone[0]) < loudest // 10 and abs(tone[-1]) < loudest // 10,
                  "fading in and out, not clicking: first %d, last %d" % (tone[0], tone[-1]))
        window.key("q")
        check(window.status(5) == 3, "the program's own exit status comes through")


@case("Window.PointerWarp", "probe")
def pointer_case(args, workdir):
    with Window(args.probe, "windowprobe", workdir) as window:
        window.key("exclam")
        # The program puts the pointer at (100, 150): the desktop's pointer
        # follows, and the arrow is drawn there over the black screen.
        check(window.point_at(400, 300), "the desktop pointer starts elsewhere")
        window.key("m")
        tip = window.to_window(100, 150, 640, 480)
        moved = wait_for(lambda: (lambda m: m if m == (window.x + tip[0], window.y + tip[1])
                                  else None)(mouse_location()), 3)
        check(moved is not None, "the desktop pointer moves where the program put it: %s for %s"
              % (mouse_location(), (window.x + tip[0], window.y + tip[1])))
        inside = window.to_window(101, 153, 640, 480)
        arrow = shows(window, lambda p: p.at(*inside) == (255, 255, 255), 3)
        check(arrow is not None, "the driver's arrow is drawn at the pointer")




@case("Window.ModesFillTheWindow", "probe")
def modes_case(args, workdir):
    with Window(args.probe, "windowprobe", workdir) as window:
        window.key("exclam")
        for command, mode_width, mode_height in (("c", 320, 200), ("h", 640, 200), ("e", 640, 350)):
            window.key(command)
            # A wide and a tall window, both larger than the mode, so each
            # of its pixels covers at least one window pixel; moved to the
            # corner, so that all of it is on the screen to read back.
            for shape in ((1000, 500), (700, 760)):
                run("xdotool", "windowmove", window.id, "0", "0")
                run("xdotool", "windowsize", window.id, str(shape[0]), str(shape[1]))
                wait_for(lambda: (window.geometry(), (window.x, window.y, window.width,
                                                      window.height) == (0, 0) + shape)[1], 3)
                check((window.x, window.y, window.width, window.height) == (0, 0) + shape,
                      "the window takes the shape %dx%d" % shape)
                bx, by, bw, bh = window.box()

                def faults(picture):
                    if not picture.valid():
                        return ["no picture"]
                    lit = lambda point: picture.at(*point) != BLACK
                    mode = lambda mx, my: (block_middle(mx, bx, bw, mode_width),
                                           block_middle(my, by, bh, mode_height))
                    mid_x, mid_y = mode_width // 2, mode_height // 2
                    wanted = [
                        # The picture's own edge pixels reach the box's edges...
                        ("left edge", (bx, by + bh // 2), True),
                        ("right edge", (bx + bw - 1, by + bh // 2), True),
                        ("top edge", (bx + bw // 2, by), True),
                        ("bottom edge", (bx + bw // 2, by + bh - 1), True),
                        # ...with the black ring one mode pixel inside them...
                        ("ring left", mode(1, mid_y), False),
                        ("ring right", mode(mode_width - 2, mid_y), False),
                        ("ring top", mode(mid_x, 1), False),
                        ("ring bottom", mode(mid_x, mode_height - 2), False),
                        ("inside", mode(2, 2), True),
                        ("centre", mode(mid_x, mid_y), True),
                    ]
                    # ...and black bars outside the box.
                    if bx > 0:
                        wanted += [("bar left", (bx - 1, by + bh // 2), False),
                                   ("bar right", (bx + bw, by + bh // 2), False)]
                    if by > 0:
                        wanted += [("bar above", (bx + bw // 2, by - 1), False),
                                   ("bar below", (bx + bw // 2, by + bh), False)]
                    return [name for name, point, on in wanted if lit(point) != on]

                right = wait_for(lambda: not faults(window.shot()), 3)
                wrong = [] if right else faults(window.shot())
                check(not wrong, "%dx%d fills the %dx%d box of a %dx%d window%s"
                      % (mode_width, mode_height, bw, bh, shape[0], shape[1],
                         (": wrong at " + ", ".join(wrong)) if wrong else ""))
        window.close()
        status = window.status(5)
        with open(window.stderr_path, errors="replace") as f:
            said = f.read().strip()
        check(status == 0, "the close button ends the program in a graphics mode (got %s%s)"
              % (status, ("; it said: " + said[-300:]) if said else ""))


@case("Window.PaletteChange", "probe")
def palette_case(args, workdir):
    with Window(args.probe, "windowprobe", workdir) as window:
        window.key("exclam", "e")
        # All of it on the screen, to read back.
        run("xdotool", "windowmove", window.id, "0", "0")
        run("xdotool", "windowsize", window.id, "800", "600")
        check(wait_for(lambda: (window.geometry(), (window.x, window.y, window.width, window.height)
                                == (0, 0, 800, 600))[1], 3), "the window takes the shape 800x600")
        bx, by, bw, bh = window.box()
        ring = (block_middle(1, bx, bw, 640), block_middle(175, by, bh, 350))
        points = [(bx + bw // 2, by + bh // 2), (bx, by), (bx + bw - 1, by + bh - 1)]
        check(shows(window, lambda p: all(p.at(*point) == WHITE for point in points), 3) is not None,
              "EGA 640x350 is lit white")
        window.key("r")
        # A palette change alone: every pixel of that colour turns, the
        # corners and edges too, and the others keep theirs.
        picture = shows(window, lambda p: all(p.at(*point) == RED for point in points), 3)
        check(picture is not None, "the white pixels turn red, to the picture's edges")
        if picture is not None:
            check(picture.at(*ring) == BLACK, "the black ring stays black")
            check(picture.count(WHITE, bx, by, bx + bw, by + bh) == 0, "no white pixel is left")


STATS = re.compile(r"(\d+) frames in ([\d.]+) s; presenting ([\d.]+) s of the run, "
                   r"([\d.]+) s of ([\d.]+) s processor time")
SECOND = re.compile(r"second: (\d+) frames in ([\d.]+) s; presenting ([\d.]+) s of ([\d.]+) s")


@case("Window.PresentingFlatOut", "probe")
def presenting_case(args, workdir):
    # How fast it draws and what presenting costs are figures of the window
    # benchmark; here, that a program that never waits is drawn, reported
    # on and closed.
    # No sound device at all: the tone is silence and the program goes on.
    with Window(args.probe, "windowprobe", workdir,
                env_extra={"PC_SDL_STATS": "1", "SDL_AUDIODRIVER": "no-such-device"}) as window:
        window.key("exclam", "t", *["ctrl+F12"] * 12, "d")
        check(wait_for(lambda: "unthrottled" in window.title(), 3), "Ctrl+F12 reaches unthrottled")
        check(shows(window, lambda p: sum(p.at(x, y) != BLACK for y in range(0, p.height, 8)
                                          for x in range(0, p.width, 8)) > 100, 3) is not None,
              "the lines show")

        def seconds_reported():
            with open(window.stderr_path) as f:
                return len(SECOND.findall(f.read())) >= 2
        check(wait_for(seconds_reported, 10), "the host reports its figures each second it presents")
        window.close()
        check(window.status(5) == 0, "the close button ends a program that never waits")
    with open(window.stderr_path) as f:
        report = f.read()
    check(STATS.search(report), "and the whole run's figures at the end")


def said(window):
    with open(window.stderr_path, errors="replace") as f:
        return f.read().strip()


@case("Window.CommandLine", "zolt", "quorimax", "velko3")
def command_line_case(args, workdir):
    # On this 1024x768 screen scale 1 fits; 2 and 16 are reduced to it, with
    # one line that says so.
    for scale in ("1", "2", "16"):
        with Window(args.zolt, "zolt", workdir, args=("--scale", scale)) as window:
            size = (window.width, window.height)
            window.close()
            window.status(5)
            message = said(window)
        wanted = "" if scale == "1" else ("zolt: --scale %s (" % scale, "does not fit the screen's 1024x768: "
                                          "scale 1 (640x480) instead")
        check(size == (640, 480) and (message == wanted if scale == "1" else "\n" not in message and
                                      message.startswith(wanted[0]) and message.endswith(wanted[1])),
              "zolt --scale %s opens a %dx%d window; it said %r" % ((scale,) + size + (message,)))

    # SDL failing on a display that answers: said so, with SDL's own reason.
    env = dict(os.environ, SDL_VIDEODRIVER="nosuch", **user_home(workdir))
    failed = subprocess.run([args.velko3], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, timeout=10)
    check(failed.returncode == 1 and failed.stderr == "velko3: cannot open a window: the X server on DISPLAY=%s "
          "answers, but SDL cannot use it (SDL: nosuch not available)\n" % os.environ["DISPLAY"],
          "velko3 with a video driver SDL does not have: status %d, %r" % (failed.returncode, failed.stderr))

    # WAYLAND_DISPLAY without XDG_RUNTIME_DIR beside a working X display:
    # the window opens on X (the host's own choice of driver) and nothing
    # is said.
    with Window(args.zolt, "zolt", workdir, env_extra={"WAYLAND_DISPLAY": "wayland-0", "XDG_RUNTIME_DIR": None,
                                                       "SDL_VIDEODRIVER": None}) as window:
        window.close()
        window.status(5)
        check(not said(window), "zolt with WAYLAND_DISPLAY and no XDG_RUNTIME_DIR opens on X, quietly: %r"
              % said(window)[:300])

    # quorimax needs EGA or VGA: past its title, on CGA it says so, waits
    # for a key and ends with 1.
    with Window(args.quorimax, "quorimax", workdir, args=("--adapter", "cga")) as window:
        title = shows(window, lambda p: p.count(LIGHT_GREY) > 1000, 5)
        check(title is not None, "quorimax --adapter cga shows its title")
        window.key("space")
        check(title and shows(window, lambda p: p.raw != title.raw and p.count(LIGHT_GREY) > 200, 5) is not None,
              "then says why it cannot go on")
        window.key("space")
        status = window.status(5)
        check(status == 1, "and ends with status 1 after a key (got %s)" % status)

    # Sound on with no sound card: SDL is left to find none, quietly.
    with Window(args.velko3, "velko3", workdir,
                env_extra={"SDL_AUDIODRIVER": None, "XDG_RUNTIME_DIR": None}) as window:
        check(shows(window, lambda p: p.count(LIGHT_GREY) > 500, 5) is not None, "velko3 shows its help")
        window.key("space")
        drawing = shows(window, lambda p: sum(p.at(x, y) != BLACK for y in range(0, p.height, 8)
                                              for x in range(0, p.width, 8)) > 20, 5)
        check(drawing is not None, "velko3 draws")
        window.key("v")
        # Each point drawn with the sound on sounds the speaker: two new
        # pictures after the key are drawn with it.
        after = shows(window, lambda p: p.raw != drawing.raw, 5) if drawing else None
        check(after is not None and shows(window, lambda p: p.raw != after.raw, 5) is not None,
              "and draws on with its sound on")
        window.key("q")
        status = window.status(5)
        check(status == 0 and not said(window), "velko3 with sound and no sound card: status %s, nothing on the "
              "terminal: %r" % (status, said(window)[:300]))
