// Exports of the discovery settings and the address lists.
#include <cstdlib>
#include <cstring>
#include <string>

#include "address_lists.h"
#include "common/export_guard.h"
#include "maker_flag.h"
#include "prefstore/prefstore_api.h"
#include "store_folder.h"

using namespace prefstore;

namespace {

// Maintains the address lists used for discovery and answers from a fixed table of discovery ids.
// Text from the caller is validated or normalised first and then handed to a list class with the
// name of its file. The address for all networks is not stored as a line; it switches on a
// broadcast mode in the settings record instead. Adding or editing an invalid entry changes
// nothing and returns 0, while a search range that is too large returns -1. The reading exports
// share ReadListLine and CountListLines, which clear the output before they open a list.
constexpr int kDiscoveryTypes = 5;
constexpr int kDiscoveryOids = 4;
// One row for each type, with the type as index. Rows are copied whole, so each needs all
// kDiscoveryOids entries; a shorter one would be filled up with zeros.
constexpr int32_t kDiscoveryOidIds[kDiscoveryTypes][kDiscoveryOids] = {
    {1, 2, 9, 3}, {1, 2, 9, 4}, {1, 7, 9, 4}, {8, 2, 9, 4}, {1, 6, 9, 3}};

int ReadListLine(int32_t index, char* out, int32_t size, const char* file) {
  // At least one byte is needed for the terminator written next, which leaves the caller an empty
  // string if the read fails.
  if (out == nullptr || size <= 0) return -1;
  out[0] = '\0';
  CBaseDiscoveryConfig list;
  return list.ReadLineAt(index, file, out, size);
}

int CountListLines(int32_t* count, const char* file) {
  if (count == nullptr) return -1;
  *count = 0;
  CBaseDiscoveryConfig list;
  const int lines = list.CountLines(file);
  // CountLines reports failure as a negative number. *count then keeps the 0 set above.
  if (lines < 0) return -1;
  *count = lines;
  return 0;
}

// A list file named by the caller must stay inside the user folder.
int ReadNamedListLine(int32_t index, char* out, const char* file, int32_t size) {
  // The name is checked before out is touched, so a refused name leaves the buffer as it was.
  if (!IsSafeRelativeName(file)) return -1;
  return ReadListLine(index, out, size, file);
}

int CountNamedListLines(int32_t* count, const char* file) {
  if (!IsSafeRelativeName(file)) {
    // CountListLines is not reached with a refused name, so its clearing of *count has to be done
    // here.
    if (count) *count = 0;
    return -1;
  }
  return CountListLines(count, file);
}

// A search-list entry as stored: a valid address as it stands, or a range lower end first.
// 0, -1 for an invalid entry, -2 for a range too large to search.
int NormaliseSearchEntry(const char* entry, bool check_size, std::string* stored) {
  if (entry == nullptr) return -1;
  // The first dash splits the entry: A-B gives the ends A and B, while A-B-C passes B-C on as the
  // second end.
  const char* dash = std::strchr(entry, '-');
  if (dash == nullptr) {
    if (!IsValidIPv4(entry)) return -1;
    *stored = entry;
    return 0;
  }
  const std::string first(entry, dash - entry);
  // check_size matters for ranges only, so a single address cannot give -2 here.
  return MakeRangeEntry(first.c_str(), dash + 1, check_size, stored);
}

}  // namespace

PREFSTORE_API int Get_NumOfDiscoveryType(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    if (count == nullptr) return -1;
    *count = kDiscoveryTypes;
    return 0;
  });
}

// The type is ignored, because every row of the table has the same length.
PREFSTORE_API int Get_NumOfDiscoveryOid(int32_t, int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    if (count == nullptr) return -1;
    *count = kDiscoveryOids;
    return 0;
  });
}

// *ids4 must already point to room for 4 values. The ids are copied there and the pointer itself
// is not replaced.
PREFSTORE_API int Get_DiscoveryOidId(int32_t type, int32_t, int32_t** ids4) {
  return common::GuardExport(-1, [&]() -> int {
    if (type < 0 || type >= kDiscoveryTypes || ids4 == nullptr || *ids4 == nullptr) return -1;
    std::memcpy(*ids4, kDiscoveryOidIds[type], sizeof kDiscoveryOidIds[type]);
    return 0;
  });
}

// The answer is 0 for any argument, and a null count is accepted as well.
PREFSTORE_API int Get_NumOfDeviceAddress(int32_t, int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    if (count != nullptr) *count = 0;
    return 0;
  });
}

PREFSTORE_API int Get_MakerFlag(int32_t answer_kind, int32_t count, const MakerAnswerEntry* entries,
                                unsigned char* flag) {
  return common::GuardExport(-1, [&]() -> int {
    return ClassifyMakerAnswer(answer_kind, count, entries, flag);
  });
}

// ---- IP broadcast list ----

PREFSTORE_API int Set_IPBroadcastDeviceAddresses(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    CIPBroadcast list;
    // An invalid address returns 0 just as an added one does, so the return does not tell whether
    // the list changed.
    if (!IsValidIPv4(address)) return 0;
    if (std::strcmp(address, kAllNetworksIP) == 0) {
      Set_IPBroadcastMode(1);
      return 0;
    }
    list.AddLine(address, kIPBroadcastFile);
    return 0;
  });
}

PREFSTORE_API int Edit_IPBroadcastDeviceAddresses(const char* old_address, const char* new_address) {
  return common::GuardExport(-1, [&]() -> int {
    CIPBroadcast list;
    if (!IsValidIPv4(old_address) || !IsValidIPv4(new_address)) return 0;
    // The new address lives on as the mode flag rather than as a line, so the old line is deleted,
    // not replaced.
    if (std::strcmp(new_address, kAllNetworksIP) == 0) {
      Set_IPBroadcastMode(1);
      list.DeleteLine(old_address, kIPBroadcastFile);
      return 0;
    }
    list.ReplaceLine(old_address, new_address, kIPBroadcastFile);
    return 0;
  });
}

// Unlike the add and edit calls, this one passes on the result of the list operation, and it
// checks the text for null only.
PREFSTORE_API int Delete_IPBroadcastDeviceAddress(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    CIPBroadcast list;
    if (address == nullptr) return -1;
    return list.DeleteLine(address, kIPBroadcastFile);
  });
}

PREFSTORE_API int Get_IPBroadcastDeviceAddress(int32_t index, char* out, int32_t size) {
  return common::GuardExport(-1, [&]() -> int {
    CIPBroadcast list;
    return ReadListLine(index, out, size, kIPBroadcastFile);
  });
}

PREFSTORE_API int Get_IPBroadcastNumOfDeviceAddress(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    CIPBroadcast list;
    return CountListLines(count, kIPBroadcastFile);
  });
}

// ---- IPX broadcast list ----

PREFSTORE_API int Set_IPXBroadcastAddresses(const char* network) {
  return common::GuardExport(-1, [&]() -> int {
    CIPXBroadcast list;
    if (!IsValidIPXNumber(network)) return 0;
    // The test comes after the validity check and before AddLine, so the number for all networks
    // sets the mode and never becomes a line.
    if (std::strcmp(network, kAllNetworksIPX) == 0) {
      Set_IPXBroadcastMode(1);
      return 0;
    }
    list.AddLine(network, kIPXBroadcastFile);
    return 0;
  });
}

PREFSTORE_API int Edit_IPXBroadcastAddresses(const char* old_network, const char* new_network) {
  return common::GuardExport(-1, [&]() -> int {
    CIPXBroadcast list;
    if (!IsValidIPXNumber(old_network) || !IsValidIPXNumber(new_network)) return 0;
    // As in the IP list, the mode is switched on first and then the old line is taken out.
    if (std::strcmp(new_network, kAllNetworksIPX) == 0) {
      Set_IPXBroadcastMode(1);
      list.DeleteLine(old_network, kIPXBroadcastFile);
      return 0;
    }
    list.ReplaceLine(old_network, new_network, kIPXBroadcastFile);
    return 0;
  });
}

PREFSTORE_API int Delete_IPXBroadcastDeviceAddress(const char* network) {
  return common::GuardExport(-1, [&]() -> int {
    CIPXBroadcast list;
    if (network == nullptr) return -1;
    return list.DeleteLine(network, kIPXBroadcastFile);
  });
}

PREFSTORE_API int Get_IPXBroadcastDeviceAddress(int32_t index, char* out, int32_t size) {
  return common::GuardExport(-1, [&]() -> int {
    CIPXBroadcast list;
    return ReadListLine(index, out, size, kIPXBroadcastFile);
  });
}

PREFSTORE_API int Get_IPXBroadcastNumOfDeviceAddress(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    CIPXBroadcast list;
    return CountListLines(count, kIPXBroadcastFile);
  });
}

// Reads any list file that the caller names within the rule of ReadNamedListLine; the line is
// returned without an IPX check.
PREFSTORE_API int Get_IPXBroadcastDeviceAddress2(int32_t index, char* out, const char* file,
                                                 int32_t size) {
  return common::GuardExport(-1, [&]() -> int {
    return ReadNamedListLine(index, out, file, size);
  });
}

PREFSTORE_API int Get_IPXBroadcastNumOfDeviceAddress2(int32_t* count, const char* file) {
  return common::GuardExport(-1, [&]() -> int { return CountNamedListLines(count, file); });
}

// ---- Search list ----

PREFSTORE_API int Set_IPListDeviceAddress(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    std::string entry;
    // Only -2 is passed on as a failure, whether it comes from the size check here or from
    // AddSearchEntry. An invalid entry stores nothing and returns 0.
    const int normalised = NormaliseSearchEntry(address, true, &entry);
    if (normalised == -2) return -1;
    if (normalised == 0 && CIPListBroadcast().AddSearchEntry(entry) == -2) return -1;
    return 0;
  });
}

// The two ends arrive apart, so they go straight to MakeRangeEntry. The results mean the same as
// in Set_IPListDeviceAddress.
PREFSTORE_API int Set_IPListDeviceAddresses(const char* first, const char* last) {
  return common::GuardExport(-1, [&]() -> int {
    std::string entry;
    const int made = MakeRangeEntry(first, last, true, &entry);
    if (made == -2) return -1;
    if (made == 0 && CIPListBroadcast().AddSearchEntry(entry) == -2) return -1;
    return 0;
  });
}

PREFSTORE_API int Edit_IPListDeviceAddresses(const char* old_entry, const char* new_entry) {
  return common::GuardExport(-1, [&]() -> int {
    // Both entries are brought into stored form, so an old range given with its upper end first
    // can still match the line kept lower end first.
    std::string old_stored, new_stored;
    // The old entry may be any stored range; only the new one must be searchable.
    if (NormaliseSearchEntry(old_entry, false, &old_stored) != 0) return 0;
    const int made = NormaliseSearchEntry(new_entry, true, &new_stored);
    if (made == -2) return -1;
    // An invalid new entry leaves the old one in place and returns 0.
    if (made != 0) return 0;
    if (CIPListBroadcast().ReplaceSearchEntry(old_stored, new_stored) == -2) return -1;
    return 0;
  });
}

// The entry goes to DeleteLine as given, without being normalised. Pass the text as stored, for
// instance as Get_IPListDeviceStringAddress returned it.
PREFSTORE_API int Delete_IPListDeviceAddress(const char* entry) {
  return common::GuardExport(-1, [&]() -> int {
    if (entry == nullptr) return -1;
    return CIPListBroadcast().DeleteLine(entry, kIPListFile);
  });
}

PREFSTORE_API int Get_IPListDeviceStringAddress(int32_t index, char* out, int32_t size) {
  return common::GuardExport(-1, [&]() -> int {
    return ReadListLine(index, out, size, kIPListFile);
  });
}

PREFSTORE_API int Get_IPListNumOfDeviceStringAddress(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int { return CountListLines(count, kIPListFile); });
}

PREFSTORE_API int Get_IPListDeviceStringAddress2(int32_t index, char* out, const char* file,
                                                 int32_t size) {
  return common::GuardExport(-1, [&]() -> int {
    return ReadNamedListLine(index, out, file, size);
  });
}

PREFSTORE_API int Get_IPListNumOfDeviceStringAddress2(int32_t* count, const char* file) {
  return common::GuardExport(-1, [&]() -> int { return CountNamedListLines(count, file); });
}

// The count is what ExpandSearchList returns, not the number of lines that
// Get_IPListNumOfDeviceStringAddress gives. On failure *count stays 0.
PREFSTORE_API int Get_IPListNumOfDeviceAddress(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    if (count == nullptr) return -1;
    *count = 0;
    const int expanded = CIPListBroadcast().ExpandSearchList();
    if (expanded < 0) return -1;
    *count = expanded;
    return 0;
  });
}

// Reads the expanded list file without calling ExpandSearchList, so index refers to whatever
// expansion is already on disk. After a change to the search list, call
// Get_IPListNumOfDeviceAddress first.
PREFSTORE_API int Get_IPListDeviceAddress(int32_t index, char* out16, int32_t size) {
  return common::GuardExport(-1, [&]() -> int {
    // The line is parsed below as a decimal number. A 32-bit value has at most 10 digits, so it
    // fits with its terminator.
    char number[32];
    if (out16 == nullptr || size <= 0) return -1;
    out16[0] = '\0';
    if (CBaseDiscoveryConfig().ReadLineAt(index, kExpandedListFile, number, sizeof number) != 0) {
      return -1;
    }
    const std::string text = IPv4Text(uint32_t(std::strtoul(number, nullptr, 10)));
    // At most 16 bytes are written, even if size is larger, which is room for 15 characters and a
    // terminator. A smaller size cuts the text: 8 leaves 7 characters, and the return is still 0.
    std::snprintf(out16, size_t(std::min<int32_t>(size, 16)), "%s", text.c_str());
    return 0;
  });
}
