/*
 * Gets the SNMPv3 part of the current profile through prefstore, and checks separately whether the
 * profile file is there but cannot be opened. The two functions share no state.
 */
#include "snmp_binding/current_profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/program_start.h"
#include "common/scoped_library.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/snmp_profile.h"

namespace snmpreq {

int ReadCurrentSnmpV3Part(SnmpV3Settings* out) {
  if (out == nullptr) return -1;
  static_assert(sizeof(SnmpV3Settings) == prefstore::kProfileFieldsSize);
  ScopedLibrary store("prefstore.dll");
  auto current_index = store.Get<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile");
  auto read_profile = store.Get<PFN_GetSnmpProfile>("GetSnmpProfile");
  if (current_index == nullptr || read_profile == nullptr) return -1;
  uint16_t index = 0;
  prefstore::SnmpProfile profile{};
  // The index is valid only once the first call has succeeded, so the order matters; on failure
  // *out stays untouched.
  if (current_index(&index) != 1 || read_profile(index, &profile) != 1) return -1;
  std::memcpy(out, reinterpret_cast<const uint8_t*>(&profile) + prefstore::kProfileFieldsOffset,
              sizeof *out);
  return 0;
}

std::string UnreadableSnmpProfileFile() {
  const std::string file = common::UserFolderPathOf(prefstore::kSnmpProfileFileName);
  // With O_NOFOLLOW a symbolic link in the file's place fails with ELOOP, so it is reported as
  // unreadable.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    ::close(fd);
    return std::string();
  }
  return errno == ENOENT ? std::string() : file;
}

}  // namespace snmpreq
