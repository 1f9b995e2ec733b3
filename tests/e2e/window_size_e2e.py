"""The window's size on a laptop's screen, and fullscreen on a bare X server.

On a 1366x768 screen with no window manager (Xvfb alone): the window opens
at the largest 4:3 size that fits with room for a frame (960x720), or at
the size --scale asks; F11 makes it cover the screen with the picture at
4:3 centred, every edge of the mode's picture on the screen; F11 again
puts it back exactly where and as large as it was; --fullscreen starts so.
Run by window_tests.py.
"""

import subprocess

from window_harness import BLACK, Window, block_middle, case, check, wait_for

SCREEN_W, SCREEN_H = 1366, 768


def screen_pixels():
    raw = subprocess.run("import -window root png:- | /usr/bin/convert png:- -depth 8 rgb:-", shell=True,
                         capture_output=True, timeout=15).stdout
    if len(raw) != SCREEN_W * SCREEN_H * 3:
        return None
    return lambda x, y: tuple(raw[(y * SCREEN_W + x) * 3:(y * SCREEN_W + x) * 3 + 3])


SCREEN = "%dx%dx24" % (SCREEN_W, SCREEN_H)


def probe(args, workdir, *options):
    return Window(args.probe, "windowprobe", workdir, args=options)


def placement(window):
    """Where the window is and how large, as the X server has it now."""
    window.geometry()
    return window.x, window.y, window.width, window.height


def end(window):
    window.key("q")
    window.status(5)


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


@case("sdl_window_size_and_fullscreen", "probe", screen=SCREEN)
def fullscreen_case(args, workdir):
    # A window on a 1366x768 screen, fullscreen and back, with no window manager.
    with probe(args, workdir) as window:
        placed = placement(window)
        check(placed[2:] == (960, 720), "the window opens at 960x720, the largest 4:3 that fits: %dx%d" % placed[2:])
        check(placed[:2] == ((SCREEN_W - 960) // 2, (SCREEN_H - 720) // 2), "centred: at %d,%d" % placed[:2])
        window.key("exclam", "e")  # EGA 640x350, lit to its edges
        wrong = wait_for(lambda: not picture_faults(placed, 640, 350), 3) or picture_faults(placed, 640, 350)
        check(wrong is True, "the picture fills the window's box%s" % ("" if wrong is True else ": " + str(wrong)))

        window.key("F11")
        full = wait_for(lambda: (lambda g: g if g == (0, 0, SCREEN_W, SCREEN_H) else None)(placement(window)), 3)
        check(full is not None, "F11 covers the screen: %s" % (placement(window),))
        wrong = wait_for(lambda: not picture_faults((0, 0, SCREEN_W, SCREEN_H), 640, 350), 3) or \
            picture_faults((0, 0, SCREEN_W, SCREEN_H), 640, 350)
        check(wrong is True, "fullscreen shows the whole picture at 4:3, centred, bottom row included%s"
              % ("" if wrong is True else ": wrong at " + ", ".join(wrong)))

        window.key("F11")
        back = wait_for(lambda: (lambda g: g if g == placed else None)(placement(window)), 3)
        check(back is not None, "F11 again restores the window exactly: %s for %s" % (placement(window), placed))
        wrong = wait_for(lambda: not picture_faults(placed, 640, 350), 3) or picture_faults(placed, 640, 350)
        check(wrong is True, "and the picture fills its box again%s"
              % ("" if wrong is True else ": wrong at " + ", ".join(wrong)))
        end(window)


@case("sdl_window_size_and_fullscreen", "probe", screen=SCREEN)
def options_case(args, workdir):
    # --scale and --fullscreen.
    with probe(args, workdir, "--scale", "1") as window:
        check(placement(window)[2:] == (640, 480), "--scale 1 opens at 640x480: %dx%d" % placement(window)[2:])
        end(window)
    with probe(args, workdir, "--fullscreen") as window:
        full = wait_for(lambda: (lambda g: g if g == (0, 0, SCREEN_W, SCREEN_H) else None)(placement(window)), 3)
        check(full is not None, "--fullscreen starts covering the screen: %s" % (placement(window),))
        end(window)
