/*
 * Gets a descriptor first and narrows its rights with fchmod, so the stream is made only after
 * that step.
 */
#include "secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "store_folder.h"

namespace prefstore {

FILE* OpenSecretFile(const std::string& name, const char* mode) {
  const int fd = OpenUserFileDescriptor(name, mode, S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  fchmod(fd, S_IRUSR | S_IWUSR);
  FILE* stream = fdopen(fd, mode);
  // fdopen takes over the descriptor only on success.
  if (stream == nullptr) ::close(fd);
  return stream;
}

}  // namespace prefstore
