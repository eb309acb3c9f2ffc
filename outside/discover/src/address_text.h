// Address and node-name texts as the console writes them into a request: dotted IPv4
// addresses, ranges of two addresses joined by "-", and node names.
#pragma once

#include <cstdint>
#include <string>

namespace discover {

// A dotted IPv4 text as the console's add-device dialog reads it: at most 15 characters,
// digits and dots only, four parts of 1 to 3 digits each at most 255 (a fifth part is not
// looked at, so "1.2.3.4.5" is 1.2.3.4). The address 255.255.255.255 is never valid.
// The value has the first part in its highest byte.
bool ParseAddressText(const std::string& text, uint32_t* address);

// A node name: 1 to 32 characters, letters, digits, "-" and "_", not beginning with "-" or "_".
bool IsValidNodeName(const std::string& text);

// "a.b.c.d" of an address whose first part is the highest byte.
std::string FormatAddress(uint32_t address);

// The 12 lower-case hexadecimal digits of a MAC address.
std::string FormatMac(const uint8_t mac[6]);

}  // namespace discover
