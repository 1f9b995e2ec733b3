#!/usr/bin/env python3
"""Serves the built site on the loopback address: ./run.sh web [PORT].

Only requests addressed to this server by name (127.0.0.1:PORT or
localhost:PORT in their Host header) are answered. A page on another site
whose name was made to resolve to 127.0.0.1 (DNS rebinding) sends its own
name there, and gets 421 Misdirected Request instead of the site's files.
A path that names no file (an encoded NUL) gets 400, a connection that
sends nothing for IDLE_SECONDS is closed, and a burst of connections waits
in a long listen queue instead of being retried by the client a second
later. A file is sent as its precompressed copy (FILE.br, FILE.gz, made by
the build) to a browser that takes that encoding, and every answer carries
an ETag, so that a browser checking a file it has gets 304 and no body.
"""
import argparse
import errno
import functools
import email.utils
import http.server
import os
import sys
import urllib.parse

ADDRESS = '127.0.0.1'
IDLE_SECONDS = 30
LISTEN_QUEUE = 128


def allowed_hosts(port):
    names = {f'{ADDRESS}:{port}', f'localhost:{port}'}
    if port == 80:
        names |= {ADDRESS, 'localhost'}
    return names


class LoopbackHandler(http.server.SimpleHTTPRequestHandler):
    # Answers of HTTP/1.1, as browsers check a kept file by its ETag only in
    # those; one request a connection, all the same.
    protocol_version = 'HTTP/1.1'
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json'}

    def parse_request(self):
        if not super().parse_request():
            return False
        host = (self.headers.get('Host') or '').strip().lower()
        if host not in allowed_hosts(self.server.server_address[1]):
            self.send_error(421, 'Not addressed to this server',
                            f'This server answers only http://{ADDRESS}:{self.server.server_address[1]}/')
            return False
        # A NUL names no file; os.stat would raise on it deep in the handler.
        if '\0' in urllib.parse.unquote(self.path):
            self.send_error(400, 'No file has that name')
            return False
        return True

    # Best first; the names the build gives the copies.
    ENCODINGS = (('br', '.br'), ('gzip', '.gz'))

    def accepted(self):
        offered = set()
        for part in (self.headers.get('Accept-Encoding') or '').split(','):
            name, _, weight = part.strip().partition(';')
            if weight.strip().replace(' ', '') not in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000'):
                offered.add(name.strip().lower())
        return offered

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # the redirect to the folder's name with a slash
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return super().send_head()
        offered = self.accepted()
        encoding, body = None, path
        # A copy older than its file (one edited after the build) is stale.
        for name, suffix in self.ENCODINGS:
            if name in offered and os.path.isfile(path + suffix) and \
                    os.path.getmtime(path + suffix) >= os.path.getmtime(path):
                encoding, body = name, path + suffix
                break
        try:
            source = open(body, 'rb')
        except OSError:
            self.send_error(404, 'File not found')
            return None
        try:
            status = os.fstat(source.fileno())
            tag = f'"{status.st_size:x}-{status.st_mtime_ns:x}{"-" + encoding if encoding else ""}"'
            if tag in [t.strip() for t in (self.headers.get('If-None-Match') or '').split(',')]:
                source.close()
                self.send_response(304)
                self.send_header('ETag', tag)
                self.send_header('Vary', 'Accept-Encoding')
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            if encoding:
                self.send_header('Content-Encoding', encoding)
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Content-Length', str(status.st_size))
            self.send_header('Last-Modified', email.utils.formatdate(status.st_mtime, usegmt=True))
            self.send_header('ETag', tag)
            self.end_headers()
            return source
        except Exception:
            source.close()
            raise

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache
        # must not hand it an older copy of a file while it fills its cache.
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('Connection', 'close')
        self.close_connection = True
        super().end_headers()

    def log_request(self, code='-', size='-'):
        pass  # one line a file would bury what matters; errors are still logged


class LoopbackServer(http.server.ThreadingHTTPServer):
    # socketserver's default queue of 5 drops connections of a page's burst
    # of requests, which the client sends again only a second later.
    request_queue_size = LISTEN_QUEUE
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--directory', required=True)
    parser.add_argument('--idle-seconds', type=float, default=IDLE_SECONDS,
                        help='close a connection that sends nothing for this long')
    parser.add_argument('port', nargs='?', type=int, default=8000)
    options = parser.parse_args()
    # The handler's timeout is its socket's: a connection silent that long
    # is closed, so idle ones cannot hold the server's threads for ever.
    handler_class = type('Handler', (LoopbackHandler,), {'timeout': options.idle_seconds})
    handler = functools.partial(handler_class, directory=options.directory)
    try:
        server = LoopbackServer((ADDRESS, options.port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            other = options.port + 1 if options.port < 65535 else 8001
            print(f'Port {options.port} is in use: choose another with ./run.sh web {other}', file=sys.stderr)
        else:
            print(f'Cannot serve on {ADDRESS}:{options.port}: {error.strerror}', file=sys.stderr)
        return 1
    port = server.server_address[1]
    print(f'Serving http://{ADDRESS}:{port}/ (Ctrl+C ends it)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
