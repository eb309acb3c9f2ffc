// The value of an answer the SNMP manager hands back in an OidMessEntry, read one way by every
// program that reads a device. The manager copies at most the 256 bytes the entry holds but
// reports the device's whole length in `number`, so a longer answer is kept as its first 256
// bytes: never refused, never read past. A reader whose destination holds less (a record
// field with its terminator) keeps as many bytes as fit there. A check of an object whose
// meaning fixes its length (a MAC is 6 bytes) is the reader's own and stays.
//
// The includer reaches snmpbroker's headers (snmpbroker_headers).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "snmpbroker/snmpbroker.h"

namespace common {

// What an entry holds of a value.
inline constexpr size_t kAnswerValueBytes = sizeof(OidMessEntry::value);

// The number of the answer's value bytes that the entry holds: its length, bounded to 0..256.
inline size_t AnswerValueLength(const OidMessEntry& answer) {
  if (answer.number <= 0) return 0;
  return std::min(static_cast<size_t>(answer.number), kAnswerValueBytes);
}

// The same for a destination that takes at most `room` bytes of it.
inline size_t AnswerValueLength(const OidMessEntry& answer, size_t room) {
  return std::min(AnswerValueLength(answer), room);
}

// The value bytes kept, at most `room` of them.
inline std::string_view AnswerValue(const OidMessEntry& answer, size_t room = kAnswerValueBytes) {
  return {reinterpret_cast<const char*>(answer.value), AnswerValueLength(answer, room)};
}

}  // namespace common
