#!/usr/bin/env python3
"""The installation's data files hold everything that the catalog files and the programs name:
every message id of the programs' sources and of the column tables in "string.csv", every
error-text table in "err2str.csv", every item id of the catalog's pages in its OID files, and
the objects that the device list's poll positions stand for.

    data_test.py [SOURCE_ROOT]
"""

import csv
import io
import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, 'data')
CATALOG = os.path.join(DATA, 'catalog')

# Folders of the deliverables' own sources (their tests bring messages of their own).
SOURCE_FOLDERS = ('common', 'libs', 'tools', 'outside', 'dataman', 'service', 'firmware', 'gui', 'logs')
MESSAGE_ID = re.compile(r'"((?:MES|DEV|NIC|CTL|PRO|LNG)\d{9})"')

# The error-text tables that the catalog gives a device without a table of its own, by its
# printer class (DeviceInfoManager::GetErrStrTableType).
PRINTER_CLASS_TABLES = (1, 2, 4)
PRINT_SERVER_COLUMN = 'Print server'

# Poll positions whose item stands for a standard object, as the device list decodes it:
# (position, catalogue file, item id, object identifier).
STANDARD_POSITIONS = (
    (0, 'DEVOID.dat', 5008, '1.3.6.1.2.1.43.5.1.1.17.1'),    # prtGeneralSerialNumber
    (1, 'NICOID.dat', 4, '1.3.6.1.2.1.2.2.1.6.1'),          # ifPhysAddress.1 (third MAC choice)
    (3, 'DEVOID.dat', 5000, '1.3.6.1.2.1.1.5.0'),           # sysName
    (7, 'DEVOID.dat', 5001, '1.3.6.1.2.1.25.3.2.1.3.1'),    # hrDeviceDescr
    (8, 'DEVOID.dat', 5014, '1.3.6.1.2.1.1.1.0'),           # sysDescr
    (9, 'DEVOID.dat', 16, '1.3.6.1.2.1.1.6.0'),             # sysLocation
    (14, 'DEVOID.dat', 5004, '1.3.6.1.2.1.1.4.0'),          # sysContact
    (15, 'DEVOID.dat', 5105, '1.3.6.1.2.1.1.2.0'),          # sysObjectID
    (16, 'NICOID.dat', 223, '1.3.6.1.2.1.2.2.1.6.2'),       # ifPhysAddress.2 (interface 1 a loopback)
    (29, 'DEVOID.dat', 5019, '1.3.6.1.2.1.43.10.2.1.4.1.1'),  # prtMarkerLifeCount
    (30, 'DEVOID.dat', 5010, '1.3.6.1.2.1.25.2.2.0'),       # hrMemorySize
    (121, 'DEVOID.dat', 20105, '1.3.6.1.2.1.43.5.1.1.2.1'),  # prtGeneralCurrentLocalization
    (123, 'NICOID.dat', 552, '1.3.6.1.2.1.2.2.1.3.1'),      # ifType.1 (24: software loopback)
) + tuple((91 + n, 'DEVOID.dat', 20075 + n, '1.3.6.1.2.1.43.7.1.1.4.1.%d' % (n + 1))
          for n in range(29))                              # prtLocalizationCharacterSet.1.n

# Sections of catalog files whose lines name item ids, and where the ids stand in a line.
ITEM_SECTIONS = ('<Page>', '<Multiple>', '<Select>', '<SendOrder>')


def read_text(path):
    with open(path, encoding='latin-1') as f:
        return f.read()


def message_ids_of_catalog():
    ids = set()
    for row in csv.reader(io.StringIO(read_text(os.path.join(DATA, 'string.csv')))):
        if row and not row[0].startswith('#'):
            ids.add(row[0])
    return ids


def message_ids_of_sources(root):
    used = {}
    for folder in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if d not in ('tests', 'bench')]
            for name in files:
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(base, name)
                for found in MESSAGE_ID.findall(read_text(path)):
                    used.setdefault(found, os.path.relpath(path, root))
    return used


def oid_items(name):
    """{item id: object identifier} of a catalogue file."""
    items, lines = {}, read_text(os.path.join(CATALOG, name)).splitlines()
    for at, line in enumerate(lines[:-1]):
        if line.startswith('<OID>'):
            fields = lines[at + 1].split(',')
            items[int(fields[0])] = fields[1]
    return items


def sections(path):
    """{tag: [lines]} of a catalog file."""
    found, current = {}, None
    for line in read_text(path).splitlines():
        if line.startswith('<'):
            current = found.setdefault(line.strip(), [])
        elif current is not None and line.strip():
            current.append(line)
    return found


def item_ids(tag, line):
    """The item ids a section line names (conditions in brackets and braces dropped)."""
    fields = [re.sub(r'[\[(].*?[\])]', '', f) for f in line.split(',')]
    if tag == '<Select>':
        fields = fields[:1]
    elif tag == '<SendOrder>':
        fields = fields[2:]
    else:
        fields = fields[1:]
    return [int(f) for f in fields if f.strip().isdigit()]


def catalog_files(folder):
    path = os.path.join(CATALOG, folder)
    return [os.path.join(path, name) for name in sorted(os.listdir(path))]


def error_table_columns():
    with open(os.path.join(DATA, 'err2str.csv'), encoding='latin-1', newline='') as f:
        return next(csv.reader(f))


class DataTest(unittest.TestCase):
    source_root = ROOT

    def test_every_message_the_programs_use_is_in_the_message_catalog(self):
        known = message_ids_of_catalog()
        used = message_ids_of_sources(self.source_root)
        self.assertTrue(used)
        # Pane titles the configurator leaves empty while the catalog has no text for them.
        optional = {'NIC002310000', 'NIC002320000'}
        missing = {mid: where for mid, where in used.items() if mid not in known and mid not in optional}
        self.assertEqual(missing, {})

    def test_every_message_id_of_the_catalog_has_one_row(self):
        # A second row of an id hides one of two texts: the catalog answers with the first.
        ids = [row[0] for row in csv.reader(io.StringIO(read_text(os.path.join(DATA, 'string.csv'))))
               if row and not row[0].startswith('#')]
        self.assertEqual(sorted({i for i in ids if ids.count(i) > 1}), [])

    def test_every_column_name_is_in_the_message_catalog(self):
        known = message_ids_of_catalog()
        names = re.findall(r'(?:MES|DEV|NIC|CTL|PRO)\d{9}', read_text(os.path.join(DATA, 'colitem.dat')))
        self.assertTrue(names)
        self.assertEqual([n for n in names if n not in known], [])

    def test_every_error_table_named_is_a_column_of_the_error_texts(self):
        columns = error_table_columns()
        for path in catalog_files('dev') + catalog_files('dev-encoded'):
            for line in sections(path).get('<ErrStrTable>', [])[:1]:
                table = int(line.split(',')[0])
                self.assertTrue(1 <= table < len(columns), (path, table))
                # The maker's printer models read printer texts, never the print server's.
                if sections(path).get('<Code>', [''])[0].startswith(('QP', 'QM')):
                    self.assertNotEqual(columns[table], PRINT_SERVER_COLUMN, path)
        for table in PRINTER_CLASS_TABLES:
            self.assertLess(table, len(columns), table)

    def test_every_item_of_the_catalog_files_is_in_the_oid_catalogue(self):
        cases = ((catalog_files('dev') + catalog_files('dev-encoded'), oid_items('DEVOID.dat')),
                 (catalog_files('nic') + catalog_files('wnc'), oid_items('NICOID.dat')))
        for files, known in cases:
            for path in files:
                for tag, lines in sections(path).items():
                    if tag not in ITEM_SECTIONS:
                        continue
                    for line in lines:
                        for item in item_ids(tag, line):
                            self.assertIn(item, known, (os.path.basename(path), tag, line))

    def test_every_send_order_names_items_of_its_own_page(self):
        # The parameter program sends a page's lines in the order of the page's send orders;
        # an item of another page in a send order leaves the page's own item out of its group.
        for path in (catalog_files('dev') + catalog_files('dev-encoded') + catalog_files('nic') +
                     catalog_files('wnc')):
            found = sections(path)
            pages = {}
            for line in found.get('<Page>', []):
                key = re.sub(r'[\[(].*?[\])]', '', line.split(',')[0]).strip()
                pages.setdefault(key, set()).update(item_ids('<Page>', line))
            for line in found.get('<SendOrder>', []):
                group, letter = [f.strip() for f in line.split(',')[:2]]
                self.assertIn(letter, ('A', 'B'), (os.path.basename(path), line))
                self.assertIn(group, pages, (os.path.basename(path), line))
                strangers = [i for i in item_ids('<SendOrder>', line) if i not in pages[group]]
                self.assertEqual(strangers, [], (os.path.basename(path), line))

    def test_every_help_topic_of_the_catalog_has_a_page_of_its_own(self):
        # The configurator opens "<name>.htm" of its help for a page whose catalog names its
        # help; every page of the help is written for its own topic, none is a copy of another.
        help_folder = os.path.join(DATA, 'help')
        for path in (catalog_files('dev') + catalog_files('dev-encoded') + catalog_files('nic') +
                     catalog_files('wnc')):
            for line in sections(path).get('<Help>', []):
                self.assertIn(',', line, (os.path.basename(path), line))
                name = line.split(',', 1)[1].strip()
                page = name if name.endswith('.htm') else name + '.htm'
                self.assertTrue(os.path.isfile(os.path.join(help_folder, 'unitconf', page)),
                                (os.path.basename(path), line))
        seen = {}
        for program in ('fleetdesk', 'unitconf'):
            for name in sorted(os.listdir(os.path.join(help_folder, program))):
                text = read_text(os.path.join(help_folder, program, name))
                self.assertNotIn(text, seen, '%s/%s is a copy of %s' % (program, name, seen.get(text)))
                seen[text] = '%s/%s' % (program, name)

    def test_poll_positions_name_the_objects_the_device_list_reads_them_as(self):
        files = {name: oid_items(name) for name in ('DEVOID.dat', 'NICOID.dat')}
        for position, name, item, oid in STANDARD_POSITIONS:
            self.assertEqual(files[name].get(item), oid, 'position %d (%s item %d)' % (position, name, item))


if __name__ == '__main__':
    if len(sys.argv) > 1 and not sys.argv[1].startswith('-'):
        DataTest.source_root = sys.argv.pop(1)
    unittest.main()
