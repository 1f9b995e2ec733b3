#!/usr/bin/env python3
"""What the window costs while a program draws: the process's and the
presenting share of a core, the program's own computation at the same pace
and over the same seconds (its headless build, on a virtual clock) and so
the host's share beyond it, the pace kept (keyboard polls a second against
the pace set), frames a second, how often the X connection is read
(recvmsg calls a second, counted by strace), the time from a key press to
the frame that answers it, the process's peak resident size, and the time
from exec to the first frame, for each program, in a window and
fullscreen; then the share of a core the demo takes waiting for a key,
the probe's frames a second and presenting share drawing flat out
(unthrottled), and the time every way of ending velko3 takes.

With --vs OTHER_BIN_DIR it compares two builds instead: each program of
both draws at once, in windows of the same size on the same X server, and
their processes' shares of a core are counted over the same seconds, so
that whatever else the machine does weighs on both alike (on a shared
machine, runs one after the other differ by more than a change makes). The
order they start in alternates from pair to pair; medians of --pairs.

    window_bench.py --bin-dir build/bin [--seconds 30] [--programs zolt,velko3,quorimax]
                    [--starts 5] [--screen 1920x1080] [--fullscreen key|option] [--window-args ARGS]
                    [--keys 20] [--strace-seconds 5] [--idle-seconds 3] [--flat-out-seconds 4]
                    [--modes window,fullscreen] [--runs 1] [--headless-runs 3] [--no-extras]
    window_bench.py --bin-dir build/bin --vs OTHER_BIN_DIR [--pairs 6] [--seconds 15] [--programs ...]

Runs itself under xvfb-run (a bare X server, no window manager). The
host's own figures come from PC_SDL_STATS=1: a line a second of frames and
of the processor time spent presenting, the moment of the first frame, and
the moment each frame that follows a key the program took is shown. Keys
are pressed through the XTEST extension, timed just before they are sent;
a key's latency is the time to the first such frame after it (a build that
does not report those frames gives none).
"""

import argparse
import ctypes
import ctypes.util
import signal
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The window tests' harness: their window, keys and ways of ending (no
# compiled files left in the source tree).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import desktop_e2e  # noqa: E402
import window_harness  # noqa: E402
from window_harness import BLACK, LIGHT_GREY, Window, shows, wait_for  # noqa: E402

SECOND = re.compile(r"second: (\d+) frames in ([\d.]+) s; presenting ([\d.]+) s of ([\d.]+) s")
POLLS = re.compile(r"second: \d+ frames in ([\d.]+) s;.*; (\d+) polls at a pace of (\d+) a second")
FIRST = re.compile(r"first frame at ([\d.]+)")
ANSWERED = re.compile(r"key answered at ([\d.]+)")
STRACE_CALLS = re.compile(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?(\w+)\s*$", re.M)
# A key each program takes while it draws and answers on the screen: a new
# palette, or the explorer's boxes and buttons drawn again.
LATENCY_KEY = {"zolt": "p", "velko3": "p", "quorimax": "z"}


def run(*command, timeout=15):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


def start(binary, workdir, extra_args=()):
    # A home of its own: no settings kept by another run (a pace, a size).
    env = dict(os.environ, PC_SDL_STATS="1", SDL_AUDIODRIVER="dummy", **window_harness.user_home(workdir))
    stderr_path = os.path.join(workdir, "stderr")
    stderr = open(stderr_path, "w")
    started = time.time()
    process = subprocess.Popen([binary, *extra_args], cwd=workdir, env=env,
                               stdout=subprocess.DEVNULL, stderr=stderr)
    return process, stderr, stderr_path, started


def wait_first_frame(stderr_path, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(stderr_path) as f:
            found = FIRST.search(f.read())
        if found:
            return float(found.group(1))
        time.sleep(0.01)
    return None


def stop(process, stderr):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    stderr.close()


def status_kb(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    """The processor time of the process's threads so far, to the
    nanosecond from the scheduler's own count (the clock ticks of
    /proc/PID/stat would make a tenth of a per cent of a core one tick)."""
    total = 0
    task_dir = "/proc/%d/task" % pid
    for task in os.listdir(task_dir):
        try:
            with open(os.path.join(task_dir, task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that has just ended
    return total / 1e9


class XTest:
    """Key presses sent to the X server as a keyboard would send them."""

    def __init__(self):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11 = x11
        self.display = x11.XOpenDisplay(None)

    def press(self, key):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(key.encode()))
        sent = time.time()
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        return sent

    def close(self):
        self.x11.XCloseDisplay(self.display)


def key_latencies_ms(process, window, stderr_path, key, count):
    """Presses the key `count` times about a quarter of a second apart; the
    time from each press to the first frame after it that shows it taken.
    The gaps vary by up to a frame, so that the presses fall at every point
    of the frame, not at one the bench happens to keep."""
    # With no window manager the keyboard goes where the pointer is.
    run("xdotool", "mousemove", "--window", window, "100", "100")
    xtest = XTest()
    try:
        sent = []
        for _ in range(count):
            sent.append(xtest.press(key))
            time.sleep(0.25 + random.uniform(0, 1 / 60))
    finally:
        xtest.close()
    with open(stderr_path) as f:
        answered = [float(m.group(1)) for m in ANSWERED.finditer(f.read())]
    latencies = []
    for index, at in enumerate(sent):
        until = sent[index + 1] if index + 1 < len(sent) else float("inf")
        found = [a for a in answered if at <= a < until]
        if found:
            latencies.append(1000 * (found[0] - at))
    return latencies


def recvmsg_per_second(pid, seconds):
    """recvmsg calls a second of the whole process, counted by strace."""
    if not shutil.which("strace"):
        return None
    tracer = subprocess.Popen(["strace", "-f", "-c", "-e", "trace=recvmsg", "-p", str(pid)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    time.sleep(seconds)
    tracer.send_signal(signal.SIGINT)
    _, summary = tracer.communicate(timeout=10)
    for calls, name in STRACE_CALLS.findall(summary):
        if name == "recvmsg":
            return int(calls) / seconds
    return 0.0


def first_frame_ms(binary, starts):
    times = []
    for _ in range(starts):
        with tempfile.TemporaryDirectory(prefix="window_bench_") as workdir:
            process, stderr, path, started = start(binary, workdir)
            first = wait_first_frame(path)
            stop(process, stderr)
            if first:
                times.append(1000 * (first - started))
    return times


def drawing(binary, name, seconds, fullscreen, window_args, keys, strace_seconds):
    with tempfile.TemporaryDirectory(prefix="window_bench_") as workdir:
        args = ["--fullscreen"] if fullscreen == "option" else window_args if not fullscreen else []
        process, stderr, path, _ = start(binary, workdir, args)
        try:
            wait_first_frame(path)
            found = run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % name)
            window = found.stdout.split()[0]
            if fullscreen == "key":
                run("xdotool", "key", "--window", window, "F11")
            time.sleep(0.5)
            run("xdotool", "key", "--window", window, "Return")
            begin = time.monotonic()
            cpu_before = None
            while time.monotonic() - begin < seconds:
                time.sleep(0.5)
                if cpu_before is None and time.monotonic() - begin > 2:
                    cpu_before, counted_from = cpu_seconds(process.pid), time.monotonic()
                    early_rss_kb = status_kb(process.pid, "VmRSS")
            cpu_after, counted_to = cpu_seconds(process.pid), time.monotonic()
            process_share = 100.0 * (cpu_after - cpu_before) / (counted_to - counted_from)
            reads = recvmsg_per_second(process.pid, strace_seconds) if strace_seconds > 0 else None
            latencies = key_latencies_ms(process, window, path, LATENCY_KEY.get(name, "p"), keys) if keys else []
            geometry = run("xdotool", "getwindowgeometry", window).stdout.split("Geometry:")[-1].strip()
            rss_kb = status_kb(process.pid, "VmRSS")
            peak_kb = status_kb(process.pid, "VmHWM")
            threads = status_kb(process.pid, "Threads")
        finally:
            stop(process, stderr)
        with open(path) as f:
            report = f.read()
    # The seconds after the first two: drawing, free of start-up.
    lines = [tuple(float(g) for g in m.groups()) for m in SECOND.finditer(report)][2:]
    frames = sum(line[0] for line in lines)
    wall = sum(line[1] for line in lines) or 1
    presenting = sum(line[2] for line in lines)
    # The pace kept: keyboard polls a second against the pace set, over the
    # same seconds.
    paced = [tuple(float(g) for g in m.groups()) for m in POLLS.finditer(report)][2:]
    pace = (sum(p[1] for p in paced) / (sum(p[0] for p in paced) or 1) / paced[-1][2]) if paced else None
    return {
        "window": geometry, "fps": frames / wall, "presenting_pct": 100 * presenting / wall,
        "ms_per_frame": 1000 * presenting / frames if frames else 0, "process_pct": process_share,
        "peak_mb": peak_kb / 1024, "threads": threads, "growth_kb": rss_kb - early_rss_kb,
        "recvmsg": reads, "latencies": latencies, "pace": pace,
        # The seconds after the key that started the drawing over which the
        # process's share was counted.
        "counted": (counted_from - begin, counted_to - begin),
    }


def headless_cpu_s(binary, milliseconds):
    """The processor time a headless run takes: the key that starts the
    drawing, then `milliseconds` of virtual time at the program's pace (the
    host never sleeps: a run takes only the program's computation)."""
    with tempfile.TemporaryDirectory(prefix="window_bench_") as workdir:
        script = os.path.join(workdir, "script")
        with open(script, "w") as f:
            # As in the window: the key half a second after the start.
            f.write("wait 500\nkey Enter\nwait %d\n" % milliseconds)
        process = subprocess.Popen([binary, script], cwd=workdir, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, env=dict(os.environ, **window_harness.user_home(workdir)))
        _, _, usage = os.wait4(process.pid, 0)
        process.returncode = 0
    return usage.ru_utime + usage.ru_stime


def program_share(binary, counted, runs):
    """The program's own computation at its pace, as a share of a core: the
    headless build over the window's counted seconds (virtual time, so the
    host costs nothing), the run to their start taken off the run to their
    end; the median of `runs`."""
    start_ms, end_ms = (int(1000 * t) for t in counted)
    shares = []
    for _ in range(runs):
        spent = headless_cpu_s(binary, end_ms) - headless_cpu_s(binary, start_ms)
        shares.append(100.0 * spent / ((end_ms - start_ms) / 1000.0))
    return statistics.median(shares)


def share_of_a_core(pid, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - before) / seconds


def idle_at_a_prompt(bin_dir, seconds):
    """The share of a core the demo takes at its title screen, waiting for
    a key."""
    with tempfile.TemporaryDirectory(prefix="window_bench_") as workdir:
        with Window(os.path.join(bin_dir, "pcdemo"), "pcdemo", workdir) as window:
            shows(window, lambda p: p.count(LIGHT_GREY, 0, 0, 200, 40) > 100, 5)
            return share_of_a_core(window.process.pid, seconds)


def flat_out(bin_dir, seconds):
    """The probe drawing lines unthrottled: the share of a core it takes,
    and over its last whole seconds, frames a second and the share of the
    processor time spent presenting them."""
    with tempfile.TemporaryDirectory(prefix="window_bench_") as workdir:
        with Window(os.path.join(bin_dir, "windowprobe"), "windowprobe", workdir,
                    env_extra={"PC_SDL_STATS": "1", "SDL_AUDIODRIVER": "no-such-device"}) as window:
            window.key("exclam", "t", *["ctrl+F12"] * 12, "d")
            wait_for(lambda: "unthrottled" in window.title(), 3)
            shows(window, lambda p: sum(p.at(x, y) != BLACK for y in range(0, p.height, 8)
                                        for x in range(0, p.width, 8)) > 100, 3)
            share = share_of_a_core(window.process.pid, seconds)
            window.close()
            window.status(5)
        with open(window.stderr_path) as f:
            drawing = [tuple(float(g) for g in m.groups()) for m in SECOND.finditer(f.read())][-3:]
    frames = sum(d[0] for d in drawing)
    fps = frames / (sum(d[1] for d in drawing) or 1)
    presenting = 100 * sum(d[2] for d in drawing) / (sum(d[3] for d in drawing) or 1)
    return share, fps, presenting, 1000 * sum(d[2] for d in drawing) / frames if frames else 0


def ending_ms(bin_dir):
    """How long each way of ending velko3 takes, from just before the key,
    the message or the signal is sent (xdotool's own start-up included) to
    the process's end."""
    taken = []
    with tempfile.TemporaryDirectory(prefix="window_bench_") as workdir:
        for what, window, end in desktop_e2e.every_end(os.path.join(bin_dir, "velko3"), workdir):
            started = time.monotonic()
            end(window)
            try:
                window.process.wait(timeout=5)
                taken.append((what, 1000 * (time.monotonic() - started)))
            except subprocess.TimeoutExpired:
                taken.append((what, None))
    return taken


def paired(binaries, name, seconds, window_args):
    """Both builds' program drawing at once: each process's share of a
    core over the same seconds, in the order given."""
    with tempfile.TemporaryDirectory(prefix="window_bench_") as workdir:
        started = []
        try:
            for index, binary in enumerate(binaries):
                own = os.path.join(workdir, str(index))
                os.mkdir(own)
                started.append(start(binary, own, window_args))
                wait_first_frame(started[-1][2])
            found = run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % name)
            time.sleep(0.5)
            for window in found.stdout.split():
                run("xdotool", "key", "--window", window, "Return")
            time.sleep(2)
            before = [cpu_seconds(process.pid) for process, _, _, _ in started]
            counted_from = time.monotonic()
            time.sleep(seconds)
            after = [cpu_seconds(process.pid) for process, _, _, _ in started]
            counted = time.monotonic() - counted_from
        finally:
            for process, stderr, _, _ in started:
                stop(process, stderr)
    return [100.0 * (a - b) / counted for a, b in zip(after, before)]


def compare(bin_dir, other_dir, programs, pairs, seconds, window_args):
    for name in programs:
        this, other = os.path.abspath(os.path.join(bin_dir, name)), os.path.abspath(os.path.join(other_dir, name))
        shares = []
        for index in range(pairs):
            if index % 2 == 0:
                shares.append(tuple(paired([this, other], name, seconds, window_args)))
            else:
                shares.append(tuple(reversed(paired([other, this], name, seconds, window_args))))
        differences = [a - b for a, b in shares]
        print("%-9s drawing beside %s: process %.2f %% of a core against %.2f %% (medians of %d pairs); "
              "the difference %+.3f (median; each pair %s)" % (
                  name, other_dir, statistics.median(a for a, _ in shares), statistics.median(b for _, b in shares),
                  len(shares), statistics.median(differences), " ".join("%+.3f" % d for d in differences)))
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--programs", default="zolt,velko3,quorimax")
    parser.add_argument("--screen", default="1920x1080")
    parser.add_argument("--fullscreen", choices=("key", "option"), default="option",
                        help="how fullscreen is asked for: F11, or --fullscreen")
    parser.add_argument("--window-args", default="--scale 2",
                        help="the window's command line (default: a 1280x960 window)")
    parser.add_argument("--keys", type=int, default=20, help="key presses timed to the screen (0: none)")
    parser.add_argument("--strace-seconds", type=float, default=5,
                        help="how long the X connection's reads are counted (0: not at all)")
    parser.add_argument("--idle-seconds", type=float, default=3,
                        help="how long the demo's processor time is counted at its title screen")
    parser.add_argument("--flat-out-seconds", type=float, default=4,
                        help="how long the probe draws unthrottled")
    parser.add_argument("--modes", default="window,fullscreen", help="window, fullscreen or both")
    parser.add_argument("--runs", type=int, default=1, help="runs of each program and mode (medians)")
    parser.add_argument("--headless-runs", type=int, default=3,
                        help="headless runs for the program's own computation (0: not measured)")
    parser.add_argument("--vs", metavar="OTHER_BIN_DIR",
                        help="compare with another build, both drawing at once (see above)")
    parser.add_argument("--pairs", type=int, default=6, help="pairs of runs with --vs")
    parser.add_argument("--no-extras", action="store_true",
                        help="leave out the idle demo, the probe flat out and velko3's ways of ending")
    args = parser.parse_args()
    if not os.environ.get("PC_BENCH_UNDER_XVFB"):
        if not shutil.which("xvfb-run"):
            print("xvfb-run is not installed (Debian package xvfb)")
            return 77
        env = dict(os.environ, PC_BENCH_UNDER_XVFB="1")
        env.pop("DISPLAY", None)
        # -noreset: a desktop's server never resets between clients; Xvfb alone
        # would, after each program, and the next would wait for it.
        command = ["xvfb-run", "-a", "-s", "-noreset -screen 0 %sx24" % args.screen, sys.executable] + sys.argv
        return subprocess.run(command, env=env).returncode
    sys.stdout.reconfigure(line_buffering=True)
    if args.vs:
        return compare(args.bin_dir, args.vs, args.programs.split(","), args.pairs, args.seconds,
                       args.window_args.split())
    for name in args.programs.split(","):
        binary = os.path.abspath(os.path.join(args.bin_dir, name))
        times = first_frame_ms(binary, args.starts)
        if times:
            print("%-9s first frame %.1f ms from exec (median of %d; %s)" % (
                name, statistics.median(times), len(times), " ".join("%.0f" % t for t in times)))
        for mode in args.modes.split(","):
            results = [drawing(binary, name, args.seconds, args.fullscreen if mode == "fullscreen" else None,
                               args.window_args.split(), args.keys, args.strace_seconds)
                       for _ in range(args.runs)]

            def median(key):
                return statistics.median(r[key] for r in results)
            r = results[0]
            print("%-9s %-10s %-10s %5.1f fps, presenting %5.2f %% of a core (%.3f ms a frame), "
                  "process %5.2f %%, peak %5.1f MB, %d threads, resident %+d kB after the first 2 s%s" % (
                      name, mode, r["window"], median("fps"), median("presenting_pct"), median("ms_per_frame"),
                      median("process_pct"), r["peak_mb"], r["threads"], r["growth_kb"],
                      " (medians of %d runs)" % args.runs if args.runs > 1 else ""))
            if args.headless_runs > 0:
                own = program_share(binary + "-headless", r["counted"], args.headless_runs)
                print("%-9s %-10s the program's own computation %.2f %% of a core (headless, same pace and "
                      "seconds), the host's %.2f %%; each run's process %s" % (
                          name, mode, own, median("process_pct") - own,
                          " ".join("%.2f" % x["process_pct"] for x in results)))
            paces = [x["pace"] for x in results if x["pace"] is not None]
            if paces:
                print("%-9s %-10s pace kept: %.4f of the pace set (furthest run %.4f)" % (
                    name, mode, statistics.median(paces), max(paces, key=lambda p: abs(p - 1))))
            if r["recvmsg"] is not None:
                print("%-9s %-10s recvmsg %.0f calls a second" % (name, mode, median("recvmsg")))
            ms = sorted(latency for x in results for latency in x["latencies"])
            if ms:
                print("%-9s %-10s key to screen: median %.1f ms, worst %.1f ms (%d of %d keys)" % (
                    name, mode, statistics.median(ms), ms[-1], len(ms), args.keys * args.runs))
    bin_dir = os.path.abspath(args.bin_dir)
    if args.no_extras:
        return 0
    print("pcdemo    idle at its title screen: %.2f %% of a core over %g s"
          % (idle_at_a_prompt(bin_dir, args.idle_seconds), args.idle_seconds))
    share, fps, presenting, ms_a_frame = flat_out(bin_dir, args.flat_out_seconds)
    print("probe     flat out: %.0f %% of a core, %.0f frames a second, presenting %.1f %% of the processor time "
          "(%.2f ms a frame)" % (share, fps, presenting, ms_a_frame))
    taken = ending_ms(bin_dir)
    for what, ms in taken:
        print("velko3    %s: %s" % (what, "no end within 5 s" if ms is None else "ended in %.1f ms" % ms))
    ended = [ms for _, ms in taken if ms is not None]
    if ended:
        print("velko3    the slowest end took %.1f ms" % max(ended))
    failed = window_harness.failures
    if failed:
        print("went wrong on the way: " + "; ".join(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
