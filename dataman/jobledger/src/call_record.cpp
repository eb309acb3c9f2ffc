/*
 * Both helpers read their environment variable on each call and keep no state, so a changed
 * variable takes effect at once. An unset or empty variable means nothing is recorded and no
 * device is listed.
 */
#include "call_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

void RecordCall(const char* export_name, int argument_count, const char* const* arguments) {
  const char* path = std::getenv("PELORIN_STUB_LOG");
  if (path == nullptr || *path == '\0') return;
  std::string line = export_name;
  for (int i = 0; i < argument_count; ++i) {
    line += '\t';
    // Appending a null pointer to a std::string is undefined, so a null argument gets a visible
    // text.
    line += arguments[i] != nullptr ? arguments[i] : "(null)";
  }
  line += '\n';
  // One write of the whole line with O_APPEND keeps lines of concurrent processes whole.
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return;
  ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

bool IsListedLogDevice(const char* device_id) {
  const char* path = std::getenv("PELORIN_STUB_LOG_DEVICES");
  if (device_id == nullptr || path == nullptr || *path == '\0') return false;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF file, which would defeat the exact comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == device_id) return true;  // exact, case-sensitive, whole text
  }
  return false;
}
