#!/usr/bin/env python3
"""The local server of ./run.sh web: it answers requests addressed to it by
the loopback name it serves and refuses any other Host (DNS rebinding), and
a port in use is said in one line."""
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'serve.py')


class Server:
    def __init__(self, directory, port=0):
        self.process = subprocess.Popen([sys.executable, '-u', SERVE, '--directory', directory, str(port)],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def port(self):
        line = self.process.stdout.readline()
        return int(line.split('127.0.0.1:')[1].split('/')[0])

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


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
