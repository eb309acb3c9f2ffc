#include "secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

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

int CopySecretFile(const std::string& from, const std::string& to) {
  FILE* in = OpenSecretFile(from, "rb");
  if (in == nullptr) return -1;
  FILE* out = OpenSecretFile(to, "wb");
  if (out == nullptr) {
    std::fclose(in);
    return -1;
  }
  char block[1024];
  size_t n;
  bool ok = true;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
    if (std::fwrite(block, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  return ok ? 0 : -1;
}

}  // namespace prefstore
