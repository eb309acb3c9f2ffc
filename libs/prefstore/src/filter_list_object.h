// FilterList: a snapshot of the device list store's checked devices that pass one filter.
// Callers hold it by a small 32-bit handle (the handle travels as a 32-bit value through
// the bindings), which indexes a table of this process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"

namespace prefstore {

struct FilterList {
  std::vector<DeviceRecord> devices;
  int32_t timeStamp = 0;
  uint8_t timeValid = 0;
  uint8_t built = 0;
  std::string name;

  // Builds from filter `number` (0: all devices). 0 or negative; a failed or empty build
  // leaves the list as it was.
  int BuildByNumber(int number, int language);
  // Builds from the filter of that name (empty or the default name: all devices); the list
  // is replaced also when it comes out empty. Always 0.
  int BuildByName(const std::string& filter_name, int language);
  // Builds the all-devices list in language 1 when nothing has been built yet.
  int EnsureBuilt();
};

// 0 when no handle could be made.
uint32_t CreateFilterList();
void ReleaseFilterList(uint32_t handle);
// Null for an unknown handle. The object is not shared between threads.
FilterList* LookupFilterList(uint32_t handle);

}  // namespace prefstore
