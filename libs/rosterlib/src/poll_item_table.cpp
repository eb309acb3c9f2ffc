/*
 * Maps each position of a table-based poll to the item asked there, and turns a request type into
 * the arrays that describe the request. A caller first gets the position count and buffer size
 * from PollRequestShape, provides arrays of that length, then lets PollRequestPairs fill them.
 * Full, light and all requests span the whole table and mark what they leave out, so a position
 * means the same item in all three. The model, nic and identity requests use short lists numbered
 * independently of the table.
 */
#include "poll_item_table.h"

#include <cstddef>

namespace {

constexpr uint8_t kDevice = 0;
constexpr uint8_t kNic = 1;

// Bits of a row's mask, one for each table-based request, so a row can belong to several: 7 is in
// all three, 6 is in full and all but not in light, 4 is in all alone.
constexpr uint8_t kMaskLight = 1;
constexpr uint8_t kMaskFull = 2;
constexpr uint8_t kMaskAll = 4;

struct ShortPair {
  uint8_t kind;
  int32_t id;
};

// The index in these lists is the position in the request, so reordering entries moves the
// answers. The lengths 4, 5 and 6 have to agree with the counts PollRequestShape reports, because
// callers size their arrays by those.
constexpr ShortPair kModelRequest[] = {{0, 5014}, {0, 5001}, {0, 5018}, {1, 81}};
constexpr ShortPair kNicRequest[] = {{1, 81}, {1, 82}, {0, 5014}, {1, 432}, {1, 431}};
constexpr ShortPair kIdentityRequest[] = {{0, 5000}, {0, 5001}, {0, 16},
                                          {0, 5004}, {0, 5008}, {1, 3}};

// N is deduced from the list, so the loop follows its length; both output arrays need room for N
// entries.
template <size_t N>
void CopyPairs(const ShortPair (&pairs)[N], uint8_t* kinds, int32_t* ids) {
  for (size_t i = 0; i < N; ++i) {
    kinds[i] = pairs[i].kind;
    ids[i] = pairs[i].id;
  }
}

}  // namespace

// Row 123, ifType.1, is in the light list too: the MAC of a device whose interface 1 is the
// software loopback is interface 2's, and only ifType.1 tells so. Without it a light check
// finds no MAC for such a device and its answers reach no record of the list.
// clang-format off
const PollItemRow kPollItemTable[POLL_POSITION_COUNT] = {
  {kDevice, 5008, 7}, {kNic, 4, 7},      {kNic, 12, 7},      {kDevice, 5000, 7},   // 0..3
  {kNic, 81, 6},      {kDevice, 5007, 7}, {kDevice, 20031, 7}, {kDevice, 5001, 6}, // 4..7
  {kDevice, 5014, 7}, {kDevice, 16, 7},  {kNic, 3, 7},       {kDevice, 5018, 7},   // 8..11
  {kNic, 82, 6},      {kNic, 432, 6},    {kDevice, 5004, 7}, {kDevice, 5105, 6},   // 12..15
  {kNic, 223, 7},     {kNic, 264, 7},    {kDevice, 5077, 7}, {kDevice, 5078, 7},   // 16..19
  {kDevice, 5065, 7}, {kDevice, 5081, 7}, {kDevice, 20005, 7}, {kDevice, 5079, 6}, // 20..23
  {kDevice, 5080, 6}, {kDevice, 5092, 6}, {kDevice, 5091, 7}, {kNic, 217, 6},      // 24..27
  {kNic, 218, 7},     {kDevice, 5019, 7}, {kDevice, 5010, 7}, {kDevice, 5130, 6},  // 28..31
  {kDevice, 5131, 6}, {kDevice, 5022, 7}, {kDevice, 5021, 7}, {kDevice, 20017, 7}, // 32..35
  {kDevice, 5002, 7}, {kDevice, 5003, 7}, {kDevice, 5026, 7}, {kDevice, 5163, 6},  // 36..39
  {kDevice, 5164, 6}, {kNic, 414, 7},    {kNic, 431, 6},     {kNic, 10, 6},        // 40..43
  {kNic, 5, 6},       {kNic, 36, 4},     {kNic, 49, 4},      {kNic, 34, 4},        // 44..47
  {kNic, 22, 4},      {kNic, 27, 4},     {kNic, 51, 4},      {kNic, 39, 4},        // 48..51
  {kNic, 58, 4},      {kNic, 60, 4},     {kNic, 83, 4},      {kNic, 74, 4},        // 52..55
  {kNic, 222, 4},     {kNic, 224, 4},    {kNic, 246, 4},     {kNic, 263, 6},       // 56..59
  {kNic, 266, 4},     {kNic, 286, 4},    {kNic, 289, 4},     {kNic, 325, 4},       // 60..63
  {kNic, 341, 6},     {kNic, 342, 4},    {kNic, 401, 6},     {kNic, 402, 6},       // 64..67
  {kDevice, 5166, 7}, {kDevice, 5167, 7}, {kNic, 374, 4},    {kNic, 366, 4},       // 68..71
  {kNic, 386, 7},     {kNic, 338, 7},    {kNic, 421, 6},     {kNic, 415, 7},       // 72..75
  {kNic, 422, 4},     {kDevice, 5177, 6}, {kDevice, 5184, 6}, {kNic, 498, 7},      // 76..79
  {kNic, 497, 7},     {kDevice, 20065, 4}, {kDevice, 20066, 4}, {kDevice, 20067, 4}, // 80..83
  {kDevice, 20068, 4}, {kDevice, 20069, 4}, {kDevice, 20070, 4}, {kDevice, 20071, 4}, // 84..87
  {kDevice, 20072, 4}, {kDevice, 20073, 4}, {kDevice, 20074, 4}, {kDevice, 20075, 6}, // 88..91
  {kDevice, 20076, 6}, {kDevice, 20077, 6}, {kDevice, 20078, 6}, {kDevice, 20079, 6}, // 92..95
  {kDevice, 20080, 6}, {kDevice, 20081, 6}, {kDevice, 20082, 6}, {kDevice, 20083, 6}, // 96..99
  {kDevice, 20084, 6}, {kDevice, 20085, 6}, {kDevice, 20086, 6}, {kDevice, 20087, 6}, // 100..103
  {kDevice, 20088, 6}, {kDevice, 20089, 6}, {kDevice, 20090, 6}, {kDevice, 20091, 6}, // 104..107
  {kDevice, 20092, 6}, {kDevice, 20093, 6}, {kDevice, 20094, 6}, {kDevice, 20095, 6}, // 108..111
  {kDevice, 20096, 6}, {kDevice, 20097, 6}, {kDevice, 20098, 6}, {kDevice, 20099, 6}, // 112..115
  {kDevice, 20100, 6}, {kDevice, 20101, 6}, {kDevice, 20102, 6}, {kDevice, 20103, 6}, // 116..119
  {kDevice, 20104, 6}, {kDevice, 20105, 7}, {kDevice, 20106, 6}, {kNic, 552, 7},      // 120..123
  {kNic, 533, 7},     {kNic, 555, 4},    {kNic, 566, 4},     {kDevice, 5020, 7},   // 124..127
  {kDevice, 204, 4},  {kDevice, 5316, 4}, {kDevice, 265, 4}, {kDevice, 296, 4},    // 128..131
  {kDevice, 298, 4},  {kNic, 602, 4},    {kNic, 612, 4},     {kNic, 621, 4},       // 132..135
  {kDevice, 322, 4},  {kNic, 625, 4},    {kDevice, 5344, 6}, {kDevice, 332, 4},    // 136..139
  {kNic, 190, 4},     {kNic, 630, 4},    {kDevice, 153, 7},  {kNic, 631, 4},       // 140..143
};
// clang-format on

bool PollRequestShape(int32_t request_type, int32_t* positions, int32_t* buffer_size) {
  // An unknown type returns false with both outputs unwritten, so the result has to be tested
  // before they are used.
  switch (request_type) {
    case kPollRequestFull: case kPollRequestLight: case kPollRequestAll:
      *positions = POLL_POSITION_COUNT;
      *buffer_size = 255;
      return true;
    case kPollRequestModel: *positions = 4; *buffer_size = 255; return true;
    case kPollRequestNic: *positions = 5; *buffer_size = 255; return true;
    // This type alone has a buffer size of 256; the other five use 255.
    case kPollRequestIdentity: *positions = 6; *buffer_size = 256; return true;
    default: return false;
  }
}

// An unknown type returns false and leaves both arrays untouched. The short lists are copied at
// once, while the table-based types just choose a mask here and share the loop below.
bool PollRequestPairs(int32_t request_type, uint8_t* kinds, int32_t* ids) {
  uint8_t mask = 0;
  switch (request_type) {
    case kPollRequestFull: mask = kMaskFull; break;
    case kPollRequestLight: mask = kMaskLight; break;
    case kPollRequestAll: mask = kMaskAll; break;
    case kPollRequestModel: CopyPairs(kModelRequest, kinds, ids); return true;
    case kPollRequestNic: CopyPairs(kNicRequest, kinds, ids); return true;
    case kPollRequestIdentity: CopyPairs(kIdentityRequest, kinds, ids); return true;
    default: return false;
  }
  for (int p = 0; p < POLL_POSITION_COUNT; ++p) {
    // Row 4 has mask 6: a light request gives 6 & 1 = 0, so position 4 gets POLL_NOT_REQUESTED and
    // -1, while a full request gives 6 & 2 = 2 and gets kNic and 81. Each entry is written either
    // way, so the arrays need no clearing beforehand.
    bool listed = (kPollItemTable[p].mask & mask) != 0;
    kinds[p] = listed ? kPollItemTable[p].kind : POLL_NOT_REQUESTED;
    ids[p] = listed ? kPollItemTable[p].itemId : -1;
  }
  return true;
}
