// A print log manager for the console's start-up tests: the five exports of the log format
// check, each recorded as one line in the file PELORIN_STUB_LOG names. It holds log data of
// the old format only when PELORIN_STUB_OLD_LOG names an existing file, which
// Download_OldVer_Log copies. Staged over the real library in a test's installation.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void RecordCall(const std::string& line_text) {
  const char* path = std::getenv("PELORIN_STUB_LOG");
  if (path == nullptr || *path == '\0') return;
  const std::string line = line_text + "\n";
  // One write with O_APPEND keeps the lines of concurrent processes whole.
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return;
  const ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

const char* OldLogFile() {
  const char* path = std::getenv("PELORIN_STUB_OLD_LOG");
  std::error_code error;
  return path != nullptr && *path != '\0' && std::filesystem::exists(path, error) ? path : nullptr;
}

}  // namespace

RECORDING_EXPORT int32_t Get_LogVersion(char* buffer, int32_t size) {
  RecordCall("Get_LogVersion");
  static const char kVersion[] = "1.04";
  if (buffer == nullptr || size < static_cast<int32_t>(sizeof kVersion)) return 0;
  std::memcpy(buffer, kVersion, sizeof kVersion);
  return 1;
}

RECORDING_EXPORT void DeleteOldTallyFile() { RecordCall("DeleteOldTallyFile"); }

RECORDING_EXPORT char CheckOldLogDataExist() {
  RecordCall("CheckOldLogDataExist");
  return OldLogFile() != nullptr ? 1 : 0;
}

RECORDING_EXPORT int32_t Download_OldVer_Log(const char* path) {
  RecordCall(std::string("Download_OldVer_Log\t") + (path != nullptr ? path : "(null)"));
  const char* old_log = OldLogFile();
  if (old_log == nullptr || path == nullptr) return -1;
  std::error_code error;
  std::filesystem::copy_file(old_log, path, std::filesystem::copy_options::overwrite_existing, error);
  return error ? -1 : 0;
}

RECORDING_EXPORT int32_t Clear_AllLogDevice() {
  RecordCall("Clear_AllLogDevice");
  return 0;
}
