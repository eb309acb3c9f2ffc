/*
 * Reads the current status of the devices that match a filter. ReadDeviceStates has the list store
 * write its file, then parses as many states as the store reported. It keeps the lock over both
 * steps, so another holder of that lock cannot replace the file in between.
 */
#include "device_states.h"

#include <cstdlib>

#include "files_lock.h"
#include "line_file.h"

namespace alertcore {

bool ParseDeviceStateLine(const std::string& line, DeviceState* state) {
  *state = DeviceState{};
  const size_t first = line.find(',');
  if (first == 0 || line.empty()) return false;
  state->key = line.substr(0, first);
  // A line may stop after the key or the second field; the code then stays 0 and the text empty.
  if (first == std::string::npos) return true;
  const size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return true;
  const size_t third = line.find(',', second + 1);
  const std::string code = line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
  state->code = static_cast<int32_t>(std::strtoll(code.c_str(), nullptr, 10));
  if (third != std::string::npos) {
    // The rest of the line is the text, commas included: "K1,2,17,Tray 1, empty " gives key "K1",
    // code 17 and text "Tray 1, empty".
    state->text = line.substr(third + 1, kMaxStatusText);
    while (!state->text.empty() && (state->text.back() == ' ' || state->text.back() == '\t'))
      state->text.pop_back();
  }
  return true;
}

int ReadDeviceStates(const ListLibrary& list, const std::string& folder, const std::string& filter,
                     std::vector<DeviceState>* states, int32_t* time_stamp) {
  states->clear();
  if (list.getErrorInfo == nullptr) return -1;
  const std::string path = folder + kDeviceStateFile;
  FilesLock lock;
  int32_t count = 0;
  if (list.getErrorInfo(path.c_str(), filter.c_str(), &count, time_stamp) != 0) return -1;
  LineFile file(path);
  std::string line;
  // The file holds the count lines the store reported; nothing beyond them is taken.
  while (static_cast<int32_t>(states->size()) < count && file.ReadLine(&line)) {
    DeviceState state;
    if (ParseDeviceStateLine(line, &state)) states->push_back(std::move(state));
  }
  return 0;
}

}  // namespace alertcore
