#include "parameter_file.h"

#include <cstdio>

#include "platform/folders.h"

namespace alertrun {

bool ReadParameterFile(const std::string& path, NotificationParamsRecord* record) {
  const std::string native = plat::NativePath(path);
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (file == nullptr) return false;
  const bool whole = std::fread(record, sizeof *record, 1, file) == 1;
  std::fclose(file);
  std::remove(native.c_str());
  // Every text ends inside its field, whatever the file held.
  record->name[sizeof record->name - 1] = '\0';
  record->mailAddress[sizeof record->mailAddress - 1] = '\0';
  record->ignoredErrors[sizeof record->ignoredErrors - 1] = '\0';
  return whole;
}

}  // namespace alertrun
