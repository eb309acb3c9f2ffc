// The discovery address lists of the user folder: IP broadcast addresses "cbpi.txt", the
// search list of addresses and ranges "lpi.txt", IPX network numbers "cbxpi.txt", and the
// expanded search list "iplist.tmp".
#pragma once
#include <cstdint>
#include <string>

#include "line_list.h"

namespace prefstore {

inline constexpr char kIPBroadcastFile[] = "cbpi.txt";
inline constexpr char kIPListFile[] = "lpi.txt";
inline constexpr char kIPXBroadcastFile[] = "cbxpi.txt";
inline constexpr char kExpandedListFile[] = "iplist.tmp";
inline constexpr char kAllNetworksIP[] = "255.255.255.255";
inline constexpr char kAllNetworksIPX[] = "00000000";
// A range that covers more addresses than this is refused: its expansion would hold every
// address in memory at once.
inline constexpr uint64_t kMaxRangeAddresses = 65536;

bool IsValidIPv4(const char* text);
bool IsValidIPXNumber(const char* text);
uint32_t IPv4Value(const char* text);   // of a valid dotted address
std::string IPv4Text(uint32_t value);

// "lower-upper" with the lower address first: 0, -1 when an end is invalid, -2 when the
// range covers more than kMaxRangeAddresses addresses (only with check_size).
int MakeRangeEntry(const char* first, const char* last, bool check_size, std::string* entry);

}  // namespace prefstore

// The IP broadcast list; its construction turns a stored all-networks line into the switch.
class CIPBroadcast : public CBaseDiscoveryConfig {
 public:
  CIPBroadcast();
  ~CIPBroadcast() override;
};

class CIPListBroadcast : public CBaseDiscoveryConfig {
 public:
  ~CIPListBroadcast() override;
  // Expands "lpi.txt" into "iplist.tmp"; the number of single addresses or -1.
  int ExpandSearchList();
};

class CIPXBroadcast : public CBaseDiscoveryConfig {
 public:
  CIPXBroadcast();
  ~CIPXBroadcast() override;
};
