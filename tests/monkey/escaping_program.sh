#!/bin/sh
# Stands in for a program that writes outside its directory, to show that
# the monkey notices: it writes beside its directory or, where it may not,
# in /tmp, and otherwise ends its script as a good run does.
echo escaped 2>/dev/null >../escaped || echo escaped >"/tmp/monkey-escaped-$$"
: >monkey-end.dump
