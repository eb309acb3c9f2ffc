// The console's start-up check of the log format and the selected-devices log path.
// The stand-in has no log data of the old format and no log folder.
#include <cstdint>

#include "call_record.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT void DeleteOldTallyFile() { RecordCall("DeleteOldTallyFile", 0, nullptr); }

STUB_EXPORT char CheckOldLogDataExist() {
  RecordCall("CheckOldLogDataExist", 0, nullptr);
  return 0;
}

STUB_EXPORT int32_t Download_OldVer_Log(const char* path) {
  const char* args[] = {path};
  RecordCall("Download_OldVer_Log", 1, args);
  return -1;
}

STUB_EXPORT int32_t Get_ViewSelectedDeviceLogURL(char* buffer, int32_t size) {
  RecordCall("Get_ViewSelectedDeviceLogURL", 0, nullptr);
  (void)buffer;
  (void)size;
  return -1;  // no usable path: the stand-in has no log folder
}
