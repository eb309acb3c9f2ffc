// Preloaded (LD_PRELOAD) into a worker process: once the worker calls
// PelorinTestFailFlushes(1), every fflush of a file stream discards its buffer and fails with
// EIO, and so does every positioned write (pwrite), as writes to a failing disk would.
// Tests see how the store reports such a write.
#include <dlfcn.h>
#include <stdio_ext.h>

#include <cerrno>
#include <cstdio>

#include <sys/types.h>

namespace {
bool fail_flushes = false;
}

extern "C" __attribute__((visibility("default"))) void PelorinTestFailFlushes(int on) {
  fail_flushes = on != 0;
}

extern "C" __attribute__((visibility("default"))) int fflush(FILE* stream) {
  using Flush = int (*)(FILE*);
  static const Flush real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "fflush"));
  if (fail_flushes && stream != nullptr) {
    __fpurge(stream);
    errno = EIO;
    return EOF;
  }
  return real(stream);
}

extern "C" __attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* data,
                                                                 size_t size, off_t offset) {
  using Write = ssize_t (*)(int, const void*, size_t, off_t);
  static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "pwrite"));
  if (fail_flushes) {
    errno = EIO;
    return -1;
  }
  return real(fd, data, size, offset);
}

extern "C" __attribute__((visibility("default"))) ssize_t pwrite64(int fd, const void* data,
                                                                   size_t size, off_t offset) {
  return pwrite(fd, data, size, offset);
}
