#!/usr/bin/env python3
"""Tests of the simulated fleet: what the personalities serve, decoded as the device list
reads it, and (with --state DIR of a running fleet) what the agents answer over the network.

    fleet_test.py                 records and data layout only
    fleet_test.py --state DIR     also the running fleet of DIR (its fleet.txt)
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import fleet  # noqa: E402
import personalities as P  # noqa: E402

def records_of(device):
    """The device's records as {oid: (tag, value)}."""
    table = {}
    for line in P.records(device):
        oid, tag, value = line.split('|', 2)
        table[oid] = (tag, value)
    return table


def supply_entries(data):
    """(type, flag, value) of a supply block, read as the device list reads it."""
    entries, at = [], 0
    while at + 3 <= len(data) and data[at] != 0xFF:
        kind, flag, count = data[at], data[at + 1], data[at + 2]
        entries.append((kind, flag, int.from_bytes(data[at + 3:at + 3 + count], 'big')))
        at += 3 + count
    return entries


def test_fleet(count=12, v3_only=1):
    return fleet.fleet_devices('127.0.10.1', count, v3_only)


class RecordsTest(unittest.TestCase):
    def setUp(self):
        self.devices = test_fleet()
        self.by_key = {}
        for d in self.devices:
            self.by_key.setdefault(d.personality.key, d)

    def test_supply_block_levels_and_states_follow_the_toner(self):
        for key in ('printer', 'mfp'):
            d = self.by_key[key]
            recs = records_of(d)
            tag, value = recs[P.MAKER_DEVICE + '.11.0']
            self.assertEqual(tag, '4x')
            entries = supply_entries(bytes.fromhex(value))
            self.assertTrue(all(flag == 1 for _, flag, _ in entries))
            levels = {kind - 111: v // 100 for kind, _, v in entries if 111 <= kind <= 114}
            states = {kind - 49: v for kind, _, v in entries if 49 <= kind <= 52}
            second = sorted(kind for kind, _, _ in entries if kind in (99, 118, 119, 120))
            toner = d.personality.toner_levels
            self.assertEqual(levels, dict(enumerate(toner)), key)
            self.assertEqual(states, {i: (2 if level <= 10 else 0) for i, level in enumerate(toner)}, key)
            self.assertEqual(second, [99, 118, 119, 120][:len(toner)], key)
            # The Printer MIB reports the same levels.
            for i, level in enumerate(toner, 1):
                self.assertEqual(recs['1.3.6.1.2.1.43.11.1.1.9.1.%d' % i], ('2', str(level)))
        self.assertEqual(self.by_key['mfp'].personality.toner_levels[1], 8)   # cyan runs low

    def test_only_the_multifunction_device_has_a_wireless_card(self):
        for key, card, wireless in (('printer', '3', False), ('mfp', '2201', True),
                                    ('printserver', '17', False)):
            recs = records_of(self.by_key[key])
            for oid in (P.CARD_TYPE, P.CARD_TYPE_TEXT):
                self.assertEqual(recs[oid], ('2', card), key)
            # The print server's page-name count and port-row count are counts.
            self.assertEqual(recs[P.PAGE_NAME_COUNT], ('2', '3'), key)
            self.assertEqual(recs[P.PORT_ROW_COUNT], ('2', '4'), key)
            self.assertEqual(P.WLAN_PRESENT in recs, wireless, key)
            self.assertEqual(P.WLAN_TRIGGER in recs, wireless, key)
            self.assertEqual(P.WIRELESS_INTERFACE in recs and P.WIRELESS_ACTIVE in recs, wireless, key)
        self.assertEqual(records_of(self.by_key['mfp'])[P.WLAN_PRESENT], ('2:pelorin', 'mode=rw,value=1'))
        self.assertNotIn(P.CARD_TYPE, records_of(self.by_key['other']))

    def test_print_server_serves_serial_and_status_line(self):
        d = self.by_key['printserver']
        recs = records_of(d)
        self.assertEqual(recs['1.3.6.1.2.1.43.5.1.1.17.1'], ('4', d.serial))
        self.assertEqual(recs['1.3.6.1.2.1.43.16.5.1.2.1.1'], ('4', 'Ready'))

    def test_password_scheme_and_salt_of_every_maker_device(self):
        for key, mode, scheme in (('printer', 0, 0), ('mfp', 1, 1), ('printserver', 0, 0)):
            d = self.by_key[key]
            recs = records_of(d)
            self.assertEqual(recs[P.PASSWORD_MODE], ('2', str(mode)), key)
            self.assertEqual(recs[P.PASSWORD_BLOCK_SCHEME], ('2', str(scheme)), key)
            tag, value = recs[P.PASSWORD_SALT]
            if mode:
                self.assertEqual((tag, value), ('4:pelorin', 'mode=challenge'), key)
            else:
                self.assertEqual(tag, '4x', key)
                self.assertEqual(bytes.fromhex(value), P.password_salt(d), key)
                self.assertEqual(len(P.password_salt(d)), 20)
        other = records_of(self.by_key['other'])
        for oid in (P.PASSWORD_MODE, P.PASSWORD_BLOCK_SCHEME, P.PASSWORD_SALT):
            self.assertNotIn(oid, other)

    def test_pull_objects_guard_and_login_note(self):
        for key in ('printer', 'mfp', 'printserver'):
            recs = records_of(self.by_key[key])
            self.assertEqual(recs[P.PULL_SERVER_ADDRESS], ('64:pelorin', 'mode=pulladdress,value=0.0.0.0'), key)
            self.assertEqual(recs[P.PULL_COMMAND], ('2:pelorin', 'mode=pullcommand'), key)
            self.assertEqual(recs[P.PULL_GUARD], ('2:pelorin', 'mode=guard,value=20903'), key)
            self.assertEqual(recs[P.PULL_LOGIN_NOTE], ('2:pelorin', 'mode=pullnote'), key)
        self.assertNotIn(P.PULL_COMMAND, records_of(self.by_key['other']))

    def test_guard_number_is_the_installation_setting(self):
        setting = os.path.join(os.path.dirname(os.path.dirname(HERE)), 'firmware', 'firmpush',
                               'data', 'firmpush.ini')
        with open(setting) as ini:
            guard = [line.split('=', 1)[1].strip() for line in ini if line.startswith('Guard=')]
        self.assertEqual(guard, [str(P.PULL_GUARD_NUMBER)])

    def test_v3_only_devices_follow_the_others_and_keep_their_addresses(self):
        plain = fleet.fleet_devices('127.0.10.1', 12)
        self.assertEqual(self.devices[:12], plain)
        extra = self.devices[12]
        self.assertTrue(extra.v3_only)
        self.assertEqual((extra.address, extra.serial, extra.mac_text),
                         ('127.0.10.13', 'QMA0002513', '021ce00009d1'))
        self.assertIs(extra.personality, P.V3_ONLY_PERSONALITY)

    def test_v3_only_device_has_no_community_data(self):
        with tempfile.TemporaryDirectory() as state:
            data = fleet.prepare_process_data(state, 0, self.devices)
            fleet.write_fleet_list(state, '127.0.10.1', 161, self.devices, 100)
            for community in (fleet.READ_COMMUNITY, fleet.WRITE_COMMUNITY):
                links = os.listdir(os.path.join(data, fleet.community_folder(community)))
                self.assertEqual(len(links), 12, community)
                self.assertNotIn('1.3.6.1.6.1.1.13.snmprec', links)
            self.assertIn('1.3.6.1.6.1.1.13.snmprec', os.listdir(data))
            with open(os.path.join(state, 'fleet.txt')) as listed:
                words = [line.split()[0] for line in listed if line.strip()]
            self.assertEqual(words.count('device'), 12)
            self.assertEqual(words.count('v3only'), 1)


# The catalog files' readers of the data test: item ids of pages, and the OID catalogues.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), 'data', 'tests'))
import data_test  # noqa: E402


def page_items(path):
    """The item ids of every page of a catalog file (conditions left out)."""
    lines = data_test.sections(os.path.join(data_test.CATALOG, path)).get('<Page>', [])
    return {item for line in lines for item in data_test.item_ids('<Page>', line)}


class FieldDevicesTest(unittest.TestCase):
    def setUp(self):
        self.devices = fleet.fleet_devices('127.0.10.1', 12, 1, 5)
        self.field = {d.personality.key: d for d in self.devices[13:]}

    def test_field_devices_follow_the_fleet_and_keep_its_devices(self):
        self.assertEqual(self.devices[:13], test_fleet())
        self.assertEqual([d.personality.key for d in self.devices[13:]],
                         ['loopfirst', 'nomodel', 'fullprinter', 'fullmfp', 'loopbackonly'])
        self.assertEqual(self.devices[13].address, '127.0.10.14')
        with tempfile.TemporaryDirectory() as state:
            fleet.write_fleet_list(state, '127.0.10.1', 161, self.devices, 100)
            with open(os.path.join(state, 'fleet.txt')) as listed:
                words = [line.split()[0] for line in listed if line.strip()]
        self.assertEqual((words.count('device'), words.count('v3only'), words.count('field')),
                         (12, 1, 5))

    def test_late_field_devices_follow_the_log_devices_and_move_no_address(self):
        fleet_with_late = fleet.fleet_devices('127.0.10.1', 12, 1, 5, log=6, late_field=2)
        self.assertEqual(fleet_with_late[:24], fleet.fleet_devices('127.0.10.1', 12, 1, 5, log=6))
        late = [(d.personality.key, d.address, fleet.list_kind(d)) for d in fleet_with_late[24:]]
        self.assertEqual(late, [('otherps', '127.0.10.25', 'field'), ('longnext', '127.0.10.26', 'field')])

    def test_the_object_after_the_panel_column_is_long(self):
        device = fleet.fleet_devices('127.0.10.1', 12, 1, 5, log=6, late_field=2)[25]
        ordered = [line.split('|', 2) for line in P.records(device)]
        column = '1.3.6.1.2.1.43.16.5.1.2.'
        last = max(i for i, (oid, _, _) in enumerate(ordered) if oid.startswith(column))
        self.assertEqual([len(v) for oid, _, v in ordered if oid.startswith(column)], [5, 9, 300])
        oid, tag, value = ordered[last + 1]
        self.assertEqual((oid, tag, len(value)), (P.AFTER_PANEL_OBJECT, '4', 278))
        self.assertEqual(records_of(device)['1.3.6.1.2.1.43.5.1.1.11.1'], ('2', '3'))
        tag, location = records_of(device)['1.3.6.1.2.1.1.6.0']
        self.assertEqual((tag, location), ('4:pelorin', 'mode=rw,hexvalue=' + P.LONG_LOCATION.encode().hex()))
        self.assertEqual(len(P.LONG_LOCATION), 300)

    def test_other_makers_print_server_serves_few_private_objects(self):
        device = fleet.fleet_devices('127.0.10.1', 12, 1, 5, log=6, late_field=1)[24]
        recs = records_of(device)
        # Device kind 3: the sysObjectID lies under enterprise 11; the description's third
        # field names the card, the firmware follows the fourth comma.
        self.assertEqual(recs['1.3.6.1.2.1.1.2.0'][1].split('.')[:7], ['1', '3', '6', '1', '4', '1', '11'])
        self.assertEqual(recs['1.3.6.1.2.1.1.1.0'][1].split(',')[2], 'EX-3 Ethernet')
        self.assertEqual(recs['1.3.6.1.2.1.1.1.0'][1].split(',')[4], ' 4.12.0')
        self.assertEqual(recs['1.3.6.1.2.1.43.5.1.1.17.1'][1], device.serial)
        private = [oid for oid in recs if oid.startswith('1.3.6.1.4.1.')]
        self.assertEqual(private, [P.OTHER_PRINT_SERVER_CARD_TEXT])

    def test_loopback_first_printer(self):
        recs = records_of(self.field['loopfirst'])
        self.assertEqual(recs['1.3.6.1.2.1.2.2.1.3.1'], ('2', '24'))       # ifType.1: loopback
        self.assertEqual(recs['1.3.6.1.2.1.2.2.1.6.1'], ('4', ''))         # no hardware address
        self.assertEqual(recs['1.3.6.1.2.1.2.2.1.6.2'], ('4x', self.field['loopfirst'].mac_text))
        self.assertEqual(recs['1.3.6.1.2.1.1.2.0'][1].split('.')[6], '1129')
        self.assertEqual(recs[P.HR_MEMORY_SIZE], ('2', '262144'))
        self.assertFalse([oid for oid in recs if oid.startswith(P.MAKER_PRIVATE + '.')])

    def test_printer_without_model_objects(self):
        recs = records_of(self.field['nomodel'])
        for oid in P.MODEL_OBJECTS:
            self.assertNotIn(oid, recs)
        self.assertIn('1.3.6.1.2.1.43.10.2.1.4.1.1', recs)                 # page counter
        self.assertEqual(recs['1.3.6.1.2.1.43.5.1.1.17.1'][1], self.field['nomodel'].serial)

    def test_loopback_only_agent_has_no_hardware_address(self):
        recs = records_of(self.field['loopbackonly'])
        self.assertEqual(recs['1.3.6.1.2.1.2.1.0'], ('2', '1'))
        self.assertEqual(recs['1.3.6.1.2.1.2.2.1.3.1'], ('2', '24'))
        self.assertFalse([oid for oid in recs if oid.startswith(('1.3.6.1.2.1.2.2.1.6.2', '1.3.6.1.2.1.43.'))])

    def test_full_devices_serve_every_object_of_their_catalog_pages(self):
        device_oids = data_test.oid_items('DEVOID.dat')
        card_oids = data_test.oid_items('NICOID.dat')
        cases = (('fullprinter', 'dev-encoded/qp2040.txt', ('nic/NIC5100.dat',)),
                 ('fullmfp', 'dev-encoded/qm4055.txt', ('nic/NIC5100.dat', 'wnc/WNC0100.dat')))
        for key, model_file, card_files in cases:
            recs = records_of(self.field[key])
            served = set(recs)
            for item in page_items(model_file):
                oid = device_oids[item]
                # A table item (the guard pages) is served by its rows.
                self.assertTrue(oid in served or any(o.startswith(oid + '.') for o in served), (key, item))
            for card_file in card_files:
                for item in page_items(card_file):
                    self.assertIn(card_oids[item], served, (key, card_file, item))
            self.assertEqual(recs[P.HR_MEMORY_SIZE][0], '2')


def snmpget(address, oid, *access):
    result = subprocess.run(['snmpget', '-On', '-Oqv', '-t', '1', '-r', '1'] + list(access) +
                            [address, oid], capture_output=True, text=True)
    return result.returncode, result.stdout.strip()


def listed_devices(state):
    """The first device of each personality, and of each line kind, in the fleet list."""
    lines = {}
    with open(os.path.join(state, 'fleet.txt')) as listed:
        for line in listed:
            words = line.split()
            if words and words[0] in ('device', 'v3only', 'field'):
                lines.setdefault((words[0], words[3]), words)
    return lines


COMMUNITY = ['-v2c', '-c', fleet.READ_COMMUNITY]
V3_FACTORY = ['-v3', '-l', 'authPriv', '-u', 'admin', '-a', 'MD5', '-A', 'tolvir',
              '-x', 'AES', '-X', 'tolvir']


@unittest.skipUnless(os.environ.get('PELORIN_FLEET_TEST_STATE'), 'no running fleet given')
class RunningFleetTest(unittest.TestCase):
    def setUp(self):
        self.listed = listed_devices(os.environ['PELORIN_FLEET_TEST_STATE'])

    def test_v3_only_device_answers_snmpv3_and_no_community(self):
        v3only = [w for (kind, _), w in self.listed.items() if kind == 'v3only']
        self.assertTrue(v3only, 'the fleet lists no v3-only device')
        address, serial = v3only[0][2], v3only[0][4]
        self.assertEqual(snmpget(address, P.MAKER_DEVICE + '.1.0', *V3_FACTORY), (0, '"%s"' % serial))
        for access in (COMMUNITY, ['-v1', '-c', fleet.WRITE_COMMUNITY]):
            self.assertNotEqual(snmpget(address, '1.3.6.1.2.1.1.1.0', *access)[0], 0, access)

    def test_loopback_first_printer_fails_a_version_1_request_for_an_object_it_lacks(self):
        loop = self.listed[('field', 'loopfirst')][2]
        self.assertEqual(snmpget(loop, '1.3.6.1.2.1.2.2.1.3.1', *COMMUNITY), (0, '24'))
        code, _ = snmpget(loop, P.MAKER_DEVICE + '.1.0', '-v1', '-c', fleet.READ_COMMUNITY)
        self.assertNotEqual(code, 0)

    def test_answers_carry_the_catalog_values(self):
        mfp = self.listed[('device', 'mfp')][2]
        printer = self.listed[('device', 'printer')][2]
        server = self.listed[('device', 'printserver')]
        self.assertEqual(snmpget(mfp, P.CARD_TYPE_TEXT, *COMMUNITY), (0, '2201'))
        self.assertEqual(snmpget(mfp, P.WLAN_PRESENT, *COMMUNITY), (0, '1'))
        self.assertEqual(snmpget(printer, P.CARD_TYPE, *COMMUNITY), (0, '3'))
        self.assertEqual(snmpget(printer, P.PAGE_NAME_COUNT, *COMMUNITY), (0, '3'))
        self.assertEqual(snmpget(server[2], '1.3.6.1.2.1.43.5.1.1.17.1', *COMMUNITY),
                         (0, '"%s"' % server[4]))


# ---- Notification status objects ----------------------------------------------------------

def status_entries(data):
    """(type, valid, value) of a status information block; 0xFF or the end ends it."""
    entries, at = [], 0
    while at + 3 <= len(data) and data[at] != 0xFF:
        kind, valid, count = data[at], data[at + 1], data[at + 2]
        entries.append((kind, valid, int.from_bytes(data[at + 3:at + 3 + count], 'big')))
        at += 3 + count
    return entries


def level_entries(data):
    """(type, value) of a level block."""
    entries, at = [], 0
    while at + 2 <= len(data) and data[at] != 0xFF:
        kind, count = data[at], data[at + 1]
        entries.append((kind, int.from_bytes(data[at + 2:at + 2 + count], 'big')))
        at += 2 + count
    return entries


def settings_of(value):
    return dict(item.split('=', 1) for item in value.split(','))


class NotificationStatusRecordsTest(unittest.TestCase):
    def test_consumable_states_agree_with_the_supply_block(self):
        devices = {d.personality.key: d for d in test_fleet()}
        for key, states in (('printer', (1,)), ('mfp', (1, 2, 1, 1))):
            recs = records_of(devices[key])
            self.assertEqual(P.consumable_states(devices[key].personality), states, key)
            tag, value = recs[P.STATUS_BLOCK]
            self.assertEqual(tag, '4:pelorin')
            settings = settings_of(value)
            self.assertEqual(settings['mode'], 'statusblock')
            self.assertEqual(settings['consumables'], '.'.join(map(str, states)))
            self.assertEqual(settings['drums'], '.'.join('1' * len(states)))
            self.assertEqual(status_entries(bytes.fromhex(settings['base'])),
                             [(1, 1, 45000), (2, 1, 61000), (3, 1, 7200)])
            supply = supply_entries(bytes.fromhex(recs[P.MAKER_DEVICE + '.11.0'][1]))
            low = [kind - 49 for kind, _, v in supply if 49 <= kind <= 52 and v == P.SUPPLY_STATE_LOW]
            self.assertEqual(low, [c for c, s in enumerate(states) if s == P.SUPPLY_STATE_LOW], key)
            levels = settings_of(recs[P.LEVEL_BLOCK][1])
            self.assertEqual(levels['levels'], '.'.join(map(str, devices[key].personality.toner_levels)))
            self.assertEqual(recs[P.DEVICE_CATEGORY], ('2:pelorin', 'mode=category,value=0'))
            self.assertEqual(recs[P.STATE_CONTROL], ('4:pelorin', 'mode=statecontrol'))


def snmpset(address, oid, text, *access):
    result = subprocess.run(['snmpset', '-t', '1', '-r', '1'] + list(access) +
                            [address, oid, 's', text], capture_output=True, text=True)
    return result.returncode


def hex_answer(text):
    """The bytes of an octet string answered as hex ("-Ox"), quoted or not."""
    return bytes.fromhex(''.join(text.strip().strip('"').split()))


@unittest.skipUnless(os.environ.get('PELORIN_FLEET_TEST_STATE'), 'no running fleet given')
class RunningNotificationStatusTest(unittest.TestCase):
    """Changes the last multifunction device of the fleet and puts it back."""

    def setUp(self):
        devices = []
        with open(os.path.join(os.environ['PELORIN_FLEET_TEST_STATE'], 'fleet.txt')) as listed:
            for line in listed:
                words = line.split()
                if words and words[0] == 'device' and words[3] == 'mfp':
                    devices.append(words)
        self.address = devices[-1][2]
        self.write = ['-v2c', '-c', fleet.WRITE_COMMUNITY]

    def tearDown(self):
        snmpset(self.address, P.STATE_CONTROL, 'reset', *self.write)

    def blocks(self):
        code, status = snmpget(self.address, P.STATUS_BLOCK, '-Ox', *COMMUNITY)
        self.assertEqual(code, 0)
        code, levels = snmpget(self.address, P.LEVEL_BLOCK, '-Ox', *COMMUNITY)
        self.assertEqual(code, 0)
        return status_entries(hex_answer(status)), level_entries(hex_answer(levels))

    def test_state_control_changes_the_status_objects(self):
        status, levels = self.blocks()
        self.assertIn((50, 1, 2), status)            # cyan runs low
        self.assertIn((107, 1, P.LASER_LIFE), status)
        self.assertIn((161, 8), levels)
        self.assertEqual(snmpset(self.address, P.STATE_CONTROL, 'consumable1=1,level1=95,drum2=3,laser=120,category=9',
                                 *self.write), 0)
        status, levels = self.blocks()
        self.assertIn((50, 1, 1), status)
        self.assertIn((119, 1, 3), status)
        self.assertIn((107, 1, 120), status)
        self.assertIn((161, 95), levels)
        self.assertEqual(snmpget(self.address, P.DEVICE_CATEGORY, *COMMUNITY), (0, '9'))
        self.assertNotEqual(snmpset(self.address, P.STATE_CONTROL, 'toner=1', *self.write), 0)
        self.assertEqual(snmpset(self.address, P.STATE_CONTROL, 'status=error', *self.write), 0)
        self.assertNotEqual(snmpget(self.address, P.STATUS_BLOCK, *COMMUNITY)[0], 0)   # genErr
        self.assertEqual(snmpset(self.address, P.STATE_CONTROL, 'reset', *self.write), 0)
        self.assertIn((50, 1, 2), self.blocks()[0])
        self.assertEqual(snmpget(self.address, P.DEVICE_CATEGORY, *COMMUNITY), (0, '0'))


def snmpset(address, *bindings):
    write = ['-v2c', '-c', fleet.WRITE_COMMUNITY]
    result = subprocess.run(['snmpset', '-On', '-t', '1', '-r', '1'] + write + [address] +
                            list(bindings), capture_output=True, text=True)
    return result.returncode


@unittest.skipUnless(os.environ.get('PELORIN_FLEET_TEST_STATE'), 'no running fleet given')
class RunningPullTest(unittest.TestCase):
    """A pull request as the firmware loader sends it, on the fleet's last printer."""

    def setUp(self):
        with open(os.path.join(os.environ['PELORIN_FLEET_TEST_STATE'], 'fleet.txt')) as listed:
            printers = [line.split() for line in listed if line.split()[:1] == ['device'] and
                        line.split()[3] == 'printer']
        self.address = printers[-1][2]

    def note(self):
        return snmpget(self.address, P.PULL_LOGIN_NOTE, *COMMUNITY)

    def test_note_tells_whether_a_password_came_first(self):
        command = (P.PULL_COMMAND, 'i', '90')
        self.assertEqual(snmpset(self.address, *command), 0)
        self.assertEqual(self.note(), (0, '2'))
        # The printer's password is empty: the plain password object takes the empty text.
        self.assertEqual(snmpset(self.address, P.PRINT_SERVER + '.1.6.0', 's', ''), 0)
        self.assertEqual(snmpset(self.address, P.PULL_SERVER_ADDRESS, 'a', '127.0.0.9', *command), 0)
        self.assertEqual(self.note(), (0, '1'))
        # The address keeps the type it was set with; four octets work as well.
        self.assertEqual(snmpget(self.address, P.PULL_SERVER_ADDRESS, *COMMUNITY), (0, '127.0.0.9'))
        self.assertEqual(snmpset(self.address, P.PULL_SERVER_ADDRESS, 'x', '7F000008'), 0)
        self.assertEqual(snmpget(self.address, P.PULL_SERVER_ADDRESS, '-Ox', *COMMUNITY)[1], '7F 00 00 08')
        self.assertNotEqual(snmpset(self.address, P.PULL_SERVER_ADDRESS, 's', 'too long'), 0)

    def test_guard_takes_only_its_number(self):
        self.assertNotEqual(snmpset(self.address, P.PULL_GUARD, 'i', '4660'), 0)
        self.assertEqual(snmpset(self.address, P.PULL_GUARD, 'i', str(P.PULL_GUARD_NUMBER)), 0)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--state')
    args, rest = parser.parse_known_args()
    if args.state:
        os.environ['PELORIN_FLEET_TEST_STATE'] = args.state
    unittest.main(argv=[sys.argv[0]] + rest)
