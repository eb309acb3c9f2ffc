#!/usr/bin/env python3
"""The device log of an installation, for the demo.

    show-log.py ids <user folder>    prints the DeviceId of every device of "list.dat"
    show-log.py last <user folder>   prints the last record of the first log device's MIB log
    show-log.py mail <user folder> <port>
                                     points the log reports at the loopback mail server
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


def set_keys(path, keys):
    """Sets KEY=VALUE lines of "LogSetting.ini" (sections as the profile functions write them)."""
    lines = open(path, encoding='latin-1').read().splitlines() if os.path.exists(path) else []
    for (section, key), value in keys.items():
        start = next((i for i, l in enumerate(lines) if l.strip() == '[%s]' % section), None)
        if start is None:
            lines += ['[%s]' % section, '%s=%s' % (key, value)]
            continue
        end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith('[')), len(lines))
        found = next((i for i in range(start + 1, end) if lines[i].split('=', 1)[0] == key), None)
        if found is None:
            lines.insert(end, '%s=%s' % (key, value))
        else:
            lines[found] = '%s=%s' % (key, value)
    with open(path, 'w', encoding='latin-1', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')


def point_at_mail_server(folder, port):
    set_keys(os.path.join(folder, 'devlog', 'LogSetting.ini'), {
        ('EmailServerSetting', 'SMTPServerAddress'): '127.0.0.1',
        ('EmailServerSetting', 'SMTPServerPortNumber'): port,
        ('LogSetting', 'FromAddress'): 'pelorin@example.test',
        ('LogSetting', 'MailAddressInCSV'): 'admin@example.test',
        ('LogSetting', 'MailAddressInXML'): 'admin@example.test',
    })


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == 'mail':
        point_at_mail_server(folder, sys.argv[3])
    elif mode == 'ids':
        for device_id in device_ids(folder):
            print(device_id)
    else:
        last_record(folder)


if __name__ == '__main__':
    main()
