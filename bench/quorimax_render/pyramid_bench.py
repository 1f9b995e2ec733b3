#!/usr/bin/env python3
"""quorimax-render --pyramid as an array job on this machine: tasks, time, memory, storage.

  pyramid_bench.py tasks [--size 131072x98304] [--tasks 15] [--parallel 4] [--set FILE.JUL]
      the pyramid as N tasks (--tasks N --task I, one thread each), P of them
      running at once, then the finish: wall time of the whole, CPU-seconds
      (user + system) and peak resident memory of every task, the finish's,
      and the tiles and bytes written
  pyramid_bench.py scaling [--size 32768x24576] [--tasks 1,4,15] [--parallel 4]
      the same pyramid as 1, 4 and 15 tasks: total CPU-seconds of the tasks,
      over those of one task (the work no task repeats: 1.3 at most), the
      largest task's share, wall time, and whether every tile came out the same
  pyramid_bench.py agreement [--size 32768x24576] [--view CX,CY,HALFWIDTH]
      the pyramid and the poster of its 8192 level's size (of the same view,
      or both the default one, --point-size 1): the share of each one's lit
      pixels that are lit in the other (0.98 at least)
  pyramid_bench.py plan --measured SIZE:CPU_S:BYTES,... [--side 1048576] [--nodes 100] [--cores 32]
      a plan for a larger pyramid from measured runs (the tasks mode's
      totals), by the growth between the two largest: CPU-hours, storage,
      tasks and what a cluster of so many nodes would take

Options common to all: --build DIR (default build). The set defaults to the
gallery's rabbit (degree 2); --set data/gallery/NAME.JUL for another.
"""
import argparse
import hashlib
import struct
import zlib
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def run_tasks(binary, jul, size, out, tasks, parallel):
    """Runs the tasks, parallel at a time, then the finish; per-process figures."""
    base = [binary, jul, "--pyramid", out, "--size", size, "--threads", "1"]
    pending = list(range(tasks))
    running = {}
    figures = {}
    start = time.monotonic()
    while pending or running:
        while pending and len(running) < parallel:
            i = pending.pop(0)
            args = base + (["--tasks", str(tasks), "--task", str(i)] if tasks > 1 else [])
            p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            running[p.pid] = (i, p)
        pid, status, usage = os.wait4(-1, 0)
        i, p = running.pop(pid)
        err = p.stderr.read()
        if status != 0:
            sys.exit(f"task {i} failed: {err}")
        figures[i] = (usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, err)
    tasks_wall = time.monotonic() - start
    finish = None
    if tasks > 1:
        p = subprocess.Popen(base + ["--finish"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        _, status, usage = os.wait4(p.pid, 0)
        if status != 0:
            sys.exit("finish failed: " + p.stderr.read())
        finish = (usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0)
    wall = time.monotonic() - start
    return figures, finish, tasks_wall, wall


def storage(out):
    tiles = size = 0
    digest = hashlib.sha256()
    for folder, dirs, files in sorted(os.walk(out)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            size += os.path.getsize(path)
            tiles += name.endswith(".png")
            if "_files" in path or name.endswith(".dzi"):
                digest.update(path[len(out):].encode())
                with open(path, "rb") as f:
                    digest.update(f.read())
    return tiles, size, digest.hexdigest()


def binary_of(build):
    return os.path.join(build if os.path.isabs(build) else os.path.join(ROOT, build), "bin", "quorimax-render")


def tasks_mode(args):
    with tempfile.TemporaryDirectory(prefix="pyramid-bench.", dir=args.scratch) as scratch:
        out = os.path.join(scratch, "p")
        figures, finish, tasks_wall, wall = run_tasks(binary_of(args.build), args.set, args.size, out, args.tasks,
                                                      args.parallel)
        tiles, size, _ = storage(out)
        w, h = (int(v) for v in args.size.split("x"))
        print(f"{os.path.basename(args.set)} {args.size} ({w * h / 1e9:.1f} gigapixels) as {args.tasks} tasks, "
              f"{args.parallel} at once, one thread each")
        for i in sorted(figures):
            cpu, mem, err = figures[i]
            m = re.search(r"(\d+) of the (\d+) regions", err)
            print(f"  task {i:2d}: {cpu:8.1f} CPU-s, peak {mem:6.0f} MB, {m.group(1)} regions")
        cpus = [f[0] for f in figures.values()]
        mems = [f[1] for f in figures.values()]
        print(f"  tasks: {sum(cpus):.1f} CPU-s in all, the largest {max(cpus):.1f}, peak memory at most "
              f"{max(mems):.0f} MB; {tasks_wall:.1f} s wall")
        if finish:
            print(f"  finish: {finish[0]:.1f} CPU-s, peak {finish[1]:.0f} MB")
        print(f"  whole: {wall:.1f} s wall, {sum(cpus) + (finish[0] if finish else 0):.1f} CPU-s; "
              f"{tiles} tiles, {size / 1e6:.1f} MB on disk (counts included)")


def scaling_mode(args):
    rows = []
    for n in [int(v) for v in args.tasks.split(",")]:
        with tempfile.TemporaryDirectory(prefix="pyramid-bench.", dir=args.scratch) as scratch:
            out = os.path.join(scratch, "p")
            figures, finish, tasks_wall, wall = run_tasks(binary_of(args.build), args.set, args.size, out, n,
                                                          args.parallel)
            tiles, size, digest = storage(out)
            cpus = [f[0] for f in figures.values()]
            rows.append((n, sum(cpus), max(cpus), max(f[1] for f in figures.values()), wall, digest, tiles, size))
    one = rows[0][1]
    print(f"{os.path.basename(args.set)} {args.size}, {args.parallel} tasks at once, one thread each")
    print("tasks  CPU-s  over 1 task  largest task  peak MB  wall s  tiles  MB  same tiles")
    for n, cpu, largest, mem, wall, digest, tiles, size in rows:
        print(f"{n:5d} {cpu:7.1f} {cpu / one:11.2f} {largest:12.1f} {mem:8.0f} {wall:7.1f} {tiles:6d} "
              f"{size / 1e6:5.1f}  {'yes' if digest == rows[0][5] else 'NO'}")


def lit_rows(path):
    """A PNG of palette or grey pixels, unfiltered rows as the renderer writes them: a byte a pixel, 1 where lit."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, []
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + n
    if colour not in (0, 3) or depth not in (4, 8):
        sys.exit(f"{path}: a PNG of colour type {colour}, depth {depth} is not read here")
    raw = zlib.decompress(b"".join(idat))
    stride = (width * depth + 7) // 8
    high = bytes(1 if b >> 4 else 0 for b in range(256))
    low = bytes(1 if b & 15 else 0 for b in range(256))
    nonzero = bytes(1 if b else 0 for b in range(256))
    rows = []
    for y in range(height):
        line = raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        if raw[y * (stride + 1)] != 0:
            sys.exit(f"{path}: row {y} is filtered")
        if depth == 8:
            rows.append(line.translate(nonzero))
        else:
            row = bytearray(2 * stride)
            row[0::2] = line.translate(high)
            row[1::2] = line.translate(low)
            rows.append(bytes(row[:width]))
    return width, height, rows


def level_lit(files, level, width, height):
    """A level of the pyramid put together from its tiles: a byte a pixel, 1 where lit."""
    whole = bytearray(width * height)
    folder = os.path.join(files, str(level))
    for name in os.listdir(folder):
        column, row = (int(v) for v in name[:-4].split("_"))
        w, h, rows = lit_rows(os.path.join(folder, name))
        for y in range(h):
            at = (row * 256 + y) * width + column * 256
            whole[at:at + w] = rows[y]
    return bytes(whole)


def agreement_mode(args):
    binary = binary_of(args.build)
    w, h = (int(v) for v in args.size.split("x"))
    max_level = max(w, h).bit_length() - (1 if max(w, h) & (max(w, h) - 1) == 0 else 0)
    level = max_level
    while max(-(-w // (1 << (max_level - level))), -(-h // (1 << (max_level - level)))) > 8192:
        level -= 1
    lw, lh = -(-w // (1 << (max_level - level))), -(-h // (1 << (max_level - level)))
    view = ["--view", args.view] if args.view else []
    name = os.path.splitext(os.path.basename(args.set))[0]
    with tempfile.TemporaryDirectory(prefix="pyramid-bench.", dir=args.scratch) as scratch:
        out, poster = os.path.join(scratch, "p"), os.path.join(scratch, "poster.png")
        for command in ([binary, args.set, "--pyramid", out, "--size", args.size] + view,
                        [binary, args.set, "-o", poster, "--size", f"{lw}x{lh}", "--point-size", "1"] + view):
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, rows = lit_rows(poster)
        drawn = b"".join(rows)
        tiled = level_lit(os.path.join(out, name + "_files"), level, lw, lh)
    both = (int.from_bytes(drawn, "big") & int.from_bytes(tiled, "big")).to_bytes(len(drawn), "big").count(1)
    lit_poster, lit_level = drawn.count(1), tiled.count(1)
    print(f"{name} {args.size}, {'view ' + args.view if args.view else 'the default view'}: level {level} "
          f"({lw}x{lh}) against the poster of that size")
    print(f"  lit: poster {lit_poster}, level {lit_level}; of the poster's lit in the level {both / lit_poster:.3f}, "
          f"of the level's lit in the poster {both / lit_level:.3f}")


def plan_mode(args):
    measured = []
    for item in args.measured.split(","):
        side, cpu, size = item.split(":")
        measured.append((int(side.split("x")[0]), float(cpu), float(size)))
    measured.sort()
    (s0, c0, b0), (s1, c1, b1) = measured[-2], measured[-1]
    cpu_growth = math.log(c1 / c0) / math.log(s1 / s0)
    byte_growth = math.log(b1 / b0) / math.log(s1 / s0)
    factor = args.side / s1
    cpu = c1 * factor ** cpu_growth
    size = b1 * factor ** byte_growth
    regions_across = args.side // 2048
    print(f"measured: CPU-seconds grow as side^{cpu_growth:.2f}, bytes as side^{byte_growth:.2f} "
          f"(between {s0} and {s1} px wide)")
    print(f"{args.side} x {args.side}: {cpu / 3600:.0f} CPU-hours, {size / 1e9:.0f} GB of tiles and counts, "
          f"of {regions_across * regions_across} regions (only those the set lies in are drawn)")
    cores = args.nodes * args.cores
    print(f"on {args.nodes} nodes of {args.cores} cores ({cores} tasks, one a core): "
          f"{cpu / cores / 3600:.1f} hours, each task under 1 GB")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["tasks", "scaling", "agreement", "plan"])
    parser.add_argument("--build", default="build")
    parser.add_argument("--set", default=os.path.join(ROOT, "data/gallery/rabbit.JUL"))
    parser.add_argument("--size")
    parser.add_argument("--tasks")
    parser.add_argument("--parallel", type=int, default=4)
    parser.add_argument("--scratch", default=None, help="where the pyramids are drawn (default: the temporary folder)")
    parser.add_argument("--measured")
    parser.add_argument("--view")
    parser.add_argument("--side", type=int, default=1048576)
    parser.add_argument("--nodes", type=int, default=100)
    parser.add_argument("--cores", type=int, default=32)
    args = parser.parse_args()
    if args.mode == "tasks":
        args.size = args.size or "131072x98304"
        args.tasks = int(args.tasks or 15)
        tasks_mode(args)
    elif args.mode == "scaling":
        args.size = args.size or "32768x24576"
        args.tasks = args.tasks or "1,4,15"
        scaling_mode(args)
    elif args.mode == "agreement":
        args.size = args.size or "32768x24576"
        agreement_mode(args)
    else:
        plan_mode(args)


if __name__ == "__main__":
    main()
