// The few BER pieces that the library encodes and decodes itself: SNMP message wrappers
// around PDUs that net-snmp builds and parses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace snmpbroker::ber {

using Bytes = std::vector<uint8_t>;

Bytes Tlv(uint8_t tag, const Bytes& content);
Bytes Integer(uint32_t value);
Bytes Octets(const void* data, size_t size);
Bytes Concat(std::initializer_list<Bytes> parts);

// Reads one element after another from a buffer.
struct Reader {
    const uint8_t* data = nullptr;
    size_t size = 0;

    // Takes the next element when it has the tag; its content goes to `content`.
    bool Next(uint8_t expectedTag, Reader& content);
    // Takes the next INTEGER as an unsigned 32-bit value.
    bool Unsigned(uint32_t& value);
};

}  // namespace snmpbroker::ber
