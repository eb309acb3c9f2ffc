/*
 * Recognises a description file by its extension and scans its first reads for the "DATA=" line,
 * giving an empty name for whatever does not fit.
 */
#include "firmware_description.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "platform/folders.h"

namespace opsbridge {
namespace {

// Counts fgets calls: a line longer than 511 characters comes in pieces and uses up several of the
// ten.
constexpr int kLinesRead = 10;
constexpr int kLineBufferSize = 512;   // 511 characters and the terminator
constexpr size_t kMaxFirmwareName = 255;
constexpr char kDataTag[] = "DATA=";
constexpr char kExtension[] = ".djf";

}  // namespace

bool IsFirmwareDescriptionPath(const char* path) {
  if (path == nullptr) return false;
  const size_t length = std::strlen(path);
  const size_t ext = sizeof kExtension - 1;
  // The length must exceed the extension's 4 characters, so a bare ".djf" is not accepted.
  return length > ext && strcasecmp(path + length - ext, kExtension) == 0;
}

std::string ReadFirmwareName(const char* path) {
  if (!IsFirmwareDescriptionPath(path)) return {};
  FILE* file = std::fopen(plat::NativePath(path).c_str(), "r");
  if (file == nullptr) return {};
  std::string name;
  bool whole_line_seen = false;
  char line[kLineBufferSize];
  for (int i = 0; i < kLinesRead && std::fgets(line, sizeof line, file) != nullptr; ++i) {
    const size_t length = std::strlen(line);
    const bool ends_line = length > 0 && line[length - 1] == '\n';
    whole_line_seen = whole_line_seen || ends_line;
    if (!whole_line_seen || std::strncmp(line, kDataTag, sizeof kDataTag - 1) != 0) continue;
    std::string value(line + sizeof kDataTag - 1);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    // An empty or overlong value also ends the search, with no name; a later "DATA=" line is not
    // consulted.
    if (!value.empty() && value.size() <= kMaxFirmwareName) name = value;
    break;
  }
  std::fclose(file);
  return name;
}

}  // namespace opsbridge
