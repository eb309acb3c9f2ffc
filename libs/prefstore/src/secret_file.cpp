#include "secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "store_folder.h"

namespace prefstore {

FILE* OpenSecretFile(const std::string& name, const char* mode) {
  if (mode == nullptr || mode[0] == '\0') return nullptr;
  const std::string path = UserPath(name);
  const bool may_create = mode[0] == 'w' || mode[0] == 'a';
  if (may_create && !plat::FileExists(path)) {
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    ::close(fd);
  }
  if (plat::FileExists(path)) plat::SetOwnerOnlyAccess(path);
  return std::fopen(path.c_str(), mode);
}

}  // namespace prefstore
