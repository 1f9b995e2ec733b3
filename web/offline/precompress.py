#!/usr/bin/env python3
"""Writes FILE.gz and FILE.br beside each file of the built site that they
make smaller, for a server that sends a compressed body to a browser that
takes one (web/serve.py does): the first visit moves a third of the bytes.

    precompress.py SITE [--brotli PATH]

gzip is Python's own at its best level, with no name or time in it, so that
a build is repeatable; brotli is Debian's brotli command at its best
quality, skipped (gzip alone) when none is given. A compressed copy older
than its file, or of a file that is gone, is made again or removed.
"""
import argparse
import gzip
import os
import subprocess
import sys

ENCODINGS = ('.gz', '.br')
# Already compressed: their copies would not be smaller.
SKIP = ('.png', '.gz', '.br')


def compress(path, brotli):
    with open(path, 'rb') as source:
        data = source.read()
    made = {'.gz': gzip.compress(data, compresslevel=9, mtime=0)}
    if brotli:
        made['.br'] = subprocess.run([brotli, '--best', '--stdout', path], check=True,
                                     capture_output=True).stdout
    for suffix in ENCODINGS:
        target = path + suffix
        if suffix in made and len(made[suffix]) < len(data):
            with open(target + '.part', 'wb') as out:
                out.write(made[suffix])
            os.replace(target + '.part', target)
        elif os.path.exists(target):
            os.remove(target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('site')
    parser.add_argument('--brotli', default='')
    options = parser.parse_args()
    for folder, _, names in os.walk(options.site):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(ENCODINGS):
                if not os.path.exists(path[:-3]):
                    os.remove(path)
                continue
            if name.endswith(SKIP):
                continue
            fresh = all(os.path.exists(path + s) and os.path.getmtime(path + s) >= os.path.getmtime(path)
                        for s in ENCODINGS[:2 if options.brotli else 1])
            if not fresh:
                compress(path, options.brotli)
    return 0


if __name__ == '__main__':
    sys.exit(main())
