// Where an installation keeps the print-log format its logs are of: the product key's
// section (subkey) "Settings", value "LogVersion", a text such as "1.04". The machine hive's
// value is the installation's (every account shares the logs); the console compares it with
// `Get_LogVersion` at its start and offers to delete logs of another format. The print log
// manager records it when it writes the first logs of an installation, so that logs the
// scheduler collected before any console started are never taken for old ones.
//
// An earlier console kept the value in the person's own hive (the same key there); the
// console still reads that one while the machine hive has none.
#pragma once

#include <string>

#include "platform/registry.h"

namespace jobledger {

inline constexpr char kLogFormatSection[] = "Settings";
inline constexpr char kLogFormatEntry[] = "LogVersion";

inline std::string LogFormatKey() { return std::string(plat::kProductKey) + "\\" + kLogFormatSection; }

// The format stored in `hive`; false (and `out` emptied) when none is stored there or the
// value is no text.
inline bool ReadStoredLogFormat(plat::Hive hive, std::string* out) {
  if (plat::RegGetString(hive, LogFormatKey(), kLogFormatEntry, out) == plat::kRegOk) return true;
  out->clear();
  return false;
}

// Stores the installation's format in the machine hive; true when written.
inline bool StoreLogFormat(const std::string& version) {
  return plat::RegSetString(plat::Hive::LocalMachine, LogFormatKey(), kLogFormatEntry, version) == plat::kRegOk;
}

}  // namespace jobledger
