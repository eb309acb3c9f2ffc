/*
 * Decides from a file's bytes whether it may go to a device. CheckFirmwareFile opens the file,
 * lets only regular files through and then picks one of two tests by device kind: a numeric kind
 * field for print servers, or a PJL header with a model text for the others. Both tests read short
 * windows through ReadWindow, so the file is never loaded whole. A file that cannot be opened or
 * read ends as a refusal, like one that does not match.
 */
#include "firmware_file_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/scoped_file.h"
#include "upload_codes.h"

namespace firmpush {

namespace {

constexpr int32_t kAccepted = 0;
constexpr int32_t kRefusedFile = -1;
constexpr size_t kWindow = 128;
constexpr long kKindFieldOffset = 512;
constexpr long kShortestPrintServerFile = 1024;
constexpr long kSecondWindowOffset = 107;
constexpr long kThirdWindowBase = 108;
constexpr char kKindTag[] = "H=";
constexpr char kPjlLanguage[] = "@PJL ENTER LANGUAGE=PCL";
constexpr char kKv5300[] = "KV-5300";

// Up to 128 bytes at the offset (fewer at the end of the file).
std::string ReadWindow(FILE* file, long offset) {
  char bytes[kWindow];
  // A failed seek gives an empty window, in which no search finds anything, so the caller refuses.
  if (std::fseek(file, offset, SEEK_SET) != 0) return {};
  return std::string(bytes, std::fread(bytes, 1, sizeof bytes, file));
}

bool Holds(const std::string& window, const char* text) {
  return window.find(text) != std::string::npos;
}

// "H=" followed by a hexadecimal number (blanks and "0x" allowed first, as "%lx" reads it).
bool KindFieldMatches(const std::string& window, int32_t device_kind) {
  const size_t tag = window.find(kKindTag);
  if (tag == std::string::npos) return false;
  // Only the first tag in the window counts. The copy is terminated, so the number cannot be read
  // past the window's end.
  const std::string rest = window.substr(tag + sizeof kKindTag - 1);
  char* end = nullptr;
  const unsigned long kind = std::strtoul(rest.c_str(), &end, 16);
  // Kind 1024 matches "H=400", since 400 in base 16 is 1024. The pointer test refuses a tag with
  // no digits after it, which would otherwise read as 0.
  return end != rest.c_str() && kind == static_cast<unsigned long>(static_cast<uint32_t>(device_kind));
}

int32_t CheckPrintServerFile(FILE* file, long size, int32_t device_kind) {
  // At the shortest accepted size, 1024 bytes, the window at 512 is still a full 128 bytes.
  if (size < kShortestPrintServerFile) return kRefusedFile;
  return KindFieldMatches(ReadWindow(file, kKindFieldOffset), device_kind) ? kAccepted : kRefusedFile;
}

// Zero bytes would end the search early: they are read as blanks.
std::string WithoutNuls(std::string window) {
  std::replace(window.begin(), window.end(), '\0', ' ');
  return window;
}

int32_t CheckPjlFile(FILE* file, int32_t device_kind, const std::string& model) {
  // An empty text would be found in any window. This also applies to kind 4096, although its test
  // does not use the model text.
  if (model.empty()) return kRefusedFile;
  const std::string head = ReadWindow(file, 0);
  if (head.size() < kWindow || !Holds(head, kPjlLanguage)) return kRefusedFile;
  if (device_kind == kKindKv5300) return Holds(head, kKv5300) ? kAccepted : kRefusedFile;
  // A nine-character model gives offsets 0, 107 and 117. The overlap matters for a text across a
  // window's end: one at bytes 120 to 128 is missed by the first window and found by the second.
  const long windows[] = {0, kSecondWindowOffset, static_cast<long>(model.size()) + kThirdWindowBase};
  for (long offset : windows)
    if (Holds(WithoutNuls(ReadWindow(file, offset)), model.c_str())) return kAccepted;
  return kRefusedFile;
}

}  // namespace

int32_t CheckFirmwareFile(const char* path, int32_t device_kind, const char* model_text) {
  if (path == nullptr) return kRefusedFile;
  const ScopedFile file = OpenScopedFile(path, "rb");
  struct stat info {};
  // The type and size come from the open handle, so they belong to the same file that is then
  // read.
  if (file == nullptr || ::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
    return kRefusedFile;
  if (IsPrintServerKind(device_kind))
    return CheckPrintServerFile(file.get(), static_cast<long>(info.st_size), device_kind);
  return CheckPjlFile(file.get(), device_kind, model_text != nullptr ? model_text : "");
}

}  // namespace firmpush
