// The devices of a recipient's filter with their current status, as the device list store
// writes them into "devstate.dat" of the notification folder: one line per device,
// "DeviceKey,status type,status code,status text".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_bindings.h"

namespace alertcore {

inline constexpr char kDeviceStateFile[] = "devstate.dat";
inline constexpr size_t kMaxStatusText = 256;

struct DeviceState {
  std::string key;
  int32_t code = 0;
  std::string text;
};

// Parses one line; false for a line without a key.
bool ParseDeviceStateLine(const std::string& line, DeviceState* state);

// Has the list store write the file for the filter and reads its lines. 0 with the states
// and the list's time stamp; -1 when the store cannot write it (or is not bound). The file is
// written and read under the notification files' lock.
int ReadDeviceStates(const ListLibrary& list, const std::string& folder, const std::string& filter,
                     std::vector<DeviceState>* states, int32_t* time_stamp);

}  // namespace alertcore
