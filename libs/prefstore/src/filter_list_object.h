// FilterList: a snapshot of the device list store's checked devices that pass one filter.
// Callers hold it by a small 32-bit handle (the handle travels as a 32-bit value through
// the bindings), which indexes a table of this process.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/device_record.h"
#include "platform/large_memory.h"

namespace prefstore {

// The records of a filtered list: up to the whole device list, taken anew by every build.
using RecordArray = std::vector<DeviceRecord, plat::LargeAllocator<DeviceRecord>>;

struct FilterList {
  RecordArray devices;
  int32_t timeStamp = 0;
  uint8_t timeValid = 0;
  uint8_t built = 0;
  std::string name;

  // Builds from filter `number` (0: all devices). 0 or negative; a failed or empty build
  // leaves the list as it was.
  int BuildByNumber(int number, int language);
  // Builds from the filter of that name (empty or the default name: all devices); the list
  // is replaced also when it comes out empty. 0, or -1 (the list as it was) when the device
  // list cannot be read.
  int BuildByName(const std::string& filter_name, int language);
  // Builds the all-devices list in language 1 when nothing has been built yet.
  int EnsureBuilt();
  // The first device whose key is the first 27 characters of key (a key or DeviceId);
  // null when there is none. The keys are indexed once per build.
  const DeviceRecord* FindByKey(const char* key);

 private:
  void TakeDevices(RecordArray* records);

  std::unordered_map<std::string, size_t> keyIndex_;
  bool keyIndexBuilt_ = false;
};

// 0 when no handle could be made.
uint32_t CreateFilterList();
void ReleaseFilterList(uint32_t handle);
// Null for an unknown handle. The object is not shared between threads.
FilterList* LookupFilterList(uint32_t handle);

}  // namespace prefstore
