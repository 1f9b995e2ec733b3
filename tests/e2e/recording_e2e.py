"""Recording in the window, under Xvfb: Ctrl+Shift+F5 starts a clip of the
screen and stops it, the title says so, and the clip plays back at the
screen's size in its colours; closing the window while recording leaves a
complete clip. Reads the clips with ImageMagick. Run by window_tests.py.
"""

import glob
import os
import re
import subprocess
import time

from window_harness import BLACK, Window, case, check, read_png, run, shows, wait_for

RECORD = "ctrl+shift+F5"


def frames(clip):
    """(width, height, canvas width, canvas height, delay) of each frame, as
    ImageMagick reads them; None when it cannot read the file."""
    result = run("/usr/bin/identify", "-format", "%w %h %W %H %T\n", clip, timeout=60)
    if result.returncode != 0 or result.stderr.strip():
        print("     identify: " + result.stderr.strip())
        return None
    return [tuple(int(v) for v in line.split()) for line in result.stdout.split("\n") if line]


def last_picture_colours(clip):
    """The colours a player shows once the clip has played."""
    raw = subprocess.run(["/usr/bin/convert", clip, "-coalesce", "-delete", "0--2", "-depth", "8", "rgb:-"],
                         capture_output=True, timeout=60).stdout
    return {tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)}


def saved_clip(window, timeout):
    """The clip the title says it saved, or None."""
    saved = wait_for(lambda: re.search(r"saved (\S+\.gif)", window.title()), timeout)
    return saved.group(1) if saved else None


def drawn(window):
    """The window once the program draws in graphics."""
    return shows(window, lambda p: sum(p.at(x, y) != BLACK for y in range(0, p.height, 8)
                                       for x in range(0, p.width, 8)) > 20, 5)


@case("window_records_clips", "zolt")
def hotkey_case(args, workdir):
    with Window(args.zolt, "zolt", workdir) as window:
        window.key("Return")
        check(drawn(window) is not None, "zolt draws")
        # The palette held still (P stops its spin), so the whole clip is in
        # the colours a screenshot shows.
        window.key("shift+p", "ctrl+F5")
        shot = wait_for(lambda: re.search(r"saved (\S+\.png)", window.title()), 5)
        check(shot is not None, "Ctrl+F5 takes a screenshot to compare with")
        # The recording runs between these two moments, whatever the load
        # on the machine: it starts after the first key is sent, and is
        # saved before the title says so.
        started = time.monotonic()
        window.key(RECORD)
        check(wait_for(lambda: "recording" in window.title(), 5),
              "the title says it is recording: %r" % window.title())
        running = wait_for(lambda: re.search(r"recording 0:0[2-9]", window.title()), 10)
        check(running, "the title shows the time recorded: %r" % window.title())
        window.key(RECORD)
        clip = saved_clip(window, 5)
        stopped = time.monotonic()
        check(clip is not None and re.fullmatch(re.escape(window.pictures) + r"/zolt-\d{8}-\d{6}\.gif", clip),
              "the title says where the clip went: %r" % window.title())
        made = set(os.listdir(window.pictures))
        check(clip is not None and made == {os.path.basename(shot.group(1)), os.path.basename(clip)},
              "the screenshot and the clip are all that is made: %s" % sorted(made))
        if not clip or not os.path.exists(clip):
            check(False, "the clip is in the pictures folder")
            return
        read = frames(clip)
        check(read is not None, "ImageMagick reads the clip")
        if not read:
            return
        check(all(frame[2:4] == (640, 480) for frame in read), "the clip is 640x480, the mode's own size")
        check(len(read) > 10, "the clip has a frame for the changes presented: %d" % len(read))
        seconds = sum(frame[4] for frame in read) / 100.0
        check(1.9 <= seconds <= stopped - started + 0.1,
              "the clip lasts as long as the recording ran: %.2f s, at least the 2 s the title showed and "
              "at most the %.2f s from the key that started it to the title saying it was saved"
              % (seconds, stopped - started))
        _, _, _, palette, _ = read_png(shot.group(1))
        shown = last_picture_colours(clip)
        check(len(shown) > 2 and shown <= set(palette),
              "the clip shows the screen's colours: %d of them, all in the screenshot's palette" % len(shown))
        window.key("q")
        check(window.status(5) == 0, "q ends zolt with status 0")


@case("window_records_clips", "velko3")
def close_case(args, workdir):
    with Window(args.velko3, "velko3", workdir) as window:
        window.key(RECORD)
        check(wait_for(lambda: "recording" in window.title(), 5), "recording starts at the help screen")
        window.key("Return")  # the curves, in graphics
        first = drawn(window)
        check(first is not None, "velko3 draws its curves")
        # Two pictures of them at least, besides the help screen.
        check(first and shows(window, lambda p: p.raw != first.raw, 5) is not None, "and they move")
        window.close()
        status = window.status(10)
        check(status == 0, "closing the window ends velko3 with status 0 (got %s)" % status)
        clips = glob.glob(os.path.join(window.pictures, "velko3-*.gif"))
        check(len(clips) == 1, "the clip is there: %s" % clips)
        if len(clips) != 1:
            return
        with open(clips[0], "rb") as f:
            data = f.read()
        check(data.endswith(b"\x3b"), "the clip ends with the GIF trailer")
        read = frames(clips[0])
        check(read is not None and len(read) > 2, "ImageMagick reads every frame of it")
        if read:
            check(read[0][:2] == (640, 400), "it starts with the text screen at 640x400: %s" % (read[0][:2],))
            check(all(frame[2:4] == (640, 480) for frame in read), "the clip is as large as the graphics, 640x480")
