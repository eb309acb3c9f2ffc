/*
 * Decodes the two raw values read from a device and judges them for the condition rules.
 * ParseStatusInformation runs first; TakeConsumables and TakeUnits then copy its result into a
 * DeviceReading, the former also decoding the levels through ParseLevels. The parsers check each
 * entry's length before reading its bytes, so a cut value yields the entries before the cut.
 */
#include "device_reading.h"

namespace alertcore {
namespace {

constexpr uint8_t kEndOfEntries = 255;
constexpr uint8_t kConsumableFirst = 49;   // 49..52: colours 0..3
constexpr uint8_t kDrumBlack = 99;
constexpr uint8_t kDrumBlackOther = 127;
constexpr uint8_t kDrumColourFirst = 118;  // 118..120: colours 1..3
constexpr uint8_t kLaserLife = 107;
constexpr uint8_t kFuserLife = 106;
constexpr uint8_t kLevelFirst = 160;       // 160..163: colours 0..3

// An unsigned big-endian number; of more than four bytes the last four count.
int32_t BigEndian(const uint8_t* bytes, size_t n) {
  // The bytes 1, 44 give 1 * 256 + 44 = 300, and no bytes give 0. The sum is unsigned so that
  // shifting into the top bit is well defined.
  const size_t first = n > 4 ? n - 4 : 0;
  uint32_t value = 0;
  for (size_t i = first; i < n; ++i) value = value << 8 | bytes[i];
  return static_cast<int32_t>(value);
}

// A value counts once per colour, with its first non-zero value.
void TakeFirst(std::array<int32_t, kColourCount>* slots, int* found, int colour, int32_t value) {
  // Skipping zeros and filled slots makes the count one of distinct colours, which TakeConsumables
  // and TakeUnits rely on.
  if (value == 0 || (*slots)[colour] != 0) return;
  (*slots)[colour] = value;
  ++*found;
}

}  // namespace

StatusInformation ParseStatusInformation(const uint8_t* value, size_t length) {
  StatusInformation info;
  size_t at = 0;
  while (at + 3 <= length && value[at] != kEndOfEntries) {
    const uint8_t type = value[at];
    const bool valid = value[at + 1] == 1;
    const size_t n = value[at + 2];
    if (at + 3 + n > length) break;   // an entry that runs past the value ends them
    const int32_t number = BigEndian(value + at + 3, n);
    // The position moves on before the valid byte is tested, otherwise an invalid entry would be
    // read again without end.
    at += 3 + n;
    if (!valid) continue;
    if (type >= kConsumableFirst && type < kConsumableFirst + kColourCount) {
      // The entry 50, 1, 1, 3 is valid, has one value byte and sets consumable[1] to 3.
      TakeFirst(&info.consumable, &info.consumableColours, type - kConsumableFirst, number);
    } else if (type == kDrumBlack || type == kDrumBlackOther) {
      // Both black types share slot 0, so a device that reports both still counts one black drum.
      TakeFirst(&info.drum, &info.drumCount, 0, number);
    } else if (type >= kDrumColourFirst && type < kDrumColourFirst + kColourCount - 1) {
      TakeFirst(&info.drum, &info.drumCount, type - kDrumColourFirst + 1, number);
    } else if (type == kLaserLife) {
      // The flag is separate from the number because a remaining life of 0 is a real report.
      info.laserReported = true;
      info.laser = number;
    } else if (type == kFuserLife) {
      info.fuserReported = true;
      info.fuser = number;
    }
  }
  return info;
}

int ParseLevels(const uint8_t* value, size_t length, std::array<int32_t, kColourCount>* levels) {
  int found = 0;
  size_t at = 0;
  while (at + 2 <= length && value[at] != kEndOfEntries) {
    const uint8_t type = value[at];
    const size_t n = value[at + 1];
    if (at + 2 + n > length) break;
    if (type >= kLevelFirst && type < kLevelFirst + kColourCount) {
      (*levels)[type - kLevelFirst] = BigEndian(value + at + 2, n);
      // This counts entries, not colours: a repeated colour counts twice.
      ++found;
    }
    at += 2 + n;
  }
  return found;
}

void TakeConsumables(const StatusInformation& info, const uint8_t* levels, size_t levels_length,
                     DeviceReading* reading) {
  reading->consumable = info.consumable;
  reading->consumableColours = info.consumableColours;
  if (levels == nullptr) return;
  const int entries = ParseLevels(levels, levels_length, &reading->level);
  // Four colours with three level entries stay invalid, as do two colours with two levels. The
  // states and levels are copied even then, so readers must look at this flag first.
  reading->consumablesValid =
      (info.consumableColours == 1 || info.consumableColours == kColourCount) &&
      entries == info.consumableColours;
}

void TakeUnits(const StatusInformation& info, int32_t laser_threshold, int32_t fuser_threshold,
               DeviceReading* reading) {
  reading->drum = info.drum;
  reading->drumCount = info.drumCount;
  reading->drumsValid = info.drumCount == 1 || info.drumCount == kColourCount;
  auto flag = [](bool reported, int32_t value, int32_t threshold) {
    if (!reported) return kNotReported;
    // With a threshold of 10, a life of 10 or 8 is at the threshold and 11 is only reported.
    return (threshold != -1 && threshold >= value) ? kAtThreshold : kReported;
  };
  reading->laser = info.laser;
  reading->laserFlag = flag(info.laserReported, info.laser, laser_threshold);
  reading->fuser = info.fuser;
  reading->fuserFlag = flag(info.fuserReported, info.fuser, fuser_threshold);
}

}  // namespace alertcore
