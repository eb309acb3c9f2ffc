/*
 * Converts between the fixed-size entries of the broker's interface and net-snmp's variable
 * bindings. AddRequestBinding parses an entry's OID text and, for a SET, its typed value into a
 * PDU; FillEntryFromBinding writes a received binding back as text, number and bytes. Numbers pass
 * through a signed 32-bit field in both directions, so unsigned values keep their bits but may
 * look negative.
 */
#include "varbind_convert.h"

#include <arpa/inet.h>
#include <cstring>

namespace snmpbroker {
namespace {

size_t BoundedLength(const char* text, size_t maxLength) {
    const void* end = std::memchr(text, '\0', maxLength);
    return end == nullptr ? maxLength : static_cast<size_t>(static_cast<const char*>(end) - text);
}

// Brings the caller's number into the range 0 to 256, so that a wrong length cannot lead to a read
// beyond that many bytes.
size_t ValueLength(const OidMessEntry& entry) {
    if (entry.number < 0) return 0;
    return entry.number > 256 ? 256 : static_cast<size_t>(entry.number);
}

// An IpAddress value is either its 4 bytes (number 4) or a dotted text, as callers fill it.
bool IpAddressBytes(const OidMessEntry& entry, uint8_t out[4]) {
    if (entry.number == 4) {
        std::memcpy(out, entry.value, 4);
        return true;
    }
    char text[17] = {};
    size_t length = ValueLength(entry);
    if (length == 0 || length > 15) return false;
    std::memcpy(text, entry.value, length);
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1) return false;
    std::memcpy(out, &address, 4);
    return true;
}

}  // namespace

// Accepts decimal arcs with an optional leading dot: ".1.3.6" gives 1, 3, 6. Empty text, "1",
// "1..3", "1.3." and any other character are refused. On failure out may hold the arcs read so
// far, so callers must heed the result.
bool ParseOidText(const char* text, size_t maxLength, std::vector<oid>& out) {
    out.clear();
    size_t length = BoundedLength(text, maxLength);
    size_t position = 0;
    if (length > 0 && text[0] == '.') position = 1;
    if (position >= length) return false;
    while (position < length) {
        unsigned long long arc = 0;
        size_t digits = 0;
        while (position < length && text[position] >= '0' && text[position] <= '9') {
            arc = arc * 10 + static_cast<unsigned>(text[position] - '0');
            // Checked after each digit, so arc cannot overflow its 64 bits however long the number
            // is; 4294967295 passes and 4294967296 does not.
            if (arc > 0xFFFFFFFFull) return false;
            ++position;
            ++digits;
        }
        if (digits == 0) return false;
        out.push_back(static_cast<oid>(arc));
        if (position < length) {
            if (text[position] != '.' || position + 1 == length) return false;
            ++position;
        }
    }
    return out.size() >= 2 && out.size() <= MAX_OID_LEN;
}

std::string FormatOid(const oid* name, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        if (i != 0) text += '.';
        text += std::to_string(name[i]);
    }
    return text;
}

// Returns false without adding anything when the OID, type or value is unusable. The value pointer
// refers to locals of this function, which works because net-snmp copies the data while adding the
// variable.
bool AddRequestBinding(netsnmp_pdu* pdu, const OidMessEntry& entry, bool withValue) {
    std::vector<oid> name;
    if (!ParseOidText(entry.oid, sizeof(entry.oid), name)) return false;
    if (!withValue) {
        return snmp_add_null_var(pdu, name.data(), name.size()) != nullptr;
    }
    u_char type = 0;
    const void* value = nullptr;
    size_t size = 0;
    long integer = 0;
    u_long unsignedNumber = 0;
    uint8_t address[4];
    std::vector<oid> objectId;
    switch (entry.type) {
    case 1:
    case SNMP_TYPE_INTEGER:
        type = ASN_INTEGER;
        // Widened to long because net-snmp reads integer values from a long, so size must be that
        // of long as well.
        integer = entry.number;
        value = &integer;
        size = sizeof(integer);
        break;
    case SNMP_TYPE_OCTET_STRING:
    case SNMP_TYPE_OPAQUE:
        type = entry.type == SNMP_TYPE_OPAQUE ? ASN_OPAQUE : ASN_OCTET_STR;
        value = entry.value;
        size = ValueLength(entry);
        break;
    case SNMP_TYPE_IPADDRESS:
        if (!IpAddressBytes(entry, address)) return false;
        type = ASN_IPADDRESS;
        value = address;
        size = 4;
        break;
    case SNMP_TYPE_COUNTER32:
    case SNMP_TYPE_GAUGE32:
    case SNMP_TYPE_TIMETICKS:
        type = entry.type == SNMP_TYPE_COUNTER32 ? ASN_COUNTER
             : entry.type == SNMP_TYPE_GAUGE32   ? ASN_GAUGE
                                                 : ASN_TIMETICKS;
        // The cast to 32 bits comes first so that the sign is not extended: -1 is sent as
        // 4294967295.
        unsignedNumber = static_cast<uint32_t>(entry.number);
        value = &unsignedNumber;
        size = sizeof(unsignedNumber);
        break;
    case SNMP_TYPE_OBJECT_ID:
        if (!ParseOidText(reinterpret_cast<const char*>(entry.value), ValueLength(entry), objectId)) return false;
        type = ASN_OBJECT_ID;
        value = objectId.data();
        // net-snmp expects the size in bytes here, not the number of arcs.
        size = objectId.size() * sizeof(oid);
        break;
    case SNMP_TYPE_NULL:
        return snmp_add_null_var(pdu, name.data(), name.size()) != nullptr;
    default:
        return false;
    }
    return snmp_pdu_add_variable(pdu, name.data(), name.size(), type, value, size) != nullptr;
}

bool IsExceptionBinding(const netsnmp_variable_list* binding) {
    return binding->type == SNMP_NOSUCHOBJECT || binding->type == SNMP_NOSUCHINSTANCE ||
           binding->type == SNMP_ENDOFMIBVIEW;
}

void FillEntryFromBinding(const netsnmp_variable_list* binding, OidMessEntry& entry) {
    // Clearing the entry first also ends the OID text, since the copy below leaves the last byte
    // alone, and leaves zeros behind short values.
    std::memset(&entry, 0, sizeof(entry));
    std::string name = FormatOid(binding->name, binding->name_length);
    std::strncpy(entry.oid, name.c_str(), sizeof(entry.oid) - 1);
    entry.type = binding->type;
    switch (binding->type) {
    case ASN_INTEGER:
        entry.number = static_cast<int32_t>(*binding->val.integer);
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
    case ASN_UINTEGER:
        // Keeps the bit pattern: a counter of 4294967295 is stored as -1, which the cast in
        // AddRequestBinding turns back.
        entry.number = static_cast<int32_t>(static_cast<uint32_t>(*binding->val.integer));
        break;
    case ASN_COUNTER64: {
        // Eight bytes, most significant first; the number carries the low 32 bits.
        uint64_t value = (static_cast<uint64_t>(binding->val.counter64->high) << 32) |
                         (binding->val.counter64->low & 0xFFFFFFFFu);
        // The shift runs from 56 down to 0, so a counter of 258 ends in the bytes 1 and 2.
        for (int i = 0; i < 8; ++i) entry.value[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
        entry.number = static_cast<int32_t>(static_cast<uint32_t>(value));
        break;
    }
    case ASN_OBJECT_ID: {
        std::string text = FormatOid(binding->val.objid, binding->val_len / sizeof(oid));
        size_t copied = text.size() < sizeof(entry.value) ? text.size() : sizeof(entry.value) - 1;
        std::memcpy(entry.value, text.data(), copied);
        // The number is the full text length even when the text was cut to leave room for the
        // final zero, so a reader must limit it to the size of the value.
        entry.number = static_cast<int32_t>(text.size());
        break;
    }
    case ASN_OCTET_STR:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
    case ASN_BIT_STR: {
        size_t copied = binding->val_len < sizeof(entry.value) ? binding->val_len : sizeof(entry.value);
        if (copied > 0) std::memcpy(entry.value, binding->val.string, copied);
        // As with OIDs, this is the received length and can exceed the bytes copied; here no byte
        // is kept back for a zero, so a full value is not terminated.
        entry.number = static_cast<int32_t>(binding->val_len);
        break;
    }
    // Exception bindings end here: they keep their OID and type, by which a caller can tell which
    // object was missing.
    default:
        entry.number = 0;
        break;
    }
}

}  // namespace snmpbroker
