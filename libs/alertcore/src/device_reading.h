// DeviceReading: what one check reads from a device besides its identity, decoded from the
// status information object (entries of type, valid byte, count n and n value bytes) and the
// levels object (type, count n, n value bytes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "notification_admin.h"

namespace alertcore {

inline constexpr int kNotReported = 0;
inline constexpr int kReported = 1;
inline constexpr int kAtThreshold = 2;

struct DeviceReading {
  bool consumablesValid = false;
  int consumableColours = 0;                          // 1 or 4 when valid
  std::array<int32_t, kColourCount> consumable{};     // 0 = not reported
  std::array<int32_t, kColourCount> level{kNoLevel, kNoLevel, kNoLevel, kNoLevel};
  bool drumsValid = false;
  int drumCount = 0;                                  // 1 or 4 when valid
  std::array<int32_t, kColourCount> drum{};           // 0 = not reported
  int32_t laser = 0;
  int laserFlag = kNotReported;                       // kReported, or kAtThreshold
  int32_t fuser = 0;
  int fuserFlag = kNotReported;
};

// The entries of a status information value. Only entries whose valid byte is 1 count; type
// 255 or the end of the value ends them; a value of more than four bytes counts its last four.
struct StatusInformation {
  std::array<int32_t, kColourCount> consumable{};   // first non-zero value per colour
  int consumableColours = 0;                        // colours with a non-zero state
  std::array<int32_t, kColourCount> drum{};
  int drumCount = 0;
  bool laserReported = false;
  int32_t laser = 0;                                // the last entry wins
  bool fuserReported = false;
  int32_t fuser = 0;
};

StatusInformation ParseStatusInformation(const uint8_t* value, size_t length);

// The level entries (types 160..163) of a levels value into levels (the last entry of a colour
// wins); the number of level entries found.
int ParseLevels(const uint8_t* value, size_t length, std::array<int32_t, kColourCount>* levels);

// Fills the consumable part of a reading: the consumable colours count only as 1 or 4.
// levels: null when the levels could not be read (the consumable information stays invalid).
void TakeConsumables(const StatusInformation& info, const uint8_t* levels, size_t levels_length,
                     DeviceReading* reading);
// Fills the drum, laser and fuser parts; a threshold of -1 is off.
void TakeUnits(const StatusInformation& info, int32_t laser_threshold, int32_t fuser_threshold,
               DeviceReading* reading);

}  // namespace alertcore
