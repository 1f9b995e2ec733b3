#!/usr/bin/env python3
"""quorimax-render's movies: how long they take, how much memory, how much they flicker.

  movie_bench.py speed [--sizes 1280x720,1920x1080] [--frames 300] [--formats webm,mp4] [--repeat 3]
      a morph of that many frames at 30 fps (rabbit to dendrite to
      galaxies, the gallery's), each size and format in turn, the order
      rotated: median wall time, frames a second, peak resident memory and
      the file's size (targets: 300 frames at 1280x720 in 60 s, at
      1920x1080 in 180 s)
  movie_bench.py memory [--size 3840x2160] [--frames 60] [--formats webm,mp4,gif]
      peak resident memory of each format at that size (target: 1 GB at
      3840x2160), and the wall time
  movie_bench.py flicker [--size 640x480] [--frames 30] [--step 0.0003]
      the share of lit pixels that change between consecutive frames on a
      path of small steps (c moved by STEP a frame): pixels whose colour
      differs from the frame before, over the pixels lit in either,
      averaged over the frames, and of those the share that went on or
      off. Drawn four ways: as the movie draws its frames (the tree of
      preimages); as posters, all of one seed and with a new seed each
      frame (the least-hit flocks); and the floor, what the set itself
      changes: the movie's frames drawn four times as fine each way and
      brought back to the size, a pixel lit where any of its sixteen is and
      of the highest of their colours
  movie_bench.py zoom [--size 640x360] [--frames 300]
      the README's zoom into the rabbit: the first frame the tree of
      preimages no longer draws, which the poster's flocks draw instead,
      found as the first frame that differs between draft and normal
      quality (which the flocks heed and the tree does not; a seed would
      move the start view too)

Each run is a whole process, timed from outside (os.wait4: wall time, and
the peak resident memory the kernel kept for it). Options common to all:
--build DIR (default build), --gallery DIR (default data/gallery).
"""
import argparse
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def run(argv, cwd):
    """Wall seconds and peak resident bytes of one whole run; exits on failure."""
    start = time.monotonic()
    child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    err = child.stderr.read().decode()
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s\n%s" % (" ".join(argv), err))
    return wall, usage.ru_maxrss * 1024


def morph_args(args, size, frames, out):
    g = args.gallery
    return [args.renderer, os.path.join(g, "rabbit.JUL"), "--to", os.path.join(g, "dendrite.JUL"), "--to",
            os.path.join(g, "galaxies.JUL"), "--frames", str(frames), "--fps", "30", "--size", size, "-o", out,
            "--force"]


def speed(args):
    with tempfile.TemporaryDirectory() as tmp:
        runs = [(s, f) for s in args.sizes.split(",") for f in args.formats.split(",")]
        results = {r: [] for r in runs}
        for i in range(args.repeat):
            for size, fmt in runs[i % len(runs):] + runs[:i % len(runs)]:
                out = os.path.join(tmp, "m." + fmt)
                wall, peak = run(morph_args(args, size, args.frames, out), tmp)
                results[(size, fmt)].append((wall, peak, os.path.getsize(out)))
        print("%-10s %-5s %7s %10s %12s %12s" % ("size", "kind", "frames", "wall s", "frames/s", "peak MB"))
        for (size, fmt), rs in results.items():
            wall = statistics.median(r[0] for r in rs)
            print("%-10s %-5s %7d %10.1f %12.1f %12.0f   %.2f MB file" %
                  (size, fmt, args.frames, wall, args.frames / wall, max(r[1] for r in rs) / 1e6, rs[0][2] / 1e6))


def memory(args):
    with tempfile.TemporaryDirectory() as tmp:
        print("%-10s %-5s %7s %10s %12s" % ("size", "kind", "frames", "wall s", "peak MB"))
        for fmt in args.formats.split(","):
            out = os.path.join(tmp, "m." + fmt)
            wall, peak = run(morph_args(args, args.size, args.frames, out), tmp)
            print("%-10s %-5s %7d %10.1f %12.0f" % (args.size, fmt, args.frames, wall, peak / 1e6))


# A byte of a 4-bit row: its two pixels.
NIBBLES = [bytes((b >> 4, b & 15)) for b in range(256)]


def png_pixels(path):
    """Colour numbers of the renderer's own 4-bit indexed PNG (rows unfiltered), and its width."""
    data = open(path, "rb").read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, bits, colour = struct.unpack(">IIBB", body[:10])
            assert bits == 4 and colour == 3, "an explorer-palette picture"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    rows = zlib.decompress(idat)
    stride = 1 + (width + 1) // 2
    pixels = bytearray()
    for y in range(height):
        pixels += b"".join(map(NIBBLES.__getitem__, rows[y * stride + 1:(y + 1) * stride]))[:width]
    return pixels, width


def brought_back(pixels, width, factor):
    """A picture factor times smaller each way, each pixel the highest of its factor x factor."""
    small = bytearray()
    for y in range(0, len(pixels) // width, factor):
        rows = [pixels[(y + i) * width:(y + i + 1) * width] for i in range(factor)]
        row = bytes(map(max, *rows))
        small += bytes(map(max, *(row[i::factor] for i in range(factor))))
    return small


def frame_changes(frames):
    """Mean shares of the pixels lit in either of two consecutive frames that change colour, and that go on or
    off."""
    colour, lit_or_not = [], []
    for a, b in zip(frames, frames[1:]):
        lit = max(1, sum(1 for p, q in zip(a, b) if p or q))
        colour.append(sum(1 for p, q in zip(a, b) if p != q) / lit)
        lit_or_not.append(sum(1 for p, q in zip(a, b) if (p > 0) != (q > 0)) / lit)
    return statistics.mean(colour), statistics.mean(lit_or_not)


def flicker(args):
    # Frame i's set: rabbit's c moved along the real axis by args.step a
    # frame, in one fixed view. A movie's frame is drawn as a movie of that
    # one frame; a poster as a poster.
    cx, cy = -0.123, 0.745
    width, height = (int(v) for v in args.size.split("x"))
    fine = 4
    ways = [("movie frames", 1, None), ("posters, one seed", 1, "1"), ("posters, a seed a frame", 1, "new"),
            ("floor", fine, None)]
    with tempfile.TemporaryDirectory() as tmp:
        shares = {}
        for way, factor, seed in ways:
            frames = []
            for i in range(args.frames):
                jul = os.path.join(tmp, "f%d.JUL" % i)
                with open(jul, "w") as f:
                    f.write("2\n%.17g %.17g\n0 0\n0 0\n" % (cx + i * args.step, cy))
                look = ["--size", "%dx%d" % (width * factor, height * factor), "--view", "0,0,1.6", "--point-size",
                        "1", "--force"]
                if seed is None:
                    out = os.path.join(tmp, "frames")
                    run([args.renderer, jul, "--to", jul, "--frames", "1", "--frames-dir", out] + look, tmp)
                    out = os.path.join(out, "frame-00001.png")
                else:
                    out = os.path.join(tmp, "f.png")
                    run([args.renderer, jul, "--seed", seed if seed != "new" else str(i + 1), "-o", out] + look, tmp)
                pixels, w = png_pixels(out)
                frames.append(brought_back(pixels, w, factor) if factor > 1 else pixels)
            shares[way] = frame_changes(frames)
        print("c moved by %g a frame, %s, %d frames;" % (args.step, args.size, args.frames))
        print("of the pixels lit in either of two consecutive frames, the share that")
        print("%-24s %14s %14s" % ("", "changes colour", "goes on or off"))
        for way, (colour, lit_or_not) in shares.items():
            print("%-24s %12.1f %% %12.1f %%" % (way, 100 * colour, 100 * lit_or_not))


def zoom(args):
    end_half_width, zoom_frames = 0.02, args.frames  # as the README's
    with tempfile.TemporaryDirectory() as tmp:
        dirs = []
        for quality in ("draft", "normal"):
            out = os.path.join(tmp, quality)
            run([args.renderer, os.path.join(args.gallery, "rabbit.JUL"), "--zoom-to", "-0.2765,0.48,%g" % end_half_width,
                 "--frames", str(zoom_frames), "--size", args.size, "--quality", quality, "--frames-dir", out, "--force"],
                tmp)
            dirs.append(out)
        names = sorted(os.listdir(dirs[0]))
        # The pixels only: a frame's file also says how it was drawn.
        first = next((i for i, name in enumerate(names)
                      if png_pixels(os.path.join(dirs[0], name)) != png_pixels(os.path.join(dirs[1], name))), None)
        print("the README's zoom, %d frames at %s:" % (zoom_frames, args.size))
        if first is None:
            print("every frame drawn by the tree of preimages")
        else:
            print("frames 1 to %d drawn by the tree of preimages, from frame %d on by the flocks" % (first, first + 1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["speed", "memory", "flicker", "zoom"])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--gallery", default=os.path.join(ROOT, "data", "gallery"))
    parser.add_argument("--sizes", default="1280x720,1920x1080")
    parser.add_argument("--size")
    parser.add_argument("--frames", type=int)
    parser.add_argument("--formats")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--step", type=float, default=0.0003)
    args = parser.parse_args()
    args.renderer = os.path.join(os.path.abspath(args.build), "bin", "quorimax-render")
    args.gallery = os.path.abspath(args.gallery)
    if args.mode == "speed":
        args.frames = args.frames or 300
        args.formats = args.formats or "webm,mp4"
        speed(args)
    elif args.mode == "memory":
        args.size = args.size or "3840x2160"
        args.frames = args.frames or 60
        args.formats = args.formats or "webm,mp4,gif"
        memory(args)
    elif args.mode == "zoom":
        args.size = args.size or "640x360"
        args.frames = args.frames or 300
        zoom(args)
    else:
        args.size = args.size or "640x480"
        args.frames = args.frames or 30
        flicker(args)


if __name__ == "__main__":
    main()
