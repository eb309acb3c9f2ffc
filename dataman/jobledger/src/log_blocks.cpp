#include "log_blocks.h"

#include <cstdio>

namespace jobledger {

namespace {

int32_t Bounded(int32_t length) {
  if (length < 0) return 0;
  return length > kMaxAnswerBytes ? kMaxAnswerBytes : length;
}

uint32_t BigEndian(const uint8_t* bytes, int32_t count) {
  const int32_t first = count > 4 ? count - 4 : 0;
  uint32_t value = 0;
  for (int32_t i = first; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

constexpr uint8_t kRecordMarker = 1;

}  // namespace

std::vector<BlockRecord> ReadMarkedBlock(const uint8_t* data, int32_t length) {
  std::vector<BlockRecord> records;
  length = Bounded(length);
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

std::vector<BlockRecord> ReadPlainBlock(const uint8_t* data, int32_t length) {
  std::vector<BlockRecord> records;
  length = Bounded(length);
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

std::vector<CoverageRecord> ReadCoverageBlock(const uint8_t* data, int32_t length) {
  std::vector<CoverageRecord> records;
  length = Bounded(length);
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
  return value_given ? kAnswered : kRefused;
}

std::string AnswerText(const uint8_t* value, int32_t number, int32_t limit) {
  int32_t size = Bounded(number);
  if (size > limit) size = limit;
  std::string text(reinterpret_cast<const char*>(value), static_cast<size_t>(size));
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace jobledger
