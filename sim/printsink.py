#!/usr/bin/env python3
#
# A TCP print sink: a listener on each given address at one raw printing port that stores
# the bytes of every connection, one file per connection, as a device's raw port would
# receive them.
#
#   print-sink --state DIR --listen ADDRESS[=MODE] [--listen ...] [--port P] [--snmp-port N]
#
# Modes per address:
#   store        (default) read everything and store it
#   refuse       no listener at all: connections are refused
#   slow=N       read N bytes every 50 ms (a device that takes its time)
#   close=N      store the first N bytes, then close the connection
#
# --port 0 (the default) takes one port that is free on every listening address. Once every
# listener is up, DIR/sink.txt holds "port P". Connection k (from 1) to ADDRESS is stored in
# DIR/ADDRESS-k.bin, written as the bytes arrive, and DIR/ADDRESS-k.done appears when the
# connection ended. SIGTERM ends the sink.
#
# A connection that brings the KDX enabling file (it begins with KDX_ENABLING_MARK) marks the
# device enabled: the sink writes "kdx=2" into the device's state control object with
# net-snmp's snmpset (the fleet's write community, then its SNMPv3 user for devices without
# community access), so that the device's KDX status reads 2. DIR/ADDRESS-k.kdx then holds
# snmpset's exit code. --snmp-port names the agents' port (PELORIN_SNMP_PORT or 161).
import argparse
import os
import selectors
import signal
import socket
import subprocess
import sys
import time

KDX_ENABLING_MARK = b'\x1b%-12345X@PJL KDX ENABLE'
STATE_CONTROL = '1.3.6.1.4.1.6947.2.4.3.6947.5.250.1.0'
WRITE_COMMUNITY = 'galvoset'
V3_USER = ['-v3', '-u', 'pelorin-sha', '-l', 'authPriv', '-a', 'SHA', '-A', 'pelorin-auth',
           '-x', 'AES', '-X', 'pelorin-priv']


def mark_kdx_enabled(address, snmp_port, note_path):
    """Runs in a child so that the sink's loop never waits for the agent."""
    if os.fork() != 0:
        return
    try:
        signal.signal(signal.SIGCHLD, signal.SIG_DFL)
        target = '%s:%d' % (address, snmp_port)
        result = 1
        for access in (['-v2c', '-c', WRITE_COMMUNITY], V3_USER):
            result = subprocess.call(['snmpset'] + access + ['-t', '2', '-r', '1', '-Oq', target,
                                                             STATE_CONTROL, 's', 'kdx=2'],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if result == 0:
                break
        with open(note_path + '.tmp', 'w') as f:
            f.write('%d\n' % result)
        os.replace(note_path + '.tmp', note_path)
    finally:
        os._exit(0)


def parse_listen(text):
    address, _, mode = text.partition('=')
    if not mode:
        return address, ('store', 0)
    name, _, value = mode.partition('=')
    return address, (name, int(value or 0))


class Connection:
    def __init__(self, sock, path, mode):
        self.sock = sock
        self.path = path
        self.out = open(path, 'wb')
        self.mode = mode
        self.stored = 0
        self.next_read = 0.0
        self.head = b''

    def budget(self):
        name, value = self.mode
        if name == 'slow':
            return value
        if name == 'close':
            return max(0, value - self.stored)
        return 1 << 16

    def finish(self):
        self.out.close()
        self.sock.close()
        open(self.path[:-4] + '.done', 'w').close()


def bind_all(addresses, port):
    listeners = {}
    for address in addresses:
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((address, port))
        port = s.getsockname()[1]
        s.listen(16)
        s.setblocking(False)
        listeners[address] = s
    return listeners, port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--state', required=True)
    parser.add_argument('--listen', action='append', default=[])
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--snmp-port', type=int, default=int(os.environ.get('PELORIN_SNMP_PORT', '161')))
    args = parser.parse_args()
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)   # the markers' children reap themselves
    os.makedirs(args.state, exist_ok=True)
    modes = dict(parse_listen(text) for text in args.listen)
    listening = [a for a, m in modes.items() if m[0] != 'refuse']

    listeners, port = None, args.port
    for _ in range(20):
        try:
            listeners, port = bind_all(listening, args.port)
            break
        except OSError:
            if args.port != 0:
                raise
    if listeners is None:
        sys.exit('print-sink: no port free on every address')

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    selector = selectors.DefaultSelector()
    for address, s in listeners.items():
        selector.register(s, selectors.EVENT_READ, ('listen', address))
    counts = {}
    connections = []
    with open(os.path.join(args.state, 'sink.txt.tmp'), 'w') as f:
        f.write('port %d\n' % port)
    os.replace(os.path.join(args.state, 'sink.txt.tmp'), os.path.join(args.state, 'sink.txt'))

    while True:
        for key, _ in selector.select(timeout=0.05):
            kind, address = key.data
            if kind == 'listen':
                sock, _ = key.fileobj.accept()
                sock.setblocking(False)
                counts[address] = counts.get(address, 0) + 1
                path = os.path.join(args.state, '%s-%d.bin' % (address, counts[address]))
                connection = Connection(sock, path, modes[address])
                connections.append(connection)
                selector.register(sock, selectors.EVENT_READ, ('data', connection))
        now = time.monotonic()
        for connection in list(connections):
            if connection.mode[0] == 'slow' and now < connection.next_read:
                continue
            budget = connection.budget()
            ended = False
            if budget == 0:
                ended = True
            else:
                try:
                    data = connection.sock.recv(budget)
                except BlockingIOError:
                    continue
                except OSError:
                    data = b''
                if not data:
                    ended = True
                else:
                    connection.out.write(data)
                    connection.out.flush()
                    if len(connection.head) < len(KDX_ENABLING_MARK):
                        connection.head += data[:len(KDX_ENABLING_MARK)]
                    connection.stored += len(data)
                    connection.next_read = now + 0.05
                    if connection.mode[0] == 'close' and connection.stored >= connection.mode[1]:
                        ended = True
            if ended:
                selector.unregister(connection.sock)
                connection.finish()
                connections.remove(connection)
                if connection.head.startswith(KDX_ENABLING_MARK):
                    mark_kdx_enabled(connection.path[:-4].rsplit('/', 1)[1].rsplit('-', 1)[0],
                                     args.snmp_port, connection.path[:-4] + '.kdx')


if __name__ == '__main__':
    main()
