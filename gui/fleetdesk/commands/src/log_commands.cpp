/*
 * Maps a log menu command to a numbered operation and hands it to CLogProgressDlg::RunOperation.
 * RunLogCommand takes the operation number and its needs from a table, asks for confirmation where
 * one is set, and only then gathers the selected device ids. ViewDeviceLog goes its own way,
 * because its output path comes from jobledger.dll and the written file is opened afterwards. Both
 * end in RunWithDevices, which packs the ids into fixed-size slots.
 */
#include "fleetdesk/commands/log_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/scoped_library.h"
#include "common/user_folder.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/console_parts.h"
#include "jobledger/jobledger_api.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"
#include "winkit/open_for_person.h"

namespace fleetdesk {

namespace {

struct LogCommand {
  int command;
  int32_t type;
  const char* confirmation;   // OK/Cancel first; null: none
  bool with_devices;          // the selected rows and the "deviceslog" path
};

// Type 4 is absent because ViewDeviceLog passes it directly. Types 1 and 2 also make RunLogCommand
// reload the device list, so renumbering a row here means changing that test too.
constexpr LogCommand kLogCommands[] = {
    {kCmdLogRefresh, 0, nullptr, false},
    {kCmdAddLoggingDevice, 1, nullptr, true},
    {kCmdDeleteLoggingDevice, 2, "MES010030005", true},
    {kCmdResetLog, 3, "MES010030010", false},
    {kCmdViewNetworkDevicesLog, 5, nullptr, false},
    {kCmdViewLocalDevicesLog, 6, nullptr, false},
};

std::vector<std::string> SelectedDeviceIds(const ConsoleParts& parts) {
  std::vector<std::string> ids;
  for (const DeviceListRow* row : SelectedDeviceRows(parts.view)) ids.push_back(row->device_id);
  return ids;
}

int RunWithDevices(int32_t type, const std::vector<std::string>& ids, const char* path) {
  const std::vector<char> slots = LogDeviceSlots(ids);
  LogOperationRequest request;
  request.type = type;
  request.count = static_cast<int32_t>(ids.size());
  // The request borrows the buffer, which lives until this function returns. Without ids the count
  // is 0 and the pointer is null.
  request.device_slots = slots.empty() ? nullptr : slots.data();
  return CLogProgressDlg::RunOperation(request, path);
}

bool NotEmptyFile(const std::string& path) {
  std::error_code error;
  // A missing file stops at the first test. The error check matters because a failing file_size
  // returns the largest value, which would pass as greater than zero.
  return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error;
}

}  // namespace

std::vector<char> LogDeviceSlots(const std::vector<std::string>& device_ids) {
  std::vector<char> slots(device_ids.size() * kLogSlotSize, '\0');
  for (size_t i = 0; i < device_ids.size(); ++i) {
    // Copying at most one byte less than the slot leaves a zero from the fill as terminator. With
    // 40-byte slots the second id starts at byte 40, and a 45-character id keeps its first 39.
    std::memcpy(&slots[i * kLogSlotSize], device_ids[i].data(), std::min(device_ids[i].size(), kLogSlotSize - 1));
  }
  return slots;
}

int RunLogCommand(int command, ConsoleParts& parts) {
  const auto* entry = std::find_if(std::begin(kLogCommands), std::end(kLogCommands),
                                   [command](const LogCommand& c) { return c.command == command; });
  if (entry == std::end(kLogCommands)) return 0;
  if (entry->confirmation != nullptr &&
      winkit::ShowCatalogMessage(entry->confirmation, winkit::MB_OKCANCEL) != winkit::IDOK) {
    // Declining gives the same 0 as an unknown command, before the selection is read.
    return 0;
  }
  std::vector<std::string> ids;
  std::string path;
  if (entry->with_devices) {
    ids = SelectedDeviceIds(parts);
    path = std::string(Get_UserFolder().GetPath()) + "deviceslog";
  }
  const int result = RunWithDevices(entry->type, ids, path.empty() ? nullptr : path.c_str());
  // The device table shows which devices are logged.
  if ((entry->type == 1 || entry->type == 2) && result == 1) parts.doc.ReloadDeviceList();
  return result;
}

void ViewDeviceLog(ConsoleParts& parts) {
  ScopedLibrary ledger("jobledger.dll");
  auto log_path = ledger.Get<Get_ViewSelectedDeviceLogURL_fn>("Get_ViewSelectedDeviceLogURL");
  if (log_path == nullptr) return;
  char path[260] = {};
  // Zero is the success value here, so anything else ends the command without a message.
  if (log_path(path, sizeof path) != 0) return;
  path[sizeof path - 1] = '\0';
  // The log of an earlier view must not stand in for one this run could not write.
  std::remove(path);
  // A failed write was reported by the operation; the missing log is said as well.
  RunWithDevices(4, SelectedDeviceIds(parts), path);
  if (NotEmptyFile(path)) {
    winkit::OpenForPersonOrTell(path);
  } else {
    winkit::ShowCatalogMessage("MES000070076", winkit::MB_ICONINFORMATION);
  }
}

}  // namespace fleetdesk
