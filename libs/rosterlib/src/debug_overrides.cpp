#include "debug_overrides.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/number_text.h"
#include "common/user_folder.h"

namespace {

constexpr char kDebugFile[] = "Red3_Debug.ini";
constexpr char kSection[] = "updaterecord";
constexpr size_t kNamesLimit = 260;   // characters of key names read, as the profile API gives
constexpr size_t kValueLimit = 260;

std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// key = value pairs of the section, in file order, within the name limit.
std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::ifstream in(path);
  std::string line;
  bool inside = false;
  size_t names = 0;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') {
      size_t close = t.find(']');
      inside = close != std::string::npos && Lower(Trim(t.substr(1, close - 1))) == kSection;
      continue;
    }
    size_t eq = t.find('=');
    if (!inside || eq == std::string::npos) continue;
    std::string key = Trim(t.substr(0, eq));
    names += key.size() + 1;
    if (names > kNamesLimit) break;
    std::string value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.size() > kValueLimit) value.resize(kValueLimit);
    pairs.emplace_back(key, value);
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
    size_t n = value.size() < room ? value.size() : room;
    std::memcpy(buffer, value.data(), n);
    if (n < room) buffer[n] = '\0';
    set->errors[position] = 0;
    set->lengths[position] = static_cast<int32_t>(n);
  }
}
