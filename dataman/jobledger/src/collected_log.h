// CollectedLog: what one SNMP collection of a log device yields, as the log device appends it
// to its MIB log, and the request that starts such a collection.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace jobledger {

// One collected item: its name (the column name in the MIB log) and its value text.
struct LogItemValue {
  std::string name;
  std::string value;
};

inline constexpr int kCollectedGroupCount = 8;
// Groups 1 to 6 are always written; 7 (toner) and 8 (coverage) only with extended items.
inline constexpr int kStandardGroupCount = 6;

struct CollectedLog {
  uint8_t answered = 0;         // 1 when the device texts below were read
  std::string location;
  std::string contact;
  std::string firmwareVersion;
  uint8_t connectionError = 0;  // 1 when the collection failed
  std::string date;             // "Wed Jan 02 02:03:55 1980", the start of the collection
  std::array<std::vector<LogItemValue>, kCollectedGroupCount> groups;
};

// The log device's side of a collection.
struct CollectTarget {
  std::string deviceId;
  std::string ipAddress;
  std::string macAddress;
  std::string serialNumber;
  uint8_t utf8Texts = 0;
  int32_t errorTableType = 0;
  uint8_t extendedItems = 0;
};

}  // namespace jobledger
