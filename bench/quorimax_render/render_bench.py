#!/usr/bin/env python3
"""quorimax-render at scale: threads side by side, sizes, and the engine's pace.

  render_bench.py speedup [--size 8000x6000] [--threads 1,2,4,8] [--repeat 3]
      the same picture on each thread count in turn (repeated, the order
      rotated), median wall time, speedup over one thread and its share of
      the ideal (0.85 x N is the target)
  render_bench.py cpu [--size 8000x6000] [--threads 1,2,4,8,15] [--repeat 3] [--copies]
      the same, in CPU-seconds (user + system) of the whole run: on a machine
      with fewer cores than threads the wall time says nothing of scaling,
      but CPU-seconds say what the extra threads cost; one thread's over N
      threads' is the share of the ideal N threads reach when each has a core
      (short of what a round's last orbits leave idle, which the orbit count
      keeps small: 60 orbits share evenly on 2 .. 6, 10, 12 and 15 threads);
      and the serial share: of one thread's whole run, the wall time outside
      the work the threads share (the busy thread-seconds the renderer
      reports), which N threads cannot shorten. With both, by Amdahl's law,
      the share of ideal N threads reach on N free cores:
      1 / (N x serial + (1 - serial) / work efficiency)
      With --copies, after each run on N threads, N one-thread runs at
      once: a shared machine with N cores busy runs every process slower
      (caches, memory, the host's clock), so the CPU-seconds one of those
      copies takes is what ideal N-way work costs here, and the work
      efficiency is also given against it
  render_bench.py compare --base BIN [--size 8000x6000] [--threads 1] [--repeat 3]
      this build's renderer against another one (BIN, say the landed build)
      on the same picture, in turn: CPU-seconds, wall time and peak memory,
      and the other's over this one's, run by run
  render_bench.py sizes [--sizes 1600x1200,8000x6000,32000x24000] [--threads N]
      wall time, CPU-seconds and peak resident memory of each size
  render_bench.py limit [--sizes 8000x6000,32000x24000] [--repeat 3] [--lean-ns 19.3]
      one thread against the picture's own need: each preimage that
      counted, the picture's summed hits times the degree (every kept point
      raises a count by one, its siblings were solved with it), at the lean
      roots' pace (bench/quorimax/lean_roots.h, 19.3 ns a degree-2 preimage
      on this machine); median CPU-seconds over that limit, and the
      preimages solved over those needed
  render_bench.py waits [--sizes 8000x6000,32000x24000] [--threads 15] [--repeat 3]
      how long threads wait for each other in the rounds: one-thread and
      N-thread runs with QUORIMAX_RENDER_WAITS=N. Measured: the
      thread-seconds each run's threads spent without a task while rounds
      were still to start, and at their end (on a loaded machine a thread
      that loses its core holds up whoever needs its orbit, so these
      depend on the load). Replayed: the rounds' parts through the same
      schedule on N threads of their own, each part as long as the
      CPU-seconds it took, from the one-thread run (its parts ran alone)
      and the N-thread one (its parts ran beside N - 1 others): the
      rounds' wall time against their work shared evenly, and the waits;
      these do not depend on the load
  render_bench.py pace
      preimages a second on one thread: the renderer against the explorer's
      own engine (Julia::Update in a full-size panel, quorimax_bench)

Options common to all: --build DIR (default build), --set FILE.JUL (default
a degree-2 set written to a temporary directory).
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

DEFAULT_SET = "2\n-0.12 0.75\n0 0\n0 0\n"
SUMMARY = re.compile(r"([0-9.e+]+) preimages \(([0-9.e+]+) a second a thread\)")
BUSY = re.compile(r"\(([0-9.]+) thread-seconds busy\)")
HITS = re.compile(r"([0-9.e+]+) hits")
DEGREE = re.compile(r"degree ([0-9]+)")


def run_render(binary, args, workdir):
    """Runs one render; returns (wall seconds, peak resident MB, preimages, rate a thread, CPU-seconds, busy
    thread-seconds)."""
    start = time.monotonic()
    proc = subprocess.Popen([binary] + args, cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("render failed: " + err)
    match = SUMMARY.search(err)
    preimages, rate = (float(match.group(1)), float(match.group(2))) if match else (0.0, 0.0)
    busy = BUSY.search(err)
    return (wall, usage.ru_maxrss / 1024.0, preimages, rate, usage.ru_utime + usage.ru_stime,
            float(busy.group(1)) if busy else 0.0)


def copies_cpu(ns, binary, workdir, n):
    """n one-thread runs at once; the median CPU-seconds of one."""
    procs = [subprocess.Popen([binary, "set.JUL", "-o", f"copy{i}.png", "--force", "--size", ns.size, "--threads", "1"],
                              cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for i in range(n)]
    used = []
    for proc in procs:
        _, status, usage = os.wait4(proc.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("render failed")
        used.append(usage.ru_utime + usage.ru_stime)
    for i in range(n):
        os.remove(os.path.join(workdir, f"copy{i}.png"))
    return statistics.median(used)


def picture_args(ns, threads):
    return ["set.JUL", "-o", "out.png", "--force", "--size", ns.size, "--threads", str(threads)]


def by_threads(ns, binary, workdir):
    """Each thread count in turn, repeated with the order rotated; median (wall, CPU-seconds, serial share) by
    count."""
    threads = [int(t) for t in ns.threads.split(",")]
    runs = {t: ([], [], [], []) for t in threads}
    for r in range(ns.repeat):
        order = threads[r % len(threads):] + threads[:r % len(threads)]
        for t in order:
            wall, peak, _, _, used, busy = run_render(binary, picture_args(ns, t), workdir)
            runs[t][0].append(wall)
            runs[t][1].append(used)
            runs[t][2].append(max(0.0, wall - busy) / wall)
            if getattr(ns, "copies", False):
                runs[t][3].append(copies_cpu(ns, binary, workdir, t) if t > 1 else used)
                print(f"  run {r + 1}: one of {t} copies at once {runs[t][3][-1]:.2f} CPU-s", flush=True)
            print(f"  run {r + 1}: {t} threads {wall:.2f} s, {used:.2f} CPU-s, peak {peak:.0f} MB", flush=True)
    print(f"\n{ns.size}, median of {ns.repeat}:")
    return threads, {t: tuple(statistics.median(v) if v else None for v in lists) for t, lists in runs.items()}


def speedup(ns, binary, workdir):
    threads, medians = by_threads(ns, binary, workdir)
    base = medians[threads[0]][0] * threads[0]
    print("threads  seconds  speedup  share of N")
    for t in threads:
        m = medians[t][0]
        print(f"{t:7d}  {m:7.2f}  {base / m:7.2f}  {base / m / t:10.2f}")


def cpu(ns, binary, workdir):
    threads, medians = by_threads(ns, binary, workdir)
    base = medians[threads[0]][1]
    serial = medians[threads[0]][2] if threads[0] == 1 else None
    print("threads  CPU-seconds  work efficiency  share of ideal on free cores")
    for t in threads:
        m = medians[t][1]
        projected = f"{1 / (t * serial + (1 - serial) * m / base):28.2f}" if serial is not None else "  (needs 1 thread first)"
        print(f"{t:7d}  {m:11.2f}  {base / m:15.2f}  {projected}")
    if serial is not None:
        print(f"serial share of one thread's run: {serial:.4f}")
    if ns.copies:
        print("threads  one of N copies CPU-s  work efficiency against copies  share of ideal on free cores")
        for t in threads:
            copy, m = medians[t][3], medians[t][1]
            line = f"{t:7d}  {copy:21.2f}  {copy / m:30.2f}"
            if serial is not None:
                line += f"  {1 / (t * serial + (1 - serial) * m / copy):28.2f}"
            print(line)


def compare(ns, binary, workdir):
    if not ns.base:
        sys.exit("compare needs --base BIN")
    base = os.path.abspath(ns.base)
    threads = ns.threads or "1"
    rows = {"this": [], "base": []}
    for r in range(ns.repeat):
        for name, program in (("base", base), ("this", binary)) if r % 2 == 0 else (("this", binary), ("base", base)):
            wall, peak, _, _, used, _ = run_render(program, picture_args(ns, threads), workdir)
            rows[name].append((used, wall, peak))
            print(f"  run {r + 1}: {name} {used:.2f} CPU-s, {wall:.2f} s, peak {peak:.0f} MB", flush=True)
    print(f"\n{ns.size} on {threads} threads, median of {ns.repeat}:")
    print("        CPU-seconds  wall s  peak MB")
    for name in ("base", "this"):
        used, wall, peak = (statistics.median(v) for v in zip(*rows[name]))
        print(f"{name:6s}  {used:11.2f}  {wall:6.2f}  {peak:7.0f}")
    ratios = [b[0] / t[0] for b, t in zip(rows["base"], rows["this"])]
    print(f"base / this, CPU-seconds run by run: {', '.join(f'{x:.2f}' for x in ratios)}; "
          f"median {statistics.median(ratios):.2f}")


def sizes(ns, binary, workdir):
    print("size          seconds  CPU-s  peak MB  preimages")
    for size in ns.sizes.split(","):
        args = ["set.JUL", "-o", "out.png", "--force", "--size", size]
        if ns.threads:
            args += ["--threads", ns.threads]
        wall, peak, preimages, _, used, _ = run_render(binary, args, workdir)
        print(f"{size:12s}  {wall:7.1f}  {used:5.1f}  {peak:7.0f}  {preimages:.3g}", flush=True)
        os.remove(os.path.join(workdir, "out.png"))


def limit(ns, binary, workdir):
    print("size          CPU-s  limit s  over limit  preimages  needed  solved / needed")
    for size in ns.sizes.split(","):
        rows = []
        for _ in range(ns.repeat):
            proc = subprocess.Popen([binary] + picture_args(ns, 1)[:5] + [size, "--threads", "1"], cwd=workdir,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            err = proc.stderr.read().decode()
            _, status, usage = os.wait4(proc.pid, 0)
            proc.stderr.close()
            if os.waitstatus_to_exitcode(status) != 0 or not HITS.search(err):
                sys.exit("render failed: " + err)
            needed = int(DEGREE.search(err).group(1)) * float(HITS.search(err).group(1))
            rows.append((usage.ru_utime + usage.ru_stime, needed, float(SUMMARY.search(err).group(1))))
        used, needed, solved = (statistics.median(v) for v in zip(*rows))
        bound = needed * ns.lean_ns * 1e-9
        print(f"{size:12s}  {used:5.2f}  {bound:7.3f}  {used / bound:10.1f}  {solved:9.3g}  {needed:6.3g}  "
              f"{solved / needed:15.1f}", flush=True)
        os.remove(os.path.join(workdir, "out.png"))


WAITED = re.compile(r"waited ([0-9.]+) thread-seconds between rounds, ([0-9.]+) at their end")
REPLAYED = re.compile(r"replayed on ([0-9]+) free threads: rounds ([0-9.]+) s against ([0-9.]+) s of work shared "
                      r"evenly; waited ([0-9.]+) thread-seconds between rounds, ([0-9.]+) at their end")


def waits(ns, binary, workdir):
    threads = int(ns.threads or "15")
    env = dict(os.environ, QUORIMAX_RENDER_WAITS=str(threads))
    print(f"size          run on  wall s  waited  at end   replayed on {threads}: rounds s  even s  share  waited  at end")
    for size in ns.sizes.split(","):
        for t in (1, threads):
            rows = []
            for _ in range(ns.repeat):
                proc = subprocess.run([binary] + picture_args(ns, t)[:5] + [size, "--threads", str(t)], cwd=workdir,
                                      env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                measured, replayed = WAITED.search(proc.stderr), REPLAYED.search(proc.stderr)
                if proc.returncode != 0 or not measured or not replayed:
                    sys.exit("render failed: " + proc.stderr)
                wall = float(re.search(r"([0-9.]+) s on", proc.stderr).group(1))
                rows.append((wall, float(measured.group(1)), float(measured.group(2)), float(replayed.group(2)),
                             float(replayed.group(3)), float(replayed.group(4)), float(replayed.group(5))))
            wall, waited, ending, rounds, even, r_waited, r_ending = (statistics.median(v) for v in zip(*rows))
            print(f"{size:12s}  {t:6d}  {wall:6.2f}  {waited:6.3f}  {ending:6.3f}   {rounds:26.3f}  {even:6.3f}  "
                  f"{even / rounds:5.3f}  {r_waited:6.3f}  {r_ending:6.3f}", flush=True)
        os.remove(os.path.join(workdir, "out.png"))


def pace(ns, binary, workdir, build):
    bench = os.path.join(build, "bin", "quorimax_bench")
    out = subprocess.run([bench, "--benchmark_filter=BM_UpdateFull/", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    engine = {int(b["name"].split("/")[-1]): b["preimages"] for b in json.loads(out)["benchmarks"]}
    sets = {2: "2\n-0.12 0.75\n0 0\n0 0\n", 3: "3\n0.1 0.4\n-0.3 0.2\n0 0\n",
            4: "4\n-0.054033 0.22306\n-0.00555353 -0.644392\n-0.7 0.4\n"}
    print("degree  explorer's engine (full panel)  renderer, 1 thread (1600x1200)")
    for degree, text in sets.items():
        with open(os.path.join(workdir, "deg.JUL"), "w") as f:
            f.write(text)
        _, _, _, rate, _, _ = run_render(binary, ["deg.JUL", "-o", "out.png", "--force", "--size", "1600x1200",
                                            "--threads", "1"], workdir)
        print(f"{degree:6d}  {engine.get(degree, 0):30.3g}  {rate:.3g}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["speedup", "cpu", "compare", "sizes", "limit", "waits", "pace"])
    parser.add_argument("--lean-ns", type=float, default=19.3)
    parser.add_argument("--base")
    parser.add_argument("--copies", action="store_true")
    parser.add_argument("--build", default="build")
    parser.add_argument("--set")
    parser.add_argument("--size", default="8000x6000")
    parser.add_argument("--threads", default=None)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--sizes", default=None)
    ns = parser.parse_args()
    binary = os.path.abspath(os.path.join(ns.build, "bin", "quorimax-render"))
    with tempfile.TemporaryDirectory(prefix="render-bench-") as workdir:
        with open(os.path.join(workdir, "set.JUL"), "w") as f:
            f.write(open(ns.set).read() if ns.set else DEFAULT_SET)
        if ns.mode == "speedup":
            ns.threads = ns.threads or "1,2,4,8"
            speedup(ns, binary, workdir)
        elif ns.mode == "cpu":
            ns.threads = ns.threads or "1,2,4,8,15"
            cpu(ns, binary, workdir)
        elif ns.mode == "compare":
            compare(ns, binary, workdir)
        elif ns.mode == "sizes":
            ns.sizes = ns.sizes or "1600x1200,8000x6000,32000x24000"
            sizes(ns, binary, workdir)
        elif ns.mode == "limit":
            ns.sizes = ns.sizes or "8000x6000,32000x24000"
            limit(ns, binary, workdir)
        elif ns.mode == "waits":
            ns.sizes = ns.sizes or "8000x6000,32000x24000"
            waits(ns, binary, workdir)
        else:
            pace(ns, binary, workdir, os.path.abspath(ns.build))


if __name__ == "__main__":
    main()
