"""Device personalities of the simulated fleet: the SNMP objects each kind of device serves.

Every device of a fleet has one personality and an identity (number, serial number, MAC and
address). records(device) gives its objects as snmprec lines, sorted by OID as snmpsim needs.
The identity values are listed in README.md; the device data catalog's model files are written
to match them.
"""

import dataclasses
import hashlib
from dataclasses import dataclass

MAKER_PRIVATE = '1.3.6.1.4.1.6947'
MAKER_DEVICE = MAKER_PRIVATE + '.2.3.9.4.2.1.5.5'      # the maker's device objects
MAKER_SETTINGS = MAKER_PRIVATE + '.2.4.3.6947.5'        # password, update and test objects
MAKER_NIC = MAKER_PRIVATE + '.2.4.3.3791.5'             # network-card objects of the maker
PRINT_SERVER = '1.3.6.1.4.1.3791.2.3.4'                 # print-server subtree

# Objects of the simulator's own making (the mail test, the wireless search and test objects);
# the device data catalog maps its network-card items onto these.
MAIL_TRIGGER = MAKER_NIC + '.7.1.0'
MAIL_RESULT = MAKER_NIC + '.7.2.0'
MAIL_OUTCOME = MAKER_NIC + '.7.5.0'       # the outcome the next tests report (test control)
MAIL_DETAIL_AUTH = MAKER_NIC + '.6.184.0'   # details of outcome 0x80
MAIL_DETAIL_POP = MAKER_NIC + '.6.183.0'    # details of outcome 0x8000
MAIL_OUTCOME_DEFAULT = 0x50
WLAN_TRIGGER = MAKER_NIC + '.8.1.0'
WLAN_COUNT = MAKER_NIC + '.8.2.0'
WLAN_TABLE = MAKER_NIC + '.8.3.1'
WLAN_PRESENT = MAKER_NIC + '.8.4.0'
# The networks a search finds: SSID, channel, signal and communication mode (1 infrastructure,
# 2 ad hoc); security is 3 for each.
WLAN_NETWORKS = (('office-net', 6, 78, 1), ('guest', 11, 52, 1), ('lab-adhoc', 36, 40, 2))
# The wireless interface's two objects the configurator reads before it shows the wireless
# tab: the interface, and whether it is the active one (writable: a test sets 0 and back).
WIRELESS_INTERFACE = MAKER_PRIVATE + '.2.4.3.100.1.12.1.0'
WIRELESS_ACTIVE = MAKER_PRIVATE + '.2.4.3.100.1.12.2.0'
DEVICE_CLOCK = MAKER_SETTINGS + '.33.20.0'
COLOUR_MODE = MAKER_SETTINGS + '.33.24.0'   # writable; .33.16.0 beside it is the KDX status
TEST_GENERR = MAKER_SETTINGS + '.200.1.0'
TEST_LONG_TEXT = MAKER_SETTINGS + '.200.2.0'

# Device password objects: the password mode (plain password or challenge and block), the
# layout of the encrypted password block, and its salt (the challenge where there is one).
PASSWORD_MODE = MAKER_SETTINGS + '.100.1.1.0'
PASSWORD_BLOCK_SCHEME = MAKER_SETTINGS + '.100.1.3.0'
PASSWORD_SALT = MAKER_SETTINGS + '.100.10.1.0'

# The print server's pages (the configurator's private-MIB pages): the count of page names
# and the names, the page settings table (one row per page, columns 1 to 15), the server's
# name and whether the pages carry their extended settings, and the port table's row count.
# The network card's type code lives beside them.
PAGE_NAME_COUNT = PRINT_SERVER + '.4.1.0'
PAGE_SETTINGS = PRINT_SERVER + '.4.3.1'
PORT_ROW_COUNT = PRINT_SERVER + '.4.5.0'
CARD_TYPE = PRINT_SERVER + '.4.6.0'
CARD_TYPE_TEXT = PRINT_SERVER + '.4.7.0'
PRINT_SERVER_NAME = PRINT_SERVER + '.4.8.0'
EXTENDED_PAGE_SETTINGS = PRINT_SERVER + '.4.9.0'
PRINT_SERVER_PAGES = ('General', 'TCP/IP', 'Protocols')
PORT_ROWS = 4

INTEGER, OCTETS, OID, IPADDRESS, COUNTER, GAUGE, TICKS = '2', '4', '6', '64', '65', '66', '67'


@dataclass(frozen=True)
class Personality:
    key: str               # name used in fleet files
    maker: str
    model: str             # model name (prtGeneralPrinterName, firmware table MODEL)
    description: str       # sysDescr
    object_id: str         # sysObjectID
    device_kind: int       # the device list's device kind for this model
    firmware: str
    serial_prefix: str
    mac_prefix: bytes      # first three bytes of the MAC address
    password: str          # administrator password (for a print server: its password community)
    password_mode: int     # 0 plain password object, 1 challenge and password block
    block_scheme: int      # layout of the encrypted password block the device takes (0 or 1)
    spec: str              # SPEC line of the firmware table
    colour: bool
    card_type: int         # network card type code (0: the device serves no card objects)
    wireless: bool         # the card has a wireless interface
    toner_levels: tuple    # remaining toner in percent: black, then cyan, magenta, yellow
    # Traits of the field devices (defaults: as the four personalities of the fleet).
    loopback_first: bool = False   # interface 1 is the software loopback, the MAC on interface 2
    model_objects: bool = True     # serves the objects the device list reads a model name from
    memory_kib: int = 0            # hrMemorySize (in KiB); 0: not served
    catalog_complete: bool = False # serves every object the catalog describes for its model
    printer: bool = True           # a printer at all (an SNMP agent of something else, if not)
    log_variant: str = ''          # how its device log differs (LOG_VARIANTS below)
    device_description: str = ''   # hrDeviceDescr when not maker and model
    long_after_panel: bool = False # a long panel line, and a long maker object right after the panel column


PRINTER = Personality(
    key='printer', maker='Quenmar', model='QP-2040dn',
    description='Quenmar QP-2040dn', object_id=MAKER_PRIVATE + '.1.1.2040',
    device_kind=1, firmware='2R7_2000.003.012', serial_prefix='QPA', mac_prefix=bytes([0x02, 0x1C, 0xE0]),
    password='', password_mode=0, block_scheme=0, spec='P40-STD', colour=False,
    card_type=3, wireless=False, toner_levels=(50,))

MULTIFUNCTION = Personality(
    key='mfp', maker='Quenmar', model='QM-4055ci',
    description='Quenmar QM-4055ci', object_id=MAKER_PRIVATE + '.1.1.4055',
    device_kind=1, firmware='2XD_S000.002.301', serial_prefix='QMA', mac_prefix=bytes([0x02, 0x1C, 0xE0]),
    password='mfpadmin', password_mode=1, block_scheme=1, spec='M55-CLR', colour=True,
    card_type=2201, wireless=True, toner_levels=(50, 8, 70, 80))

PRINT_SERVER_BOX = Personality(
    key='printserver', maker='Quenmar', model='QS-300',
    description='Quenmar QS-300 Print Server, Firmware Ver. 3.12, Build 0417',
    object_id=MAKER_PRIVATE + '.2.3.9.297.93.1.7.21.2.1',
    device_kind=2, firmware='3.12', serial_prefix='QSA', mac_prefix=bytes([0x02, 0x1C, 0xE1]),
    password='psadmin', password_mode=0, block_scheme=0, spec='PS-300', colour=False,
    card_type=17, wireless=False, toner_levels=())

OTHER_PRINTER = Personality(
    key='other', maker='Nordvik', model='LX-710',
    description='Nordvik LX-710 Laser Printer', object_id='1.3.6.1.4.1.641.2.47',
    device_kind=4, firmware='LX710.21.4', serial_prefix='NVK', mac_prefix=bytes([0x02, 0xA0, 0xB0]),
    password='', password_mode=0, block_scheme=0, spec='', colour=False,
    card_type=0, wireless=False, toner_levels=(50,))

# Devices of a fleet take the personalities in this order, round and round.
ROTATION = (PRINTER, MULTIFUNCTION, PRINT_SERVER_BOX, OTHER_PRINTER)

# A device whose community access is switched off (it answers SNMPv3 only) has this one.
V3_ONLY_PERSONALITY = MULTIFUNCTION


@dataclass(frozen=True)
class Device:
    number: int            # 1-based number in the fleet, unique across fleets of one base
    personality: Personality
    address: str
    v3_only: bool = False  # community access switched off: only SNMPv3 users are answered
    moved: str = ''        # 'moved' (a device's second address) or 'stranger' (sim/README.md)

    @property
    def serial(self):
        return '%s%07d' % (self.personality.serial_prefix, self.number)

    @property
    def mac(self):
        tail = self.number.to_bytes(3, 'big')
        return self.personality.mac_prefix + tail

    @property
    def mac_text(self):
        return self.mac.hex()

    @property
    def node_name(self):
        return '%s-%04d' % (self.personality.key, self.number)


def _text(oid, value):
    return (oid, OCTETS, value)


def _hex(oid, data, tag=OCTETS):
    return (oid, tag + 'x', data.hex())


def _rw(oid, tag, value=None, hexvalue=None, most=None):
    settings = 'mode=rw'
    if hexvalue is not None:
        settings += ',hexvalue=' + hexvalue
    elif value is not None:
        settings += ',value=' + str(value)
    if most is not None:
        settings += ',max=' + str(most)
    return (oid, tag + ':pelorin', settings)


def _behaviour(oid, tag, settings):
    return (oid, tag + ':pelorin', settings)


def _marked_block(records):
    """Marked record block: id, marker 1, length, big-endian value."""
    data = bytearray()
    for identifier, value, size in records:
        data += bytes([identifier, 1, size]) + value.to_bytes(size, 'big')
    return bytes(data)


def _plain_block(records):
    """Plain record block: id, length, big-endian value."""
    data = bytearray()
    for identifier, value, size in records:
        data += bytes([identifier, size]) + value.to_bytes(size, 'big')
    return bytes(data)


# Supply entry types of the maker's supply block: toner levels (in hundredths of a percent)
# and toner states, first set and second set, each in the order black, cyan, magenta, yellow.
SUPPLY_LEVEL_TYPES = (111, 112, 113, 114)
SUPPLY_STATE_TYPES = (49, 50, 51, 52)
SECOND_SET_STATE_TYPES = (99, 118, 119, 120)
SUPPLY_STATE_CLEAR = 0
SUPPLY_STATE_LOW = 2       # a toner that runs low
LOW_TONER_PERCENT = 10


def _supply_entries(entries):
    """Supply entries: type, flag 1, count, big-endian value; type 0xFF ends them."""
    data = bytearray()
    for supply_type, value, size in entries:
        data += bytes([supply_type, 1, size]) + value.to_bytes(size, 'big')
    return bytes(data + b'\xff')


def _supply_block(levels):
    """Per toner present: its level, its state and its second-set state."""
    entries = []
    for colour, level in enumerate(levels):
        state = SUPPLY_STATE_LOW if level <= LOW_TONER_PERCENT else SUPPLY_STATE_CLEAR
        entries += [(SUPPLY_LEVEL_TYPES[colour], level * 100, 2),
                    (SUPPLY_STATE_TYPES[colour], state, 1),
                    (SECOND_SET_STATE_TYPES[colour], SUPPLY_STATE_CLEAR, 1)]
    return _supply_entries(entries)


def _mib2(device, ip_bytes):
    p = device.personality
    return [
        _text('1.3.6.1.2.1.1.1.0', p.description),
        ('1.3.6.1.2.1.1.2.0', OID, p.object_id),
        ('1.3.6.1.2.1.1.3.0', TICKS, str(360000 + device.number)),
        _rw('1.3.6.1.2.1.1.4.0', OCTETS, 'Facilities desk'),
        _rw('1.3.6.1.2.1.1.5.0', OCTETS, device.node_name),
        _rw('1.3.6.1.2.1.1.6.0', OCTETS, 'Floor %d' % (1 + device.number % 5)),
        ('1.3.6.1.2.1.1.7.0', INTEGER, '72'),
        ('1.3.6.1.2.1.2.1.0', INTEGER, '1'),
        ('1.3.6.1.2.1.2.2.1.1.1', INTEGER, '1'),
        _text('1.3.6.1.2.1.2.2.1.2.1', 'eth0'),
        ('1.3.6.1.2.1.2.2.1.3.1', INTEGER, '6'),
        ('1.3.6.1.2.1.2.2.1.5.1', GAUGE, '100000000'),
        # Every read of the identity object starts a new generation of the device's logs.
        _behaviour('1.3.6.1.2.1.2.2.1.6.1', OCTETS, 'mode=identity,hexvalue=' + device.mac_text),
        ('1.3.6.1.2.1.2.2.1.8.1', INTEGER, '1'),
        ('1.3.6.1.2.1.2.2.1.10.1', COUNTER, str(1000000 + 37 * device.number)),
        ('1.3.6.1.2.1.2.2.1.16.1', COUNTER, str(500000 + 11 * device.number)),
        ('1.3.6.1.2.1.4.20.1.1.' + device.address, IPADDRESS, device.address),
        ('1.3.6.1.2.1.4.20.1.2.' + device.address, INTEGER, '1'),
        ('1.3.6.1.2.1.4.20.1.3.' + device.address, IPADDRESS, '255.0.0.0'),
        ('1.3.6.1.2.1.25.3.2.1.2.1', OID, '1.3.6.1.2.1.25.3.1.5'),
        _text('1.3.6.1.2.1.25.3.2.1.3.1', p.device_description or '%s %s' % (p.maker, p.model)),
        ('1.3.6.1.2.1.25.3.2.1.5.1', INTEGER, '2'),
        ('1.3.6.1.2.1.25.3.5.1.1.1', INTEGER, '3'),
        _hex('1.3.6.1.2.1.25.3.5.1.2.1', b'\x00'),
    ]


def _printer_mib(device):
    p = device.personality
    pages = 10000 + 97 * device.number
    rows = [
        ('1.3.6.1.2.1.43.5.1.1.1.1', COUNTER, '4'),
        ('1.3.6.1.2.1.43.5.1.1.11.1', INTEGER, '2'),
        _text('1.3.6.1.2.1.43.5.1.1.16.1', p.model),
        _text('1.3.6.1.2.1.43.5.1.1.17.1', device.serial),
        # The page counter grows on the log devices only: the device list compares it.
        _behaviour('1.3.6.1.2.1.43.10.2.1.4.1.1', COUNTER, 'mode=grow,value=%d,step=7' % pages)
        if p.log_variant else ('1.3.6.1.2.1.43.10.2.1.4.1.1', COUNTER, str(pages)),
        _text('1.3.6.1.2.1.43.15.1.1.6.1.1', p.firmware),
        _text('1.3.6.1.2.1.43.16.5.1.2.1.1', 'Ready'),
        _text('1.3.6.1.2.1.43.16.5.1.2.1.2', p.model),
    ]
    if p.long_after_panel:
        rows += [('1.3.6.1.2.1.43.5.1.1.11.1', INTEGER, '3'),
                 _text('1.3.6.1.2.1.43.16.5.1.2.1.3', LONG_PANEL_LINE)]
    names = ('Black Toner', 'Cyan Toner', 'Magenta Toner', 'Yellow Toner')
    for index, level in enumerate(p.toner_levels, 1):
        rows += [
            _text('1.3.6.1.2.1.43.11.1.1.6.1.%d' % index, names[index - 1]),
            ('1.3.6.1.2.1.43.11.1.1.8.1.%d' % index, INTEGER, '100'),
            ('1.3.6.1.2.1.43.11.1.1.9.1.%d' % index, INTEGER, str(level)),
        ]
    # Current alerts, the alert location being the device's error code: two on a colour
    # device, ten on the device with every log table full, none elsewhere.
    alerts = 10 if p.log_variant == LOG_FULL else 2 if p.colour else 0
    for n in range(1, alerts + 1):
        rows.append(('1.3.6.1.2.1.43.18.1.1.6.1.%d' % n, INTEGER, str(ALERT_CODES[n - 1])))
    if p.log_variant == LOG_STALL_ALERTS:
        rows.append(_behaviour('1.3.6.1.2.1.43.18.1.1.6.1.1', INTEGER, 'mode=silent'))
    return rows


def _firmware_lines(device):
    p = device.personality
    # The main firmware, then the engine's (printers) or the page description's (multifunction).
    second = ('PCLPS', 'P1.02') if p.colour else ('ENG', 'E1.04')
    lines = ['MODEL="%s"' % p.model, 'SERIAL="%s"' % device.serial, 'SPEC="%s"' % p.spec,
             'FIRMID="MAIN"', 'FIRMVER="%s"' % p.firmware,
             'FIRMID="%s"' % second[0], 'FIRMVER="%s"' % second[1]]
    rows = [_text('%s.%d' % (FIRMWARE_TABLE, n), line) for n, line in enumerate(lines, 1)]
    # A test switches the table's variant (FIRMWARE_TABLE_VARIANT): 1 never ends, 2 has an
    # unreadable line 3. Line 3 and the record after the last line carry those behaviours.
    rows[2] = _behaviour(rows[2][0], OCTETS, 'mode=firmline,hexvalue=%s' % lines[2].encode().hex())
    rows += [_behaviour('%s.%d' % (FIRMWARE_TABLE, FIRMWARE_TABLE_END), OCTETS, 'mode=firmend,prefix=' + FIRMWARE_TABLE),
             _behaviour(FIRMWARE_TABLE_VARIANT, INTEGER, 'mode=firmvariant')]
    return rows


# The firmware table (one line an object), the record after its lines and the variant object.
FIRMWARE_TABLE = MAKER_PRIVATE + '.2.4.3.99.3.1.6.1.2'
FIRMWARE_TABLE_END = 4294967295
FIRMWARE_TABLE_VARIANT = MAKER_PRIVATE + '.2.4.3.99.3.1.6.2.0'


def _growing_block(oid, records, marked):
    """A marked or plain record block whose values grow per log generation: records of
    (id, value, size, step)."""
    data = bytearray()
    fields = []
    for identifier, value, size, step in records:
        data += bytes([identifier, 1, size]) if marked else bytes([identifier, size])
        if step:
            fields.append('%d:%d:%d' % (len(data), size, step))
        data += value.to_bytes(size, 'big')
    return _behaviour(oid, OCTETS, 'mode=growblock,hexvalue=%s,fields=%s' % (data.hex(), ';'.join(fields)))


# Ids of the device log's blocks (the print log manager's item tables).
PART_LIFE_IDS = (130, 167, 164, 165, 166, 119, 120, 121, 132, 144, 134, 115, 136, 137, 193, 194, 195)
SPECIAL_PART_LIFE_IDS = (99, 53, 54, 84)
DRUM_COUNT_IDS = (17, 126, 115, 116, 117)
TONER_LIFE_IDS = (111, 112, 113, 114)
REPLACE_COUNT_IDS = (160, 161, 162, 163, 130, 167, 164, 165, 166, 119, 120, 121, 132, 144, 134,
                     115, 135, 136, 137)
JAM_IDS = (0, 1, 2, 3, 4, 5, 33, 34, 35, 36, 37, 38, 48, 49, 50, 51, 52, 161)
# Function table kinds: those the log knows (1..9, 11..17, 91..96), two it does not (10, 18)
# and one more unknown in the last row.
FUNCTION_KINDS = tuple(range(1, 19)) + tuple(range(91, 97)) + (99,)
PAPER_CODES = (898, 909, 899, 900, 25, 999, 700, 701, 702, 703)
ALERT_CODES = (1101, 4206, 1100, 4210, 1000, 1101, 4206, 1100, 4210, 1000)

# Devices whose log differs (field personalities below): the special model with its own part
# ids, a device with every log table full, and two that stop answering partway.
LOG_SPECIAL, LOG_FULL, LOG_STALL_ALERTS, LOG_STALL_HISTORY = (
    'special', 'full', 'stallalerts', 'stallhistory')
# A device whose texts are UTF-8: its Printer MIB localization names character set 106
# (UTF-8), so the device list flags its record, and its location, contact and error history
# hold UTF-8 texts.
LOG_UTF8 = 'utf8'
# A device whose identity (the MAC) is on interface 2, behind the software loopback.
LOG_LOOPBACK_FIRST = 'loopfirst'
UTF8_LOCALIZATION = '1.3.6.1.2.1.43.5.1.1.2.1'           # prtGeneralCurrentLocalization
UTF8_CHARACTER_SET = '1.3.6.1.2.1.43.7.1.1.4.1.1'        # prtLocalizationCharacterSet of 1
UTF8_CHARACTER_SET_NUMBER = 106                          # IANA's number of UTF-8
UTF8_LOCATION = 'Büro Süd, 2. Stock'
UTF8_CONTACT = 'Jürgen Weiß'
UTF8_HISTORY_TEXT = 'Fixierung überhitzt'
# The special model's error history row 6 spans two lines, as some devices report them.
SPECIAL_HISTORY_TEXT = b'Fuser error\r\nCall service'


def _history_text(device, n):
    """Error history entry n: the maker's code, a 2-byte placeholder, or a text with bytes of
    the device's character set."""
    if device.personality.log_variant == LOG_FULL:
        return ('E%04d ' % (1100 + n) + 'x' * 255)[:255].encode()
    if n == 4:
        return b'--'                      # two bytes: no entry
    if n == 6 and device.personality.log_variant == LOG_SPECIAL:
        return SPECIAL_HISTORY_TEXT
    if n == 5 and device.personality.log_variant == LOG_UTF8:
        return UTF8_HISTORY_TEXT.encode('utf-8')
    if n == 5:
        return b'Fixierung \xfc' + b'berhitzt'   # a byte of the device's 8-bit set
    return ('E%04d' % (1100 + n)).encode()


def _maker_device(device):
    p = device.personality
    pages = 10000 + 97 * device.number
    colour_pages = pages // 3 if p.colour else 0
    n = device.number
    # The counter block: a record whose marker is not 1 and one of 6 bytes, between the
    # counters the log knows.
    counters = bytearray()
    counters += _marked_block([(1, pages - colour_pages, 4), (2, colour_pages, 4)])
    counters += bytes([77, 0, 2, 0, 9])                          # marker not 1
    counters += bytes([6, 1, 6]) + (pages // 4).to_bytes(6, 'big')  # longer than 4 bytes
    counters += _marked_block([(96, 120 * n, 4), (208, 30 + n, 4), (209, 20 + n, 2), (210, 10 + n, 2)])
    parts = ([(i, 40000 + 10 * i + n, 4, 3) for i in DRUM_COUNT_IDS] +
             [(i, 2550 + 100 * k, 2, 0) for k, i in enumerate(TONER_LIFE_IDS)] +
             [(i, 900 + i, 2, 0) for i in SPECIAL_PART_LIFE_IDS])
    supply = _supply_block(p.toner_levels) + _marked_block([(i, 1000 + i, 2) for i in PART_LIFE_IDS])
    if p.log_variant == LOG_SPECIAL:
        replace_block = _hex(MAKER_DEVICE + '.20.0', b'\x01')  # one byte: no record
    else:
        # The replace counts come before the toner levels of the notification objects.
        # The toner replace counts 160..163 are the notification's level entries.
        replace_block = level_block_record(
            device, _plain_block([(i, k, 2) for k, i in enumerate(REPLACE_COUNT_IDS)
                                  if i not in (160, 161, 162, 163)]))
    rows = [
        _behaviour(MAKER_DEVICE + '.1.0', OCTETS, 'mode=error,status=noAccess')
        if p.log_variant == LOG_SPECIAL else
        _text(MAKER_DEVICE + '.1.0', '' if p.log_variant == LOG_FULL else device.serial),
        # The log's entries ride after the notification's end mark.
        status_block_record(device, _marked_block([(i, v, s) for i, v, s, _ in parts])),
        # The mono counter (offset 3) and the 6-byte 2-sided counter (offset 22) grow.
        _behaviour(MAKER_DEVICE + '.10.0', OCTETS,
                   'mode=growblock,hexvalue=%s,fields=3:4:5;22:6:2' % bytes(counters).hex()),
        _hex(MAKER_DEVICE + '.11.0', supply),
        _text(MAKER_DEVICE + '.17.0', p.firmware),
        _hex(MAKER_DEVICE + '.18.0', bytes([0, 0, 5, 7, 1, 0, 5, 0, 2, 0, 12, 50, 3, 0, 0, 7])
             if p.colour else bytes([0, 0, 5, 7])),
        replace_block,
        _growing_block(MAKER_DEVICE + '.21.0', [(i, k, 2, 1 if i in (1, 161) else 0)
                                                for k, i in enumerate(JAM_IDS)], False),
        (MAKER_DEVICE + '.55.1.0', INTEGER, '2'),
        _text(MAKER_DEVICE + '.55.2.1.2.1', p.model),
        _text(MAKER_DEVICE + '.55.2.1.2.2', '%s %s' % (p.maker, p.model)),
        device_category_record(),
    ]
    for k in range(1, 11):
        text_oid = MAKER_DEVICE + '.51.2.1.2.%d' % k
        if p.log_variant == LOG_STALL_HISTORY and k == 1:
            rows.append(_behaviour(text_oid, OCTETS, 'mode=silent'))
        else:
            rows.append(_hex(text_oid, _history_text(device, k)))
        count = 0 if k == 3 else pages - 500 * k
        rows.append(_behaviour(MAKER_DEVICE + '.51.2.1.3.%d' % k, INTEGER,
                               'mode=grow,value=%d,step=%d' % (count, 0 if count == 0 else 11)))
    paper_rows = 255 if p.log_variant == LOG_FULL else 3
    for k in range(1, paper_rows + 1):
        rows += [(MAKER_DEVICE + '.52.1.1.2.%d' % k, INTEGER, str(PAPER_CODES[(k - 1) % len(PAPER_CODES)])),
                 (MAKER_DEVICE + '.52.1.1.3.%d' % k, INTEGER, str(pages // (k + 1)))]
    for k in range(1, 26):
        rows += [(MAKER_DEVICE + '.52.21.1.2.%d' % k, INTEGER, str(FUNCTION_KINDS[k - 1])),
                 _behaviour(MAKER_DEVICE + '.52.21.1.3.%d' % k, INTEGER,
                            'mode=grow,value=%d,step=%d' % (k * 10, k % 2))]
    for k in range(1, 5):
        rows += [(MAKER_DEVICE + '.54.2.2.1.2.%d' % k, INTEGER, str(k)),
                 (MAKER_DEVICE + '.54.2.2.1.3.%d' % k, INTEGER, str(k * 100))]
    return rows


def password_salt(device):
    """The fixed 20-byte salt of a device without the challenge: SHA-1 of its serial number."""
    return hashlib.sha1(device.serial.encode()).digest()


def _password_objects(device):
    p = device.personality
    password_hex = 'pwhex=' + p.password.encode().hex()
    rows = [
        (PASSWORD_MODE, INTEGER, str(p.password_mode)),
        (PASSWORD_BLOCK_SCHEME, INTEGER, str(p.block_scheme)),
        _behaviour(PRINT_SERVER + '.1.6.0', OCTETS, 'mode=plainpw,' + password_hex),
    ]
    if p.password_mode >= 1:
        # The challenge doubles as the salt of the encrypted password block: a fresh one on
        # every read.
        rows += [
            _behaviour(PASSWORD_SALT, OCTETS, 'mode=challenge'),
            _behaviour(MAKER_SETTINGS + '.100.10.2.0', OCTETS, 'mode=pwblock,' + password_hex),
        ]
    else:
        rows.append(_hex(PASSWORD_SALT, password_salt(device)))
    return rows


def _maker_settings(device):
    p = device.personality
    rows = [
        # The KDX status: 1 on the multifunction devices, 0 on the printers; the print sink
        # makes it 2 (state control "kdx=2") once it received the enabling file.
        _behaviour(MAKER_SETTINGS + '.33.16.0', INTEGER, 'mode=kdxstatus,value=%d' % (1 if p.colour else 0)),
        _rw(COLOUR_MODE, INTEGER, 1 if p.colour else 0),
        _rw(MAKER_PRIVATE + '.2.4.3.99.2.5.1.2.1', OCTETS, 'admin@example.test'),
        _rw(MAKER_PRIVATE + '.2.4.3.99.2.5.1.2.2', OCTETS, ''),
        # The device clock (DateAndTime without a UTC offset): 2024-05-17 09:30.
        _rw(DEVICE_CLOCK, OCTETS, hexvalue='07e80511091e0000'),
        state_control_record(),
        _rw(MAKER_NIC + '.2.6.0', INTEGER, 0),
        _text(MAIL_DETAIL_POP, 'POP before SMTP failed: pop.example.test did not answer'),
        _text(MAIL_DETAIL_AUTH, 'SMTP authentication failed: 535 5.7.8 credentials rejected'),
        _behaviour(MAIL_TRIGGER, INTEGER, 'mode=mailtrigger'),
        _behaviour(MAIL_RESULT, INTEGER, 'mode=mailresult,delay=1500,outcome=%d' % MAIL_OUTCOME_DEFAULT),
        _behaviour(MAIL_OUTCOME, INTEGER, 'mode=mailoutcome,value=%d' % MAIL_OUTCOME_DEFAULT),
        _rw(MAKER_NIC + '.7.3.0', INTEGER, 0),                              # send a test mail
        _rw(MAKER_NIC + '.7.4.0', OCTETS, ''),                              # its address
        _rw(MAKER_NIC + '.7.10.0', OCTETS, 'smtp.example.test'),            # SMTP server
        _rw(MAKER_NIC + '.7.11.0', OCTETS, 'scanner'),                      # SMTP user
        _rw(MAKER_NIC + '.7.12.0', OCTETS, ''),                             # SMTP password
        _rw(MAKER_NIC + '.7.13.0', OCTETS, ''),                             # its new value
        _rw(MAKER_NIC + '.7.14.0', INTEGER, 0),                             # password changed
        _rw(MAKER_PRIVATE + '.2.4.4.3791.1.5.1.9.1', OCTETS, ''),
        _rw(MAKER_PRIVATE + '.2.4.4.3791.1.5.1.9.2', OCTETS, ''),
        _rw(MAKER_PRIVATE + '.2.4.4.3791.5.2.1.1.4.1', INTEGER, 0),
        _rw(MAKER_PRIVATE + '.2.4.4.3791.5.2.1.1.4.2', INTEGER, 0),
        _behaviour(TEST_GENERR, INTEGER, 'mode=error,status=genErr'),
        _text(TEST_LONG_TEXT, ('%s long diagnostic text. ' % p.model) * 12),
    ]
    # Firmware update permission: 1 and 1 on the multifunction device; missing on the printer
    # until a test sets them (a SET of -1 makes them missing again).
    permitted = ',value=1' if p.colour else ''
    rows += [
        _behaviour(MAKER_SETTINGS + '.101.1.0', INTEGER, 'mode=permission' + permitted),
        _behaviour(MAKER_SETTINGS + '.101.2.0', INTEGER, 'mode=permission' + permitted),
    ]
    if p.wireless:
        rows += [
            _rw(WLAN_PRESENT, INTEGER, 1),                                  # a test may switch it off
            (WIRELESS_INTERFACE, INTEGER, '1'),
            _behaviour(WIRELESS_ACTIVE, INTEGER, 'mode=rw,value=1'),
            _behaviour(WLAN_TRIGGER, OCTETS, 'mode=wlantrigger'),
            _behaviour(WLAN_COUNT, INTEGER, 'mode=wlancount,delay=1500,count=3'),
        ]
        for row, (ssid, channel, signal, mode) in enumerate(WLAN_NETWORKS, 1):
            rows += [_text('%s.1.%d' % (WLAN_TABLE, row), ssid),
                     ('%s.2.%d' % (WLAN_TABLE, row), INTEGER, str(channel)),
                     ('%s.3.%d' % (WLAN_TABLE, row), INTEGER, str(signal)),
                     ('%s.4.%d' % (WLAN_TABLE, row), INTEGER, '3'),
                     ('%s.5.%d' % (WLAN_TABLE, row), INTEGER, str(mode))]
    return rows


def _print_server_subtree(device):
    p = device.personality
    rows = [
        _text(PRINT_SERVER + '.1.4.0', p.firmware),
        _rw(PRINT_SERVER + '.2.3.0', INTEGER, 0),
        # The network card's type code, in both objects that carry it.
        (CARD_TYPE, INTEGER, str(p.card_type)),
        (CARD_TYPE_TEXT, INTEGER, str(p.card_type)),
        # The print server's own pages: how many page names and port rows there are.
        (PAGE_NAME_COUNT, INTEGER, str(len(PRINT_SERVER_PAGES))),
        (PORT_ROW_COUNT, INTEGER, str(PORT_ROWS)),
        _text(PRINT_SERVER_NAME, '%s-%04d' % (p.model, device.number)),
        (EXTENDED_PAGE_SETTINGS, INTEGER, '1' if p.colour else '0'),
        _rw(PRINT_SERVER + '.5.2.3.0', IPADDRESS, device.address),
        _rw(PRINT_SERVER + '.5.2.4.0', IPADDRESS, '255.0.0.0'),
        _rw(PRINT_SERVER + '.5.2.5.0', IPADDRESS, '0.0.0.0'),
        _rw(PRINT_SERVER + '.5.2.6.0', INTEGER, 0),
        _rw(PRINT_SERVER + '.5.2.12.0', OCTETS, hexvalue=device.mac_text),
        _rw(PRINT_SERVER + '.6.1.0', OCTETS, hexvalue='00000000'),
        _rw(PRINT_SERVER + '.6.2.0', OCTETS, ''),
        _rw(PRINT_SERVER + '.6.3.0', OCTETS, ''),
        _rw(PRINT_SERVER + '.6.4.0', INTEGER, 0),
    ]
    for n, name in enumerate(PRINT_SERVER_PAGES, 1):
        rows.append(_text(PRINT_SERVER + '.4.2.1.2.%d' % n, name))
        rows += _page_settings(n, name)
    for n in range(1, PORT_ROWS + 1):
        rows += [(PRINT_SERVER + '.4.4.1.1.%d' % n, INTEGER, str(n * 10)),
                 _text(PRINT_SERVER + '.4.4.1.2.%d' % n, 'Port %d' % n)]
    return rows


def _page_settings(n, name):
    """Row n of the page settings table: the settings of the print server's page n."""
    def column(c):
        return '%s.%d.%d' % (PAGE_SETTINGS, c, n)
    rows = [_rw(column(1), OCTETS, name),                       # page title
            _rw(column(2), INTEGER, 1),                         # page enabled
            (column(3), INTEGER, str(9100 + n))]                # port number
    rows += [(column(c), INTEGER, str(10 * n + c)) for c in range(4, 12)]
    rows += [_rw(column(12), OCTETS, 'Page %d' % n),            # description
             (column(13), INTEGER, str(100 * n)),               # jobs
             (column(14), INTEGER, str(1000 * n)),              # pages printed
             _text(column(15), 'job-%d' % n)]                   # last job
    return rows


def _print_server_identity(device):
    # The serial number and status line of the box itself, where the device list reads every
    # device's: the Printer MIB's general serial number and first console line.
    return [
        _text('1.3.6.1.2.1.43.5.1.1.17.1', device.serial),
        _text('1.3.6.1.2.1.43.16.5.1.2.1.1', 'Ready'),
    ]


def _print_server_password_probe(device):
    # Print servers of this kind take their administrator password as an SNMP community;
    # this object answers under every community the device knows.
    return [_text('1.3.6.1.4.1.253.8.59.1.2.1.2.1', device.personality.model)]


# ---- Notification status objects ----------------------------------------------------------
# What the notification manager reads from the maker's devices besides identity: the status
# information block (.8.0: entries of type, valid byte 1, count and a big-endian value), the
# level block (.20.0: type, count, value) and the device category (.58.1.1.2.1, 0 = normal
# state). All three are answered from the device's state, which a test changes between two
# checks through the state control object (variation/pelorin.py, mode=statecontrol).
STATUS_BLOCK = MAKER_DEVICE + '.8.0'
LEVEL_BLOCK = MAKER_DEVICE + '.20.0'
DEVICE_CATEGORY = MAKER_DEVICE + '.58.1.1.2.1'
STATE_CONTROL = MAKER_SETTINGS + '.250.1.0'

CONSUMABLE_STATE_TYPES = SUPPLY_STATE_TYPES      # consumable states, black, cyan, magenta, yellow
DRUM_STATE_TYPES = (99, 118, 119, 120)           # drum states in the same order
LASER_LIFE_TYPE = 107                            # remaining life, hundredths of a percent
FUSER_LIFE_TYPE = 106
LEVEL_TYPES = (160, 161, 162, 163)               # consumable levels in percent
CONSUMABLE_NORMAL = 1
DRUM_NORMAL = 1
LASER_LIFE = 9000
FUSER_LIFE = 8500
CATEGORY_NORMAL = 0


def consumable_states(personality):
    """The state of each toner: low (as in the supply block) at 10 % or less, else normal."""
    return tuple(SUPPLY_STATE_LOW if level <= LOW_TONER_PERCENT else CONSUMABLE_NORMAL
                 for level in personality.toner_levels)


def _dotted(values):
    return '.'.join(str(v) for v in values)


def status_block_record(device, log_entries=b''):
    """Counter entries 1 to 3, then per toner its consumable state and its drum state, the
    laser and the fuser unit's remaining life, then the end mark 0xFF (and after it the
    device log's entries)."""
    p = device.personality
    counters = _marked_block([(1, 45000, 4), (2, 61000, 4), (3, 7200, 2)])
    settings = 'mode=statusblock,base=%s,consumables=%s,drums=%s,laser=%d,fuser=%d' % (
        counters.hex(), _dotted(consumable_states(p)), _dotted([DRUM_NORMAL] * len(p.toner_levels)),
        LASER_LIFE, FUSER_LIFE)
    if log_entries:
        settings += ',tail=' + log_entries.hex()
    return _behaviour(STATUS_BLOCK, OCTETS, settings)


def level_block_record(device, log_entries=b''):
    """Entries 1 and 2 (and the device log's replace counts), then the level of each toner."""
    return _behaviour(LEVEL_BLOCK, OCTETS, 'mode=levelblock,base=%s,levels=%s' % (
        (_plain_block([(1, 2, 2), (2, 1, 2)]) + log_entries).hex(),
        _dotted(device.personality.toner_levels)))


def device_category_record():
    return _behaviour(DEVICE_CATEGORY, INTEGER, 'mode=category,value=%d' % CATEGORY_NORMAL)


def state_control_record():
    return _behaviour(STATE_CONTROL, OCTETS, 'mode=statecontrol')


# ---- Field devices ---------------------------------------------------------------------
# Devices modelled on printers met in the field, served after the fleet's own devices (and
# its SNMPv3-only ones) so that those keep their numbers and addresses: another maker's
# printer whose interface 1 is the software loopback, a printer that serves none of the
# objects the device list takes a model name from, and the maker's two printer models with
# every object the device data catalog describes for them (its pages of device, network-card
# and wireless settings, and the memory size).

HR_MEMORY_SIZE = '1.3.6.1.2.1.25.2.2.0'          # hrMemorySize, in KiB
HOST_RESOURCES_DEVICES = '1.3.6.1.2.1.25.3.'     # hrDevice and hrPrinter rows of a printer
IF_TYPE_LOOPBACK = '24'
IF_TYPE_ETHERNET = '6'

LOOPBACK_FIRST = Personality(
    key='loopfirst', maker='Tarrow', model='TX-220',
    description='Tarrow TX-220 Printer',
    # Enterprise 1129: a text comparison with the vendor subtree 1.3.6.1.4.1.11 would take it
    # for that vendor's printer; only a comparison of whole arcs tells them apart.
    object_id='1.3.6.1.4.1.1129.2.3.220',
    device_kind=0, firmware='TX220-1.08', serial_prefix='TRW', mac_prefix=bytes([0x02, 0x54, 0x52]),
    password='', password_mode=0, block_scheme=0, spec='', colour=False,
    card_type=0, wireless=False, toner_levels=(60,),
    loopback_first=True, memory_kib=262144)

NO_MODEL = Personality(
    key='nomodel', maker='Belmora', model='-',
    description='Belmora network printer', object_id='1.3.6.1.4.1.2435.2.3.9.1',
    device_kind=0, firmware='BL-7.2', serial_prefix='BLM', mac_prefix=bytes([0x02, 0x42, 0x4C]),
    password='', password_mode=0, block_scheme=0, spec='', colour=False,
    card_type=0, wireless=False, toner_levels=(40,),
    model_objects=False)

# An SNMP agent that is no printer: its only interface is the software loopback, so it has no
# hardware address that a device could be listed by. It answers, but is nothing to add.
LOOPBACK_ONLY = Personality(
    key='loopbackonly', maker='Corvane', model='CV-40',
    description='Corvane CV-40 network camera', object_id='1.3.6.1.4.1.9999.2.40',
    device_kind=0, firmware='CV40-2.1', serial_prefix='CVN', mac_prefix=bytes([0x02, 0x43, 0x56]),
    password='', password_mode=0, block_scheme=0, spec='', colour=False,
    card_type=0, wireless=False, toner_levels=(),
    loopback_first=True, printer=False)

# Another maker's print server (device kind 3: its sysObjectID lies under that maker's
# enterprise 11). Its description is the comma-separated text such servers give (the third
# field names the network card, the firmware follows the fourth comma). Of its maker's private
# objects it serves the card's model text only; everything else the maker's tools would read
# there is missing, as on the older servers met in the field. A late field device: served
# after the log devices, so that no earlier address moves.
OTHER_PRINT_SERVER = Personality(
    key='otherps', maker='Halden', model='NP-90',
    description='Halden NP-90,Print Server,EX-3 Ethernet,Rev. B, 4.12.0',
    object_id='1.3.6.1.4.1.11.2.3.9.1.90',
    device_kind=3, firmware='4.12.0', serial_prefix='HLD', mac_prefix=bytes([0x02, 0x48, 0x4C]),
    password='', password_mode=0, block_scheme=0, spec='', colour=False,
    card_type=0, wireless=False, toner_levels=())
OTHER_PRINT_SERVER_PRIVATE = '1.3.6.1.4.1.11.2.4.3'
OTHER_PRINT_SERVER_CARD_TEXT = OTHER_PRINT_SERVER_PRIVATE + '.1.7.0'

FULL_PRINTER = dataclasses.replace(PRINTER, key='fullprinter', memory_kib=131072,
                                   catalog_complete=True)
FULL_MULTIFUNCTION = dataclasses.replace(MULTIFUNCTION, key='fullmfp', memory_kib=524288,
                                         catalog_complete=True)

# The log devices of the print log manager's tests (lines "log" of fleet.txt, after the field
# devices): the special model (hrDeviceDescr holds
# "3952N"; its serial object answers an error, its replace-count block is one byte), a
# multifunction device with every log table full (ten alerts, 255 paper-size rows, 255-byte
# texts, an empty serial number), two printers that stop answering partway: one at its
# first alert, one at its first error history entry, and a printer whose texts are UTF-8.
LOG_SPECIAL_MODEL = dataclasses.replace(PRINTER, key='logspecial', log_variant=LOG_SPECIAL,
                                        device_description='Quenmar QP-3952N')
LOG_FULL_MFP = dataclasses.replace(MULTIFUNCTION, key='logfull', log_variant=LOG_FULL)
STALL_ALERTS_PRINTER = dataclasses.replace(PRINTER, key='stallalerts', log_variant=LOG_STALL_ALERTS)
STALL_HISTORY_PRINTER = dataclasses.replace(PRINTER, key='stallhistory', log_variant=LOG_STALL_HISTORY)
# Its administrator password is not ASCII: it takes only the UTF-8 bytes of 'büro-admin'.
UTF8_PRINTER = dataclasses.replace(PRINTER, key='logutf8', log_variant=LOG_UTF8, password='b\u00fcro-admin')
# The maker's multifunction device as some of its models ship: interface 1 is the software
# loopback, the Ethernet MAC is on interface 2; its cyan toner runs low, as on every
# multifunction device, so a notification check mails it.
LOOPBACK_FIRST_MFP = dataclasses.replace(MULTIFUNCTION, key='loopmfp', log_variant=LOG_LOOPBACK_FIRST,
                                         loopback_first=True)

# Field devices take these personalities in this order, round and round.
FIELD_ROTATION = (LOOPBACK_FIRST, NO_MODEL, FULL_PRINTER, FULL_MULTIFUNCTION, LOOPBACK_ONLY)
# Log devices (after the field devices) take these, in this order, round and round.
LOG_ROTATION = (LOG_SPECIAL_MODEL, LOG_FULL_MFP, STALL_ALERTS_PRINTER, STALL_HISTORY_PRINTER,
                UTF8_PRINTER, LOOPBACK_FIRST_MFP)
# The maker's printer as some firmware ships it: its panel shows a third line of 300 bytes,
# longer than the Printer MIB allows, and the first object after the panel's text column is a
# maker object of 278 bytes, so a walk of the column steps onto it. Its sysLocation (writable)
# is 300 bytes too, where MIB-II allows 255: what every status check, page read and log
# collection reads. A late field device.
LONG_AFTER_PANEL = dataclasses.replace(PRINTER, key='longnext', long_after_panel=True)
LONG_PANEL_LINE = ('Toner low - replace soon. ' * 12)[:300]
LONG_LOCATION = ('Floor 2 east wing by the copier room. ' * 8)[:300]
AFTER_PANEL_OBJECT = '1.3.6.1.4.1.3791.1.1.0'
AFTER_PANEL_TEXT = ('QP-2040dn maker note. ' * 13)[:278]

# Late field devices (after the log devices) take these, in this order, round and round.
LATE_FIELD_ROTATION = (OTHER_PRINT_SERVER, LONG_AFTER_PANEL)

# The objects a serial number is read from: the Printer MIB's (the device list) and the maker's
# (the log collection and the notification check).
SERIAL_OBJECTS = ('1.3.6.1.2.1.43.5.1.1.17.1', MAKER_DEVICE + '.1.0')

# The objects a model name is read from: hrDeviceDescr, prtGeneralPrinterName, the second
# console line (which shows the model) and the maker's model texts.
MODEL_OBJECTS = ('1.3.6.1.2.1.25.3.2.1.3.1', '1.3.6.1.2.1.43.5.1.1.16.1',
                 '1.3.6.1.2.1.43.16.5.1.2.1.2', MAKER_DEVICE + '.55.2.1.2.1',
                 MAKER_DEVICE + '.55.2.1.2.2')


def _loopback_first_interfaces(device):
    """Interface 1 is the software loopback without a hardware address; a printer's Ethernet
    card, with the MAC, is interface 2 and carries the IPv4 address."""
    rows = [
        _text('1.3.6.1.2.1.2.2.1.2.1', 'lo'),
        ('1.3.6.1.2.1.2.2.1.3.1', INTEGER, IF_TYPE_LOOPBACK),
        ('1.3.6.1.2.1.2.2.1.5.1', GAUGE, '10000000'),
        _text('1.3.6.1.2.1.2.2.1.6.1', ''),
    ]
    if not device.personality.printer:
        return rows
    return rows + [
        ('1.3.6.1.2.1.2.1.0', INTEGER, '2'),
        ('1.3.6.1.2.1.2.2.1.1.2', INTEGER, '2'),
        _text('1.3.6.1.2.1.2.2.1.2.2', 'eth0'),
        ('1.3.6.1.2.1.2.2.1.3.2', INTEGER, IF_TYPE_ETHERNET),
        ('1.3.6.1.2.1.2.2.1.5.2', GAUGE, '100000000'),
        # Where the MAC is, its reads start the device's log generations.
        _behaviour('1.3.6.1.2.1.2.2.1.6.2', OCTETS, 'mode=identity,hexvalue=' + device.mac_text)
        if device.personality.log_variant else _hex('1.3.6.1.2.1.2.2.1.6.2', device.mac),
        ('1.3.6.1.2.1.2.2.1.8.2', INTEGER, '1'),
        ('1.3.6.1.2.1.4.20.1.2.' + device.address, INTEGER, '2'),
    ]


def _catalog_pages(device):
    """Every object of the catalog's pages for the maker's models that the fleet's own devices
    do not serve: device pages 2 and 3 (writable), the network card's protocol and 802.1x
    settings, the wireless settings of a wireless card and the user function guard pages."""
    p = device.personality
    rows = [
        _rw(MAKER_SETTINGS + '.33.4.0', INTEGER, 5),                        # sleep timer
        _rw(MAKER_SETTINGS + '.33.5.0', INTEGER, 1),                        # auto continue
        _rw(MAKER_SETTINGS + '.33.6.0', INTEGER, 0),                        # job accounting
        _rw(MAKER_SETTINGS + '.33.7.0', INTEGER, 0),                        # function lock
        (MAKER_NIC + '.1.14.0', INTEGER, '1'),                              # card state
        _rw(MAKER_NIC + '.6.1.0', INTEGER, 0),                              # 802.1x authentication
        _rw(MAKER_NIC + '.6.2.0', INTEGER, 0),                              # inner authentication
        _rw(MAKER_NIC + '.6.3.0', INTEGER, 1),                              # client certificate
        _rw(MAKER_NIC + '.6.4.0', INTEGER, 0),                              # server verification
        _rw(MAKER_NIC + '.6.5.0', OCTETS, ''),                              # server ID
        (MAKER_NIC + '.6.6.0', INTEGER, '1'),                               # certificates installed
        (MAKER_NIC + '.3.621.0', INTEGER, '1'),                             # long mail addresses
        # The card's capability answers the status check keeps among the device's setting
        # bytes: wired 802.1x (setting byte 34), and the wireless interface (byte 32).
        (MAKER_NIC + '.3.422.0', INTEGER, '1'),
        (MAKER_NIC + '.3.421.0', INTEGER, '1' if p.wireless else '0'),
    ]
    if p.wireless:
        rows += [
            _rw(MAKER_NIC + '.9.1.0', OCTETS, 'office-net'),                # SSID
            _rw(MAKER_NIC + '.9.2.0', INTEGER, 1),                          # communication mode
            _rw(MAKER_NIC + '.9.3.0', INTEGER, 7),                          # authentication
            _rw(MAKER_NIC + '.9.4.0', INTEGER, 3),                          # encryption
            _rw(MAKER_NIC + '.9.5.0', OCTETS, ''),                          # key
            _rw(MAKER_NIC + '.9.6.0', INTEGER, 0),                          # EAP method
            _rw(MAKER_NIC + '.9.7.0', INTEGER, 0),                          # inner authentication
            _rw(MAKER_NIC + '.9.8.0', OCTETS, ''),                          # EAP identity
            _rw(MAKER_NIC + '.9.9.0', INTEGER, 6),                          # channel
            _rw(MAKER_NIC + '.9.10.0', INTEGER, 1),                         # client certificate
            _rw(MAKER_NIC + '.9.11.0', INTEGER, 0),                         # server verification
            _rw(MAKER_NIC + '.9.12.0', OCTETS, ''),                         # server ID
            _rw(MAKER_NIC + '.9.13.0', INTEGER, 1),                         # ad hoc allowed
        ]
    return rows + _guard_objects(device) + _panel_objects(device) + _pane_objects(device)


def _field_device(device):
    p = device.personality
    rows = _mib2(device, None)
    if p.maker == 'Quenmar':
        rows += (_printer_mib(device) + _maker_device(device) + _firmware_lines(device) +
                 _password_objects(device) + _maker_settings(device) + _print_server_subtree(device))
    elif p.printer:
        rows += _printer_mib(device)
    if p.loopback_first:
        rows += _loopback_first_interfaces(device)
    if not p.printer:
        rows = [row for row in rows if not row[0].startswith(HOST_RESOURCES_DEVICES)]
    if p.memory_kib:
        rows.append((HR_MEMORY_SIZE, INTEGER, str(p.memory_kib)))
    if p.catalog_complete:
        rows += _catalog_pages(device)
    if p.log_variant == LOG_FULL:
        rows += [_rw('1.3.6.1.2.1.1.6.0', OCTETS, 'L' * 255), _rw('1.3.6.1.2.1.1.4.0', OCTETS, 'C' * 255)]
    if p.log_variant == LOG_UTF8:
        rows += [(UTF8_LOCALIZATION, INTEGER, '1'),
                 (UTF8_CHARACTER_SET, INTEGER, str(UTF8_CHARACTER_SET_NUMBER)),
                 _rw('1.3.6.1.2.1.1.6.0', OCTETS, hexvalue=UTF8_LOCATION.encode('utf-8').hex()),
                 _rw('1.3.6.1.2.1.1.4.0', OCTETS, hexvalue=UTF8_CONTACT.encode('utf-8').hex())]
    if not p.model_objects:
        rows = [row for row in rows if row[0] not in MODEL_OBJECTS]
    return rows


# User function guard objects (the configurator's guard pages): the second generation on the
# multifunction device, the first on the printer. Tables are keyed by row, or by row and
# function number; the user capacity (the number of user rows a dialog shows and the
# capacity check asks for) is writable, so a test can give each device its own.
GUARD = MAKER_SETTINGS + '.102'
GUARD_USER_CAPACITY = GUARD + '.1.0'
GUARD3_ENTRY_CAPACITY = GUARD + '.2.0'    # the third generation's capacities, for its check
GUARD3_USER_CAPACITY = GUARD + '.3.0'
GUARD3_ENTRIES = 5
GUARD1_USER_CAPACITY = GUARD + '.55.0'
GUARD_ROWS = 30                  # user rows served (capacities above this read empty rows)
GUARD_FUNCTIONS = 15             # second generation: function numbers 1..15
GUARD_UNSUPPORTED = (1, 2, 6)    # functions the multifunction device lacks
GUARD1_ROWS = 10
GUARD1_FUNCTIONS = 7
GUARD1_UNSUPPORTED = (7,)
GUARD_USERS = (('alice', '1111'), ('bob', '2222'), ('carol', '3333'))
PC_ENTRIES = 5
GUARD3_FUNCTIONS = 24            # third generation: function numbers 1..24
GUARD3_SCAN_UNSUPPORTED = (23,)  # the scanner page's HTTP destination
GUARD3_ENTRY_COUNT_SCAN = GUARD + '.91.0'
GUARD3_LOCK = GUARD + '.87.0'           # the guard of page 23 on or off (its group's master)
GUARD3_SCAN_LOCK = GUARD + '.92.0'      # the scanner page's guard on or off
GUARD3_ENTRY_NAMES = ('sales', 'guests')
GUARD3_OUTPUT_KINDS = ('mailbox-1', 'tray-1')


def _guard_functions(support, mode, key, count, unsupported):
    rows = []
    for fn in range(1, count + 1):
        rows.append(('.'.join(filter(None, (support, key, str(fn)))), INTEGER, '0' if fn in unsupported else '1'))
        rows.append(_rw('.'.join(filter(None, (mode, key, str(fn)))), INTEGER, 1))
    return rows


def _guard_objects(device):
    p = device.personality
    rows = []
    if p.model == MULTIFUNCTION.model:
        rows += [_rw(GUARD_USER_CAPACITY, INTEGER, GUARD_ROWS),
                 _rw(GUARD3_ENTRY_CAPACITY, INTEGER, GUARD3_ENTRIES),
                 _rw(GUARD + '.11.0', OCTETS, ''), _rw(GUARD + '.12.0', INTEGER, 0),
                 _rw(GUARD + '.19.0', INTEGER, 0), _rw(GUARD + '.20.0', INTEGER, 0),
                 _rw(GUARD + '.21.0', INTEGER, 0),
                 (GUARD + '.22.0', INTEGER, '120'), (GUARD + '.23.0', INTEGER, '40'),
                 (GUARD + '.24.0', INTEGER, '100'), (GUARD + '.25.0', INTEGER, '30'),
                 _rw(GUARD + '.32.0', INTEGER, 0), _rw(GUARD + '.33.0', INTEGER, 0),
                 (GUARD + '.34.0', INTEGER, str(PC_ENTRIES)),
                 _rw(GUARD + '.39.0', INTEGER, 1), _rw(GUARD + '.40.0', INTEGER, 1),
                 _rw(GUARD + '.41.0', INTEGER, 1), _rw(GUARD + '.42.0', OCTETS, '0d2d')]
        rows += _guard_functions(GUARD + '.13.1', GUARD + '.14.1', '', GUARD_FUNCTIONS,
                                 GUARD_UNSUPPORTED)
        for r in range(1, GUARD_ROWS + 1):
            name, pin = GUARD_USERS[r - 1] if r <= len(GUARD_USERS) else ('', '')
            rows += [_rw('%s.15.1.%d' % (GUARD, r), OCTETS, name),
                     _rw('%s.16.1.%d' % (GUARD, r), OCTETS, pin),
                     _rw('%s.26.1.%d' % (GUARD, r), INTEGER, 0),
                     _rw('%s.27.1.%d' % (GUARD, r), INTEGER, 0),
                     ('%s.28.1.%d' % (GUARD, r), INTEGER, str(10 * r)),
                     ('%s.29.1.%d' % (GUARD, r), INTEGER, str(r)),
                     ('%s.30.1.%d' % (GUARD, r), INTEGER, str(5 * r)),
                     ('%s.31.1.%d' % (GUARD, r), INTEGER, str(r // 2))]
            rows += _guard_functions(GUARD + '.17.1', GUARD + '.18.1', str(r), GUARD_FUNCTIONS,
                                     GUARD_UNSUPPORTED)
        for e in range(1, PC_ENTRIES + 1):
            rows += [_text('%s.35.1.%d' % (GUARD, e), str(e)),
                     _rw('%s.36.1.%d' % (GUARD, e), OCTETS, ''),
                     _rw('%s.37.1.%d' % (GUARD, e), INTEGER, 1),
                     _rw('%s.38.1.%d' % (GUARD, e), OCTETS, '')]
        rows += _guard3_objects(scan=False)
    elif p.model == PRINTER.model:
        rows += _guard3_objects(scan=True)
        rows += [_rw(GUARD1_USER_CAPACITY, INTEGER, GUARD1_ROWS),
                 _rw(GUARD + '.51.0', OCTETS, ''), _rw(GUARD + '.52.0', INTEGER, 0)]
        rows += _guard_functions(GUARD + '.53.1', GUARD + '.54.1', '', GUARD1_FUNCTIONS,
                                 GUARD1_UNSUPPORTED)
        for r in range(1, GUARD1_ROWS + 1):
            name, pin = GUARD_USERS[r - 1] if r <= len(GUARD_USERS) else ('', '')
            rows += [_rw('%s.56.1.%d' % (GUARD, r), OCTETS, name),
                     _rw('%s.57.1.%d' % (GUARD, r), OCTETS, pin)]
            rows += _guard_functions(GUARD + '.58.1', GUARD + '.59.1', str(r), GUARD1_FUNCTIONS,
                                     GUARD1_UNSUPPORTED)
    return rows


def _guard3_objects(scan):
    """The third generation: page 23 of the multifunction device (restricted functions with page
    limits and counters, users with e-mail, card id and output), page 29 of the printer (scan
    destinations, users with card id). Entries and users are keyed by row, functions by row and
    function number."""
    rows = [_rw(GUARD3_USER_CAPACITY, INTEGER, GUARD_ROWS), _rw(GUARD + '.81.0', INTEGER, 0)]
    if scan:
        rows += [_rw(GUARD3_SCAN_LOCK, INTEGER, 1), _rw(GUARD3_ENTRY_COUNT_SCAN, INTEGER, GUARD3_ENTRIES)]
        rows += _guard_functions(GUARD + '.13.1', GUARD + '.89.1', '', GUARD3_FUNCTIONS, GUARD3_SCAN_UNSUPPORTED)
    else:
        rows += [_rw(GUARD3_LOCK, INTEGER, 1), _rw(GUARD + '.86.0', INTEGER, 1)]
        rows += [_text('%s.88.1.%d' % (GUARD, k), kind) for k, kind in enumerate(GUARD3_OUTPUT_KINDS, 1)]
    for r in range(1, GUARD3_ENTRIES + 1):
        name = GUARD3_ENTRY_NAMES[r - 1] if r <= len(GUARD3_ENTRY_NAMES) else ''
        rows += [_rw('%s.70.1.%d' % (GUARD, r), OCTETS, name)]
        if scan:
            rows += _guard_functions(GUARD + '.72.1', GUARD + '.90.1', str(r), GUARD3_FUNCTIONS,
                                     GUARD3_SCAN_UNSUPPORTED)
            continue
        rows += [_rw('%s.71.1.%d' % (GUARD, r), INTEGER, 0), _rw('%s.74.1.%d' % (GUARD, r), INTEGER, 0),
                 ('%s.75.1.%d' % (GUARD, r), INTEGER, str(20 * r)), ('%s.76.1.%d' % (GUARD, r), INTEGER, str(2 * r)),
                 ('%s.82.1.%d' % (GUARD, r), INTEGER, str(4 * r)), ('%s.83.1.%d' % (GUARD, r), INTEGER, str(r))]
        rows += _guard_functions(GUARD + '.72.1', GUARD + '.73.1', str(r), GUARD3_FUNCTIONS, GUARD_UNSUPPORTED)
    for u in range(1, GUARD_ROWS + 1):
        name, pin = GUARD_USERS[u - 1] if u <= len(GUARD_USERS) else ('', '')
        rows += [_rw('%s.77.1.%d' % (GUARD, u), OCTETS, name), _rw('%s.78.1.%d' % (GUARD, u), OCTETS, pin),
                 _rw('%s.79.1.%d' % (GUARD, u), OCTETS, ''),
                 _rw('%s.80.1.%d' % (GUARD, u), INTEGER, 1 if name else 0)]
        if not scan:
            rows += [_rw('%s.84.1.%d' % (GUARD, u), INTEGER, 1 if name else 0),
                     _rw('%s.85.1.%d' % (GUARD, u), OCTETS, '%s@example.com' % name if name else '')]
    return rows


# The multifunction device's operation panel and stored and secure print jobs (the
# configurator's pages 15 and 25 of the device settings), all writable but the panel's
# version and the panel lock's support; the panel lock code reads empty.
PANEL = MAKER_SETTINGS + '.35'


def _panel_objects(device):
    if device.personality.model != MULTIFUNCTION.model:
        return []
    return [_rw(MAKER_SETTINGS + '.33.17.0', INTEGER, 0),      # eco mode
            _rw(PANEL + '.1.0', INTEGER, 5),                    # panel brightness 1..10
            _rw(PANEL + '.2.0', INTEGER, 1),                    # key sound
            _rw(PANEL + '.3.0', OCTETS, 'Welcome'),             # panel message
            _text(PANEL + '.4.0', 'P-1.20'),                    # panel version
            _rw(PANEL + '.5.0', INTEGER, 0),                    # stored jobs: keep or delete after
            _rw(PANEL + '.6.0', INTEGER, 7),                    # ... so many days
            _rw(PANEL + '.7.0', OCTETS, ''),                    # panel lock code
            _rw(PANEL + '.8.0', INTEGER, 1),                    # secure jobs: days
            _rw(PANEL + '.9.0', INTEGER, 12),                   # ... hours
            _rw(PANEL + '.10.0', INTEGER, 0),                   # ... deleted never or after a time
            (PANEL + '.11.0', INTEGER, '1')]                    # the panel lock is supported


# Objects of the configurator's editor panes on the maker's printer and multifunction device:
# the network card's notification error types (page 12 a bit mask and three partners, page 22
# an error type and its count), LDAP attributes (page 37), an IPv4 filter entry, two
# passwords and the SMTP authentication switch (page 38), the wireless card's WEP keys (page 5)
# and the multifunction device's date format, clock with time zone, daily report switch and
# the table of its times (device page 27). All writable but the table's row count.
def _pane_objects(device):
    p = device.personality
    if p.card_type not in (PRINTER.card_type, MULTIFUNCTION.card_type):
        return []
    card = MAKER_NIC + '.3'
    rows = [
        _rw(card + '.65.0', INTEGER, 5), _rw(card + '.66.0', INTEGER, 2),
        _rw(card + '.67.0', INTEGER, 4), _rw(card + '.68.0', INTEGER, 0),
        _rw(card + '.76.0', OCTETS, ''), _rw(card + '.78.0', OCTETS, ''),
        _rw(card + '.79.0', INTEGER, 1),                          # SMTP authentication: the password is used
        # The complete devices' card counts to 99 at most and refuses more (the catalog offers 999).
        _rw(card + '.129.0', INTEGER, 3), _rw(card + '.130.0', INTEGER, 10, most=99 if p.catalog_complete else None),
        _rw(card + '.293.0', IPADDRESS, '192.168.1.0'), _rw(card + '.294.0', IPADDRESS, '255.255.255.0'),
        _rw(card + '.353.0', OCTETS, 'mail'), _rw(card + '.357.0', INTEGER, 1),
        _rw(card + '.362.0', OCTETS, 'cn'), _rw(card + '.363.0', OCTETS, 'uid'),
        _rw(card + '.364.0', OCTETS, ''), _rw(card + '.365.0', OCTETS, ''),
    ]
    if p.wireless:
        rows.append(_rw(MAKER_NIC + '.10.1.0', INTEGER, 1))
        for k in range(4):
            rows += [_rw('%s.10.%d.0' % (MAKER_NIC, 2 + 2 * k), OCTETS, 'abcde' if k == 0 else ''),
                     _rw('%s.10.%d.0' % (MAKER_NIC, 3 + 2 * k), INTEGER, 1 if k == 0 else 0)]
    if p.model == MULTIFUNCTION.model:
        rows += [_rw(MAKER_SETTINGS + '.33.21.0', INTEGER, 0),
                 _rw(MAKER_SETTINGS + '.33.22.0', OCTETS, hexvalue='07ea0c130a1e0009000000'),
                 _rw(MAKER_SETTINGS + '.33.25.0', INTEGER, 1),      # the daily report is on: its times are used
                 (MAKER_SETTINGS + '.33.26.0', INTEGER, '1'),       # the number of daily report times
                 _rw(MAKER_SETTINGS + '.33.27.1.1', OCTETS, hexvalue='0d2d')]
    return rows


def records(device):
    """All snmprec lines of one device, sorted by OID."""
    p = device.personality
    rows = _mib2(device, None)
    if p in FIELD_ROTATION or p in LOG_ROTATION:
        rows = _field_device(device)
    elif p is OTHER_PRINT_SERVER:
        rows += _print_server_identity(device) + [_text(OTHER_PRINT_SERVER_CARD_TEXT, 'EX-3 Ethernet')]
    elif p is PRINT_SERVER_BOX:
        rows += (_print_server_subtree(device) + _print_server_identity(device) + _password_objects(device) +
                 _print_server_password_probe(device))
    elif p is OTHER_PRINTER:
        rows += _printer_mib(device)
    else:
        rows += (_printer_mib(device) + _maker_device(device) + _firmware_lines(device) +
                 _password_objects(device) + _maker_settings(device) + _print_server_subtree(device) +
                 _guard_objects(device) + _panel_objects(device) + _pane_objects(device))
    if p.maker == 'Quenmar':   # another maker's printer, a field device too, serves none
        rows += _firmware_pull_objects(device)
    if p.long_after_panel:
        rows += [_text(AFTER_PANEL_OBJECT, AFTER_PANEL_TEXT),
                 _rw('1.3.6.1.2.1.1.6.0', OCTETS, hexvalue=LONG_LOCATION.encode('ascii').hex())]
    if device.moved == 'stranger':
        # Its serial number objects are writable: a test gives it a serial number of the whole
        # length the programs keep (15 characters) or longer, and writes the old one back.
        rows += [_rw(oid, OCTETS, device.serial) for oid in SERIAL_OBJECTS]
    unique = {}
    for oid, tag, value in rows:
        unique[oid] = (oid, tag, value)
    ordered = sorted(unique.values(), key=lambda row: tuple(int(arc) for arc in row[0].split('.')))
    return ['%s|%s|%s' % row for row in ordered]


# Firmware pull: the objects a pull request writes, the print servers' guard object and the
# device's note whether a password was accepted before the pull command came.
PULL_SERVER_ADDRESS = PRINT_SERVER + '.6.1.0'
PULL_FIRST_TEXT = PRINT_SERVER + '.6.2.0'
PULL_SECOND_TEXT = PRINT_SERVER + '.6.3.0'
PULL_COMMAND = PRINT_SERVER + '.6.4.0'
PULL_GUARD = PRINT_SERVER + '.2.3.0'
PULL_LOGIN_NOTE = MAKER_SETTINGS + '.200.3.0'
# The number the guard object takes: the installation's "firmpush.ini" [Pull] Guard.
PULL_GUARD_NUMBER = 0x51A7


def _firmware_pull_objects(device):
    return [
        _behaviour(PULL_SERVER_ADDRESS, IPADDRESS, 'mode=pulladdress,value=0.0.0.0'),
        _rw(PULL_FIRST_TEXT, OCTETS, ''),
        _rw(PULL_SECOND_TEXT, OCTETS, ''),
        _behaviour(PULL_COMMAND, INTEGER, 'mode=pullcommand'),
        _behaviour(PULL_GUARD, INTEGER, 'mode=guard,value=%d' % PULL_GUARD_NUMBER),
        _behaviour(PULL_LOGIN_NOTE, INTEGER, 'mode=pullnote'),
    ]


def silent_records():
    """Records of a data file that makes its community look unknown: nothing is answered."""
    return ['0.0|4:pelorin|mode=silent', '1.3.6.1.2.1.1.1.0|4:pelorin|mode=silent',
            '2.0.0|4:pelorin|mode=silent']
