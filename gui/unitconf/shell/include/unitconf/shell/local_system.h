// What the configurator asks of the local system: the documents folder, the host's address
// and the operating-system version it behaves as.
#pragma once

#include <cstdint>
#include <string>

namespace unitconf {

// The user's documents folder, or "." when it cannot be had.
std::string GetMyDocumentsFolder();

// The host's first IPv4 address with the first number in the highest byte; 0, or -1 when
// none can be had (*address then untouched).
int GetLocalIPv4Address(uint32_t* address);

// The major version of the operating system the configurator behaves as: 10, a newer
// Windows, unless the test setting PELORIN_WINDOWS_MAJOR (1 to 99) names another (5 gives
// the older layout with IPX columns). *newer (optional) is 1 from version 6 on, else 0.
int GetWindowsMajorVersion(int* newer);

}  // namespace unitconf
