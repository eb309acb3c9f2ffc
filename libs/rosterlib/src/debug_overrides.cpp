/*
 * Overwrites poll answers in memory with the entries of an INI section. ReadSection lists the
 * section's keys and fetches their values; ApplyDebugOverrides takes each key as a position and
 * writes an error or the text into the set's parallel arrays. Positions without an entry keep
 * their polled answer.
 */
#include "debug_overrides.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/number_text.h"
#include "common/user_folder.h"
#include "platform/profile_ini.h"

namespace {

constexpr char kDebugFile[] = "Red3_Debug.ini";
constexpr char kSection[] = "UpdateRecord";
constexpr size_t kNamesLimit = 260;   // characters of key names read, as the profile API gives
constexpr size_t kValueLimit = 260;

// key = value pairs of the section, in file order, within the name limit.
std::vector<std::pair<std::string, std::string>> ReadSection(const char* path) {
  std::vector<std::pair<std::string, std::string>> pairs;
  char names[kNamesLimit + 1] = {};
  // A null key asks for the key names, each ended by a NUL. The loop steps by strlen + 1, so keys
  // "3" and "15" are found at offsets 0 and 2.
  const size_t length = plat::GetProfileString(kSection, nullptr, "", names, sizeof names, path);
  for (size_t at = 0; at < length && names[at] != '\0'; at += std::strlen(names + at) + 1) {
    char value[kValueLimit + 1] = {};
    plat::GetProfileString(kSection, names + at, "", value, sizeof value, path);
    pairs.emplace_back(names + at, value);
  }
  return pairs;
}

}  // namespace

void ApplyDebugOverrides(SnmpValueSet* set) {
  if (set == nullptr || set->errors == nullptr || set->lengths == nullptr || set->values == nullptr) {
    return;
  }
  char path[kInstallPathSize];
  Get_InstallPath(kDebugFile, path);
  for (const auto& [key, value] : ReadSection(path)) {
    int position = Parse_NumberStrict6(key.c_str());
    // The position indexes all three arrays, so it must lie below both the fixed position count
    // and this set's own count.
    if (key.empty() || position < 0 || position >= POLL_POSITION_COUNT || position >= set->count) {
      continue;
    }
    if (value == "NoSuch") {
      set->errors[position] = 2;
      set->lengths[position] = 0;
      continue;
    }
    char* buffer = set->values[position];
    if (buffer == nullptr || set->bufferSize <= 0) continue;
    size_t room = static_cast<size_t>(set->bufferSize);
    // Text is cut to the buffer and terminated only if a byte is left. With bufferSize 4, "abc"
    // gets a NUL but "abcd" does not, so readers must go by the length.
    size_t n = value.size() < room ? value.size() : room;
    std::memcpy(buffer, value.data(), n);
    if (n < room) buffer[n] = '\0';
    set->errors[position] = 0;
    set->lengths[position] = static_cast<int32_t>(n);
  }
}
