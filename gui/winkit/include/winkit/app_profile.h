// A window program's own settings (window placement, list layout, choices), kept as the
// framework of the design keeps them: in the current user's registry under the program's
// key, one subkey per section, numbers as DWORD values and texts as string values. Never
// QSettings, so that the stores of every program see the same values. What describes the
// installation rather than the person (a format version of the installation's files) is kept
// the same way in the machine hive, which every account of the installation shares.
//
//   winkit::AppProfile profile("Software\\Quenmar\\Pelorin Professional 3");
//   int x = profile.GetInt("Settings", "Window_X", 0);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace winkit {

class AppProfile {
 public:
  explicit AppProfile(std::string key, plat::Hive hive = plat::Hive::CurrentUser)
      : key_(std::move(key)), hive_(hive) {}

  // The value, or `fallback` when it is missing or of another type.
  int GetInt(const std::string& section, const std::string& entry, int fallback) const;
  std::string GetString(const std::string& section, const std::string& entry,
                        const std::string& fallback) const;
  bool GetBinary(const std::string& section, const std::string& entry,
                 std::vector<uint8_t>* out) const;

  // true when written.
  bool WriteInt(const std::string& section, const std::string& entry, int value) const;
  bool WriteString(const std::string& section, const std::string& entry,
                   const std::string& value) const;
  bool WriteBinary(const std::string& section, const std::string& entry,
                   const std::vector<uint8_t>& value) const;

  const std::string& Key() const { return key_; }

 private:
  std::string SectionKey(const std::string& section) const { return key_ + "\\" + section; }
  std::string key_;
  plat::Hive hive_;
};

}  // namespace winkit
