#!/usr/bin/env python3
"""Runs the window tests: the programs in a real window under Xvfb, driven
as a user would, every case of the *_e2e.py files on one harness
(window_harness.py).

    window_tests.py --list
    window_tests.py [--test NAME]... [--demo BIN] [--probe BIN] [--quorimax BIN]
                    [--zolt BIN] [--velko3 BIN] [--source DIR] [--icon PNG]

Each test runs on an X server of its own, each of its cases in a fresh
directory; exits 77 (skipped) when Xvfb is not installed or a test's
programs were not given.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_harness  # noqa: E402
# The cases: importing a file registers them, in this order.
import window_e2e  # noqa: E402,F401
import window_size_e2e  # noqa: E402,F401
import desktop_e2e  # noqa: E402,F401
import recording_e2e  # noqa: E402,F401

if __name__ == "__main__":
    sys.exit(window_harness.main())
