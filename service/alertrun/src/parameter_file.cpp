/*
 * Reads one fixed-size record from a file, deletes the file and terminates the record's texts.
 */
#include "parameter_file.h"

#include <cstdio>

#include "common/scoped_file.h"
#include "platform/folders.h"

namespace alertrun {

bool ReadParameterFile(const std::string& path, NotificationParamsRecord* record) {
  // The inner block closes the file before it is removed. fread returns 1 only for a complete
  // record; bytes beyond it are ignored.
  bool whole;
  {
    const ScopedFile file = OpenScopedFile(path, "rb");
    if (file == nullptr) return false;
    whole = std::fread(record, sizeof *record, 1, file.get()) == 1;
  }
  std::remove(plat::NativePath(path).c_str());
  // Every text ends inside its field, whatever the file held.
  record->name[sizeof record->name - 1] = '\0';
  record->mailAddress[sizeof record->mailAddress - 1] = '\0';
  record->ignoredErrors[sizeof record->ignoredErrors - 1] = '\0';
  return whole;
}

}  // namespace alertrun
