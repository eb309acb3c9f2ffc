#!/usr/bin/env python3
"""The notification part of the demo, run inside the demo's installation (current folder).

    demo-notifications.py setup <smtp port>   mail server settings through alertcore's exports,
                                              one recipient applied through "alertrun -pro -set"
                                              with the record the console writes
    demo-notifications.py wait                waits until the notification run that the status
                                              check started has ended
    demo-notifications.py show <mail store>   the mails the loopback mail server received
"""

import ctypes
import fcntl
import os
import struct
import subprocess
import sys
import time

RECORD_SIZE = 869
CHECK_LOCK = 'ALERTRUN_EXE_MUTEX_FOR_PELORIN_PRO'


def setup(port):
    alertcore = ctypes.CDLL('./alertcore.so')
    assert alertcore.Set_ServerAddress(b'127.0.0.1') == 0, 'Set_ServerAddress'
    assert alertcore.Set_SMTPServerPort(int(port)) == 0, 'Set_SMTPServerPort'
    assert alertcore.Set_FromAddress(b'pelorin@demo.test') == 0, 'Set_FromAddress'
    # NotificationParamsRecord: a new recipient (index -1), every status kind on, no wait,
    # one mail per occurrence, web links, resolution mails, the whole device list.
    record = struct.pack('<i256s256s15s15i15sBBBHBB256s', -1, b'Operator', b'operator@demo.test',
                         b'\x01' * 15, *([0] * 15), b'\x01' * 15, 1, 1, 1, 0, 0, 0, b'')
    assert len(record) == RECORD_SIZE
    path = os.path.join('user', 'NTFdemo.tmp')
    with open(path, 'wb') as out:
        out.write(record)
    subprocess.run(['./alertrun', '-pro', '-set', path], check=True)
    print('recipient "Operator" <operator@demo.test> applied by "alertrun -pro -set"')


def runner_busy():
    lock = os.path.join(os.environ['PELORIN_RUNTIME_DIR'], 'locks', CHECK_LOCK + '.lock')
    if not os.path.exists(lock):
        return False
    with open(lock, 'r+b') as f:
        try:
            fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 0)
        except OSError:
            return True
        fcntl.lockf(f, fcntl.LOCK_UN, 1, 0)
        return False


def wait():
    # The status check starts the runner without waiting for it: give it time to start, then
    # wait until it no longer holds its lock.
    deadline = time.time() + 120
    free_since = None
    while time.time() < deadline:
        if runner_busy():
            free_since = None
        elif free_since is None:
            free_since = time.time()
        elif time.time() - free_since > 2:
            return
        time.sleep(0.2)


def show(store):
    messages = os.path.join(store, 'messages')
    names = sorted(os.listdir(messages)) if os.path.isdir(messages) else []
    # The log reports of the same server carry attachments; notifications have none.
    names = [n for n in names
             if open(os.path.join(messages, n, 'attachments')).read().strip() in ('', '0')]
    print('%d notification mail(s) received' % len(names))
    for i, name in enumerate(names):
        folder = os.path.join(messages, name)
        with open(os.path.join(folder, 'subject'), encoding='utf-8') as f:
            subject = f.read()
        with open(os.path.join(folder, 'envelope'), encoding='utf-8') as f:
            envelope = dict(line.split(' ', 1) for line in f.read().splitlines() if ' ' in line)
        print('- to %s: %s' % (envelope.get('rcpt_to', '?'), subject))
        if i == 0:
            with open(os.path.join(folder, 'body'), encoding='utf-8', errors='replace') as f:
                body = f.read().replace('\r\n', '\n')
            print('\n'.join('    ' + line for line in body.rstrip('\n').split('\n')))


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'setup':
        setup(sys.argv[2])
    elif command == 'wait':
        wait()
    elif command == 'show':
        show(sys.argv[2])
