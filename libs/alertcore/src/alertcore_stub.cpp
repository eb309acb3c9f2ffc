// Stand-in of the notification manager with the exports the settings store calls.
//
// Get_NotificationEnable answers from PELORIN_STUB_NOTIFICATION_ENABLE: "1" notifications
// on, "fail" the settings cannot be read (result -1), anything else (or unset) off.
// Get_NotificationParams knows no recipient. Every call appends a line naming the export to
// the file PELORIN_STUB_LOG when that variable is set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ALERTCORE_API extern "C" __attribute__((visibility("default")))

namespace {

void NoteCall(const char* export_name) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr || log[0] == '\0') return;
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "alertcore %s\n", export_name);
    std::fclose(f);
  }
}

}  // namespace

ALERTCORE_API int Get_NotificationEnable(char* enabled) {
  NoteCall("Get_NotificationEnable");
  const char* answer = std::getenv("PELORIN_STUB_NOTIFICATION_ENABLE");
  if (answer != nullptr && std::strcmp(answer, "fail") == 0) return -1;
  if (enabled == nullptr) return -1;
  *enabled = (answer != nullptr && std::strcmp(answer, "1") == 0) ? 1 : 0;
  return 0;
}

ALERTCORE_API int Get_NotificationParams(int32_t, char*, char*, char*, int32_t*, char*, char*, char*,
                                         char*, int16_t*, char*, char*, char*, void*) {
  NoteCall("Get_NotificationParams");
  return -1;
}

ALERTCORE_API int Get_VersionInfo(double* version) {
  NoteCall("Get_VersionInfo");
  if (version != nullptr) *version = 0.0;
  return 0;
}
