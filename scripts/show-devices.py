#!/usr/bin/env python3
"""Prints the committed device list of an installation: show-devices.py <user folder>.

Reads "list.dat" (fixed 5580-byte device records) as the device list store writes it.
"""
import struct
import sys

RECORD_SIZE = 5580


def text(record, offset, size):
    return record[offset:offset + size].split(b'\0', 1)[0].decode('utf-8', 'replace')


def pages(record):
    value = struct.unpack_from('<I', record, 4920)[0]   # page counter; all ones = none
    return '-' if value == 0xFFFFFFFF else str(value)


def main():
    folder = sys.argv[1].rstrip('/') + '/'
    data = open(folder + 'list.dat', 'rb').read()
    rows = []
    for start in range(0, len(data) - RECORD_SIZE + 1, RECORD_SIZE):
        r = data[start:start + RECORD_SIZE]
        if r[4] != 1:
            continue
        rows.append((
            struct.unpack_from('<I', r, 0)[0],
            text(r, 167, 16),
            ':'.join('%02x' % b for b in r[160:166]),
            text(r, 984, 40) or '-',
            text(r, 144, 16) or '-',
            r[6],
            'answering' if r[5] else 'NOT ANSWERING',
            pages(r),
            (text(r, 728, 48) or '-') if r[5] else '-',
        ))
    print('%-4s %-15s %-17s %-18s %-12s %-4s %-13s %-8s %s' % (
        'No.', 'Address', 'MAC', 'Model', 'Serial', 'Kind', 'Answer', 'Pages', 'Status'))
    for row in rows:
        print('%-4d %-15s %-17s %-18s %-12s %-4d %-13s %-8s %s' % row)
    print('%d devices' % len(rows))


if __name__ == '__main__':
    main()
