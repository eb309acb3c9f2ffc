// Stored layout of the filter file "filter.dat" and the caller's description of a filter.
//
// "filter.dat" is a run of entries without a file header: a 320-byte FilterHeader, then a
// body of FilterHeader::bodyLength bytes: int32 address count n, n address texts of 32 bytes,
// a FilterConditionBlock, then for each condition kind whose bit is set in the kind mask
// (kinds 0..6 in order) an int32 count c and c condition texts of 256 bytes. Little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace prefstore {

inline constexpr int kFilterKindCount = 7;
inline constexpr uint32_t kFilterKindMaskAll = (1u << kFilterKindCount) - 1;
inline constexpr size_t kFilterAddressSize = 32;
inline constexpr size_t kFilterConditionSize = 256;
inline constexpr size_t kFilterNameKept = 30;

// Names by which callers ask for a condition kind, in bit order.
inline constexpr const char* kFilterKindNames[kFilterKindCount] = {
    "MacAddrFilter", "NodeAddrFilter", "NodeNameFilter", "NodeTypeFilter",
    "DevTypeFilter", "LocateFilter",   "ContactFilter"};
inline constexpr int kKindMac = 0;
inline constexpr int kKindNodeAddress = 1;
inline constexpr int kKindNodeName = 2;
inline constexpr int kKindNodeType = 3;

#pragma pack(push, 1)
struct FilterHeader {
  int32_t number;            //   0: 1 or more, unique in the file
  char name[32];             //   4: at most 30 characters
  int32_t passwordFlag;      //  36
  uint8_t passwordDigest[16];//  40: MD5 of the filter password
  int32_t addressKind;       //  56: 0 IPv4 text, 1 IPX text
  int32_t bodyLength;        //  60
  int32_t ignoreCase;        //  64
  uint8_t reserved[252];     //  68
};

struct FilterConditionBlock {
  int32_t combineMode;       //   0: 0 all kinds must hold, 1 one is enough
  uint32_t kindMask;         //   4
  uint8_t reserved[64];      //   8
};
#pragma pack(pop)

static_assert(sizeof(FilterHeader) == 320);
static_assert(offsetof(FilterHeader, passwordDigest) == 40);
static_assert(offsetof(FilterHeader, addressKind) == 56);
static_assert(offsetof(FilterHeader, bodyLength) == 60);
static_assert(offsetof(FilterHeader, ignoreCase) == 64);
static_assert(sizeof(FilterConditionBlock) == 72);

}  // namespace prefstore

// What the console hands to Add_FilterData (in memory, not stored).
struct FilterData {
  char edit;                         // 1 replace filter `number`, 0 add a new filter
  uint16_t number;
  uint32_t kindMask;                 // bits 0..6
  char name[31];                     // 30 characters are kept
  uint8_t passwordFlag;
  char newPasswordFlag;              // 1: `password` is to be stored
  char password[256];
  uint8_t addressKind;
  uint8_t combineMode;
  uint8_t ignoreCase;
  std::vector<char*> addresses;      // address entries of the body
  const char* const* conditions;     // 7 texts, each item followed by ","
};

// The same as one flat record for Add_FilterData2: the address entries are one text with the
// entries separated by line feeds (empty pieces are skipped).
struct FilterData2 {
  char edit;
  uint16_t number;
  uint32_t kindMask;
  char name[31];
  uint8_t passwordFlag;
  char newPasswordFlag;
  char password[256];
  uint8_t addressKind;
  uint8_t combineMode;
  uint8_t ignoreCase;
  const char* addresses;
  const char* const* conditions;
};
