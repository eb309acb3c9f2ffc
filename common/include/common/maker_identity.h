// How the maker's own devices are recognised in discovery and poll answers. One place for
// these configuration values, so that the settings store's discovery test and the device
// list's kind decision always agree.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// The maker's hardware-address prefixes (first three bytes of a network card's MAC).
inline constexpr uint8_t kMakerMacPrefixes[3][3] = {
    {0x02, 0x1C, 0xE0},
    {0x02, 0x1C, 0xE1},
    {0x02, 0x1C, 0xE2},
};

inline bool IsMakerMacPrefix(const uint8_t* mac) {
  for (const auto& prefix : kMakerMacPrefixes) {
    if (std::memcmp(mac, prefix, 3) == 0) return true;
  }
  return false;
}

// sysObjectID values of the maker's print servers.
inline constexpr const char* kMakerPrintServerObjectIds[2] = {
    "1.3.6.1.4.1.6947.2.3.9.297.93.1.7.21.2.1",
    "1.3.6.1.4.1.6947.2.3.9.297.93.1.7.52.2.1",
};

// The guard object of the maker's print-server firmware: a write of settings of value kind 6
// and a firmware pull request carry it with this number, or the device refuses them.
inline constexpr char kPrintServerGuardOid[] = "1.3.6.1.4.1.3791.2.3.4.2.3.0";
inline constexpr int32_t kPrintServerGuardNumber = 0x51A7;

// The enterprise subtrees of the two other vendors whose devices get kinds of their own.
inline constexpr const char* kVendor11Subtree = "1.3.6.1.4.1.11";
inline constexpr const char* kVendor641Subtree = "1.3.6.1.4.1.641";

// True when an object identifier is the subtree or lies below it. Whole arcs are compared,
// so 1.3.6.1.4.1.1129 (another enterprise) is not below 1.3.6.1.4.1.11. A leading dot of
// the identifier is allowed.
inline bool IsObjectIdUnder(std::string_view oid, std::string_view subtree) {
  if (!oid.empty() && oid.front() == '.') oid.remove_prefix(1);
  if (oid.size() < subtree.size() || oid.substr(0, subtree.size()) != subtree) return false;
  return oid.size() == subtree.size() || oid[subtree.size()] == '.';
}
