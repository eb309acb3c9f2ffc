#!/usr/bin/env python3
"""Simulated printer fleet on loopback addresses: generate, start and stop.

    fleet.py start --state DIR [--count N] [--v3-only M] [--field F] [--log L] [--late-field K] [--base 127.0.10.1] [--port 161] [--latency MS]
    fleet.py stop  --state DIR

One snmpsimd process serves up to --per-process devices, each device on its own loopback
address. The state folder holds the generated data, snmpsim's index cache, the logs, the
process ids and fleet.txt, the list of devices with their identities. A lock per base address
keeps two fleets (two test runs) from using the same addresses at once: the agents hold it
while they run, and a second start waits until the first fleet is stopped.
"""

import argparse
import fcntl
import grp
import hashlib
import ipaddress
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import personalities  # noqa: E402

READ_COMMUNITY = 'henzor'
WRITE_COMMUNITY = 'galvoset'
ADDRESSES_PER_BLOCK = 250          # x.y.z.1 .. x.y.z.250; .254 of the first block stays silent
SILENT_HOST = 254
MOVED_STRANGER_INDEX = 240         # the stranger's number: the base's number + 240
V3_USERS = (
    # user, authentication, auth pass phrase, privacy, privacy pass phrase
    ('admin', 'MD5', 'tolvir', 'AES', 'tolvir'),
    ('pelorin-sha', 'SHA', 'pelorin-auth', 'AES', 'pelorin-priv'),
    ('pelorin-authonly', 'MD5', 'pelorin-auth', None, None),
)


def device_address(base, index):
    octets = [int(x) for x in base.split('.')]
    offset = octets[3] - 1 + index
    third = octets[2] + offset // ADDRESSES_PER_BLOCK
    if third > 255:
        raise SystemExit('fleet too large for base address %s' % base)
    return '%d.%d.%d.%d' % (octets[0], octets[1], third, 1 + offset % ADDRESSES_PER_BLOCK)


def spread_address(base, index, total):
    """Device index of total, spread evenly from the base to the end of the base's /16: hosts
    .1 to .250 only, so that .0, .255 and the silent .254 of every /24 stay unserved."""
    octets = [int(x) for x in base.split('.')]
    first = octets[2] * 256 + octets[3]
    position = first + (index * (65536 - first)) // total
    while position % 256 == 0 or position % 256 > ADDRESSES_PER_BLOCK:
        position += 1
    if position > 65535:
        raise SystemExit('fleet too large to spread from %s' % base)
    return '%d.%d.%d.%d' % (octets[0], octets[1], position // 256, position % 256)


def silent_address(base):
    octets = base.split('.')
    return '%s.%s.%s.%d' % (octets[0], octets[1], octets[2], SILENT_HOST)


def fleet_devices(base, count, v3_only=0, field=0, spread=False, log=0, late_field=0):
    """count devices in personality order, then v3_only devices that answer SNMPv3 only, then
    field devices in the order of the field personalities, then log devices in theirs, then
    late field devices (field personalities added after the log devices) in theirs. With
    spread, the devices lie evenly over the /16 of the base instead of on consecutive
    addresses."""
    first = int(base.split('.')[3])
    devices = []
    total = count + v3_only + field + log + late_field
    for index in range(total):
        # Numbers follow the address so that fleets of one base never repeat a serial or MAC.
        number = (int(base.split('.')[2]) * ADDRESSES_PER_BLOCK) + first + index
        if index < count:
            personality = personalities.ROTATION[index % len(personalities.ROTATION)]
        elif index < count + v3_only:
            personality = personalities.V3_ONLY_PERSONALITY
        elif index < count + v3_only + field:
            rotation = personalities.FIELD_ROTATION
            personality = rotation[(index - count - v3_only) % len(rotation)]
        elif index < count + v3_only + field + log:
            rotation = personalities.LOG_ROTATION
            personality = rotation[(index - count - v3_only - field) % len(rotation)]
        else:
            rotation = personalities.LATE_FIELD_ROTATION
            personality = rotation[(index - count - v3_only - field - log) % len(rotation)]
        address = spread_address(base, index, total) if spread else device_address(base, index)
        devices.append(personalities.Device(number, personality, address,
                                            v3_only=count <= index < count + v3_only))
    return devices


def moved_address(base, host):
    """Host 1 (the moved device) or 2 (the stranger) of the moved block: the base's /24 with
    the second octet one up, outside every range the fleet's own devices lie in."""
    octets = [int(x) for x in base.split('.')]
    if octets[1] >= 255:
        raise SystemExit('no moved block for base address %s' % base)
    return '%d.%d.%d.%d' % (octets[0], octets[1] + 1, octets[2], host)


def moved_devices(base, devices):
    """The second multifunction device again (same number, so the same identity) at a second
    address, and a stranger, a multifunction device of another number, at a third; the
    automatic firmware update's tests reach them through the name lookup's test hook."""
    originals = [d for d in devices if d.personality is personalities.MULTIFUNCTION and not d.v3_only]
    if len(originals) < 2:
        raise SystemExit('--moved needs two multifunction devices')
    first = int(base.split('.')[3])
    stranger_number = int(base.split('.')[2]) * ADDRESSES_PER_BLOCK + first + MOVED_STRANGER_INDEX
    if len(devices) >= MOVED_STRANGER_INDEX:
        raise SystemExit('--moved needs fewer than %d devices' % MOVED_STRANGER_INDEX)
    return [personalities.Device(originals[1].number, originals[1].personality, moved_address(base, 1), moved='moved'),
            personalities.Device(stranger_number, personalities.MULTIFUNCTION, moved_address(base, 2),
                                 moved='stranger')]


def list_kind(device):
    """The line kind of a device in fleet.txt."""
    if device.moved:
        return device.moved
    if device.v3_only:
        return 'v3only'
    if device.personality in personalities.LOG_ROTATION:
        return 'log'
    field = personalities.FIELD_ROTATION + personalities.LATE_FIELD_ROTATION
    return 'field' if device.personality in field else 'device'



def engine_id(base, process):
    return '80001b2304' + ('PLSIM-%s-%d' % (base, process)).encode().hex()


def write_if_changed(path, text):
    """Keeps unchanged files (and so snmpsim's index cache) as they are."""
    try:
        with open(path) as current:
            if current.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w') as out:
        out.write(text)


def community_folder(community):
    # snmpsim looks up per-address data under the hash of the community's context name.
    return hashlib.md5(community.encode()).hexdigest()


def prepare_process_data(state, process, devices):
    """Data folder of one snmpsimd process: links from communities and transports to records."""
    records_dir = os.path.join(state, 'records')
    data_dir = os.path.join(state, 'data', 'p%02d' % process)
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(records_dir, exist_ok=True)
    os.makedirs(data_dir)
    communities = {READ_COMMUNITY, WRITE_COMMUNITY}
    communities.update(d.personality.password for d in devices if d.personality.device_kind == 2)
    silent = '\n'.join(personalities.silent_records()) + '\n'
    for community in communities:
        write_if_changed(os.path.join(data_dir, community + '.snmprec'), silent)
        os.makedirs(os.path.join(data_dir, community_folder(community)))
    for local, device in enumerate(devices, 1):
        kind = device.moved or 'device'
        record = os.path.join(records_dir, '%s%05d.snmprec' % (kind, device.number))
        write_if_changed(record, '\n'.join(personalities.records(device)) + '\n')
        transport = '1.3.6.1.6.1.1.%d.snmprec' % local
        names = [READ_COMMUNITY, WRITE_COMMUNITY]
        if device.personality.device_kind == 2:
            names.append(device.personality.password)
        if device.v3_only:
            names = []   # every community falls through to the silent data: no answer
        for community in names:
            os.symlink(record, os.path.join(data_dir, community_folder(community), transport))
        os.symlink(record, os.path.join(data_dir, transport))   # SNMPv3, default context
    return data_dir


def process_identity():
    if os.geteuid() == 0:
        return 'root', 'root'
    return pwd.getpwuid(os.geteuid()).pw_name, grp.getgrgid(os.getegid()).gr_name


def responder_command():
    for name in ('snmpsimd', 'snmpsimd.py', 'snmpsim-command-responder'):
        found = shutil.which(name)
        if found:
            return [found]
    raise SystemExit('snmpsim is not installed (Debian package snmpsim)')


def snmpsim_arguments(state, process, base, devices, data_dir, port, latency=0):
    user, group = process_identity()
    args = responder_command() + [
        '--process-user=' + user, '--process-group=' + group,
        '--data-dir=' + data_dir,
        '--cache-dir=' + os.path.join(state, 'cache', 'p%02d' % process),
        '--variation-modules-dir=' + os.path.join(HERE, 'variation'),
        '--transport-id-offset=1',
        '--v3-engine-id=' + engine_id(base, process),
    ]
    if latency > 0:
        args.append('--variation-module-options=pelorin:latency=%g' % latency)
    for name, auth, auth_key, priv, priv_key in V3_USERS:
        args += ['--v3-user=' + name, '--v3-auth-key=' + auth_key, '--v3-auth-proto=' + auth]
        if priv:
            args += ['--v3-priv-key=' + priv_key, '--v3-priv-proto=' + priv]
    args += ['--agent-udpv4-endpoint=%s:%d' % (d.address, port) for d in devices]
    return args


def sysdescr_request(request_id):
    """SNMPv1 GET of sysDescr.0 with the read community (BER, built by hand)."""
    def tlv(tag, content):
        return bytes([tag, len(content)]) + content
    oid = bytes([0x2B, 6, 1, 2, 1, 1, 1, 0])
    binding = tlv(0x30, tlv(0x06, oid) + b'\x05\x00')
    pdu = tlv(0xA0, tlv(0x02, request_id.to_bytes(4, 'big')) + b'\x02\x01\x00\x02\x01\x00' + tlv(0x30, binding))
    return tlv(0x30, b'\x02\x01\x00' + tlv(0x04, READ_COMMUNITY.encode()) + pdu)


def v3_discovery_request(message_id):
    """SNMPv3 engine discovery (no user, reportable): every SNMPv3 agent answers it with a
    report, also one that answers no community (BER, built by hand)."""
    def tlv(tag, content):
        return bytes([tag, len(content)]) + content

    def integer(value):
        return tlv(0x02, value.to_bytes(4, 'big'))
    empty = tlv(0x04, b'')
    header = tlv(0x30, integer(message_id) + integer(65507) + tlv(0x04, b'\x04') + integer(3))
    security = tlv(0x04, tlv(0x30, empty + integer(0) + integer(0) + empty + empty + empty))
    pdu = tlv(0xA0, integer(message_id) + integer(0) + integer(0) + tlv(0x30, b''))
    return tlv(0x30, integer(3) + header + security + tlv(0x30, empty + empty + pdu))


def wait_until_answering(devices, port, deadline):
    """Addresses of the devices that did not answer before the deadline."""
    requests = {d.address: v3_discovery_request(1) if d.v3_only else sysdescr_request(1) for d in devices}
    pending = set(requests)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.settimeout(0.2)
    try:
        while pending and time.monotonic() < deadline:
            for address in list(pending):
                sock.sendto(requests[address], (address, port))
            end = time.monotonic() + 0.5
            while time.monotonic() < end and pending:
                try:
                    _, source = sock.recvfrom(4096)
                    pending.discard(source[0])
                except socket.timeout:
                    pass
    finally:
        sock.close()
    return pending


def lock_path(base):
    return os.path.join('/tmp', 'pelorin-fleet-%s.lock' % base)


def acquire_lock(base, state, wait_seconds):
    fd = os.open(lock_path(base), os.O_RDWR | os.O_CREAT, 0o666)
    deadline = time.monotonic() + wait_seconds
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            break
        except BlockingIOError:
            holder = os.pread(fd, 4096, 0).decode(errors='replace').strip()
            if holder == os.path.abspath(state):
                stop(state)   # our own fleet of an earlier run that was never stopped
                continue
            if time.monotonic() > deadline:
                raise SystemExit('addresses of %s are in use by the fleet in %s' % (base, holder))
            time.sleep(0.5)
    os.ftruncate(fd, 0)
    os.pwrite(fd, os.path.abspath(state).encode(), 0)
    return fd


def write_fleet_list(state, base, port, devices, per_process):
    lines = ['# device|v3only|field|log number address personality serial mac model kind engine_id',
             'silent %s' % silent_address(base), 'port %d' % port]
    for index, d in enumerate(devices):
        p = d.personality
        # A device without community access, and a field device, has a line of its own kind,
        # so that readers that expect every "device" to be one of the fleet's four
        # personalities answering its communities pass it by.
        lines.append('%s %d %s %s %s %s %s %d %s' % (
            list_kind(d), d.number, d.address, p.key, d.serial,
            d.mac_text, p.model, p.device_kind, engine_id(base, index // per_process)))
    write_if_changed(os.path.join(state, 'fleet.txt'), '\n'.join(lines) + '\n')


def start(args):
    state = os.path.abspath(args.state)
    os.makedirs(state, exist_ok=True)
    ipaddress.IPv4Address(args.base)
    if not args.base.startswith('127.'):
        raise SystemExit('the fleet binds loopback addresses only')
    if not 1 <= int(args.base.split('.')[3]) <= ADDRESSES_PER_BLOCK:
        raise SystemExit('the base address must end in 1..%d' % ADDRESSES_PER_BLOCK)
    stop(state)
    lock = acquire_lock(args.base, state, args.wait)
    devices = fleet_devices(args.base, args.count, args.v3_only, args.field, args.spread, args.log,
                            args.late_field)
    if args.moved:
        devices += moved_devices(args.base, devices)
    groups = [devices[i:i + args.per_process] for i in range(0, len(devices), args.per_process)]
    os.makedirs(os.path.join(state, 'logs'), exist_ok=True)
    pids = []
    for process, group in enumerate(groups):
        data_dir = prepare_process_data(state, process, group)
        log = open(os.path.join(state, 'logs', 'snmpsim-p%02d.log' % process), 'w')
        child = subprocess.Popen(snmpsim_arguments(state, process, args.base, group, data_dir, args.port,
                                                   args.latency),
                                 stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                 start_new_session=True, pass_fds=(lock,), cwd=state)
        pids.append(child.pid)
    with open(os.path.join(state, 'pids'), 'w') as out:
        out.write('\n'.join(str(pid) for pid in pids) + '\n')
    write_fleet_list(state, args.base, args.port, devices, args.per_process)
    os.close(lock)
    missing = wait_until_answering(devices, args.port, time.monotonic() + args.timeout)
    if missing:
        stop(state)
        raise SystemExit('%d devices did not come up (first: %s); see %s/logs' %
                         (len(missing), sorted(missing)[0], state))
    print('fleet of %d devices up from %s (%d SNMPv3 only, %d field devices, silent: %s), state in %s' %
          (len(devices), args.base, args.v3_only, args.field, silent_address(args.base), state))


def process_alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def stop(state):
    pid_file = os.path.join(os.path.abspath(state), 'pids')
    try:
        with open(pid_file) as pids_in:
            pids = [int(line) for line in pids_in if line.strip()]
    except OSError:
        return
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 5
    while any(process_alive(pid) for pid in pids) and time.monotonic() < deadline:
        time.sleep(0.05)
    for pid in pids:
        if process_alive(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    os.unlink(pid_file)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest='command', required=True)
    up = sub.add_parser('start')
    up.add_argument('--state', required=True, help='folder for data, cache, logs and process ids')
    up.add_argument('--count', type=int, default=12, help='number of devices (1..1000)')
    up.add_argument('--v3-only', type=int, default=0,
                    help='further devices, after the others, that answer SNMPv3 only')
    up.add_argument('--field', type=int, default=0,
                    help='further devices, after those, with the field personalities')
    up.add_argument('--log', type=int, default=0,
                    help='further devices, after those, with the log personalities')
    up.add_argument('--late-field', type=int, default=0,
                    help='further devices, after those, with the late field personalities')
    up.add_argument('--base', default='127.0.10.1', help='address of the first device')
    up.add_argument('--spread', action='store_true',
                    help='spread the devices evenly from the base to the end of its /16')
    up.add_argument('--port', type=int, default=int(os.environ.get('PELORIN_SNMP_PORT', '161')))
    up.add_argument('--per-process', type=int, default=100, help='devices per snmpsimd process')
    up.add_argument('--latency', type=float, default=0,
                    help='milliseconds every answer waits before it leaves (benchmark fleets)')
    up.add_argument('--moved', action='store_true',
                    help='also the moved device and the stranger (sim/README.md, "Moved device")')
    up.add_argument('--timeout', type=float, default=120, help='seconds to wait for the agents')
    up.add_argument('--wait', type=float, default=900, help='seconds to wait for the address lock')
    down = sub.add_parser('stop')
    down.add_argument('--state', required=True)
    args = parser.parse_args()
    if args.command == 'start':
        if not 1 <= args.count <= 1000:
            raise SystemExit('--count must be 1..1000')
        if (args.v3_only < 0 or args.field < 0 or args.log < 0 or args.late_field < 0 or
                args.count + args.v3_only + args.field + args.log + args.late_field > 1000):
            raise SystemExit('--v3-only and --field must be 0 or more, with --count at most 1000 devices')
        start(args)
    else:
        stop(args.state)


if __name__ == '__main__':
    main()
