#!/usr/bin/env python3
"""The local server of ./run.sh web: it answers requests addressed to it by
the loopback name it serves and refuses any other Host (DNS rebinding), and
a port in use is said in one line."""
import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'serve.py')


class Server:
    def __init__(self, directory, port=0, options=()):
        self.process = subprocess.Popen([sys.executable, '-u', SERVE, '--directory', directory, *options, str(port)],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def port(self):
        line = self.process.stdout.readline()
        return int(line.split('127.0.0.1:')[1].split('/')[0])

    def stop(self):
        """Ends the server; returns what it wrote to its error stream."""
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        errors = self.process.stderr.read()
        self.process.stderr.close()
        return errors


def get(port, host, path='/index.html'):
    connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
    try:
        connection.putrequest('GET', path, skip_host=True)
        if host is not None:
            connection.putheader('Host', host)
        connection.endheaders()
        response = connection.getresponse()
        return response.status, response.read()
    finally:
        connection.close()


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.site = tempfile.TemporaryDirectory()
        with open(os.path.join(self.site.name, 'index.html'), 'w') as page:
            page.write('the site\n')
        with open(os.path.join(self.site.name, 'a.wasm'), 'wb') as module:
            module.write(b'\0asm')

    def tearDown(self):
        self.site.cleanup()

    def test_answers_only_its_own_name(self):
        server = Server(self.site.name)
        try:
            port = server.port()
            cases = [
                (f'127.0.0.1:{port}', 200),
                (f'localhost:{port}', 200),
                (f'LOCALHOST:{port}', 200),
                ('attacker.example', 421),
                (f'attacker.example:{port}', 421),
                (f'127.0.0.1.attacker.example:{port}', 421),
                ('127.0.0.1', 421),          # another port: not this server
                (f'127.0.0.1:{port + 1}', 421),
                (f'[::1]:{port}', 421),
                ('', 421),
                (None, 421),
            ]
            for host, status in cases:
                with self.subTest(host=host):
                    got, body = get(port, host)
                    self.assertEqual(got, status)
                    if status == 200:
                        self.assertEqual(body, b'the site\n')
                    else:
                        self.assertNotIn(b'the site', body)
        finally:
            server.stop()

    def test_webassembly_has_its_type(self):
        server = Server(self.site.name)
        try:
            port = server.port()
            connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
            connection.request('GET', '/a.wasm')
            response = connection.getresponse()
            response.read()
            connection.close()
            self.assertEqual(response.getheader('Content-Type'), 'application/wasm')
        finally:
            server.stop()

    def test_a_path_no_file_can_have_is_refused(self):
        server = Server(self.site.name)
        try:
            port = server.port()
            for path in ['/index.html%00', '/%00/index.html', '/a%00.wasm']:
                with self.subTest(path=path):
                    status, _ = get(port, f'127.0.0.1:{port}', path)
                    self.assertEqual(status, 400)
            status, body = get(port, f'127.0.0.1:{port}')
            self.assertEqual((status, body), (200, b'the site\n'))
        finally:
            errors = server.stop()
        self.assertNotIn('Traceback', errors)

    def test_an_idle_connection_is_closed(self):
        server = Server(self.site.name, options=['--idle-seconds', '0.5'])
        try:
            port = server.port()
            with socket.create_connection(('127.0.0.1', port), timeout=20) as idle:
                idle.sendall(b'GET /index.html HTTP/1.1\r\n')  # and nothing more
                # recv returns b'' once the server closes its end; the
                # socket's own timeout would raise instead.
                self.assertEqual(idle.recv(1024), b'')
            status, _ = get(port, f'127.0.0.1:{port}')
            self.assertEqual(status, 200)
        finally:
            server.stop()

    @unittest.skipUnless(shutil.which('ss'), 'needs ss (iproute2) to read the listen queue')
    def test_a_burst_of_connections_fits_the_listen_queue(self):
        # A listening socket's Send-Q in ss is its backlog; the default of 5
        # made every sixth or seventh of a page's requests wait a second.
        server = Server(self.site.name)
        try:
            port = server.port()
            listing = subprocess.run(['ss', '-Hltn', f'sport = :{port}'], capture_output=True, text=True,
                                     check=True).stdout.split()
            self.assertGreaterEqual(int(listing[2]), 64, listing)
        finally:
            server.stop()

    def test_compressed_copies_go_to_browsers_that_take_them(self):
        page = os.path.join(self.site.name, 'index.html')
        for suffix, body in (('.gz', b'gzipped'), ('.br', b'brotli')):
            with open(page + suffix, 'wb') as copy:
                copy.write(body)
        server = Server(self.site.name)
        try:
            port = server.port()

            def answer(accept, path='/index.html', tag=None):
                connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
                try:
                    headers = {'Accept-Encoding': accept} if accept is not None else {}
                    if tag:
                        headers['If-None-Match'] = tag
                    connection.request('GET', path, headers=headers)
                    response = connection.getresponse()
                    return (response.status, response.getheader('Content-Encoding'), response.read(),
                            response.getheader('Vary'), response.getheader('ETag'),
                            response.getheader('Content-Type'))
                finally:
                    connection.close()
            cases = [
                ('gzip, deflate, br', 'br', b'brotli'),
                ('gzip', 'gzip', b'gzipped'),
                ('br;q=0, gzip', 'gzip', b'gzipped'),
                ('identity', None, b'the site\n'),
                (None, None, b'the site\n'),
            ]
            for accept, encoding, body in cases:
                with self.subTest(accept=accept):
                    status, got, content, vary, _, kind = answer(accept)
                    self.assertEqual((status, got, content, vary), (200, encoding, body, 'Accept-Encoding'))
                    self.assertTrue(kind.startswith('text/html'), kind)
            self.assertEqual(answer('br', '/')[2], b'brotli')  # a folder is its index.html
            # A browser that has the file checks it by its tag and gets no body.
            tag = answer('br')[4]
            self.assertEqual(answer('br', tag=tag)[:3], (304, None, b''))
            self.assertEqual(answer('gzip', tag=tag)[0], 200)
            # A copy older than its file is stale: the file itself is sent.
            os.utime(page + '.br', (1, 1))
            self.assertEqual(answer('br')[1:3], (None, b'the site\n'))
        finally:
            server.stop()

    def test_port_in_use_is_said_in_one_line(self):
        with socket.socket() as taken:
            taken.bind(('127.0.0.1', 0))
            taken.listen()
            port = taken.getsockname()[1]
            run = subprocess.run([sys.executable, SERVE, '--directory', self.site.name, str(port)],
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, '')
        self.assertEqual(run.stderr, f'Port {port} is in use: choose another with ./run.sh web {port + 1}\n')


if __name__ == '__main__':
    unittest.main()
