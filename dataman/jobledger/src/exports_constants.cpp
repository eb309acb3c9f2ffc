// Exports of fixed answers: the input and output types, the mail mode, the log format version
// the console compares at start-up, and the library version.
#include <cstring>

#include "export_frame.h"
#include "log_format_version.h"

namespace {

using jobledger::kLogFormatVersion;
constexpr double kLibraryVersion = 1.63;

}  // namespace

LEDGER_EXPORT int32_t Get_LogInputType(int32_t* type) {
  if (type != nullptr) *type = 1;
  return 0;
}

LEDGER_EXPORT int32_t Get_OutputLogType(int32_t* type) {
  if (type != nullptr) *type = 2;
  return 0;
}

LEDGER_EXPORT int32_t Get_LogSendMailMode(char* mode) {
  if (mode != nullptr) *mode = 1;
  return 0;
}

LEDGER_EXPORT int32_t Get_LogVersion(char* buffer, int32_t size) {
  if (buffer == nullptr || size < static_cast<int32_t>(sizeof kLogFormatVersion)) return 0;
  std::memcpy(buffer, kLogFormatVersion, sizeof kLogFormatVersion);
  return 1;
}

LEDGER_EXPORT int32_t Get_VersionInfo(double* version) {
  if (version != nullptr) *version = kLibraryVersion;
  return 0;
}
