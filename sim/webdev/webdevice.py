#!/usr/bin/env python3
"""The simulated devices' web interface: HTTPS settings sessions and data sets.

    webdevice.py --config FILE --state DIR --ready FILE

FILE (JSON) lists the devices and how each behaves:

    {"session_timeout": 60,
     "devices": [{"address": "127.0.149.2", "password": "mfpadmin", "serial": "QMA...",
                  "version": "3.2" | null (no bdi:Common), "speed_type": "Speed",
                  "kinds": [0, 1, ...], "entries": 2, "certificate": "good" | "other-address"
                  | "expired" | "other-ca"}]}

Every device listens on its own address; all of them on one port, found free at start. Each
gets a certificate for its address from a test CA made here with openssl. When all listen,
the ready FILE receives "port <n>" and "ca <path of the CA's PEM>".

The state folder holds what tests read and change while the devices run:
    data/<address>/<kind>.xml     the device's data sets (GET answers them; POST, the PUT
                                  override and the DELETE override replace or empty them)
    requests/<address>.log        one JSON line per request: method, override header, path,
                                  user, body, cookie header
    faults/<address>.json         scripted faults, read at every request: a list of
                                  {"at": "session"|"capabilities"|"fetch"|"delete_session"|<kind>,
                                   "method": "GET"|"POST"|"PUT"|"DELETE" (optional),
                                   "fault": "http:<code>" | "status:<code>[@<location>]" |
                                            "drop" | "zero" | "huge" | "notxml" | "doctype" |
                                            "cookie" | "token-newline" | "hold",
                                   "count": <times, default 1; 0 = always>}
    held/<address>-<n>            made while a "hold" fault keeps a request waiting; the
                                  request goes on once a test removes it (or after 60 s)
"""

import argparse
import base64
import http.server
import json
import os
import re
import secrets
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

HUGE_REPLY = 16 * 1024 * 1024 + 1     # one byte above the console's reply limit

KIND_PATHS = {
    0: '/tavrino/address_book/dials', 1: '/tavrino/address_book/groups',
    2: '/tavrino/shortcut', 3: '/tavrino/scanprofile', 4: '/tavrino/pki/ca_cert',
    5: '/tavrino/pki/device_cert', 6: '/tavrino/address_book/dials', 7: '/tavrino/pki/public_key',
    8: '/tavrino/pki/client_key_pair', 9: '/tavrino/scanfilename', 10: '/tavrino/screen',
}
CAPABILITY_ELEMENTS = {
    1: 'bdi:GroupBook', 2: 'bdi:Shortcut', 3: 'bdi:ScanProfile', 4: 'bdi:CACertificate',
    5: 'bdi:Certificate', 7: 'bdi:ServerPublicKey', 8: 'bdi:ClientKeyPair',
    9: 'bdi:ScanFileName', 10: 'bdi:Screen',
}
ROOTS = {2: 'Shortcuts', 3: 'ScanProfiles', 4: 'CACertificates', 5: 'Certificates',
         7: 'ServerPublicKey', 8: 'ClientKeyPair', 9: 'ScanFileName', 10: 'Screen'}
DIAL_KINDS = {0: 'Speed', 1: 'Group', 6: 'OneTouch'}
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n'


def entry_xml(kind, number, label):
    if kind in DIAL_KINDS:
        return ('<ba:Entry><ba:Number>%d</ba:Number><ba:Name>%s</ba:Name>'
                '<ba:Address>%s@example.test</ba:Address></ba:Entry>' % (number, label, label.lower()))
    return '<Item><Number>%d</Number><Value>%s</Value></Item>' % (number, label)


def data_set(kind, entries):
    """The data set of a kind holding the given (number, label) entries."""
    body = ''.join(entry_xml(kind, n, label) for n, label in entries)
    if kind in DIAL_KINDS:
        return (DECLARATION + '<ba:AddressBook xmlns:ba="urn:pelorin:addressbook" '
                'ba:dialkind="%s">%s</ba:AddressBook>' % (DIAL_KINDS[kind], body))
    return DECLARATION + '<%s>%s</%s>' % (ROOTS[kind], body, ROOTS[kind])


def seed(device, kind):
    count = device.get('entries', 2)
    return data_set(kind, [(n, '%s-K%d-E%d' % (device.get('serial', 'dev'), kind, n))
                           for n in range(1, count + 1)])


def status_reply(code=100, location=None):
    if code == 100:
        return DECLARATION + '<response><status>100</status></response>'
    inner = '<entry><index>%d</index><status>%d</status></entry>' % (location, code) \
        if location is not None else '<entry><index></index><status>%d</status></entry>' % code
    return DECLARATION + '<response><status>500</status>%s</response>' % inner


def kind_of(path, query):
    """The data set kind of a request path and query, or None."""
    for kind, prefix in KIND_PATHS.items():
        if path != prefix:
            continue
        if prefix.endswith('/dials'):
            if query.endswith('&type=speed') and kind == 0:
                return kind
            if query.endswith('&type=onetouch') and kind == 6:
                return kind
            continue
        return kind
    return None


def make_certificates(folder, addresses):
    """A CA, a second CA, and per address and kind a certificate, made once per folder (the
    folder may be shared by several runs: a lock guards it). Returns the CA's path."""
    import fcntl
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, '.lock'), 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        return make_missing_certificates(folder, addresses)


def make_missing_certificates(folder, addresses):
    quiet = dict(check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes']

    def ca(name):
        subprocess.run(['openssl', 'req', '-x509'] + ec + ['-keyout', f'{folder}/{name}.key',
                        '-out', f'{folder}/{name}.pem', '-days', '3650',
                        '-subj', f'/CN=Pelorin {name}'], **quiet)
    if not os.path.exists(f'{folder}/device.csr'):
        ca('ca')
        ca('other-ca')
        subprocess.run(['openssl', 'req'] + ec + ['-keyout', f'{folder}/device.key', '-out',
                        f'{folder}/device.csr', '-subj', '/CN=device'], **quiet)
    for address, kind in addresses:
        if os.path.exists(f'{folder}/{address}-{kind}.pem'):
            continue
        san = '127.255.255.1' if kind == 'other-address' else address
        issuer = 'other-ca' if kind == 'other-ca' else 'ca'
        days = '-1' if kind == 'expired' else '3650'
        ext = f'{folder}/{address}.ext'
        with open(ext, 'w') as out:
            out.write('subjectAltName=IP:%s\nbasicConstraints=CA:FALSE\n'
                      'extendedKeyUsage=serverAuth\n' % san)
        subprocess.run(['openssl', 'x509', '-req', '-in', f'{folder}/device.csr', '-CA',
                        f'{folder}/{issuer}.pem', '-CAkey', f'{folder}/{issuer}.key',
                        '-CAcreateserial', '-days', days, '-extfile', ext,
                        '-out', f'{folder}/{address}-{kind}.pem'], **quiet)
    return f'{folder}/ca.pem'


class Device:
    """One device's sessions, data sets, faults and request log."""

    def __init__(self, config, state, session_timeout):
        self.config = config
        self.address = config['address']
        self.state = state
        self.session_timeout = session_timeout
        self.lock = threading.Lock()
        self.token = None
        self.last_seen = 0.0
        self.fault_uses = {}
        self.held = 0
        os.makedirs(self.data_folder(), exist_ok=True)
        for kind in config.get('kinds', []):
            path = self.data_path(kind)
            if not os.path.exists(path):
                self.write_data(kind, seed(config, kind))

    def data_folder(self):
        return os.path.join(self.state, 'data', self.address)

    def data_path(self, kind):
        return os.path.join(self.data_folder(), '%d.xml' % kind)

    def read_data(self, kind):
        try:
            with open(self.data_path(kind), 'rb') as f:
                return f.read()
        except OSError:
            return data_set(kind, []).encode()

    def write_data(self, kind, data):
        if isinstance(data, str):
            data = data.encode()
        tmp = self.data_path(kind) + '.tmp'
        with open(tmp, 'wb') as f:
            f.write(data)
        os.replace(tmp, self.data_path(kind))

    def record(self, entry):
        os.makedirs(os.path.join(self.state, 'requests'), exist_ok=True)
        with open(os.path.join(self.state, 'requests', self.address + '.log'), 'a') as log:
            log.write(json.dumps(entry) + '\n')

    def take_fault(self, at, method):
        try:
            with open(os.path.join(self.state, 'faults', self.address + '.json')) as f:
                faults = json.load(f)
        except (OSError, ValueError):
            return None
        for index, fault in enumerate(faults):
            if str(fault.get('at')) != str(at):
                continue
            if fault.get('method') and fault['method'] != method:
                continue
            key = (index, json.dumps(fault, sort_keys=True))
            count = fault.get('count', 1)
            used = self.fault_uses.get(key, 0)
            if count and used >= count:
                continue
            self.fault_uses[key] = used + 1
            return fault['fault']
        return None

    def session_valid(self, token):
        if self.token is None or token != self.token:
            return False
        if time.monotonic() - self.last_seen > self.session_timeout:
            self.token = None
            return False
        self.last_seen = time.monotonic()
        return True


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'PelorinDevice/1'

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_request('GET')

    def do_POST(self):
        self.handle_request('POST')

    def user(self):
        header = self.headers.get('Authorization', '')
        if not header.startswith('Basic '):
            return None, None
        try:
            user, _, password = base64.b64decode(header[6:]).decode().partition(':')
        except ValueError:
            return None, None
        return user, password

    def handle_request(self, verb):
        device = self.server.device
        length = int(self.headers.get('Content-Length', '0') or 0)
        body = self.rfile.read(length) if length else b''
        override = self.headers.get('X-HTTP-Method-Override')
        method = override if verb == 'POST' and override else verb
        path, _, query = self.path.partition('?')
        user, password = self.user()
        device.record({'method': verb, 'override': override, 'path': self.path, 'user': user,
                       'body': body.decode('latin-1'), 'cookie': self.headers.get('Cookie'),
                       'content_type': self.headers.get('Content-Type'),
                       'agent': self.headers.get('User-Agent')})
        with device.lock:
            self.route(device, verb, method, path, query, body, user, password)

    def authorised(self, device, user, password):
        return user == 'admin' and password == device.config.get('password', '')

    def route(self, device, verb, method, path, query, body, user, password):
        if path == '/tavrino/capabilities' and verb == 'GET':
            return self.faulted(device, 'capabilities', 'GET') or self.capabilities(device)
        if path == '/quaro_smp/create_session' and verb == 'POST':
            if not self.authorised(device, user, password):
                return self.challenge()
            fault = self.faulted(device, 'session', 'POST', token=True)
            if fault:
                return
            if device.token is not None and \
                    time.monotonic() - device.last_seen <= device.session_timeout:
                return self.reply(503, b'')
            device.token = secrets.token_hex(16)
            device.last_seen = time.monotonic()
            return self.reply(200, device.token.encode())
        if path == '/quaro_smp/session/delete' and verb == 'POST':
            if self.faulted(device, 'delete_session', 'POST'):
                return
            if device.token is not None and query == device.token:
                device.token = None
                return self.reply(200, b'')
            return self.reply(404, b'')
        if path == '/quaro_smp/session/event/fetch' and verb == 'POST':
            if self.faulted(device, 'fetch', 'POST'):
                return
            return self.reply(200 if device.session_valid(query) else 404, b'<events/>')
        kind = kind_of(path, query)
        if kind is None or kind not in device.config.get('kinds', []):
            return self.reply(404, b'')
        if not self.authorised(device, user, password):
            return self.challenge()
        token = query.split('&', 1)[0]
        if not device.session_valid(token):
            return self.reply(403, b'')
        if self.faulted(device, kind, method):
            return
        if method == 'GET':
            return self.reply(200, device.read_data(kind))
        if method == 'DELETE':
            device.write_data(kind, data_set(kind, []))
            return self.reply(200, status_reply().encode())
        if method in ('POST', 'PUT') and verb == 'POST':
            stored = stored_form(body)
            if stored is None:
                return self.reply(200, status_reply(400, 1).encode())
            device.write_data(kind, stored)
            return self.reply(200, status_reply().encode())
        return self.reply(405, b'')

    def capabilities(self, device):
        c = device.config
        parts = [DECLARATION, '<bdi:Capabilities xmlns:bdi="urn:pelorin:bdi">']
        if c.get('version', '3.1') is not None:
            parts.append('<bdi:Common><bdi:Item name="bdi:Model">%s</bdi:Item>'
                         '<bdi:Item name="bdi:PlatformVersion">%s</bdi:Item></bdi:Common>'
                         % (c.get('model', ''), c.get('version', '3.1')))
        kinds = c.get('kinds', [])
        if 0 in kinds:
            parts.append('<bdi:GeneralBook bdi:type="%s"/>' % c.get('speed_type', 'Speed'))
        if 6 in kinds:
            parts.append('<bdi:GeneralBook bdi:type="OneTouch"/>')
        for kind, element in CAPABILITY_ELEMENTS.items():
            if kind in kinds:
                parts.append('<%s/>' % element)
        parts.append('</bdi:Capabilities>')
        return self.reply(200, ''.join(parts).encode())

    def faulted(self, device, at, method, token=False):
        """Answers a scripted fault; True when the request is answered that way."""
        fault = device.take_fault(at, method)
        if fault is None:
            return False
        if fault.startswith('http:'):
            self.reply(int(fault[5:]), b'')
        elif fault.startswith('status:'):
            code, _, location = fault[7:].partition('@')
            self.reply(200, status_reply(int(code), int(location) if location else None).encode())
        elif fault == 'drop':
            # The reply breaks off after its head: the client has the status, not the body.
            self.send_response(200)
            self.send_header('Content-Length', '1000')
            self.end_headers()
            self.wfile.write(b'<?xml')
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif fault == 'zero':
            self.reply(200, DECLARATION.encode() + b'<Screen>\x00<Item>lost</Item></Screen>')
        elif fault == 'huge':
            self.reply(200, b'<' + b'x' * (HUGE_REPLY - 1))
        elif fault == 'notxml':
            self.reply(200, b'this is no XML')
        elif fault == 'doctype':
            self.reply(200, (DECLARATION + '<!DOCTYPE r [<!ENTITY e "expanded">]>'
                             '<response><status>&e;</status></response>').encode())
        elif fault == 'cookie':
            device.token = device.token or secrets.token_hex(16)
            device.last_seen = time.monotonic()
            self.reply(200, device.token.encode(), [('Set-Cookie', 'SID=sim-cookie; Path=/')])
        elif fault == 'token-newline':
            self.reply(200, b'abc\ndef')
        elif fault == 'hold':
            self.hold(device)
            return False
        else:
            self.reply(500, b'')
        return True

    def hold(self, device):
        device.held += 1
        folder = os.path.join(device.state, 'held')
        os.makedirs(folder, exist_ok=True)
        marker = os.path.join(folder, '%s-%d' % (device.address, device.held))
        open(marker, 'w').close()
        device.lock.release()
        try:
            deadline = time.monotonic() + 60
            while os.path.exists(marker) and time.monotonic() < deadline:
                time.sleep(0.01)
        finally:
            device.lock.acquire()

    def challenge(self):
        self.reply(401, b'', [('WWW-Authenticate', 'Basic realm="device"')])

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header('Content-Type', 'text/xml')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)


COMMENT_TAIL = re.compile(rb'(\s*<!--.*?-->\s*)+$', re.S)


def stored_form(body):
    """What a device keeps of a written data set: the document without trailing comments;
    None when it is no XML document."""
    import xml.dom.minidom
    try:
        xml.dom.minidom.parseString(body)
    except Exception:
        return None
    return COMMENT_TAIL.sub(b'', body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass   # refused handshakes and dropped connections are part of the tests

    def server_bind(self):
        # No reverse lookup of the address (HTTPServer's getfqdn waits for DNS).
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


def listen_all(devices, contexts, port):
    """Servers for every device on one port; None when a port was taken."""
    servers = []
    try:
        for device in devices:
            server = Server((device.address, port), Handler, bind_and_activate=False)
            server.socket = contexts[device.address].wrap_socket(
                server.socket, server_side=True, do_handshake_on_connect=False)
            server.server_bind()
            server.server_activate()
            server.device = device
            servers.append(server)
            port = server.server_address[1]
        return servers, port
    except OSError:
        for server in servers:
            server.server_close()
        return None, 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--config', required=True)
    parser.add_argument('--state', required=True)
    parser.add_argument('--ready', required=True)
    parser.add_argument('--certs', help='certificate folder, shared between runs (default: in the state)')
    args = parser.parse_args()
    with open(args.config) as f:
        config = json.load(f)
    os.makedirs(args.state, exist_ok=True)
    certs = args.certs or os.path.join(args.state, 'certs')
    device_configs = config['devices']
    ca = make_certificates(certs, [(d['address'], d.get('certificate', 'good'))
                                   for d in device_configs])
    timeout = config.get('session_timeout', 60)
    devices = [Device(d, args.state, timeout) for d in device_configs]
    contexts = {}
    for d in device_configs:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(certs, '%s-%s.pem' % (d['address'],
                                                                d.get('certificate', 'good'))),
                                os.path.join(certs, 'device.key'))
        contexts[d['address']] = context
    for _ in range(50):
        servers, port = listen_all(devices, contexts, 0)
        if servers:
            break
    else:
        sys.exit('no free port on the device addresses')
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(args.ready + '.tmp', 'w') as out:
        out.write('port %d\nca %s\n' % (port, ca))
    os.replace(args.ready + '.tmp', args.ready)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
