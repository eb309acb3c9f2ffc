// The packed answers of the maker's log objects and how one SNMP request of the log collection
// ends. Every decoder reads only the bytes the answer entry holds (common/snmp_answer.h: at
// most 256, whatever length the answer claims); a record that would reach past them is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/snmp_answer.h"

namespace jobledger {

struct BlockRecord {
  uint8_t id = 0;
  uint32_t value = 0;  // big-endian value bytes; of a longer value only the last four count
};

// Records of id, marker 1, length L and L value bytes. A byte pair whose marker is not 1 is
// skipped one byte at a time until the next marked record.
std::vector<BlockRecord> ReadMarkedBlock(const OidMessEntry& answer);
// Records of id, length L and L value bytes. A block of 0 or 1 bytes holds nothing.
std::vector<BlockRecord> ReadPlainBlock(const OidMessEntry& answer);

struct CoverageRecord {
  uint8_t colour = 0;
  double value = 0;  // whole + hundredths / 100
};
// 4-byte records: colour index, an unused byte, whole number, hundredths.
std::vector<CoverageRecord> ReadCoverageBlock(const OidMessEntry& answer);
// "%g": 5.07, 5, 12.5.
std::string CoverageText(double value);

// How one request of a request run ended.
enum RequestStatus : int32_t {
  kNoAnswer = 0,   // nothing after three tries
  kErrorReply = 1, // the device or the manager reported an error for this OID
  kRefused = 2,    // the manager would not prepare an SNMPv3 request or give its value
  kAnswered = 3,
  kNotSent = 4,
};

// The status of a load result; for SNMPv3 value_given says whether the manager handed the
// value over (it is asked for every result that is neither an error nor no answer).
RequestStatus StatusOfCommunityLoad(int load_result);
RequestStatus StatusOfV3Load(int load_result, bool value_given);
// True for the results that mean "the device or the manager said no to this OID".
bool IsErrorLoadResult(int load_result);

// The answer's bytes as a text: at most `limit` of the bytes the entry holds, up to the first
// zero byte.
std::string AnswerText(const OidMessEntry& answer, size_t limit = common::kAnswerValueBytes);

}  // namespace jobledger
