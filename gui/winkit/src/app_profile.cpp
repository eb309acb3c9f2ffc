/*
 * Keeps a program's settings as typed values in one registry hive, with a key per section and a
 * named value per entry. Each call builds its key with SectionKey and goes straight to the
 * registry functions, so nothing is cached here. The integer and string readers turn any result
 * other than kRegOk into the caller's fallback, while the binary reader and the writers report it
 * as false.
 */
#include "winkit/app_profile.h"

#include "platform/registry.h"

namespace winkit {

int AppProfile::GetInt(const std::string& section, const std::string& entry,
                       int fallback) const {
  uint32_t value = 0;
  if (plat::RegGetDword(hive_, SectionKey(section), entry, &value) != plat::kRegOk) {
    return fallback;
  }
  // Integers are stored as unsigned 32-bit values, and this cast undoes the one in WriteInt: -1 is
  // written as 4294967295 and comes back as -1.
  return static_cast<int>(value);
}

std::string AppProfile::GetString(const std::string& section, const std::string& entry,
                                  const std::string& fallback) const {
  std::string value;
  if (plat::RegGetString(hive_, SectionKey(section), entry, &value) != plat::kRegOk) {
    return fallback;
  }
  return value;
}

bool AppProfile::GetBinary(const std::string& section, const std::string& entry,
                           std::vector<uint8_t>* out) const {
  return plat::RegGetBinary(hive_, SectionKey(section), entry, out) == plat::kRegOk;
}

bool AppProfile::WriteInt(const std::string& section, const std::string& entry,
                          int value) const {
  return plat::RegSetDword(hive_, SectionKey(section), entry,
                           static_cast<uint32_t>(value)) == plat::kRegOk;
}

bool AppProfile::WriteString(const std::string& section, const std::string& entry,
                             const std::string& value) const {
  return plat::RegSetString(hive_, SectionKey(section), entry, value) ==
         plat::kRegOk;
}

bool AppProfile::WriteBinary(const std::string& section, const std::string& entry,
                             const std::vector<uint8_t>& value) const {
  return plat::RegSetBinary(hive_, SectionKey(section), entry, value.data(),
                            static_cast<uint32_t>(value.size())) == plat::kRegOk;
}

}  // namespace winkit
