#!/usr/bin/env python3
"""Random scripts through a program's headless build, as a careless user would
type and click: keys from the program's own key table and any others, mouse
moves and clicks inside and outside the screen, and names typed at the file
prompts from a directory of good, bad and odd files (a FIFO, a directory, a
link to a full device, a 200-character name, ..).

Every run must reach the end of its script (no quit key is sent), end with
status 0 (under the sanitizers any fault aborts it) within a time bound,
and lose nothing: every file, link, FIFO and
directory that was there is still there as it was, or, for a parameter file
the program saved, holds a well-formed file; nothing but parameter files is
added. A failing run's script is kept, with its seed, in --keep.

Random keys can type any path at a file prompt, so each run is kept to its
own directory: run as root, the program runs as a user id of its own with
no groups (it can write only its fixture and the world-writable places),
and after the run nothing outside the fixture may have changed: no entry
of that user anywhere it could write, and no entry added to or changed in
/, /dev or the directory around the fixture.

    monkey.py --program zolt --binary build/bin/zolt-headless --events 100000 --keep DIR [--seed N]
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile
import time

EVENTS_PER_SCRIPT = 2000
# The user and group a run has when the monkey runs as root: ids no account
# uses, so that whatever they own after the run is the run's.
CONFINED_ID = 65533
# Where that user could write outside its fixture.
WORLD_WRITABLE = ["/tmp", "/var/tmp", "/dev/shm"]
# Places an unconfined run could write by a typed absolute or parent path;
# their entries are compared before and after.
WATCHED = ["/", "/dev"]
END_DUMP = "monkey-end.dump"
RUN_TIMEOUT_S = 120

# Keys every program sees now and then. Quit keys are left out (a run that
# quits early tests nothing more); each program's own quit keys are listed
# in its table below and never sent.
NAMED_KEYS = ["Enter", "Esc", "Space", "Backspace", "Tab", "Up", "Down", "Left", "Right", "Home",
              "End", "PgUp", "PgDn", "Ins", "Del"] + ["F%d" % n for n in range(1, 13)]
MODIFIERS = ["", "", "", "shift+", "ctrl+", "alt+"]
ODD_CHARACTERS = list("!\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~") + ["é", "ü", "£", "½", "░", "²"]


class Program:
    def __init__(self, name, ext, own_keys, never, screen, avoid_rect, file_keys):
        self.name = name
        self.ext = ext
        self.own_keys = own_keys      # the program's key table
        self.never = set(never)       # keys that would end the run, with any modifier
        self.screen = screen          # (width, height) of its graphics mode
        self.avoid_rect = avoid_rect  # a place a click would quit, or None
        self.file_keys = file_keys    # keys that ask for a file name


PROGRAMS = {
    "quorimax": Program(
        "quorimax", ".JUL",
        # Enter also ends the name prompts and answers the pager.
        own_keys=list("hlsz") + ["Up", "Left", "Right", "Down", "End", "Ins", "Del", "Enter"],
        never=["Esc", "q", "Q", "["],  # ctrl+[ is Esc
        screen=(640, 480),
        avoid_rect=(48, 84, 100, 110),  # the Quit button
        file_keys=["l", "s"]),
    "zolt": Program(
        "zolt", ".prm",
        own_keys=list("aAbBcCdDeEfFgGhHiIlmnNpPrstuUw") + ["Enter"],
        never=["Esc", "q", "Q", "["],
        screen=(640, 480),
        avoid_rect=None,
        file_keys=["r", "w"]),
    "velko3": Program(
        "velko3", None,
        own_keys=list("aAbBkKfhilLmMtTpPrRvxzZ") + ["Space"],
        # PgDn sends 0 then 81, and alt+F10 0 then 113: velko3 acts on the
        # codes as Q and q.
        never=["q", "Q", "PgDn", "F10"],
        screen=(640, 480),
        avoid_rect=None,
        file_keys=[]),
}

LONG_NAME = "n" * 200


def fixture(program, directory):
    """Good, bad and odd files in directory; returns the words to type at a
    file prompt."""
    ext = program.ext or ".prm"
    good = {".JUL": "3\n-0.5 0.25\n0.1 -0.2\n0 0\n",
            ".prm": "2.7 2.0 0 -20 20 -16 16 0.1 50 4"}[ext]
    files = {
        "good": good,
        "bad": "\x00\xff garbage \x7f\n" * 5,
        "empty": "",
        "degree9": "9\n0 0\n0 0\n0 0\n",
        "huge": "2\n1e999 -1e999\n1e308 1e308\n0 0\n" if ext == ".JUL" else "1e999 1e999 99999 -1e308 1e308 0 0 1e300 40000 9",
        "short": "4\n",
        "line\nend": good,
        LONG_NAME: good,
    }
    for stem, text in files.items():
        with open(os.path.join(directory, stem + ext), "w", encoding="latin-1") as out:
            out.write(text)
    if program.name == "zolt":
        with open(os.path.join(directory, "zolt.prm"), "w") as out:
            out.write(good)
    os.mkfifo(os.path.join(directory, "fifo" + ext))
    os.mkdir(os.path.join(directory, "folder" + ext))
    os.symlink("/dev/full", os.path.join(directory, "full" + ext))
    os.symlink("good" + ext, os.path.join(directory, "link" + ext))
    os.symlink("nowhere" + ext, os.path.join(directory, "dangling" + ext))
    stems = list(files) + ["fifo", "folder", "full", "link", "dangling", "absent", "new"]
    if program.name == "quorimax":
        words = [s for s in stems if "\n" not in s]
    else:
        words = [s + ext for s in stems if "\n" not in s] + ["folder.prm/x", "zolt.prm"]
    return words + ["..", ".", "/dev/stdin", LONG_NAME, "x" * 16, "sub/../good"]


def snapshot(directory):
    """Every entry: name -> (kind, what it holds)."""
    entries = {}
    for name in os.listdir(directory):
        path = os.path.join(directory, name)
        mode = os.lstat(path).st_mode
        if stat.S_ISLNK(mode):
            entries[name] = ("link", os.readlink(path))
        elif stat.S_ISFIFO(mode):
            entries[name] = ("fifo", None)
        elif stat.S_ISDIR(mode):
            entries[name] = ("dir", tuple(sorted(os.listdir(path))))
        elif stat.S_ISREG(mode):
            with open(path, "rb") as f:
                entries[name] = ("file", f.read())
        else:
            entries[name] = ("other", None)
    return entries


def confinement(binary):
    """The user id runs get (None: the monkey's own), and why not, if not."""
    if os.geteuid() != 0:
        return None, "not running as root: runs keep the monkey's own user"
    try:
        done = subprocess.run(["test", "-x", binary], timeout=30, **as_user(CONFINED_ID))
    except OSError as error:
        return None, "cannot take another user id (%s): runs stay root" % error
    if done.returncode != 0:
        return None, "the confined user cannot run %s: runs stay root" % binary
    return CONFINED_ID, None


def as_user(uid):
    """subprocess arguments that run a child as uid with no groups."""
    return {} if uid is None else {"user": uid, "group": uid, "extra_groups": []}


def give_to(directory, uid):
    """Hands the fixture to the confined user."""
    for root, dirs, files in os.walk(directory):
        os.lchown(root, uid, uid)
        for name in dirs + files:
            os.lchown(os.path.join(root, name), uid, uid)


def outside(around):
    """What an escaped run could have changed: name -> (kind, size, mtime)
    for the entries of the watched places and of the fixture's surroundings."""
    seen = {}
    for place in WATCHED + [around]:
        try:
            names = os.listdir(place)
        except OSError:
            continue
        for name in names:
            path = os.path.join(place, name)
            try:
                st = os.lstat(path)
            except OSError:
                continue
            kind = stat.S_IFMT(st.st_mode)
            # Only regular files are compared by contents' size and time: the
            # devices and mount points of /dev change as other programs run.
            seen[path] = (kind, st.st_size, st.st_mtime_ns) if stat.S_ISREG(st.st_mode) else (kind,)
    return seen


def owned_outside(uid):
    """Entries of the confined user where it could write."""
    found = []
    for place in WORLD_WRITABLE:
        for root, dirs, files in os.walk(place, onerror=lambda error: None):
            for name in dirs + files:
                path = os.path.join(root, name)
                try:
                    if os.lstat(path).st_uid == uid:
                        found.append(path)
                except OSError:
                    pass
            # A directory of someone else's is no way out for the confined
            # user unless it is world-writable too: the walk stays shallow.
            dirs[:] = [d for d in dirs if writable_by_all(os.path.join(root, d))]
    return found


def writable_by_all(path):
    try:
        st = os.lstat(path)
    except OSError:
        return False
    return stat.S_ISDIR(st.st_mode) and st.st_mode & stat.S_IWOTH


def escapes(before, after, uid):
    """What a run changed outside its fixture, as lines of text; what the
    confined user left there is removed."""
    problems = []
    for path in sorted(set(before) | set(after)):
        if before.get(path) != after.get(path):
            problems.append("changed outside the fixture: %s" % path)
    if uid is not None:
        for path in owned_outside(uid):
            problems.append("left outside the fixture: %s" % path)
            try:
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path)
                else:
                    os.remove(path)
            except OSError:
                pass
    return problems


def well_formed(program, data):
    words = data.decode("latin-1").split()
    if program.name == "quorimax":
        if len(words) != 7 or data.count(b"\n") != 4 or words[0] not in ("2", "3", "4"):
            return False
        try:
            return all(abs(float(w)) != float("inf") and float(w) == float(w) for w in words[1:])
        except ValueError:
            return False
    if program.name == "zolt":
        if len(words) != 10:
            return False
        try:
            [float(w) for w in words]
            [int(words[i]) for i in (2, 8, 9)]
        except ValueError:
            return False
        return True
    return False


def losses(program, before, after, script_name, directory):
    """What the run lost or left behind, as lines of text."""
    problems = []
    for name, (kind, held) in before.items():
        new_kind, new_held = after.get(name, (None, None))
        if new_kind is None:
            problems.append("lost %r (%s)" % (name, kind))
        elif new_kind != kind:
            problems.append("%r changed from %s to %s" % (name, kind, new_kind))
        elif kind == "link" and new_held != held:
            problems.append("link %r now points to %r" % (name, new_held))
        elif kind == "file" and new_held != held and not well_formed(program, new_held):
            problems.append("%r rewritten badly: %r" % (name, new_held[:120]))
        elif kind == "dir" and new_held != held:
            # A name typed with a path may save into it; nothing else.
            inner = snapshot(os.path.join(directory, name))
            for inside in set(new_held) - set(held):
                if inner[inside][0] != "file" or not well_formed(program, inner[inside][1]):
                    problems.append("left behind %r in %r" % (inside, name))
    for name, (kind, held) in after.items():
        if name in before or name == script_name:
            continue
        # Zolt saves under the name as typed, the explorer adds its extension.
        named_right = program.name != "quorimax" or name.endswith(program.ext)
        if kind != "file" or not named_right or not well_formed(program, held):
            problems.append("left behind %r (%s): %r" % (name, kind, held if kind != "file" else held[:120]))
    return problems


def random_key(rng, program):
    while True:
        roll = rng.random()
        if roll < 0.55:
            key = rng.choice(program.own_keys)
        elif roll < 0.7:
            key = rng.choice(MODIFIERS) + rng.choice(NAMED_KEYS)
        elif roll < 0.85:
            key = rng.choice("abcdefghijklmnoprstuvwxyzABCDEFGHIJKLMNOPRSTUVWXYZ0123456789")
            key = rng.choice(["", "", "ctrl+", "alt+", "shift+"]) + key
        else:
            key = rng.choice(ODD_CHARACTERS)
        if key.split("+")[-1] not in program.never:
            return key


def random_position(rng, program, inside):
    width, height = program.screen
    while True:
        if inside:
            x, y = rng.randrange(width), rng.randrange(height)
        else:
            x = rng.choice([rng.randrange(width, 32768), rng.randrange(32768), 0, width])
            y = rng.choice([rng.randrange(height, 32768), rng.randrange(32768), 0, height])
        box = program.avoid_rect
        if box and box[0] <= x <= box[2] and box[1] <= y <= box[3]:
            continue
        return x, y


def script_for(rng, program, words, events):
    """A script of the given number of events; returns its text."""
    lines = ["# monkey script for %s" % program.name]
    count = 0
    while count < events:
        roll = rng.random()
        if roll < 0.6:
            key = random_key(rng, program)
            lines.append("key " + key)
            count += 1
            if key in program.file_keys and rng.random() < 0.8:
                lines.append("type " + rng.choice(words))
                lines.append("key Enter")
                count += 2
        elif roll < 0.7 and program.file_keys:
            lines.append("type " + rng.choice(words))
            count += 1
        elif roll < 0.82:
            x, y = random_position(rng, program, rng.random() < 0.8)
            lines.append("mouse %d %d" % (x, y))
            count += 1
        elif roll < 0.9:
            button = rng.choice(["left", "left", "right", "both"])
            if rng.random() < 0.7:
                x, y = random_position(rng, program, rng.random() < 0.85)
                lines.append("click %s %d %d" % (button, x, y))
            else:
                lines.append("click " + button)
            count += 1
        elif roll < 0.93:
            lines.append(rng.choice(["press left", "press right", "press both", "release"]))
            count += 1
        elif roll < 0.97:
            lines.append("polls %d" % rng.randrange(1, 20))
        else:
            lines.append("wait %d" % rng.randrange(0, 200))
    # Proof that the program was still running at the end of the script.
    lines.append("dump " + END_DUMP)
    return "\n".join(lines) + "\n"


def run_once(program, binary, seed, events, keep, uid):
    """One script in a fresh directory; returns (problems, seconds, entries checked)."""
    rng = random.Random(seed)
    around = tempfile.mkdtemp(prefix="monkey-%s-" % program.name)
    directory = os.path.join(around, "fixture")
    os.mkdir(directory)
    try:
        words = fixture(program, directory)
        script = script_for(rng, program, words, events)
        script_name = "monkey-script.txt"
        with open(os.path.join(directory, script_name), "w", encoding="utf-8") as out:
            out.write(script)
        if uid is not None:
            os.chmod(around, 0o711)
            give_to(directory, uid)
        before = snapshot(directory)
        outside_before = outside(around)
        started = time.monotonic()
        problems = []
        try:
            done = subprocess.run([binary, script_name], cwd=directory, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  timeout=RUN_TIMEOUT_S, **as_user(uid))
            if done.returncode != 0:
                problems.append("exit status %d" % done.returncode)
            errors = done.stderr.decode("utf-8", "replace")
            if "runtime error" in errors or "Sanitizer" in errors:
                problems.append("sanitizer: " + errors[-4000:])
        except subprocess.TimeoutExpired:
            problems.append("no end after %d s" % RUN_TIMEOUT_S)
        seconds = time.monotonic() - started
        end_dump = os.path.join(directory, END_DUMP)
        if os.path.exists(end_dump):
            os.remove(end_dump)
        elif not problems:
            problems.append("the program ended before the script did")
        problems += losses(program, before, snapshot(directory), script_name, directory)
        problems += escapes(outside_before, outside(around), uid)
        if problems:
            os.makedirs(keep, exist_ok=True)
            kept = os.path.join(keep, "%s-seed%d.txt" % (program.name, seed))
            with open(kept, "w", encoding="utf-8") as out:
                out.write("# seed %d: %s\n" % (seed, "; ".join(p.splitlines()[0] for p in problems)))
                out.write(script)
            problems.append("script kept in " + kept)
        return problems, seconds, len(before) - 1
    finally:
        shutil.rmtree(around, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, choices=sorted(PROGRAMS))
    parser.add_argument("--binary", required=True)
    parser.add_argument("--events", type=int, default=100000)
    parser.add_argument("--per-script", type=int, default=EVENTS_PER_SCRIPT)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--jobs", type=int, default=1, help="scripts run side by side")
    parser.add_argument("--keep", required=True, help="where failing scripts are kept")
    args = parser.parse_args()

    program = PROGRAMS[args.program]
    seed = args.seed
    if seed is None:
        seed = int(os.environ.get("MONKEY_SEED", "0")) or int(time.time() * 1000) % 1000000007
    scripts = max(1, (args.events + args.per_script - 1) // args.per_script)
    print("monkey %s: seed %d, %d scripts of %d events (replay one: --seed N --events %d)"
          % (program.name, seed, scripts, args.per_script, args.per_script), flush=True)
    failures = 0
    total_seconds = 0.0
    checked = 0
    binary = os.path.abspath(args.binary)
    uid, why_not = confinement(binary)
    print("monkey %s: %s" % (program.name, why_not or "runs as user id %d, kept to its fixture" % uid), flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = [pool.submit(run_once, program, binary, seed + index, args.per_script, args.keep, uid)
                for index in range(scripts)]
        for index, run in enumerate(runs):
            problems, seconds, entries = run.result()
            total_seconds += seconds
            checked += entries
            if problems:
                failures += 1
                print("FAIL seed %d:\n  %s" % (seed + index, "\n  ".join(problems)), flush=True)
    print("monkey %s: %d events in %d scripts, %.1f s in the program, %d files, links, FIFOs and"
          " directories checked afterwards, %d scripts failed"
          % (program.name, scripts * args.per_script, scripts, total_seconds, checked, failures), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
