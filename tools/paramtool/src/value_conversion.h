// Conversion between the value text of a parameter line and the value of an OidMessEntry,
// chosen by the item's value kind (from the catalog) and the entry's SNMP type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "snmpbroker/snmpbroker.h"
#include "value_services.h"

namespace paramtool {

// Value kinds of the catalog; any other kind is the SNMP type itself.
enum ValueKind : int32_t {
  kKindIpv4 = 3,
  kKindHexBytes = 5,
  kKindGuardedInteger = 6,
  kKindIpv6 = 7,
  kKindUtf8References = 8,
  kKindPassword = 9,
  kKindScrambledHex = 10,
  kKindUtf8Text = 11,
  kKindDeviceText = 12,
  kKindMacAddress = 100,
};

// The SNMP type of a write request for the kind.
int32_t SnmpTypeForKind(int32_t kind);

// The answer as result-line text. Line ends inside a device's text are written as blanks so
// that one value never becomes two lines.
std::string FormatAnswer(const OidMessEntry& entry, int32_t kind, bool utf8,
                         const ValueServices& services);

// What the writing side needs besides the text.
struct WriteContext {
  int32_t charset = 1;          // "-l"
  bool professional = false;    // "-pro": texts are in the ANSI code page
  bool utf8 = false;            // the device's texts are UTF-8
  bool ipv4Reached = true;
  std::string address;          // the device address the run talks to
  std::string currentPassword;  // the value of the last mode 8 line
};

// Fills the entry's value from the text; the entry's type must already be set from the kind.
// false (and an empty value) when the text cannot be sent: an empty number, a bad address,
// a refused conversion, or a value that would not fit the 256-byte value.
bool ParseValueText(OidMessEntry* entry, std::string_view text, int32_t kind,
                    const WriteContext& context, const ValueServices& services);

}  // namespace paramtool
