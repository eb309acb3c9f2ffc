#!/usr/bin/env python3
"""A local HTTP and HTTPS server for tests of the download programs.

    http_test_server.py --root DIR --ready FILE [--user U --password P]
                        [--proxy-user U --proxy-password P] [--log FILE]

Both servers listen on 127.0.0.1 on free ports; HTTPS carries a certificate of a test CA made
at start (openssl), trusted by nobody but the tests that are told about it. When both servers
listen, FILE receives the lines "http <port>", "https <port>" and "ca <path of the CA's PEM>".

Paths (GET and HEAD):
    /files/NAME     the file NAME of the root folder (404 when missing)
    /slow/NAME      the same in 4 KiB pieces 40 ms apart (for progress and abort)
    /auth/NAME      the same, only with HTTP basic authentication of --user/--password (401)
    /status/CODE    an empty answer with that status
    /redirect/NAME  302 to /files/NAME
A request in absolute form ("GET http://host:port/files/x") is a proxy request: with
--proxy-user it needs that Proxy-Authorization (407 otherwise) and is then answered as if it
had come directly. Every request is logged to --log as "<direct|proxy> <method> <path>".
"""

import argparse
import base64
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

CHUNK = 4096
SLOW_PAUSE = 0.04


def make_test_ca(folder):
    """A CA and a server certificate for 127.0.0.1 and localhost; the CA's PEM path."""
    ca_key, ca_pem = os.path.join(folder, 'ca.key'), os.path.join(folder, 'ca.pem')
    key, csr, pem = (os.path.join(folder, n) for n in ('server.key', 'server.csr', 'server.pem'))
    ext = os.path.join(folder, 'server.ext')
    with open(ext, 'w') as out:
        out.write('subjectAltName=IP:127.0.0.1,DNS:localhost\n'
                  'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n'
                  'extendedKeyUsage=serverAuth\n')
    quiet = dict(check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(['openssl', 'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256',
                    '-nodes', '-keyout', ca_key, '-out', ca_pem, '-days', '2', '-subj',
                    '/CN=Pelorin test CA'], **quiet)
    subprocess.run(['openssl', 'req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256',
                    '-nodes', '-keyout', key, '-out', csr, '-subj', '/CN=127.0.0.1'], **quiet)
    subprocess.run(['openssl', 'x509', '-req', '-in', csr, '-CA', ca_pem, '-CAkey', ca_key,
                    '-CAcreateserial', '-out', pem, '-days', '2', '-extfile', ext], **quiet)
    return ca_pem, pem, key


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = 'PelorinTest/1'
    options = None
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def record(self, via, path):
        if self.options.log:
            with self.log_lock, open(self.options.log, 'a') as log:
                log.write('%s %s %s\n' % (via, self.command, path))

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = self.path
        via = 'direct'
        if path.startswith('http://') or path.startswith('https://'):
            via = 'proxy'
            if not self.credentials_fit('Proxy-Authorization', self.options.proxy_user,
                                        self.options.proxy_password):
                self.record(via, path)
                return self.empty(407, [('Proxy-Authenticate', 'Basic realm="proxy"')])
            path = urllib.parse.urlsplit(path).path
        self.record(via, path)
        parts = path.lstrip('/').split('/', 1)
        kind, name = parts[0], (parts[1] if len(parts) > 1 else '')
        if kind == 'status' and name.isdigit():
            return self.empty(int(name))
        if kind == 'redirect':
            return self.empty(302, [('Location', '/files/' + name)])
        if kind == 'auth' and not self.credentials_fit('Authorization', self.options.user,
                                                      self.options.password):
            return self.empty(401, [('WWW-Authenticate', 'Basic realm="files"')])
        if kind not in ('files', 'slow', 'auth'):
            return self.empty(404)
        self.send_file(name, body, slow=kind == 'slow')

    def credentials_fit(self, header, user, password):
        if user is None:
            return True
        expected = 'Basic ' + base64.b64encode(('%s:%s' % (user, password)).encode()).decode()
        return self.headers.get(header) == expected

    def empty(self, status, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def send_file(self, name, body, slow):
        path = os.path.join(self.options.root, os.path.basename(urllib.parse.unquote(name)))
        if not name or not os.path.isfile(path):
            return self.empty(404)
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(size))
        self.end_headers()
        if not body:
            return
        try:
            with open(path, 'rb') as data:
                while True:
                    piece = data.read(CHUNK)
                    if not piece:
                        break
                    self.wfile.write(piece)
                    if slow:
                        self.wfile.flush()
                        time.sleep(SLOW_PAUSE)
        except (BrokenPipeError, ConnectionResetError):
            pass   # the client stopped the download


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--ready', required=True)
    parser.add_argument('--user')
    parser.add_argument('--password')
    parser.add_argument('--proxy-user')
    parser.add_argument('--proxy-password')
    parser.add_argument('--log')
    options = parser.parse_args()
    Handler.options = options

    cert_folder = os.path.join(options.root, '.tls')
    os.makedirs(cert_folder, exist_ok=True)
    ca_pem, pem, key = make_test_ca(cert_folder)

    plain = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    secure = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    serve(plain)
    serve(secure)

    ready = options.ready + '.part'
    with open(ready, 'w') as out:
        out.write('http %d\nhttps %d\nca %s\n' % (plain.server_address[1], secure.server_address[1], ca_pem))
    os.rename(ready, options.ready)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    sys.exit(main())
