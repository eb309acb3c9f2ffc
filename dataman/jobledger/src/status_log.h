// The status log "<id>.sal": one line of 17 quoted fields (no line end) with the device's
// texts, so that the list can be reloaded without asking the device list store.
//
//   0 NAME, 1 DEVICE_TYPE, 2 LOCATION, 3 CONTACT, 4 SERIAL_NUMBER, 5 IP_ADDRESS, 6-11 empty,
//   12 MAC_ADDRESS, 13 empty, 14 UTF-8 flag "1"/"0", 15 ROM_VERSION, 16 error table type
//
// An older layout of the same positions is still read: its line does not end with a quote;
// field 0 is quoted, field 1 unquoted, fields 2 and 3 quoted, the rest unquoted.
#pragma once

#include <string>
#include <vector>

namespace jobledger {

inline constexpr size_t kStatusLogFieldCount = 17;

// The fields of either layout.
std::vector<std::string> ParseStatusLine(const std::string& line);

// The line of the current layout; every value cut to 255 characters, quotes doubled.
std::string FormatStatusLine(const std::vector<std::string>& fields);

}  // namespace jobledger
