#
# Device behaviours of the simulated fleet, as an snmpsim variation module.
#
# A record selects a behaviour with the tag suffix ":pelorin" and a value of comma-separated
# settings, the first being mode=...:
#
#   rw          writable object; value=TEXT or hexvalue=HEX is the start value. A SET of the
#               record's type is kept for the life of the simulator (per device); with max=N
#               an integer above N is refused with wrongValue (badValue in SNMPv1).
#   challenge   password challenge: every read hands out 20 fresh random bytes.
#   pwblock     protected password block (60 bytes). A SET is accepted only when it holds a
#               challenge this device handed out and a digest made from the device password
#               (pwhex=HEX): challenge | SHA1(R) | SHA1(SHA1(R) | challenge | SHA1(password)).
#               Anything else is refused with wrongValue (badValue in SNMPv1).
#   plainpw     plain administrator password: a SET equal to the device password is accepted,
#               any other value refused as above. Reads give an empty text.
#   mailtrigger mail test trigger (INTEGER): 1 starts a test, 2 cancels it.
#   mailresult  mail test result (INTEGER, writable): 0 idle, 1 running, then the device's
#               outcome after delay=MS milliseconds (the mailoutcome object's, else outcome=N).
#   mailoutcome the outcome the next mail tests report (INTEGER, writable, value=N at start);
#               0: no outcome, the test stays running.
#   wlantrigger wireless search trigger (OCTET STRING): "1:" starts a search.
#   wlancount   networks found (INTEGER): 0 before a search, -1 while searching, then count=N
#               after delay=MS milliseconds.
#   pulladdress firmware pull server address: a SET of IpAddress or of a 4-byte OCTET STRING
#               is kept with the type it came in (value=DOTTED is the start value).
#   pullcommand firmware pull command (INTEGER): a SET is kept and notes whether a password
#               was accepted since the last pull command.
#   guard       the print servers' guard object (INTEGER): only value=N is accepted.
#   pullnote    the note of the last pull command (INTEGER, read-only): 0 none yet, 1 it came
#               after an accepted password, 2 it came without one.
#   permission  a firmware update permission object (INTEGER) that a test can change: missing
#               (noSuchName in SNMPv1) until a SET gives it a value; a SET of -1 makes it
#               missing again.
#   error       every access fails with status=NAME (genErr, noAccess, wrongValue, notWritable).
#   silent      the agent does not answer at all (used where a community must look unknown).
#   identity    a read-only value (value=TEXT or hexvalue=HEX) whose every read starts a new
#               generation of the device's logs: the objects below then show grown values.
#   grow        a number (INTEGER, Counter32) of value=N that grows by step=S per generation.
#   growblock   a block (hexvalue=HEX) whose big-endian fields grow per generation:
#               fields=OFFSET:SIZE:STEP;... (byte offset, field size, step).
#   firmvariant the firmware table's variant (INTEGER, writable, per device): 0 as served,
#               1 a table that never ends, 2 a table whose line 3 cannot be read.
#   firmline    a firmware table line (hexvalue=HEX); genErr while the variant is 2.
#   firmend     placed after the table's last line: a missing line of the table finds it, and
#               is answered with a line of its own while the variant is 1 (prefix=OID names
#               the table); otherwise the line stays missing, and walks pass it by.
#   statusblock, levelblock, category, statecontrol
#               the notification status objects (section "Notification status objects"
#               below): answered from the device's state, which a SET of the statecontrol
#               object changes.
#
# State lives in agentContext, which snmpsim keeps per data file, so every device has its own.
#
import os
import sys
import time
import hashlib

from pysnmp.smi import error
from pysnmp.proto import rfc1902
from pysnmp.smi import exval
from snmpsim.grammar.snmprec import SnmprecGrammar
from snmpsim.error import NoDataNotification
from snmpsim import log


# The devices' factory SNMPv3 pass phrase is shorter than the 8 characters that pysnmp accepts
# for pass phrases, although RFC 3414 sets no such minimum. Users are therefore registered with
# master keys computed from their pass phrases, which pysnmp takes at any length.
def _install_short_passphrase_support():
    from pysnmp.entity import config as cfg
    original = cfg.addV3User
    if getattr(original, 'pelorinWrapped', False):
        return

    def addV3User(snmpEngine, userName, authProtocol=cfg.usmNoAuthProtocol, authKey=None,
                  privProtocol=cfg.usmNoPrivProtocol, privKey=None, **options):
        if (authKey is not None and authProtocol != cfg.usmNoAuthProtocol and
                options.get('authKeyType', cfg.usmKeyTypePassphrase) == cfg.usmKeyTypePassphrase):
            auth = rfc1902.OctetString(authKey)
            if privKey is not None and privProtocol != cfg.usmNoPrivProtocol:
                privKey = cfg.privServices[privProtocol].hashPassphrase(
                    authProtocol, rfc1902.OctetString(privKey))
                options['privKeyType'] = cfg.usmKeyTypeMaster
            authKey = cfg.authServices[authProtocol].hashPassphrase(auth)
            options['authKeyType'] = cfg.usmKeyTypeMaster
        return original(snmpEngine, userName, authProtocol, authKey, privProtocol, privKey, **options)

    addV3User.pelorinWrapped = True
    cfg.addV3User = addV3User


# A real device drops a request it cannot handle; pysnmp instead lets the error end the whole
# agent process, and with it every device that process serves. Drop the request and go on.
def _install_bad_request_guard():
    from pysnmp.carrier.asyncore import base

    def handle_error(self):
        log.msg('pelorin: request dropped: %s' % (sys.exc_info()[1],))

    base.AbstractSocketTransport.handle_error = handle_error


# A per-request latency, as a device's think time: with the module's options "latency=MS"
# (fleet-start --latency MS) every answer leaves MS milliseconds after its request came in.
# Answers wait in a queue of their own, so the agent goes on reading and answering other
# requests meanwhile: the devices of one process do not wait for each other.
def _latency_seconds(options):
    for item in options.split(','):
        key, _, text = item.partition('=')
        if key.strip() == 'latency' and text.strip():
            return max(0.0, float(text) / 1000.0)
    return 0.0


def _install_latency(seconds):
    if seconds <= 0:
        return
    import heapq
    import itertools
    from pysnmp.carrier.asyncore import dispatch
    from pysnmp.carrier.asyncore.dgram import base as dgram

    waiting = []                       # (due, order, transport, message, address)
    order = itertools.count()
    queue_answer = dgram.DgramSocketTransport.sendMessage
    poll_sockets = dispatch.loop

    def send_later(self, message, address):
        heapq.heappush(waiting, (time.monotonic() + seconds, next(order), self, message, address))

    def release_due():
        now = time.monotonic()
        while waiting and waiting[0][0] <= now:
            _, _, transport, message, address = heapq.heappop(waiting)
            queue_answer(transport, message, address)

    def poll_until_due(timeout=30.0, use_poll=False, map=None, count=None):
        # The dispatcher polls with its timer resolution (0.5 s); wake up for the next answer.
        release_due()
        if waiting:
            timeout = max(0.0, min(timeout, waiting[0][0] - time.monotonic()))
        poll_sockets(timeout, use_poll, map, count)
        release_due()

    dgram.DgramSocketTransport.sendMessage = send_later
    dispatch.loop = poll_until_due
    log.msg('pelorin: answers leave %g ms after their request' % (seconds * 1000))


_install_short_passphrase_support()
_install_bad_request_guard()
# snmpsimd runs this file with the module's options in "args".
_install_latency(_latency_seconds(globals().get('args', '') or ''))

# pysnmp turns a GenError raised while reading into an empty answer without error; a failing
# object therefore reports resourceUnavailable, which SNMPv1 managers see as genErr.
ERRORS = {
    'generr': error.ResourceUnavailableError,
    'resourceunavailable': error.ResourceUnavailableError,
    'noaccess': error.NoAccessError,
    'wrongvalue': error.WrongValueError,
    'notwritable': error.NotWritableError,
    'nosuchinstance': error.NoSuchInstanceError,
}

CHALLENGES_KEPT = 8


def init(**context):
    pass


def shutdown(**context):
    pass


def _settings(value):
    settings = {}
    for item in value.split(','):
        if '=' in item:
            key, text = item.split('=', 1)
            settings[key.strip()] = text.strip()
    return settings


def _settings_of_record(value):
    if 'settings' not in recordContext:
        recordContext['settings'] = _settings(value)
    return recordContext['settings']


def _value_type(tag):
    return SnmprecGrammar.tagMap[tag.rstrip('xe')]


def _raise(name, context, oid):
    index = max(0, context['varsTotal'] - context['varsRemaining'] - 1)
    raise ERRORS.get(name.lower(), error.ResourceUnavailableError)(name=oid, idx=index)


def _device_state():
    return agentContext.setdefault('state', {})


def _start_value(settings, tag):
    kind = _value_type(tag)
    if 'hexvalue' in settings:
        return kind(hexValue=settings['hexvalue'])
    return kind(settings.get('value', ''))


def _elapsed_ms(started):
    return (time.monotonic() - started) * 1000.0


def _sha1(data):
    return hashlib.sha1(data).digest()


def _block_accepted(block, challenges, password):
    if len(block) != 60:
        return False
    challenge, hashed_random, digest = block[:20], block[20:40], block[40:60]
    if challenge not in challenges:
        return False
    return digest == _sha1(hashed_random + challenge + _sha1(password))


def _rw(oid, tag, settings, context):
    state = _device_state().setdefault('values', {})
    key = str(oid)
    if context['setFlag']:
        if not _value_type(tag)().isSameTypeWith(context['origValue']):
            _raise('wrongvalue', context, oid)
        if 'max' in settings and int(context['origValue']) > int(settings['max']):
            _raise('wrongvalue', context, oid)
        state[key] = context['origValue']
    if key in state:
        return state[key]
    return _start_value(settings, tag)


def _permission(oid, tag, settings, context):
    state = _device_state().setdefault('permissions', {})
    key = str(oid)
    if context['setFlag']:
        if not rfc1902.Integer32().isSameTypeWith(context['origValue']):
            _raise('wrongvalue', context, oid)
        if int(context['origValue']) == -1:
            state.pop(key, None)
        else:
            state[key] = context['origValue']
        return context['origValue']
    if key in state:
        return state[key]
    if 'value' in settings:
        return rfc1902.Integer32(int(settings['value']))
    _raise('nosuchinstance', context, oid)


def _challenge(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    challenge = os.urandom(20)
    kept = _device_state().setdefault('challenges', [])
    kept.append(challenge)
    del kept[:-CHALLENGES_KEPT]
    return rfc1902.OctetString(challenge)


def _password(settings):
    return bytes.fromhex(settings.get('pwhex', ''))


def _pwblock(oid, tag, settings, context):
    if context['setFlag']:
        block = bytes(context['origValue'].asOctets())
        if not _block_accepted(block, _device_state().get('challenges', []), _password(settings)):
            _raise('wrongvalue', context, oid)
        _device_state()['logins'] = _device_state().get('logins', 0) + 1
        _note_password_accepted()
        return context['origValue']
    return rfc1902.OctetString(b'')


def _plainpw(oid, tag, settings, context):
    if context['setFlag']:
        if bytes(context['origValue'].asOctets()) != _password(settings):
            _raise('wrongvalue', context, oid)
        _note_password_accepted()
        return context['origValue']
    return rfc1902.OctetString(b'')


# Firmware pull: what a pull request leaves on the device, and whether it logged in first.
PULL_NOTE_NONE, PULL_NOTE_AFTER_LOGIN, PULL_NOTE_WITHOUT_LOGIN = 0, 1, 2


def _note_password_accepted():
    _device_state()['password_accepted'] = True


def _pulladdress(oid, tag, settings, context):
    state = _device_state().setdefault('values', {})
    key = str(oid)
    if context['setFlag']:
        value = context['origValue']
        four_octets = (rfc1902.OctetString().isSameTypeWith(value) and
                       len(value.asOctets()) == 4)
        if not (rfc1902.IpAddress().isSameTypeWith(value) or four_octets):
            _raise('wrongvalue', context, oid)
        state[key] = value
    if key in state:
        return state[key]
    return rfc1902.IpAddress(settings.get('value', '0.0.0.0'))


def _pullcommand(oid, tag, settings, context):
    state = _device_state()
    if context['setFlag']:
        if not rfc1902.Integer32().isSameTypeWith(context['origValue']):
            _raise('wrongvalue', context, oid)
        state['pull_command'] = int(context['origValue'])
        state['pull_note'] = (PULL_NOTE_AFTER_LOGIN if state.pop('password_accepted', False)
                              else PULL_NOTE_WITHOUT_LOGIN)
    return rfc1902.Integer32(state.get('pull_command', 0))


def _guard(oid, tag, settings, context):
    state = _device_state()
    if context['setFlag']:
        value = context['origValue']
        if (not rfc1902.Integer32().isSameTypeWith(value) or
                int(value) != int(settings.get('value', '0'))):
            _raise('wrongvalue', context, oid)
        state['guard'] = int(value)
    return rfc1902.Integer32(state.get('guard', 0))


def _pullnote(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    return rfc1902.Integer32(_device_state().get('pull_note', PULL_NOTE_NONE))


def _mail_state():
    return _device_state().setdefault('mail', {'result': 0, 'started': None, 'trigger': 0})


def _mailtrigger(oid, tag, settings, context):
    mail = _mail_state()
    if context['setFlag']:
        request = int(context['origValue'])
        mail['trigger'] = request
        if request == 1:
            mail['result'] = 1
            mail['started'] = time.monotonic()
        elif request == 2:
            mail['started'] = None
    return rfc1902.Integer32(mail['trigger'])


def _mailresult(oid, tag, settings, context):
    mail = _mail_state()
    if context['setFlag']:
        mail['result'] = int(context['origValue'])
        mail['started'] = None
    elif mail['started'] is not None and _elapsed_ms(mail['started']) >= int(settings.get('delay', '1500')):
        outcome = mail.get('outcome', int(settings.get('outcome', '80')))
        if outcome != 0:  # 0: the device never reports an outcome, the test stays running
            mail['result'] = outcome
            mail['started'] = None
    return rfc1902.Integer32(mail['result'])


def _mailoutcome(oid, tag, settings, context):
    mail = _mail_state()
    if context['setFlag']:
        mail['outcome'] = int(context['origValue'])
    return rfc1902.Integer32(mail.get('outcome', int(settings.get('value', '80'))))


def _wlan_state():
    return _device_state().setdefault('wlan', {'started': None, 'searched': False, 'trigger': b''})


def _wlantrigger(oid, tag, settings, context):
    wlan = _wlan_state()
    if context['setFlag']:
        wlan['trigger'] = bytes(context['origValue'].asOctets())
        if wlan['trigger'].startswith(b'1:'):
            wlan['started'] = time.monotonic()
            wlan['searched'] = True
    return rfc1902.OctetString(wlan['trigger'])


def _wlancount(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    wlan = _wlan_state()
    if not wlan['searched']:
        return rfc1902.Integer32(0)
    if wlan['started'] is not None and _elapsed_ms(wlan['started']) < int(settings.get('delay', '1500')):
        return rfc1902.Integer32(-1)
    return rfc1902.Integer32(int(settings.get('count', '0')))


def _error(oid, tag, settings, context):
    _raise(settings.get('status', 'genErr'), context, oid)


def _silent(oid, tag, settings, context):
    raise NoDataNotification()


def _generation():
    return _device_state().get('generation', 0)


def _identity(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    state = _device_state()
    state['generation'] = state.get('generation', 0) + 1
    return _start_value(settings, tag)


def _grow(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    value = int(settings.get('value', '0')) + int(settings.get('step', '1')) * _generation()
    return _value_type(tag)(value)


def _growblock(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    data = bytearray(bytes.fromhex(settings.get('hexvalue', '')))
    for field in filter(None, settings.get('fields', '').split(';')):
        offset, size, step = (int(part) for part in field.split(':'))
        start = int.from_bytes(data[offset:offset + size], 'big')
        grown = (start + step * _generation()) % (1 << (8 * size))
        data[offset:offset + size] = grown.to_bytes(size, 'big')
    return _value_type(tag)(bytes(data))
# ---- Notification status objects ----------------------------------------------------------
#
# statusblock  base=HEX (entries served first as they stand), tail=HEX (after the end mark), consumables=S0.S1.., drums=D0..,
#              laser=N, fuser=N: per colour a consumable state entry (types 49..52) and a drum
#              state entry (99, 118, 119, 120), then the laser (107) and fuser (106) unit's
#              remaining life; each entry is type, valid byte 1, count, big-endian value; 0xFF
#              ends the block.
# levelblock   base=HEX, levels=L0.L1..: per colour a level entry (types 160..163) of type,
#              count 2 and the value.
# category     value=N: the device category (INTEGER).
# statecontrol a text "name=value,name=value" sets the state of the device: consumableC,
#              drumC, levelC (C the colour 0..3), laser, fuser, category, and status=error
#              (the status block answers genErr) or status=ok, kdx (the KDX status: 2 once the
#              print sink received the enabling file); "reset" forgets every change.
#              A read gives the changes made so far.
CONSUMABLE_TYPES = (49, 50, 51, 52)
DRUM_TYPES = (99, 118, 119, 120)
LEVEL_TYPES = (160, 161, 162, 163)
LASER_TYPE = 107
FUSER_TYPE = 106
STATE_NAMES = tuple(['consumable%d' % c for c in range(4)] + ['drum%d' % c for c in range(4)] +
                    ['level%d' % c for c in range(4)] + ['laser', 'fuser', 'category', 'status', 'kdx'])


def _alert_state():
    return _device_state().setdefault('alert', {})


def _numbers(text):
    return [int(v) for v in text.split('.') if v != '']


def _overridden(name, default):
    value = _alert_state().get(name)
    return default if value is None else int(value)


def _marked_entry(kind, value, size):
    return bytes([kind, 1, size]) + value.to_bytes(size, 'big')


def _statusblock(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    if _alert_state().get('status') == 'error':
        _raise('genErr', context, oid)
    data = bytearray(bytes.fromhex(settings.get('base', '')))
    for colour, state in enumerate(_numbers(settings.get('consumables', ''))):
        data += _marked_entry(CONSUMABLE_TYPES[colour], _overridden('consumable%d' % colour, state), 1)
    for colour, state in enumerate(_numbers(settings.get('drums', ''))):
        data += _marked_entry(DRUM_TYPES[colour], _overridden('drum%d' % colour, state), 1)
    data += _marked_entry(LASER_TYPE, _overridden('laser', int(settings.get('laser', '0'))), 2)
    data += _marked_entry(FUSER_TYPE, _overridden('fuser', int(settings.get('fuser', '0'))), 2)
    # tail=HEX: the device log's entries, after the end mark that ends the notification's.
    return rfc1902.OctetString(bytes(data + b'\xff' + bytes.fromhex(settings.get('tail', ''))))


def _levelblock(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    data = bytearray(bytes.fromhex(settings.get('base', '')))
    for colour, level in enumerate(_numbers(settings.get('levels', ''))):
        data += bytes([LEVEL_TYPES[colour], 2]) + _overridden('level%d' % colour, level).to_bytes(2, 'big')
    return rfc1902.OctetString(bytes(data))


def _category(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    return rfc1902.Integer32(_overridden('category', int(settings.get('value', '0'))))


def _kdxstatus(oid, tag, settings, context):
    # kdxstatus    value=N: the KDX status (0 not offered, 1 can be enabled, 2 enabled), changed
    #              through the state control object (kdx=N).
    if context['setFlag']:
        _raise('notwritable', context, oid)
    return rfc1902.Integer32(_overridden('kdx', int(settings.get('value', '0'))))


def _statecontrol(oid, tag, settings, context):
    state = _alert_state()
    if context['setFlag']:
        text = bytes(context['origValue'].asOctets()).decode('ascii', 'replace').strip()
        changes = {}
        for item in text.split(','):
            item = item.strip()
            if item == 'reset':
                changes = None
                break
            name, _, value = item.partition('=')
            if name not in STATE_NAMES or (name == 'status' and value not in ('ok', 'error')):
                _raise('wrongvalue', context, oid)
            if name != 'status':
                try:
                    int(value)
                except ValueError:
                    _raise('wrongvalue', context, oid)
            changes[name] = value
        if changes is None:
            state.clear()
        else:
            state.update(changes)
    return rfc1902.OctetString(','.join('%s=%s' % item for item in sorted(state.items())).encode())


def _firmvariant(oid, tag, settings, context):
    state = _device_state()
    if context['setFlag']:
        if not rfc1902.Integer32().isSameTypeWith(context['origValue']) or int(context['origValue']) not in (0, 1, 2):
            _raise('wrongvalue', context, oid)
        state['firmvariant'] = int(context['origValue'])
    return rfc1902.Integer32(state.get('firmvariant', 0))


def _firmline(oid, tag, settings, context):
    if context['setFlag']:
        _raise('notwritable', context, oid)
    if _device_state().get('firmvariant', 0) == 2:
        _raise('genErr', context, oid)
    return _start_value(settings, tag)


MODES = {
    'rw': _rw,
    'permission': _permission,
    'challenge': _challenge,
    'pwblock': _pwblock,
    'plainpw': _plainpw,
    'mailtrigger': _mailtrigger,
    'mailresult': _mailresult,
    'mailoutcome': _mailoutcome,
    'wlantrigger': _wlantrigger,
    'wlancount': _wlancount,
    'pulladdress': _pulladdress,
    'pullcommand': _pullcommand,
    'guard': _guard,
    'pullnote': _pullnote,
    'error': _error,
    'silent': _silent,
    'identity': _identity,
    'grow': _grow,
    'growblock': _growblock,
    'statusblock': _statusblock,
    'levelblock': _levelblock,
    'category': _category,
    'statecontrol': _statecontrol,
    'kdxstatus': _kdxstatus,
    'firmvariant': _firmvariant,
    'firmline': _firmline,
}


def _firmend(oid, tag, settings, context):
    """The record after the firmware table's lines (see firmend above)."""
    asked = str(context['origOid'])
    prefix = settings.get('prefix', '') + '.'
    if context['nextFlag']:
        return oid, tag, exval.endOfMib
    endless = _device_state().get('firmvariant', 0) == 1
    if not context['setFlag'] and endless and asked.startswith(prefix):
        return context['origOid'], tag, rfc1902.OctetString(('NOTE="line %s"' % asked[len(prefix):]).encode())
    return context['origOid'], tag, context['errorStatus']


def variate(oid, tag, value, **context):
    settings = _settings_of_record(value)
    if settings.get('mode') == 'firmend':
        return _firmend(oid, tag, settings, context)
    mode = MODES.get(settings.get('mode', 'rw'), _rw)
    if mode is _silent:
        _silent(oid, tag, settings, context)
    # A lookup that did not hit this record exactly (a GET of a missing instance) is answered
    # by snmpsim itself; only exact reads, walks and writes reach the behaviour.
    if not context['nextFlag'] and not context['exactMatch']:
        return context['origOid'], tag, context['errorStatus']
    try:
        return oid, tag, mode(oid, tag, settings, context)
    except (error.MibOperationError, NoDataNotification):
        raise
    except Exception as failure:
        log.msg('pelorin: %s failed for %s: %s' % (settings.get('mode'), oid, failure))
        _raise('genErr', context, oid)
