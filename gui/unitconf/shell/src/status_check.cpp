/*
 * Refreshes device records by running the pollstat program once per device and waiting for each
 * run. The normal way lets pollstat update the device list, tells the console to reload and reads
 * the records again; the private way passes each record through a shared block and leaves the list
 * alone. When pollstat reports busy on the normal way, the caller may allow the whole check to be
 * repeated privately. Identifiers and records are kept in step by index.
 */
#include "unitconf/shell/status_check.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "common/shared_names.h"
#include "platform/process.h"
#include "platform/shared_block.h"
#include "platform/text.h"
#include "platform/window_message.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr size_t kDeviceIdChars = 39;
constexpr auto kRecordRetryPause = std::chrono::milliseconds(200);
// pollstat's answers.
constexpr int kPollstatNoAnswer = -1;
constexpr int kPollstatBusy = -2;
constexpr int kPollstatLowestError = -999;

// Guards g_program, which is replaced and copied out as a whole.
std::mutex g_program_lock;
std::string g_program = "pollstat.exe";

std::string Program() {
  std::lock_guard<std::mutex> hold(g_program_lock);
  return g_program;
}

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string MacText(const uint8_t (&mac)[6]) {
  // Six bytes give twelve hex digits, plus one place for the terminator.
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

// Runs one command line and waits without a limit: true with *exit_code, false when it could
// not be started.
bool RunCheck(const std::string& command_line, int* exit_code) {
  plat::ProcessHandle process;
  if (plat::StartCommandLine(command_line, &process, true) != 0) return false;
  return plat::WaitProcess(&process, -1, exit_code) == 0;
}

int Failed() {
  ShowCatalogMessage("PRO000100026", winkit::MB_OK);
  return kCheckFailed;
}

// The private check's one-record shared block, open for the whole check.
class DevsetBuffer {
 public:
  ~DevsetBuffer() { Close(); }
  bool Create() {
    bool existed = false;
    block_ = plat::CreateSharedBlock(DevsetRecordBufferName().c_str(), sizeof(DeviceRecord), &existed);
    // A block that is too small for one record counts as a failure, because Fill and ReadBack copy
    // a full record without checking.
    return block_ != nullptr && plat::BlockSize(block_) >= sizeof(DeviceRecord);
  }
  bool Fill(const DeviceRecord& record) {
    if (block_ == nullptr) return false;
    std::memcpy(plat::BlockData(block_), &record, sizeof record);
    return true;
  }
  bool ReadBack(DeviceRecord* record) {
    if (block_ == nullptr) return false;
    std::memcpy(static_cast<void*>(record), plat::BlockData(block_), sizeof *record);
    return true;
  }
  void Close() {
    if (block_ != nullptr) plat::CloseSharedBlock(block_);
    // Nulling the pointer lets the destructor run after an explicit Close without closing twice.
    block_ = nullptr;
  }

 private:
  plat::SharedBlock* block_ = nullptr;
};

// No answer (-1) is reported and the loop goes on to the next device. Busy (-2) leaves at once,
// with ids and records unchanged, so that LaunchStatusCheck can choose the repeat. Codes from -3
// to -999 end the check as failed.
int CheckThroughList(std::vector<std::u16string>* ids, std::vector<DeviceRecord>* records,
                     bool* busy) {
  int result = kCheckedThroughList;
  for (const DeviceRecord& record : *records) {
    int code = 0;
    // A pollstat that cannot be started refreshes nothing: the check has failed, not ended
    // with stale records taken for fresh ones.
    if (!RunCheck(StatusCheckCommandLine(record, ""), &code)) return Failed();
    if (code == kPollstatNoAnswer) {
      ShowCatalogMessage("PRO000100027", winkit::MB_OK);
      result = kCheckNoAnswer;
    } else if (code == kPollstatBusy) {
      *busy = true;
      return result;
    } else if (code < kPollstatBusy && code >= kPollstatLowestError) {
      return Failed();
    }
  }
  plat::PostMessageToClass(names::kConsoleWindowClass, names::kDeviceListReloadMessage, 0, 0);
  const int reread = ReadDeviceRecords(ids, records);
  // A device that stayed silent outweighs a successful reread, though the records have been
  // refreshed by then either way.
  return result == kCheckNoAnswer ? kCheckNoAnswer : reread;
}

// Updates the records in place, so those handled before a failure keep their new contents. Busy
// has no fallback here and counts as a failure, from -2 down to -999.
int CheckPrivately(std::vector<DeviceRecord>* records) {
  DevsetBuffer buffer;
  if (!buffer.Create()) return kCheckFailed;
  const std::string name = DevsetRecordBufferName();
  int result = kCheckedPrivately;
  for (DeviceRecord& record : *records) {
    if (!buffer.Fill(record)) return Failed();
    int code = 0;
    if (!RunCheck(StatusCheckCommandLine(record, name), &code)) return Failed();
    if (code == kPollstatNoAnswer) {
      ShowCatalogMessage("PRO000100027", winkit::MB_OK);
      result = kCheckNoAnswer;
    } else if (code <= kPollstatBusy && code >= kPollstatLowestError) {
      // Releases the block before the message box opens, not after the person closes it.
      buffer.Close();
      return Failed();
    }
    if (!buffer.ReadBack(&record)) return Failed();
  }
  return result;
}

}  // namespace

void SetStatusCheckProgram(const std::string& program) {
  std::lock_guard<std::mutex> hold(g_program_lock);
  g_program = program;
}

// The process id is part of the name, which gives two running configurators separate blocks.
std::string DevsetRecordBufferName() {
  char name[64];
  std::snprintf(name, sizeof name, names::kDevsetRecordBufferFormat, plat::CurrentProcessId());
  return name;
}

// The MAC address is written only behind an IPv4 address, joined by a colon. An empty buffer name
// leaves out -nouselist, and that is what separates the list check from the private one.
std::string StatusCheckCommandLine(const DeviceRecord& record, const std::string& buffer_name) {
  std::string line = plat::JoinCommandLine({Program()}) + " -pro -devset";
  const std::string ipv4 = Text(record.ipAddress, sizeof record.ipAddress);
  const std::string ipx = Text(record.ipxAddress, sizeof record.ipxAddress);
  if (!ipv4.empty()) line += " -i " + ipv4 + ":" + MacText(record.macAddress);
  if (!ipx.empty()) line += " -ix " + ipx;
  if (!buffer_name.empty()) line += " -nouselist " + buffer_name;
  return line;
}

// Looks up each identifier and erases those that fail twice, so device_ids[i] and records[i]
// describe the same device: if B fails among A, B and C, then A and C remain with two records.
// Returns the status of the last device found, or -1 when none is left. If the list cannot be
// loaded, records is emptied but the identifiers stay.
int ReadDeviceRecords(std::vector<std::u16string>* device_ids, std::vector<DeviceRecord>* records) {
  DeviceListWrapper list;
  records->clear();
  // Without the list store no identifier can be looked up: nothing is dropped for it.
  if (!list.IsLoaded()) return kDeviceListUnavailable;
  int32_t last = -1;
  for (auto id = device_ids->begin(); id != device_ids->end();) {
    std::string key = plat::FromUtf16(*id);
    if (key.size() > kDeviceIdChars) key.resize(kDeviceIdChars);
    DeviceRecord record{};
    uint8_t unconfigured = 0;
    int32_t result = list.GetDeviceStatus2(key.c_str(), &record, &unconfigured);
    if (result < 0) {
      // A failed lookup gets one more chance after 200 ms.
      std::this_thread::sleep_for(kRecordRetryPause);
      result = list.GetDeviceStatus2(key.c_str(), &record, &unconfigured);
      if (result < 0) std::this_thread::sleep_for(kRecordRetryPause);
    }
    if (result < 0) {
      id = device_ids->erase(id);
      continue;
    }
    last = result;
    records->push_back(record);
    ++id;
  }
  return records->empty() ? -1 : last;
}

int LaunchStatusCheck(std::vector<std::u16string>* device_ids, std::vector<DeviceRecord>* records,
                      int32_t private_check, int32_t allow_private_repeat) {
  if (private_check != 0) return CheckPrivately(records);
  bool busy = false;
  const int result = CheckThroughList(device_ids, records, &busy);
  if (!busy) return result;
  // The repeat passes private_check as 1 and so goes straight to CheckPrivately; it cannot recurse
  // again.
  if (allow_private_repeat != 0) return LaunchStatusCheck(device_ids, records, 1, 1);
  return kCheckNoAnswer;
}

}  // namespace unitconf
