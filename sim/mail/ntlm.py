"""The server side of NTLM authentication as the mail test peer checks it: a challenge
(type 2 message) asking for extended security with target information, so that clients
answer with NTLMv2, and the check
of the client's type 3 answer against the test user's password.

MD4 is written out here because the system's OpenSSL keeps it in its legacy provider, which
Python's hashlib cannot always reach.
"""

import hmac
import os
import struct

SIGNATURE = b"NTLMSSP\x00"
FLAG_UNICODE = 0x00000001
FLAG_REQUEST_TARGET = 0x00000004
FLAG_NTLM = 0x00000200
FLAG_TARGET_TYPE_DOMAIN = 0x00010000
FLAG_EXTENDED_SECURITY = 0x00080000
FLAG_TARGET_INFO = 0x00800000
AV_NB_DOMAIN_NAME = 2
AV_EOL = 0


def _rotl(value, shift):
    value &= 0xFFFFFFFF
    return ((value << shift) | (value >> (32 - shift))) & 0xFFFFFFFF


def md4(data):
    """MD4 of bytes (RFC 1320)."""
    message = bytearray(data)
    bit_length = (8 * len(data)) & 0xFFFFFFFFFFFFFFFF
    message.append(0x80)
    while len(message) % 64 != 56:
        message.append(0)
    message += struct.pack("<Q", bit_length)
    a, b, c, d = 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476

    def f(x, y, z):
        return (x & y) | (~x & z)

    def g(x, y, z):
        return (x & y) | (x & z) | (y & z)

    def h(x, y, z):
        return x ^ y ^ z

    for block in range(0, len(message), 64):
        x = struct.unpack("<16I", message[block:block + 64])
        aa, bb, cc, dd = a, b, c, d
        for i in (0, 4, 8, 12):
            a = _rotl(a + f(b, c, d) + x[i], 3)
            d = _rotl(d + f(a, b, c) + x[i + 1], 7)
            c = _rotl(c + f(d, a, b) + x[i + 2], 11)
            b = _rotl(b + f(c, d, a) + x[i + 3], 19)
        for i in (0, 1, 2, 3):
            a = _rotl(a + g(b, c, d) + x[i] + 0x5A827999, 3)
            d = _rotl(d + g(a, b, c) + x[i + 4] + 0x5A827999, 5)
            c = _rotl(c + g(d, a, b) + x[i + 8] + 0x5A827999, 9)
            b = _rotl(b + g(c, d, a) + x[i + 12] + 0x5A827999, 13)
        for i in (0, 2, 1, 3):
            a = _rotl(a + h(b, c, d) + x[i] + 0x6ED9EBA1, 3)
            d = _rotl(d + h(a, b, c) + x[i + 8] + 0x6ED9EBA1, 9)
            c = _rotl(c + h(d, a, b) + x[i + 4] + 0x6ED9EBA1, 11)
            b = _rotl(b + h(c, d, a) + x[i + 12] + 0x6ED9EBA1, 15)
        a = (a + aa) & 0xFFFFFFFF
        b = (b + bb) & 0xFFFFFFFF
        c = (c + cc) & 0xFFFFFFFF
        d = (d + dd) & 0xFFFFFFFF
    return struct.pack("<4I", a, b, c, d)


def challenge_message(domain):
    """A type 2 message naming the domain; returns (message bytes, server challenge)."""
    challenge = os.urandom(8)
    target = domain.encode("utf-16-le")
    info = struct.pack("<HH", AV_NB_DOMAIN_NAME, len(target)) + target + struct.pack("<HH", AV_EOL, 0)
    # Extended security with target information: clients answer with NTLMv2.
    flags = (FLAG_UNICODE | FLAG_REQUEST_TARGET | FLAG_NTLM | FLAG_TARGET_TYPE_DOMAIN |
             FLAG_EXTENDED_SECURITY | FLAG_TARGET_INFO)
    header_size = 48
    message = (SIGNATURE + struct.pack("<I", 2) +
               struct.pack("<HHI", len(target), len(target), header_size) +
               struct.pack("<I", flags) + challenge + bytes(8) +
               struct.pack("<HHI", len(info), len(info), header_size + len(target)) +
               target + info)
    return message, challenge


def _field(message, offset):
    length, _, start = struct.unpack_from("<HHI", message, offset)
    if start + length > len(message):
        raise ValueError("field outside the message")
    return message[start:start + length]


def parse_answer(message):
    """The type 3 message's (domain, user, NT response) with the texts decoded."""
    if len(message) < 64 or message[:8] != SIGNATURE or struct.unpack_from("<I", message, 8)[0] != 3:
        raise ValueError("not an NTLM answer")
    flags = struct.unpack_from("<I", message, 60)[0]
    encoding = "utf-16-le" if flags & FLAG_UNICODE else "latin-1"
    nt_response = _field(message, 20)
    domain = _field(message, 28).decode(encoding)
    user = _field(message, 36).decode(encoding)
    return domain, user, nt_response


def answer_is_valid(nt_response, challenge, domain, user, password):
    """True when the NTLMv2 response was made with this password, user and domain."""
    if len(nt_response) <= 24:
        return False  # an NTLMv1 response, which this peer does not take
    nt_hash = md4(password.encode("utf-16-le"))
    identity = (user.upper() + domain).encode("utf-16-le")
    v2_hash = hmac.new(nt_hash, identity, "md5").digest()
    proof, blob = nt_response[:16], nt_response[16:]
    return hmac.compare_digest(hmac.new(v2_hash, challenge + blob, "md5").digest(), proof)
