#!/usr/bin/env python3
"""The device log of an installation, for the demo.

    show-log.py ids <user folder>    prints the DeviceId of every device of "list.dat"
    show-log.py last <user folder>   prints the last record of the first log device's MIB log
"""
import csv
import glob
import os
import sys

RECORD_SIZE = 5580


def text(record, offset, size):
    return record[offset:offset + size].split(b'\0', 1)[0].decode('latin-1')


def device_ids(folder):
    data = open(os.path.join(folder, 'list.dat'), 'rb').read()
    for start in range(0, len(data) - RECORD_SIZE + 1, RECORD_SIZE):
        r = data[start:start + RECORD_SIZE]
        if r[4] != 1:
            continue
        serial = text(r, 144, 16)[:15].rjust(15, '0')
        mac = r[160:166].hex()
        parts = (text(r, 167, 16).split('.') + ['0'] * 4)[:4]
        yield serial + mac + ''.join('%03d' % int(p or 0) for p in parts)


def last_record(folder):
    logs = sorted(glob.glob(os.path.join(folder, 'devlog', 'lgmfold0001', '*.mbl')))
    if not logs:
        print('no MIB log')
        return
    with open(logs[0], newline='', encoding='latin-1') as f:
        rows = [row for row in csv.reader(f) if row]
    print('%s: %d records, %d columns' % (os.path.basename(logs[0]), len(rows) - 1, len(rows[0])))
    for name, value in zip(rows[0], rows[-1]):
        if value:
            print('  %-40s %s' % (name, value))


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == 'ids':
        for device_id in device_ids(folder):
            print(device_id)
    else:
        last_record(folder)


if __name__ == '__main__':
    main()
