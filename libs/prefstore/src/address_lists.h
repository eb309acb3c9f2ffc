// The discovery address lists of the user folder: IP broadcast addresses "cbpi.txt", the
// search list of addresses and ranges "lpi.txt", IPX network numbers "cbxpi.txt", and the
// expanded search list "iplist.tmp".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "line_list.h"

namespace prefstore {

inline constexpr char kIPBroadcastFile[] = "cbpi.txt";
inline constexpr char kIPListFile[] = "lpi.txt";
inline constexpr char kIPXBroadcastFile[] = "cbxpi.txt";
inline constexpr char kExpandedListFile[] = "iplist.tmp";
inline constexpr char kAllNetworksIP[] = "255.255.255.255";
inline constexpr char kAllNetworksIPX[] = "00000000";
// The expansion holds every address of the search list in memory at once, so it is
// bounded: a range may cover at most kMaxRangeAddresses addresses, and the whole list may
// expand to at most kMaxSearchAddresses single addresses (four whole /16 networks).
inline constexpr uint64_t kMaxRangeAddresses = 65536;
inline constexpr size_t kMaxSearchAddresses = 262144;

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
  // Adds an address or range line, or puts one in place of another, as AddLine and
  // ReplaceLine do; -2 (nothing written) when the list would then expand to more than
  // kMaxSearchAddresses addresses.
  int AddSearchEntry(const std::string& entry);
  int ReplaceSearchEntry(const std::string& old_entry, const std::string& new_entry);
  // Expands "lpi.txt" into "iplist.tmp"; the number of single addresses, or -1 (and
  // "iplist.tmp" untouched) when a lock or a file fails or the list exceeds a bound.
  int ExpandSearchList();

  // The single addresses of the lines, ascending and without duplicates; false when a
  // range or the whole exceeds its bound.
  static bool Expand(const std::vector<std::string>& lines, std::vector<uint32_t>* values);

 private:
  static bool WithinBound(const std::vector<std::string>& lines);
};

class CIPXBroadcast : public CBaseDiscoveryConfig {
 public:
  CIPXBroadcast();
  ~CIPXBroadcast() override;
};
