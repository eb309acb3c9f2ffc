// Search entries: single addresses, address ranges and node names, read from the console's
// request file ("-U") or from the stored unicast list, checked one by one. A bad entry is
// reported and left out; the entries around it are still searched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace discover {

// A request holds at most this many addresses, as the add-device dialog allows.
inline constexpr uint32_t kMaxRequestAddresses = 32767;
// The stored search list takes what the settings store accepts: ranges of up to 65,536
// addresses (a whole /16), 262,144 addresses in all.
inline constexpr uint32_t kMaxStoredRangeAddresses = 65536;
inline constexpr uint32_t kMaxStoredAddresses = 262144;
inline constexpr size_t kMaxAddressLength = 15;
inline constexpr size_t kMaxRangeLength = 31;
inline constexpr size_t kMaxNodeNameLength = 32;
// Lines are read in pieces of this many bytes; a longer line is one over-long entry.
inline constexpr size_t kMaxLineBytes = 2047;

// What one list of entries may hold.
struct EntryLimits {
  uint32_t range_addresses;   // addresses one range may cover
  uint32_t total_addresses;   // addresses of all entries together
  bool node_names;            // node names are entries too
};
inline constexpr EntryLimits kRequestLimits{kMaxRequestAddresses, kMaxRequestAddresses, true};
inline constexpr EntryLimits kStoredListLimits{kMaxStoredRangeAddresses, kMaxStoredAddresses, false};

struct RequestEntry {
  enum class Kind { kAddress, kRange, kNodeName };
  Kind kind = Kind::kAddress;
  std::string text;     // the entry as written
  uint32_t first = 0;   // kAddress and kRange, first part highest
  uint32_t last = 0;
  int line = 0;         // 1-based line of the file, 0 when not from a file
};

struct EntryError {
  int line = 0;
  std::string text;     // the entry as written (cut for the report when very long)
  std::string reason;
};

struct RequestList {
  std::vector<RequestEntry> entries;
  std::vector<EntryError> errors;
  uint32_t address_count = 0;   // addresses the accepted entries stand for
};

// Checks one entry and appends it, or its error, to the list. Empty lines are passed over.
// Exact repeats of an accepted entry are passed over as well.
void AddRequestLine(const std::string& line, int line_number, RequestList* list,
                    const EntryLimits& limits = kRequestLimits);

// Reads a request file (lines ended by LF or CR LF). False when it cannot be opened or
// read; the list then holds what was read before the failure.
bool ReadRequestFile(const std::string& path, RequestList* list, std::string* reason);

// Every address of the accepted address and range entries, each once, in entry order.
// Ranges leave out addresses ending in .0 or .255 (network and broadcast addresses), as the
// settings store's expansion of the stored list does; a single address is taken as given.
std::vector<uint32_t> ExpandAddresses(const RequestList& list);

}  // namespace discover
