// Stand-in of the web edition's notification library. Check_NotificationStatus does no
// notification work: it appends the line "alertweb Check_NotificationStatus" to the file that
// PELORIN_STUB_LOG names (when set), so that tests see the call, and returns 0.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int Check_NotificationStatus() {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr || log[0] == '\0') return 0;
  if (FILE* f = std::fopen(log, "a")) {
    std::fputs("alertweb Check_NotificationStatus\n", f);
    std::fclose(f);
  }
  return 0;
}
