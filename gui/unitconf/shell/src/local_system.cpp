/*
 * Answers questions about the computer: its documents folder, its local IPv4 address and its
 * Windows major version. A test setting in the environment can replace the fixed version number.
 */
#include "unitconf/shell/local_system.h"

#include <cstdlib>

#include "platform/files.h"

namespace unitconf {

namespace {

constexpr int kBehavesAsVersion = 10;
constexpr int kFirstNewerVersion = 6;

// The test setting's version, or 0 when it is missing or not a number 1 to 99.
int VersionFromTestSetting() {
  const char* text = std::getenv("PELORIN_WINDOWS_MAJOR");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Text left over after the number rejects the whole setting, so "10a" gives 0 just as "100"
  // does.
  if (*end != '\0' || value < 1 || value > 99) return 0;
  return static_cast<int>(value);
}

}  // namespace

std::string GetMyDocumentsFolder() {
  const std::string folder = plat::DocumentsFolder();
  // Callers get the current directory instead of an empty path.
  return folder.empty() ? std::string(".") : folder;
}

int GetLocalIPv4Address(uint32_t* address) {
  uint32_t found = 0;
  // The caller's value is left alone on failure.
  if (address == nullptr || !plat::GetLocalIPv4(&found)) return -1;
  *address = found;
  return 0;
}

int GetWindowsMajorVersion(int* newer) {
  const int from_setting = VersionFromTestSetting();
  const int version = from_setting != 0 ? from_setting : kBehavesAsVersion;
  if (newer != nullptr) *newer = version >= kFirstNewerVersion ? 1 : 0;
  return version;
}

}  // namespace unitconf
