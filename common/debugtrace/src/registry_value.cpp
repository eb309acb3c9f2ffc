/*
 * Reads one registry value as terminated text into a caller's buffer and returns the registry
 * layer's result code; null pointers or a zero size are refused before the registry is asked.
 */
#include <cstring>
#include <string>

#include "debugtrace/qm_log_api.h"
#include "platform/registry.h"

long Read_RegistryValue(int root, const char* subkey, const char* value_name, char* buffer,
                        uint32_t size) {
  if (subkey == nullptr || value_name == nullptr || buffer == nullptr || size == 0) {
    return plat::kRegInvalidParameter;
  }
  // Any root other than the current-user one is read as local machine.
  plat::Hive hive = root == kRegistryRootCurrentUser ? plat::Hive::CurrentUser
                                                     : plat::Hive::LocalMachine;
  uint32_t type = 0;
  // Goes in as the capacity and comes back as the length read. In a 10-byte buffer a length of 4
  // puts the terminator at index 4, while a length of 10 overwrites the last byte, index 9.
  uint32_t got = size;
  long result = plat::RegQueryValue(hive, subkey, value_name, &type, buffer, &got);
  // A stored text normally carries its terminator; make sure of it either way.
  if (result == plat::kRegOk) buffer[got < size ? got : size - 1] = '\0';
  return result;
}
