#!/usr/bin/env bash
# Formats a manual page as man shows it and fails on any warning from the
# formatter (bad macros, lines that cannot be set, unknown escapes).
#   manual_page_test.sh PAGE
set -euo pipefail
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$1")
grep -q '^OPTIONS' <<<"$text" && grep -q '^FILES' <<<"$text" && grep -q '^WINDOW KEYS' <<<"$text" ||
  { echo "$1 lacks a section"; exit 1; }
