/*
 * Decodes the byte blocks of SNMP answers into records and turns load results into request
 * statuses. The three block readers walk the answer by position and stop before a record that
 * would run past its length, keeping the records read so far.
 */
#include "log_blocks.h"

#include <cstdio>

namespace jobledger {

namespace {

// The number of the block's bytes the answer entry holds.
int32_t Length(const OidMessEntry& answer) { return static_cast<int32_t>(common::AnswerValueLength(answer)); }

// Uses the last four bytes at most, so higher bytes of a longer value are dropped. The bytes 01 02
// give 258, and a count of 0 gives 0.
uint32_t BigEndian(const uint8_t* bytes, int32_t count) {
  const int32_t first = count > 4 ? count - 4 : 0;
  uint32_t value = 0;
  for (int32_t i = first; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

constexpr uint8_t kRecordMarker = 1;

}  // namespace

// A record is an id byte, the marker, a size byte and the value: 05 01 02 01 00 gives id 5 with
// value 256. Without a marker in second place, the search moves on by one byte.
std::vector<BlockRecord> ReadMarkedBlock(const OidMessEntry& answer) {
  std::vector<BlockRecord> records;
  const uint8_t* data = answer.value;
  const int32_t length = Length(answer);
  int32_t pos = 0;
  while (pos + 2 < length) {
    if (data[pos + 1] != kRecordMarker) {
      ++pos;
      continue;
    }
    const int32_t size = data[pos + 2];
    if (pos + 3 + size > length) break;  // would read past the answer
    records.push_back({data[pos], BigEndian(data + pos + 3, size)});
    pos += 3 + size;
  }
  return records;
}

// Like the marked form but without a marker: 07 01 20 (hexadecimal) gives id 7 with value 32. A
// size of 0 gives value 0.
std::vector<BlockRecord> ReadPlainBlock(const OidMessEntry& answer) {
  std::vector<BlockRecord> records;
  const uint8_t* data = answer.value;
  const int32_t length = Length(answer);
  if (length <= 1) return records;
  int32_t pos = 0;
  do {
    const int32_t size = data[pos + 1];
    if (pos + 2 + size > length) break;
    records.push_back({data[pos], BigEndian(data + pos + 2, size)});
    pos += size + 2;
  } while (pos + 1 < length);
  return records;
}

std::vector<CoverageRecord> ReadCoverageBlock(const OidMessEntry& answer) {
  std::vector<CoverageRecord> records;
  const uint8_t* data = answer.value;
  const int32_t length = Length(answer);
  // Records are four bytes long and the second byte is not used: 3, 0, 5, 25 gives id 3 with 5.25.
  for (int32_t pos = 0; pos + 2 < length; pos += 4) {
    if (pos + 3 >= length) break;  // the hundredths byte is missing
    records.push_back({data[pos], data[pos + 2] + data[pos + 3] / 100.0});
  }
  return records;
}

std::string CoverageText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool IsErrorLoadResult(int load_result) {
  switch (load_result) {
    case 1: case 2: case 3: case 4: case 5: case -2: case -3: case -10: case -11: case -12:
      return true;
    default:
      return false;
  }
}

RequestStatus StatusOfCommunityLoad(int load_result) {
  if (load_result == 0) return kAnswered;
  if (IsErrorLoadResult(load_result)) return kErrorReply;
  if (load_result == -1) return kNoAnswer;
  return kAnswered;  // other results: the manager's value is taken as it is
}

RequestStatus StatusOfV3Load(int load_result, bool value_given) {
  if (IsErrorLoadResult(load_result)) return kErrorReply;
  if (load_result == -1) return kNoAnswer;
  // Even a load result of 0 counts as refused when no value came with it, unlike in
  // StatusOfCommunityLoad.
  return value_given ? kAnswered : kRefused;
}

std::string AnswerText(const OidMessEntry& answer, size_t limit) {
  std::string text(common::AnswerValue(answer, limit));
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace jobledger
