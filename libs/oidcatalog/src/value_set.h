// The device list store's SnmpValueSet as the catalog reads it: the answers of one device
// poll, one array element per position. The catalog only reads the values of positions 0
// to 4, which its shortcut requests take as the device's identity texts.
#pragma once

#include <cstdint>
#include <string>

#include "rosterlib/snmp_value_set.h"

namespace catalog {

// Value i as text: at most its length (and at most 255) bytes, cut at a terminator; empty
// when the set has no such position.
std::string ValueText(const SnmpValueSet* set, int index);
// Length i (0 when the set has no such position).
int32_t ValueLength(const SnmpValueSet* set, int index);

}  // namespace catalog
