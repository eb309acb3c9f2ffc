// Preloaded (LD_PRELOAD) into a worker process: once the worker calls
// PelorinTestFailFlushes(1), every fflush of a file stream discards its buffer and fails with
// EIO, as a write to a failing disk would. Tests see how the store reports such a write.
#include <dlfcn.h>
#include <stdio_ext.h>

#include <cerrno>
#include <cstdio>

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
