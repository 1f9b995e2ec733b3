#!/usr/bin/env python3
"""Saves under stress, through zolt's headless build: writers saving one name
over and over while readers read it, then saves killed part way by SIGKILL,
SIGTERM and SIGINT. Counts what was read, saved and left behind; exits 1 if
any read saw a torn or missing file, or if a temporary file was left where it
must not be.

    save_stress.py --binary build/bin/zolt-headless [--writers 4 --saves 200 --readers 4]
                   [--kill9 300 --term 100 --int 100]

Slow (minutes): not part of the test run.
"""

import argparse
import multiprocessing
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

NAME = "stress.prm"
TEMPORARY = re.compile(r"^\.%s\.save-[A-Za-z0-9]{6}$" % re.escape(NAME))


def script(saves):
    """Past the title, then saves of NAME, each after an alpha step, so that
    every save has new contents."""
    lines = ["key Enter", "polls 20"]
    for _ in range(saves):
        lines += ["key A", "key w", "type " + NAME, "key Enter"]
    return "\n".join(lines) + "\n"


def well_formed(data):
    words = data.split()
    if len(words) != 10 or data.endswith(b"\n"):
        return False
    try:
        [float(w) for w in words]
    except ValueError:
        return False
    return True


def temporaries(directory):
    return [n for n in os.listdir(directory) if TEMPORARY.match(n)]


def writer(binary, directory, index, saves):
    script_name = "writer-%d.txt" % index
    with open(os.path.join(directory, script_name), "w") as out:
        out.write(script(saves))
    return subprocess.Popen([binary, script_name], cwd=directory, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_loop(directory, done, results):
    reads = torn = missing = 0
    path = os.path.join(directory, NAME)
    while not done.is_set():
        try:
            with open(path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            missing += 1
            continue
        reads += 1
        if not well_formed(data):
            torn += 1
    results.put({"reads": reads, "torn": torn, "missing": missing})


def concurrent(binary, writers, saves, readers):
    directory = tempfile.mkdtemp(prefix="save-stress-")
    try:
        with open(os.path.join(directory, NAME), "w") as out:
            out.write("2.700000 2.000000 0 -20.000000 20.000000 -16.000000 16.000000 0.100000 50 4")
        # Readers are processes of their own, so that they read as fast as
        # the disk lets them rather than taking turns.
        done = multiprocessing.Event()
        results = multiprocessing.Queue()
        readers_running = [multiprocessing.Process(target=read_loop, args=(directory, done, results))
                           for _ in range(readers)]
        for r in readers_running:
            r.start()
        processes = [writer(binary, directory, i, saves) for i in range(writers)]
        statuses = [p.wait() for p in processes]
        done.set()
        counts = {"reads": 0, "torn": 0, "missing": 0}
        for _ in readers_running:
            for key, value in results.get().items():
                counts[key] += value
        for r in readers_running:
            r.join()
        with open(os.path.join(directory, NAME), "rb") as f:
            final_ok = well_formed(f.read())
        left = temporaries(directory)
        print("concurrent: %d writers x %d saves (%d saves), %d reads by %d readers: %d torn, %d missing;"
              " writers' exit statuses %s; final file %s; %d temporary files left"
              % (writers, saves, writers * saves, counts["reads"], readers, counts["torn"], counts["missing"],
                 sorted(set(statuses)), "well-formed" if final_ok else "BAD", len(left)))
        return counts["torn"] == 0 and counts["missing"] == 0 and final_ok and not left and set(statuses) == {0}
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def kills(binary, count, signal_number, rng):
    """count runs, each killed at a random moment of its saves."""
    name = signal.Signals(signal_number).name
    directory = tempfile.mkdtemp(prefix="save-kills-")
    ok = True
    left_after_kill = cleaned = lost = ended_by_it = 0
    try:
        # How long a run of saves takes here (the shortest of three), to
        # kill inside it.
        spans = []
        for _ in range(3):
            started = time.monotonic()
            writer(binary, directory, 0, 50).wait()
            spans.append(time.monotonic() - started)
        span = min(spans)
        for run in range(count):
            process = writer(binary, directory, 0, 50)
            time.sleep(rng.uniform(0.1, 0.9) * span)
            process.send_signal(signal_number)
            if process.wait() == -signal_number:
                ended_by_it += 1
            with open(os.path.join(directory, NAME), "rb") as f:
                if not well_formed(f.read()):
                    lost += 1
            left = temporaries(directory)
            if left:
                left_after_kill += 1
                if signal_number != signal.SIGKILL:
                    ok = False
                # The next save of the name removes what the killed one left.
                writer(binary, directory, 1, 1).wait()
                if temporaries(directory):
                    ok = False
                else:
                    cleaned += 1
        print("%s: %d runs of 50 saves each sent it at a random moment, %d ended by it: file torn or lost %d"
              " times; a temporary file left by %d runs, removed by the next save %d times; %d left at the end"
              % (name, count, ended_by_it, lost, left_after_kill, cleaned, len(temporaries(directory))))
        return ok and lost == 0 and not temporaries(directory)
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--writers", type=int, default=4)
    parser.add_argument("--saves", type=int, default=200)
    parser.add_argument("--readers", type=int, default=4)
    parser.add_argument("--kill9", type=int, default=300)
    parser.add_argument("--term", type=int, default=100)
    parser.add_argument("--int", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    rng = random.Random(args.seed)
    ok = concurrent(binary, args.writers, args.saves, args.readers)
    for count, number in ((args.kill9, signal.SIGKILL), (args.term, signal.SIGTERM), (args.int, signal.SIGINT)):
        if count:
            ok = kills(binary, count, number, rng) and ok
    print("save stress: %s" % ("nothing lost or left" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
