// Firmware keys of a model: the lines of its "<FirmKey>" section.
#include <cstring>

#include "catalog_file.h"
#include "common/device_record.h"
#include "device_info_manager.h"

namespace catalog {
namespace {
// Bound handed to the codec through SectionLine for one decoded key; the copy to the caller is cut
// separately by kKeyChars.
constexpr size_t kDecodedKeySize = 260;
constexpr size_t kKeyChars = 255;
}  // namespace

int DeviceInfoManager::GetNumOfFirmKey(const DeviceRecord* record, int32_t* count,
                                       uint8_t* found) {
  if (count) *count = 0;
  if (found) *found = 0;
  if (!record) return -1;
  std::string path;
  int result = FindModelFile(ModelIdentity::FromRecord(*record), &path);
  // A null found skips the counting, so count stays 0 even when the lookup succeeded.
  if (!found || result < 0) return result;
  CatalogFile file(path);
  // A file that cannot be opened is no error here: the lookup's result is returned with both
  // outputs still 0.
  if (!file.is_open()) return result;
  // Every line of a section is one key; an empty section is passed over in favour of the
  // next "<FirmKey>" section.
  std::string line;
  bool in_section = false;
  int keys = 0;
  while (file.ReadLine(&line)) {
    if (!in_section) {
      in_section = Contains(line, "<FirmKey>");
      continue;
    }
    if (IsTagLine(line)) {
      // Once a key was counted, the next tag ends the count: two keys followed by another tag give
      // 2.
      if (keys > 0) break;
      // The tag that closes an empty section may itself open the next key section, so it is tested
      // rather than skipped.
      in_section = Contains(line, "<FirmKey>");
      continue;
    }
    ++keys;
  }
  if (keys > 0) {
    *found = 1;
    if (count) *count = keys;
  }
  return result;
}

int DeviceInfoManager::GetDeviceFirmKey(const DeviceRecord* record, char* key, int index,
                                        uint8_t* found) {
  if (key) key[0] = '\0';
  if (found) *found = 0;
  if (!record || index < 0) return -1;
  std::string path;
  int result = FindModelFile(ModelIdentity::FromRecord(*record), &path);
  if (result < 0) return result;
  CatalogFile file(path);
  if (!file.is_open() || !file.SkipToLineContaining("<FirmKey>")) return -1;
  // A file name without an extension marks a file whose key lines are encoded.
  bool encoded = !HasExtension(path);
  std::string line;
  // Reads index + 1 lines, so index 0 takes the first key; a tag or the end of the file before
  // that means there is no such key.
  for (int i = 0; i <= index; ++i) {
    if (!file.ReadLine(&line) || IsTagLine(line)) return -1;
  }
  std::string text = SectionLine(line, encoded, kDecodedKeySize);
  if (key) {
    // The caller's buffer needs 256 bytes: up to 255 characters and the terminator.
    size_t n = std::min(text.size(), kKeyChars);
    std::memcpy(key, text.data(), n);
    key[n] = '\0';
  }
  if (found) *found = 1;
  return 0;
}

}  // namespace catalog
