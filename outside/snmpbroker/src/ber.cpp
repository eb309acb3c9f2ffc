/*
 * Encodes and decodes BER elements as tag, length and content. Messages are built from the inside
 * out: Concat joins finished elements and Tlv wraps them. Reader goes the other way, as a cursor
 * that moves past each accepted element and hands out its content as a nested Reader over the same
 * bytes, so the buffer must outlive them all.
 */
#include "ber.h"

namespace snmpbroker::ber {
namespace {

// Picks the shortest form: 100 gives 64, 200 gives 81 C8 and 300 gives 82 01 2C. Content must stay
// within 65535 bytes.
void AppendLength(Bytes& out, size_t length) {
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
    } else if (length < 0x100) {
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(length));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    }
}

}  // namespace

Bytes Tlv(uint8_t tag, const Bytes& content) {
    Bytes out{tag};
    AppendLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes Integer(uint32_t value) {
    Bytes content;
    for (int shift = 24; shift >= 0; shift -= 8) {
        uint8_t byte = static_cast<uint8_t>(value >> shift);
        if (content.empty() && byte == 0 && shift != 0) continue;
        // BER integers are signed, so a set top bit needs a zero byte in front: 128 becomes 00 80,
        // while 127 stays 7F.
        if (content.empty() && (byte & 0x80)) content.push_back(0);
        content.push_back(byte);
    }
    return Tlv(0x02, content);
}

Bytes Octets(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return Tlv(0x04, Bytes(bytes, bytes + size));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

bool Reader::Next(uint8_t expectedTag, Reader& content) {
    if (size < 2 || data[0] != expectedTag) return false;
    size_t length = data[1];
    size_t header = 2;
    if (length & 0x80) {
        size_t count = length & 0x7F;
        if (count == 0 || count > 3 || size < 2 + count) return false;
        length = 0;
        for (size_t i = 0; i < count; ++i) length = (length << 8) | data[2 + i];
        header += count;
    }
    // The checks above keep header within size, so this cannot wrap. A failed call leaves the
    // cursor where it was.
    if (size - header < length) return false;
    content = Reader{data + header, length};
    data += header + length;
    size -= header + length;
    return true;
}

bool Reader::Unsigned(uint32_t& value) {
    Reader content{};
    // Five bytes are let in because values from 2^31 up carry a leading zero byte.
    if (!Next(0x02, content) || content.size == 0 || content.size > 5) return false;
    uint64_t number = 0;
    for (size_t i = 0; i < content.size; ++i) number = (number << 8) | content.data[i];
    value = static_cast<uint32_t>(number);
    return true;
}

}  // namespace snmpbroker::ber
