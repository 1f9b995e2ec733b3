#!/usr/bin/env python3
"""Runs a command on an X server of its own.

    own_x_server.py SCREEN COMMAND [ARG...]     SCREEN as Xvfb takes it: 1024x768x24

Xvfb picks a free display number itself (-displayfd) and reports it once it
listens, so servers started side by side, or just after another one ended,
never meet: xvfb-run -a guesses the number from lock files, and a server
still shutting down makes the next one fail to start, its programs then
finding no X server at all. Exits with the command's status; 77 (skipped)
when Xvfb is not installed.
"""

import os
import select
import shutil
import subprocess
import sys

SKIPPED = 77
START_TIMEOUT_S = 30


def run_on_own_server(command, screen, env=None, timeout=None):
    """Runs command with DISPLAY naming a fresh Xvfb of the given screen; the
    server ends with it. Returns the command's exit status."""
    if not shutil.which("Xvfb"):
        print("skipped: Xvfb is not installed (Debian package xvfb)")
        return SKIPPED
    read_end, write_end = os.pipe()
    # -noreset: alone, the server resets whenever its last client goes (each
    # xdotool call is one), and a program connecting meanwhile finds none.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", screen,
                               "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], START_TIMEOUT_S)
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                print("FAIL Xvfb did not start")
                return 1
            number += chunk
        env = dict(os.environ if env is None else env, DISPLAY=":" + number.decode().strip())
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("XAUTHORITY", None)  # the server takes local clients without one
        return subprocess.run(command, env=env, timeout=timeout).returncode
    finally:
        os.close(read_end)
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    sys.exit(run_on_own_server(sys.argv[2:], sys.argv[1]))
