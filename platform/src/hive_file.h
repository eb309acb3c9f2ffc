// The registry hive file: a text file holding keys and typed values (see docs/platform.md).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat::detail {

struct HiveValue {
  std::string name;  // as first written; matched case-blind
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct HiveKey {
  std::string path;  // as first written, '\'-separated, no leading or trailing '\'
  std::vector<HiveValue> values;  // in order of creation
};

// Keys by lower-cased path; every parent of a key is present. The root is "".
struct HiveData {
  std::map<std::string, HiveKey> keys;
};

// Parses a hive file's text; false when the text is not a hive.
bool ParseHive(const std::string& text, HiveData* out);
std::string SerializeHive(const HiveData& hive);

}  // namespace plat::detail
