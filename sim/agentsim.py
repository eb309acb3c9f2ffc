#!/usr/bin/env python3
"""Simulated agents of client PCs: the TCP control port that relaysend talks to.

    agentsim.py --state DIR [--base 127.0.158.1] [--count N] [--port 11561]
                [--fleet-state DIR] [--config FILE]

Agent i listens on --base + i at --port (0: one free port for all of them, chosen here). Each
connection carries one message (the first byte is the command):

    0x05 0x00            alive check: answered with the agent's "alive" text ("OK")
    0x02 <version>       discovery request: answered 0 (ready) or 1, then the size (32-bit,
                         big-endian) and the whole request definition are read
    0x04 0x00            result request: answered with 1 and the number of reports, then
                         the reports one by one, each sent after relaysend's 0x00 for the one
                         before
    0x01 ... (10 bytes)  port change, recorded
    0x80 ... (10 bytes)  other-agent settings, recorded

Reports carry devices of the simulated printer fleet (fleet.txt of --fleet-state): their
address, MAC address and sysObjectID, so that the settings store's maker test and the device
list store work on real identities.

The state folder receives agents.txt ("port P" and one "agent ADDRESS" line per listening
agent) once every agent listens, and messages.log, one line per event:

    message ADDRESS HEX          a command as received, to the byte
    definition ADDRESS SIZE HEX  the request definition an agent was given
    ack ADDRESS N                relaysend's acknowledgement of report N (from 1)
    peak N                       a new highest number of result requests served at once

--config names a JSON file: {"default": {...}, "agents": {"ADDRESS": {...}}, "result_quiet_ms": 0}
with per-agent settings:

    alive       the answer to the alive check (default "OK")
    discovery   0, 1, or "silent" (default 0)
    silent      true: accepts connections and never answers
    results     "silent": answers everything but the result request
    refuse      true: does not listen (connections are refused)
    devices     fleet device numbers (1-based, fleet order) reported in this order
    reports     report specs instead of devices: {"device": n}, {"device": n, "mac_length": 8},
                {"huge_length": true}, {"length_beyond": true}, {"garbage": BYTES},
                {"close_after": BYTES, "device": n}
    count       the number of reports announced (default: as many as there are)
    split       true: every report goes out in pieces of 7 bytes, 30 ms apart

result_quiet_ms holds every result answer until no result request came for that long, so
that every worker relaysend starts is connected at once and "peak" shows their number.
"""

import argparse
import asyncio
import ipaddress
import json
import os
import signal
import socket
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import personalities  # noqa: E402

OBJECT_IDS = {p.key: p.object_id for p in personalities.ROTATION}
ANSWER_KIND = 1          # the maker test's answer kind of a sysObjectID, MAC and ifType answer
TYPE_TEXT, TYPE_MAC, TYPE_NUMBER = 1, 2, 9
IF_TYPE_ETHERNET = 6
MAX_DEFINITION = 1 << 20
ACK_WAIT = 30.0


def read_fleet(state):
    devices = []
    if not state:
        return devices
    with open(os.path.join(state, 'fleet.txt')) as f:
        for line in f:
            words = line.split()
            if words and words[0] == 'device':
                devices.append({'address': words[2], 'personality': words[3], 'mac': bytes.fromhex(words[5])})
    return devices


def device_report(device, mac_length=6):
    text = OBJECT_IDS.get(device['personality'], '1.3.6.1.4.1.9999').encode()
    mac = device['mac'] if mac_length == 6 else (device['mac'] + bytes(mac_length))[:mac_length]
    return (b'PLREP' + ipaddress.IPv4Address(device['address']).packed + bytes([ANSWER_KIND + 1])
            + bytes([TYPE_TEXT, 0]) + struct.pack('>I', len(text)) + text
            + bytes([TYPE_MAC, 0]) + struct.pack('>I', mac_length) + mac
            + bytes([TYPE_NUMBER, 0, 0, 0, 0, 0]) + struct.pack('>I', IF_TYPE_ETHERNET))


def build_report(spec, fleet):
    """The bytes of one report and whether the agent closes after sending them."""
    device = fleet[spec['device'] - 1] if 'device' in spec else None
    if spec.get('huge_length'):
        return b'PLREP\x7f\x00\x00\x01\x02' + bytes([TYPE_TEXT, 0]) + b'\xff\xff\xff\xf0' + b'x' * 24, False
    if spec.get('length_beyond'):
        return b'PLREP\x7f\x00\x00\x01\x02' + bytes([TYPE_TEXT, 0]) + struct.pack('>I', 200) + b'y' * 20, False
    if 'garbage' in spec:
        return b'\xee' * spec['garbage'], False
    if 'close_after' in spec:
        return device_report(device)[:spec['close_after']], True
    return device_report(device, spec.get('mac_length', 6)), False


class Simulator:
    def __init__(self, args, config, fleet):
        self.args = args
        self.config = config
        self.fleet = fleet
        self.log = open(os.path.join(args.state, 'messages.log'), 'a', buffering=1)
        self.results_open = 0
        self.peak = 0
        self.last_result_request = 0.0
        self.quiet = config.get('result_quiet_ms', 0) / 1000.0

    def settings(self, agent):
        s = dict(self.config.get('default', {}))
        s.update(self.config.get('agents', {}).get(agent, {}))
        return s

    def note(self, *words):
        self.log.write(' '.join(str(w) for w in words) + '\n')

    async def handle(self, reader, writer, agent):
        s = self.settings(agent)
        try:
            command = await reader.readexactly(2)
            if s.get('silent'):
                self.note('message', agent, command.hex())
                await reader.read()
                return
            if command[0] in (0x01, 0x80):
                command += await reader.readexactly(8)
            self.note('message', agent, command.hex())
            if command[0] == 0x05:
                writer.write(s.get('alive', 'OK').encode())
            elif command[0] == 0x02:
                await self.discovery(reader, writer, agent, s)
            elif command[0] == 0x04:
                await self.results(reader, writer, agent, s)
            await writer.drain()
            await asyncio.sleep(0.05)
        except (asyncio.IncompleteReadError, ConnectionError, asyncio.TimeoutError):
            pass
        finally:
            writer.close()

    async def discovery(self, reader, writer, agent, s):
        answer = s.get('discovery', 0)
        if answer == 'silent':
            await reader.read()
            return
        writer.write(bytes([answer]))
        await writer.drain()
        if answer == 1:
            size = struct.unpack('>I', await reader.readexactly(4))[0]
            definition = await reader.readexactly(min(size, MAX_DEFINITION))
            self.note('definition', agent, size, definition.hex())

    async def results(self, reader, writer, agent, s):
        if s.get('results') == 'silent':
            await reader.read()
            return
        self.results_open += 1
        self.last_result_request = time.monotonic()
        if self.results_open > self.peak:
            self.peak = self.results_open
            self.note('peak', self.peak)
        try:
            while time.monotonic() - self.last_result_request < self.quiet:
                await asyncio.sleep(0.02)
            specs = s.get('reports', [{'device': n} for n in s.get('devices', [])])
            reports = [build_report(spec, self.fleet) for spec in specs]
            writer.write(bytes([1]) + struct.pack('>I', s.get('count', len(reports)) & 0xFFFFFFFF))
            await writer.drain()
            for number, (report, close_after) in enumerate(reports, 1):
                await self.send_report(writer, report, s.get('split', False))
                if close_after:
                    return
                await asyncio.wait_for(reader.readexactly(1), ACK_WAIT)
                self.note('ack', agent, number)
        finally:
            self.results_open -= 1

    async def send_report(self, writer, report, split):
        if not split:
            writer.write(report)
            await writer.drain()
            return
        for at in range(0, len(report), 7):
            writer.write(report[at:at + 7])
            await writer.drain()
            await asyncio.sleep(0.03)


def agent_addresses(base, count):
    first = ipaddress.IPv4Address(base)
    if not first.is_loopback or count < 1 or int(first) % 256 + count - 1 > 254:
        raise SystemExit('agents must lie on loopback addresses of one /24 block, below .255')
    return [str(first + i) for i in range(count)]


def bind_all(addresses, port):
    """Listening sockets of every address at one port; port 0 picks one free for all."""
    for _ in range(50):
        sockets = []
        try:
            chosen = port
            for address in addresses:
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                sockets.append(s)
                s.bind((address, chosen))
                chosen = s.getsockname()[1]
                s.listen(128)
            return chosen, sockets
        except OSError:
            for s in sockets:
                s.close()
            if port != 0:
                raise
    raise SystemExit('no port is free on every agent address')


async def serve(args):
    config = {}
    if args.config:
        with open(args.config) as f:
            config = json.load(f)
    simulator = Simulator(args, config, read_fleet(args.fleet_state))
    addresses = [a for a in agent_addresses(args.base, args.count) if not simulator.settings(a).get('refuse')]
    port, sockets = bind_all(addresses, args.port)
    servers = []
    for address, sock in zip(addresses, sockets):
        handler = (lambda a: lambda r, w: simulator.handle(r, w, a))(address)
        servers.append(await asyncio.start_server(handler, sock=sock))
    temporary = os.path.join(args.state, 'agents.txt.part')
    with open(temporary, 'w') as f:
        f.write('port %d\n' % port)
        for address in addresses:
            f.write('agent %s\n' % address)
    os.rename(temporary, os.path.join(args.state, 'agents.txt'))
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    await stop.wait()
    # Connections still open end with the process.
    simulator.log.flush()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description='simulated agents of client PCs')
    parser.add_argument('--state', required=True)
    parser.add_argument('--base', default='127.0.158.1')
    parser.add_argument('--count', type=int, default=4)
    parser.add_argument('--port', type=int, default=11561)
    parser.add_argument('--fleet-state')
    parser.add_argument('--config')
    args = parser.parse_args()
    os.makedirs(args.state, exist_ok=True)
    asyncio.run(serve(args))


if __name__ == '__main__':
    main()
