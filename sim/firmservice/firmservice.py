#!/usr/bin/env python3
"""The maker's firmware update service, simulated for the console's automatic update.

    firmservice.py --state DIR --tls DIR --files-base URL [--config FILE]

Listens on 127.0.0.1 at two free ports: plain HTTP answers only POST
/VXO_dq5_update_nt/ifax2.asmx/fileUpdate, HTTPS (the server certificate and key of the --tls
folder, "server.pem" and "server.key", made by testsupport/http/http_test_server.py under its
test CA) only POST /vxo_dq5_update_nt_ssl/ifax2.asmx/fileUpdate. DIR/ready receives "http P"
and "https P" once both listen.

Every request is checked to the byte against the request form the console must send (element
order, no whitespace, the five reserved characters as entities, "Content-Type: text/xml",
LOGNO 2 with NEEDRESPONSE 1 or LOGNO 0 with NEEDRESPONSE 0) and recorded in DIR/requests.log
as one line "<ok|bad:reason> <scheme> <logno> <serial> <category> <pairs>" where pairs is
"ID=VERSION,..." in request order.

Answers (queries only; a report gets an empty 200): by the serial number's prefix and the
requested firmware id: QPA (printers) and QMA (multifunction devices) a newer MAIN for "MAIN"
(or "FIRM"), QMA a newer PCLPS for "PCLPS"; everything else VERSIONCHECK 1. A file is
<files-base>/files/<category in lower case>.bin, so devices offered one category share it. Serials with an even last digit get an answer with
an XML declaration, odd ones without.

The JSON --config (read on every request) may hold "faults": {"<serial>" or "*": kind} with
kind one of: current (VERSIONCHECK 1 for every pair), duplicate (two PATH elements), missing (no DLTIME), empty (empty body), notxml,
huge (an answer above 64 KiB), doctype (a DOCTYPE with an entity for the path), linebreak (a
PATH holding an encoded line break), plainhttp (the PATH as a plain http:// address), filescheme (a "file:" PATH), dotdot (a name of
backslashes and ".."), missingfile (a PATH the file server answers with 404), slow (the
file server's /slow/ path), down (status 500 with an empty body); "dltime" (default 100)
and "files": {"<serial>": {"<category>": "<name>"}} for other file names.
"""

import argparse
import http.server
import json
import os
import re
import ssl
import sys
import threading
import time

HTTPS_PATH = '/vxo_dq5_update_nt_ssl/ifax2.asmx/fileUpdate'
HTTP_PATH = '/VXO_dq5_update_nt/ifax2.asmx/fileUpdate'
TEXT = r'(?:[^<>&"\']|&amp;|&lt;|&gt;|&quot;|&apos;)*'
REQUEST = re.compile(
    r'<REQUESTINFO><FIRMUPDATETOOLINFO><FIRMCATEGORY>(?P<category>' + TEXT + r')</FIRMCATEGORY>'
    r'<OS>WIN_NATIVE</OS><INSPECTMODE>(?P<inspect>[01])</INSPECTMODE></FIRMUPDATETOOLINFO>'
    r'<FIRMUPDATEINFO><MODELINFO><SELIALNO>(?P<serial>' + TEXT + r')</SELIALNO>'
    r'<NAME>(?P<model>' + TEXT + r')</NAME><SPEC>(?P<spec>' + TEXT + r')</SPEC><DRIVER>Pelorin</DRIVER>'
    r'(?:<FIRMINFO><FIRM>(?P<pairs>(?:<ID>' + TEXT + r'</ID><VERSION>' + TEXT + r'</VERSION>)+)</FIRM></FIRMINFO>)?'
    r'</MODELINFO><DRIVERCNT>1</DRIVERCNT><LOGNO>(?P<logno>\d+)</LOGNO>'
    r'<NEEDRESPONSE>(?P<need>[01])</NEEDRESPONSE></FIRMUPDATEINFO></REQUESTINFO>$')
PAIR = re.compile(r'<ID>(' + TEXT + r')</ID><VERSION>(' + TEXT + r')</VERSION>')


def unescape(text):
    for entity, char in (('&lt;', '<'), ('&gt;', '>'), ('&quot;', '"'), ('&apos;', "'"), ('&amp;', '&')):
        text = text.replace(entity, char)
    return text


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    options = None
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def config(self):
        try:
            with open(self.options.config) as f:
                return json.load(f)
        except (OSError, ValueError, TypeError):
            return {}

    def record(self, line):
        with self.log_lock, open(os.path.join(self.options.state, 'requests.log'), 'a') as log:
            log.write(line + '\n')

    def send(self, status, body=b''):
        self.send_response(status)
        self.send_header('Content-Type', 'text/xml; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        scheme = 'https' if self.server.secure else 'http'
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(min(length, 1 << 20)).decode('utf-8', 'replace')
        if self.path != (HTTPS_PATH if self.server.secure else HTTP_PATH):
            self.record('bad:path %s - - - - -' % scheme)
            return self.send(404)
        match = REQUEST.match(body)
        problem = None
        if self.headers.get('Content-Type') != 'text/xml':
            problem = 'content-type'
        elif not match:
            problem = 'form'
        elif (match['logno'], match['need']) not in (('2', '1'), ('0', '0')):
            problem = 'logno'
        elif (match['need'] == '1') != (match['pairs'] is not None):
            problem = 'pairs'
        if problem:
            self.record('bad:%s %s - - - -' % (problem, scheme))
            return self.send(400)
        pairs = PAIR.findall(match['pairs'] or '')
        serial, category = unescape(match['serial']), unescape(match['category'])
        self.record('ok %s %s %s %s %s' % (scheme, match['logno'], serial, category,
                                          ','.join('%s=%s' % (unescape(i), unescape(v)) for i, v in pairs) or '-'))
        if match['need'] == '0':
            return self.send(200)
        config = self.config()
        faults = config.get('faults', {})
        fault = faults.get(serial, faults.get('*'))
        if fault == 'down':
            return self.send(500)
        if fault == 'empty':
            return self.send(200)
        if fault == 'notxml':
            return self.send(200, b'this is not an answer')
        requested_id = unescape(pairs[0][0]) if pairs else ''
        requested_version = unescape(pairs[0][1]) if pairs else ''
        offered = None if fault == 'current' else self.offer(serial, requested_id)
        self.send(200, self.answer(serial, offered, requested_id, requested_version, fault, config).encode())

    def offer(self, serial, requested_id):
        """The service's category offered for the pair, or None."""
        if requested_id in ('MAIN', 'FIRM') and serial[:3] in ('QPA', 'QMA'):
            return 'MAIN'
        if requested_id == 'PCLPS' and serial.startswith('QMA'):
            return 'PCLPS'
        return None

    def answer(self, serial, offered, requested_id, requested_version, fault, config):
        if offered is None:
            inner = ('<VERSIONCHECK>1</VERSIONCHECK><MEMORYVERSION>%s</MEMORYVERSION><FIRMID>%s</FIRMID>'
                     '<LATESTVERSION>%s</LATESTVERSION><DLTIME>0</DLTIME>' % (requested_version, requested_id,
                                                                           requested_version))
        else:
            name = config.get('files', {}).get(serial, {}).get(offered, '%s.bin' % offered.lower())
            base = self.options.files_base
            path = '%s/files/%s' % (base, name)
            if fault == 'missingfile':
                path = '%s/files/missing-%s' % (base, name)
            elif fault == 'slow':
                path = '%s/slow/%s' % (base, name)
            elif fault == 'linebreak':
                path += '&#10;/tmp/elsewhere.bin'
            elif fault == 'plainhttp':
                path = 'http://' + path.split('://', 1)[1]
            elif fault == 'filescheme':
                path = 'file:///etc/passwd'
            elif fault == 'dotdot':
                path = '%s/files/..\\..\\..\\escape.bin' % base
            elif fault == 'doctype':
                path = '&evil;'
            dltime = int(config.get('dltime', 100))
            inner = ('<VERSIONCHECK>0</VERSIONCHECK><MEMORYVERSION>M1</MEMORYVERSION><FIRMID>%s</FIRMID>'
                     '<PATH>%s</PATH><LATESTVERSION>9.9.9</LATESTVERSION>' % (offered, path))
            if fault != 'missing':
                inner += '<DLTIME>%d</DLTIME>' % dltime
            if fault == 'duplicate':
                inner += '<PATH>%s/files/other.bin</PATH>' % base
        text = '<FIRMUPDATERESPONSE><RESULT>%s</RESULT></FIRMUPDATERESPONSE>' % inner
        if fault == 'doctype':
            text = '<!DOCTYPE FIRMUPDATERESPONSE [<!ENTITY evil "file:///etc/passwd">]>' + text
        if fault == 'huge':
            text = text.replace('<RESULT>', '<RESULT><PAD>%s</PAD>' % ('x' * (70 * 1024)))
        if serial[-1:].isdigit() and int(serial[-1]) % 2 == 0:
            text = '<?xml version="1.0" encoding="utf-8"?>' + text
        return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--state', required=True)
    parser.add_argument('--tls', required=True)
    parser.add_argument('--files-base', required=True)
    parser.add_argument('--config', default='')
    options = parser.parse_args()
    Handler.options = options
    os.makedirs(options.state, exist_ok=True)

    servers = []
    for secure in (False, True):
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        server.secure = secure
        if secure:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(os.path.join(options.tls, 'server.pem'), os.path.join(options.tls, 'server.key'))
            server.socket = context.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)
    ready = os.path.join(options.state, 'ready')
    with open(ready + '.part', 'w') as out:
        out.write('http %d\nhttps %d\n' % (servers[0].server_address[1], servers[1].server_address[1]))
    os.rename(ready + '.part', ready)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    sys.exit(main())
