#!/usr/bin/env python3
"""Simulated print-log agents of client PCs: the UDP side that the tally server talks to.

    tallyagentsim.py --state DIR [--base 127.0.162.1] [--count N] [--port 11562]
                     [--discovery-port 11563] [--broadcast 127.255.255.255] [--config FILE]
                     [--burst M --burst-base 127.0.170.1]

Agent i has one UDP socket at --base + i (one /24 block, below .255) and --port (0: one port
free on every address, chosen here). Each datagram it receives is answered as the agent
protocol says:

    AAREFRESH:            10 bytes ("AAREFRESH:") and the agent's identity data
    AAGENTGET:            the agent's report text in datagrams of at most 4096 bytes
    AAGENTDISCOVER:       (on the discovery socket) "AAGENTDISCOVER:" and the identity data,
                          sent from the agent's own socket to the broadcast's source address
                          at the discovery port
    any other message     "OK"

Identity data: six texts, each behind a length byte: PC name, address, location, contact,
MAC address, version. The discovery socket is bound to the --broadcast address (a loopback
broadcast address reaches it) at --discovery-port (0: a free one).

The state folder receives agents.txt ("port P", "discovery P" and one "agent ADDRESS" line per
agent) once every socket is bound, and messages.log, one line per event:

    message ADDRESS HEX      a datagram an agent received, to the byte
    broadcast SOURCE HEX     a discovery broadcast as received
    peak N                   a new highest number of messages waiting for their answer

--config names a JSON file {"default": {...}, "agents": {"ADDRESS": {...}}}, read again
whenever it changes, so that a test can change an agent between two runs. Settings:

    name, location, contact, mac, version   identity texts (defaults: PC-<n>, Room <n>,
                         admin<n>@example.test, 02:1c:e5:00:00:<n>, "3.1"); version "" sends
                         length 0
    report               "new" (device data sections, version 3.0), "old" (labels, version
                         2.1) or a report text of its own
    printers             for generated reports: a list of {"model", "serial", "pages",
                         "codes"}; default one printer
    chunk                bytes per collection datagram (default 1000)
    delay_ms             waits this long before every answer (workers then overlap)
    silent               true: never answers (every datagram is still recorded)
    answer               how unicast messages are answered: "normal", "empty" (an empty
                         datagram), "other_port" (from another port of the agent's address),
                         "other_address" (from the next address of the block), "garbage"
                         (bytes 0xee), "beyond" (identity lengths beyond the datagram),
                         "oversized" (one datagram of 5000 bytes), "huge" (a report of 1.5 MB)
    discovery            "normal", "silent", "forged" (names another agent's address),
                         "known_mac" (answers with the mac of setting "mac" but PC name
                         "RENAMED")

--burst M answers every discovery broadcast for M more agents as well, all at once as an
office's agents do: M replies sent back to back from one socket, reply i from the loopback
address --burst-base + i (given as the packet's source, nothing bound there), named
BURST-<i> with the MAC 02:1c:e6:<i as three bytes>. They answer nothing else.

SIGTERM ends it.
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

DISCOVER = b'AAGENTDISCOVER:'
REFRESH = b'AAREFRESH:'
COLLECT = b'AAGENTGET:'
MAX_DATAGRAM = 4096


def new_style_report(s, n):
    lines = ['<Client PC>', 'NAME,"%s"' % s['name'], 'APPLI_VERSION,"3.0"', 'DATE,"2018/11/6 7:17:15"',
             'NUMBER_OF_PRINTER,"%d"' % len(s['printers'])]
    for p in s['printers']:
        pages = int(p.get('pages', 5000))
        codes = p.get('codes', ['30', '', '41'])
        lines += [
            '<Printer>',
            'DEVICE_TYPE,"Quenmar %s"' % p.get('model', 'QP-2040dn'),
            'MODEL,"%s"' % p.get('model', 'QP-2040dn'),
            'SERIAL,"%s"' % p.get('serial', 'QPS%05d' % n),
            'MAINVERSION,"1.05"',
            'PORTNAME,"USB001"',
            'STATUS,"Sleep"',
            'CODE,' + ','.join('"%s"' % c for c in codes),
            'QMINFOCOUNTER,"000104%08X","010104%08X","FF"' % (pages, pages // 2),
            'QMINFOMAINTENANCE,"110104000003E8","6F01040000%04X","FF"' % 4200,
            'QMINFOMAINTENANCE2,"7E0104000001F4","FF"',
            'QMINFONEXTCARE,"82010400001388","C10204000000FF","FF"',
            'QMINFOCOVERAGE,"0002052A","0102012C","FF"',
            'QMINFOREPLACECOUNT,"A00102","820103","end"',
            'QMINFOJAMCOUNT,"010102","A10105","end"',
            'QMPRINTPAGESFUNCCOUNT,"1","%d","3","40","end"' % (pages - 40),
            'QMSCANCOUNT,"4","12","end"',
            'QMPRINTPAGES,"898","120","25","7","end"',
            'ERRORHISTORYUSER,"Paper Jam","12","Toner Low","30","","0","end"',
        ]
    return '\n'.join(lines) + '\n'


def old_style_report(s, n):
    lines = ['<Client PC>', 'PC name,"%s"' % s['name'], 'Version of Software,"2.1"',
             'Date&Time,"2018/11/6 7:17:15"', 'Number of Printers,"%d"' % len(s['printers'])]
    for p in s['printers']:
        lines += [
            '<Printer>',
            'Printer Name,"Quenmar %s"' % p.get('model', 'QP-1200'),
            'Port Name,"LPT1"',
            'IEEE1284 ID information,"MFG:Quenmar","CMD:PCL"',
            'ROM Version,"1.02"',
            'Printer Ser.No,"%s"' % p.get('serial', 'QPO%05d' % n),
            'STATUS,"Ready"',
            'Page count,"%d"' % int(p.get('pages', 3000)),
            'Printed Pages,"A4/LETTER=120","A5=7"',
            'Jam Tray1 Count,"2"',
            'Toner Change,"3"',
        ]
    return '\n'.join(lines) + '\n'


def counted(text):
    data = text.encode()
    return bytes([len(data)]) + data


class Agent(asyncio.DatagramProtocol):
    def __init__(self, sim, sock, number):
        self.sim, self.sock, self.number = sim, sock, number
        self.address = sock.getsockname()[0]
        self.transport = None

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, peer):
        self.sim.note('message', self.address, data.hex())
        asyncio.ensure_future(self.sim.answer(self, data, peer))


class Discovery(asyncio.DatagramProtocol):
    def __init__(self, sim):
        self.sim = sim

    def datagram_received(self, data, peer):
        self.sim.note('broadcast', peer[0], data.hex())
        if data.startswith(DISCOVER):
            for agent in self.sim.agents:
                asyncio.ensure_future(self.sim.discovery_answer(agent, peer))
            self.sim.burst_answer(peer)


class Simulator:
    def __init__(self, args):
        self.args = args
        self.config_path = args.config
        self.config_stamp = None
        self.config = {}
        self.agents = []
        self.waiting = 0
        self.peak = 0
        self.log = open(os.path.join(args.state, 'messages.log'), 'a', buffering=1)

    def note(self, *words):
        self.log.write(' '.join(str(w) for w in words) + '\n')

    def settings(self, agent):
        if self.config_path:
            try:
                stamp = os.stat(self.config_path).st_mtime_ns
                if stamp != self.config_stamp:
                    with open(self.config_path) as f:
                        self.config = json.load(f)
                    self.config_stamp = stamp
            except (OSError, ValueError):
                pass
        n = agent.number + 1
        s = {'name': 'PC-%02d' % n, 'location': 'Room %d' % n, 'contact': 'admin%d@example.test' % n,
             'mac': '02:1c:e5:00:00:%02x' % n, 'version': '3.1', 'report': 'new',
             'printers': [{}], 'chunk': 1000, 'delay_ms': 0, 'answer': 'normal', 'discovery': 'normal'}
        s.update(self.config.get('default', {}))
        s.update(self.config.get('agents', {}).get(agent.address, {}))
        return s

    def identity(self, s, address):
        return (counted(s['name']) + counted(address) + counted(s['location']) + counted(s['contact'])
                + counted(s['mac']) + counted(s['version']))

    def report(self, s, agent):
        if s['report'] == 'new':
            return new_style_report(s, agent.number + 1).encode()
        if s['report'] == 'old':
            return old_style_report(s, agent.number + 1).encode()
        return s['report'].encode()

    async def answer(self, agent, data, peer):
        s = self.settings(agent)
        if s.get('silent'):
            return
        self.waiting += 1
        if self.waiting > self.peak:
            self.peak = self.waiting
            self.note('peak', self.peak)
        try:
            if s['delay_ms']:
                await asyncio.sleep(s['delay_ms'] / 1000.0)
            await self.reply(agent, s, data, peer)
        finally:
            self.waiting -= 1

    async def reply(self, agent, s, data, peer):
        mode = s['answer']
        send = agent.transport.sendto
        if mode == 'empty':
            agent.sock.sendto(b'', peer)  # the transport leaves empty datagrams out
            return
        if mode == 'garbage':
            send(b'\xee' * 40, peer)
            return
        if mode == 'oversized':
            send(b'x' * 5000, peer)
            return
        if mode in ('other_port', 'other_address'):
            other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            host = agent.address
            if mode == 'other_address':
                host = str(ipaddress.IPv4Address(agent.address) + 1)
            other.bind((host, 0))
            other.sendto(self.payload(agent, s, data)[0], peer)
            other.close()
            return
        pieces = self.payload(agent, s, data)
        for i, piece in enumerate(pieces):
            if i:
                await asyncio.sleep(0.001)
            send(piece, peer)

    def payload(self, agent, s, data):
        """The datagrams of a normal answer to data."""
        if data.startswith(REFRESH):
            if s['answer'] == 'beyond':
                return [REFRESH + counted(s['name']) + bytes([15]) + b'127.0']
            return [REFRESH + self.identity(s, agent.address)]
        if data.startswith(COLLECT):
            report = b'R' * 1500000 if s['answer'] == 'huge' else self.report(s, agent)
            chunk = max(1, min(int(s['chunk']), MAX_DATAGRAM))
            return [report[at:at + chunk] for at in range(0, len(report), chunk)] or [b'']
        return [b'OK']

    def burst_answer(self, peer):
        """The burst's replies back to back, each from its own loopback source address."""
        if not self.args.burst:
            return
        first = ipaddress.IPv4Address(self.args.burst_base)
        target = (peer[0], self.discovery_port)
        for i in range(self.args.burst):
            address = str(first + i)
            info = struct.pack('=I4s4s', 0, socket.inet_aton(address), bytes(4))
            self.burst_socket.sendmsg([DISCOVER + burst_identity(i, address)],
                                      [(socket.IPPROTO_IP, IP_PKTINFO, info)], 0, target)
        self.note('burst', self.args.burst)

    async def discovery_answer(self, agent, peer):
        s = self.settings(agent)
        mode = s['discovery']
        if mode == 'silent' or s.get('silent'):
            return
        address = agent.address
        name = s['name']
        if mode == 'forged':
            address = self.agents[(agent.number + 1) % len(self.agents)].address
        if mode == 'known_mac':
            name = 'RENAMED'
        s = dict(s, name=name)
        if s['delay_ms']:
            await asyncio.sleep(s['delay_ms'] / 1000.0)
        agent.transport.sendto(DISCOVER + self.identity(s, address), (peer[0], self.discovery_port))


IP_PKTINFO = getattr(socket, 'IP_PKTINFO', 8)


def burst_identity(i, address):
    mac = '02:1c:e6:%02x:%02x:%02x' % ((i >> 16) & 0xFF, (i >> 8) & 0xFF, i & 0xFF)
    return (counted('BURST-%05d' % i) + counted(address) + counted('Burst room') +
            counted('burst@example.test') + counted(mac) + counted('3.1'))


def agent_addresses(base, count):
    first = ipaddress.IPv4Address(base)
    addresses = [str(first + i) for i in range(count)]
    if count and (int(first) & 0xFFFFFF00) != (int(first + count - 1) & 0xFFFFFF00):
        raise SystemExit('agents must stay in one /24 block')
    return addresses


def bind_all(addresses, port):
    """One UDP socket per address at one port (a port free on all of them when port is 0)."""
    for _ in range(50):
        sockets = []
        try:
            chosen = port
            for address in addresses:
                s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                sockets.append(s)
                s.bind((address, chosen))
                chosen = s.getsockname()[1]
            return sockets, chosen
        except OSError:
            for s in sockets:
                s.close()
            if port:
                raise
    raise SystemExit('no port free on every agent address')


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--state', required=True)
    parser.add_argument('--base', default='127.0.162.1')
    parser.add_argument('--count', type=int, default=5)
    parser.add_argument('--port', type=int, default=11562)
    parser.add_argument('--discovery-port', type=int, default=11563)
    parser.add_argument('--broadcast', default='127.255.255.255')
    parser.add_argument('--config')
    parser.add_argument('--burst', type=int, default=0)
    parser.add_argument('--burst-base', default='127.0.170.1')
    args = parser.parse_args()
    if not ipaddress.IPv4Address(args.base).is_loopback:
        raise SystemExit('agents serve loopback addresses only')
    last_burst = ipaddress.IPv4Address(args.burst_base) + max(args.burst - 1, 0)
    if not (ipaddress.IPv4Address(args.burst_base).is_loopback and last_burst.is_loopback):
        raise SystemExit('burst replies come from loopback addresses only')
    os.makedirs(args.state, exist_ok=True)
    sim = Simulator(args)
    sim.burst_socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sim.burst_socket.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 22)
    loop = asyncio.get_running_loop()
    sockets, port = bind_all(agent_addresses(args.base, args.count), args.port)
    for number, s in enumerate(sockets):
        agent = Agent(sim, s, number)
        await loop.create_datagram_endpoint(lambda a=agent: a, sock=s)
        sim.agents.append(agent)
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.bind((args.broadcast, args.discovery_port))
    sim.discovery_port = listener.getsockname()[1]
    await loop.create_datagram_endpoint(lambda: Discovery(sim), sock=listener)
    with open(os.path.join(args.state, 'agents.txt.tmp'), 'w') as f:
        f.write('port %d\ndiscovery %d\n' % (port, sim.discovery_port))
        for agent in sim.agents:
            f.write('agent %s\n' % agent.address)
    os.replace(os.path.join(args.state, 'agents.txt.tmp'), os.path.join(args.state, 'agents.txt'))
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)
    await stop.wait()


if __name__ == '__main__':
    asyncio.run(main())
