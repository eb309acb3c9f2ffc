// The console's start-up check of the log format and the selected-devices log path.
// The stand-in has no log folder; it has log data of the old format only when the test
// setting PELORIN_STUB_OLD_LOG names an existing file, which Download_OldVer_Log copies.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "call_record.h"

namespace {

const char* OldLogFile() {
  const char* path = std::getenv("PELORIN_STUB_OLD_LOG");
  return path != nullptr && *path != '\0' && std::filesystem::exists(path) ? path : nullptr;
}

}  // namespace

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT void DeleteOldTallyFile() { RecordCall("DeleteOldTallyFile", 0, nullptr); }

STUB_EXPORT char CheckOldLogDataExist() {
  RecordCall("CheckOldLogDataExist", 0, nullptr);
  return OldLogFile() != nullptr ? 1 : 0;
}

STUB_EXPORT int32_t Download_OldVer_Log(const char* path) {
  const char* args[] = {path};
  RecordCall("Download_OldVer_Log", 1, args);
  const char* old_log = OldLogFile();
  if (old_log == nullptr || path == nullptr) return -1;
  std::error_code error;
  std::filesystem::copy_file(old_log, path, std::filesystem::copy_options::overwrite_existing,
                             error);
  return error ? -1 : 0;
}

STUB_EXPORT int32_t Get_ViewSelectedDeviceLogURL(char* buffer, int32_t size) {
  RecordCall("Get_ViewSelectedDeviceLogURL", 0, nullptr);
  (void)buffer;
  (void)size;
  return -1;  // no usable path: the stand-in has no log folder
}
