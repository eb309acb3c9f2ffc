// Preloaded (LD_PRELOAD) into a worker process: once the worker calls
// PelorinTestKillAtFileChange(n), the n-th call after it that changes a file (a write, a
// flush or close of a written stream, a truncation, a rename, a removal, a change of its
// times) kills the process with SIGKILL before it happens, as a power cut or kill -9 at
// that moment would. With $PELORIN_TEST_KILL_HALFWAY set, a write that is the n-th call
// writes the first half of its bytes before the kill, as a kill in the middle of a write
// leaves it. Tests step n through every such call of an operation.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> calls_left{0};

// Counts one file-changing call; the one that was asked for never happens.
void Changing() {
  if (calls_left.load() <= 0) return;
  if (calls_left.fetch_sub(1) == 1) kill(getpid(), SIGKILL);
}

// A write: the one that was asked for writes half of its bytes first, when asked to.
template <class Write>
void ChangingWrite(size_t size, const Write& write_part) {
  if (calls_left.load() <= 0) return;
  if (calls_left.fetch_sub(1) != 1) return;
  if (std::getenv("PELORIN_TEST_KILL_HALFWAY") != nullptr && size > 1) write_part(size / 2);
  kill(getpid(), SIGKILL);
}

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Creates(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

}  // namespace

#define PELORIN_EXPORT extern "C" __attribute__((visibility("default")))

PELORIN_EXPORT void PelorinTestKillAtFileChange(int n) { calls_left.store(n); }

PELORIN_EXPORT ssize_t write(int fd, const void* data, size_t size) {
  auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  ChangingWrite(size, [&](size_t part) { real(fd, data, part); });
  return real(fd, data, size);
}
PELORIN_EXPORT ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  ChangingWrite(size, [&](size_t part) { real(fd, data, part, offset); });
  return real(fd, data, size, offset);
}
PELORIN_EXPORT ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  ChangingWrite(size, [&](size_t part) { real(fd, data, part, offset); });
  return real(fd, data, size, offset);
}
PELORIN_EXPORT int fflush(FILE* stream) {
  if (stream != nullptr) Changing();
  return Real<int (*)(FILE*)>("fflush")(stream);
}
PELORIN_EXPORT int fclose(FILE* stream) {
  Changing();
  return Real<int (*)(FILE*)>("fclose")(stream);
}
PELORIN_EXPORT FILE* fopen(const char* path, const char* mode) {
  if (mode != nullptr && (mode[0] == 'w' || mode[0] == 'a')) Changing();
  return Real<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}
PELORIN_EXPORT FILE* fopen64(const char* path, const char* mode) {
  if (mode != nullptr && (mode[0] == 'w' || mode[0] == 'a')) Changing();
  return Real<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}
PELORIN_EXPORT int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = Creates(flags) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (Creates(flags)) Changing();
  return Real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}
PELORIN_EXPORT int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = Creates(flags) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (Creates(flags)) Changing();
  return Real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}
PELORIN_EXPORT int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = Creates(flags) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (Creates(flags)) Changing();
  return Real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}
PELORIN_EXPORT int ftruncate(int fd, off_t size) {
  Changing();
  return Real<int (*)(int, off_t)>("ftruncate")(fd, size);
}
PELORIN_EXPORT int ftruncate64(int fd, off_t size) {
  Changing();
  return Real<int (*)(int, off_t)>("ftruncate64")(fd, size);
}
PELORIN_EXPORT int rename(const char* from, const char* to) {
  Changing();
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}
PELORIN_EXPORT int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  Changing();
  return Real<int (*)(int, const char*, int, const char*)>("renameat")(from_dir, from, to_dir, to);
}
PELORIN_EXPORT int unlink(const char* path) {
  Changing();
  return Real<int (*)(const char*)>("unlink")(path);
}
PELORIN_EXPORT int unlinkat(int dir, const char* path, int flags) {
  Changing();
  return Real<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}
PELORIN_EXPORT int remove(const char* path) {
  Changing();
  return Real<int (*)(const char*)>("remove")(path);
}
PELORIN_EXPORT int futimens(int fd, const struct timespec times[2]) {
  Changing();
  return Real<int (*)(int, const struct timespec*)>("futimens")(fd, times);
}
PELORIN_EXPORT ssize_t copy_file_range(int in, off_t* in_at, int out, off_t* out_at, size_t size,
                                       unsigned flags) {
  Changing();
  return Real<ssize_t (*)(int, off_t*, int, off_t*, size_t, unsigned)>("copy_file_range")(
      in, in_at, out, out_at, size, flags);
}
