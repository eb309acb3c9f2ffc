// What the device list store asks of the print log manager "jobledger": whether a device
// is a log device, and telling it when a device's identity changed. A missing library or
// export means "not a log device" and a failed notification; neither changes the store's
// own results.
#pragma once

#include <cstdint>

#include "common/device_record.h"
#include "common/library_utils.h"

inline constexpr char kJobledgerLibrary[] = "jobledger.dll";

// The five checks bound for one DeviceList object.
struct LogCheckLink {
  LibraryModule module = nullptr;
  int32_t (*checkLogDevice)(const char*) = nullptr;
  int32_t (*getLogDeviceAll)(void*) = nullptr;
  int32_t (*deviceIsInLogList)(const char*, void*) = nullptr;
  bool (*createObject)(void**) = nullptr;
  void (*releaseObject)(void*) = nullptr;

  void Bind();
  void Unbind();
  // Check_LogDevice(key) == 0; false also without jobledger.
  bool IsLogDevice(const char* key) const;
};

// logMark of a copy handed out: "2" for a log device, "0" otherwise.
void SetLogMark(DeviceRecord* record, bool is_log_device);

// A loaded log-device list for many lookups (LogCheck_CreateObject ... ReleaseObject).
class LogDeviceSnapshot {
 public:
  explicit LogDeviceSnapshot(const LogCheckLink& link);
  ~LogDeviceSnapshot();
  LogDeviceSnapshot(const LogDeviceSnapshot&) = delete;
  LogDeviceSnapshot& operator=(const LogDeviceSnapshot&) = delete;
  bool Contains(const char* device_id) const;

 private:
  const LogCheckLink& link_;
  void* handle_ = nullptr;
  bool loaded_ = false;
};

// Change_LogDevice for a record whose serial number or address changed: the MAC as 12
// lower-case hex digits, the new DeviceId and the record's texts. -1 without jobledger.
int NotifyLogDeviceChange(const DeviceRecord& record, const char* new_device_id,
                          const char* ip_text, const char* ipx_text);

// Delete_AllLogDevice; -1 without jobledger.
int DeleteAllLogDevices();
