#include "raw_send.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "filesender_api.h"

namespace filesender {

namespace {

constexpr int kConnectTimeoutMs = 5000;
// A device that takes nothing for this long has broken off.
constexpr int kStalledMs = 30000;
// How often a wait looks at the stop byte.
constexpr int kStopPollMs = 100;
constexpr size_t kChunk = 64 * 1024;
// How long the device may keep the connection open after the whole file went out.
constexpr int kCloseWaitMs = 5000;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool StopSet(volatile uint8_t* stop) { return stop != nullptr && *stop != 0; }

void Store(int32_t* counter, int64_t value) {
  if (counter != nullptr) __atomic_store_n(counter, static_cast<int32_t>(value), __ATOMIC_RELAXED);
}

// Waits until the socket is ready for `events`, looking at the stop byte every 100 ms.
// 1 ready, 0 timed out, -1 stopped, -2 failed.
int WaitFor(int fd, short events, int timeout_ms, volatile uint8_t* stop) {
  for (int waited = 0; waited < timeout_ms; waited += kStopPollMs) {
    if (StopSet(stop)) return -1;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, kStopPollMs);
    if (ready > 0) return (entry.revents & (POLLERR | POLLNVAL)) != 0 && (entry.revents & events) == 0 ? -2 : 1;
    if (ready < 0 && errno != EINTR) return -2;
  }
  return 0;
}

// A connected socket, or -1 with the result in *result.
int Connect(const sockaddr_in& device, volatile uint8_t* stop, int32_t* result) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *result = FILESENDER_NO_ANSWER;
    return -1;
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&device), sizeof device) == 0) return fd;
  if (errno == EINPROGRESS) {
    const int ready = WaitFor(fd, POLLOUT, kConnectTimeoutMs, stop);
    int error = 0;
    socklen_t length = sizeof error;
    if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
    *result = ready == -1 ? FILESENDER_STOPPED : FILESENDER_NO_ANSWER;
  } else {
    *result = FILESENDER_NO_ANSWER;
  }
  ::close(fd);
  return -1;
}

// After the sender's end: waits for the device to close. 0 on its orderly close or when it
// keeps the connection open for kCloseWaitMs; 4 when it reset the connection.
int32_t AwaitDeviceClose(int fd) {
  char discard[4096];
  for (int waited = 0; waited < kCloseWaitMs;) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, kStopPollMs);
    if (ready == 0) {
      waited += kStopPollMs;
      continue;
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      return FILESENDER_SENT;
    }
    const ssize_t got = ::recv(fd, discard, sizeof discard, 0);
    if (got == 0) return FILESENDER_SENT;
    if (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return FILESENDER_BROKEN;
  }
  return FILESENDER_SENT;
}

}  // namespace

uint16_t RawPrintPort() {
  const char* text = std::getenv("PELORIN_RAW_PRINT_PORT");
  if (text != nullptr) {
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && port >= 1 && port <= 65535) return static_cast<uint16_t>(port);
  }
  return 9100;
}

int32_t SendFile(const std::string& path, const std::string& address, volatile uint8_t* stop,
                 int32_t* total, int32_t* sent) {
  Store(sent, 0);
  Store(total, 0);
  sockaddr_in device{};
  device.sin_family = AF_INET;
  device.sin_port = htons(RawPrintPort());
  if (address.empty() || ::inet_pton(AF_INET, address.c_str(), &device.sin_addr) != 1) return FILESENDER_NO_ANSWER;

  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FILESENDER_UNREADABLE;
  // The counters are 32-bit: a larger file is counted up to their limit, and sent whole.
  const int64_t size = info.st_size;
  Store(total, size > INT32_MAX ? INT32_MAX : size);
  if (StopSet(stop)) return FILESENDER_STOPPED;

  int32_t result = FILESENDER_SENT;
  Descriptor socket_fd(Connect(device, stop, &result));
  if (socket_fd.get() < 0) return result;

  static thread_local char buffer[kChunk];
  int64_t done = 0;
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FILESENDER_UNREADABLE;
    if (got == 0) break;
    size_t offset = 0;
    while (offset < static_cast<size_t>(got)) {
      if (StopSet(stop)) return FILESENDER_STOPPED;
      const ssize_t put = ::send(socket_fd.get(), buffer + offset, static_cast<size_t>(got) - offset, MSG_NOSIGNAL);
      if (put > 0) {
        offset += static_cast<size_t>(put);
        done += put;
        Store(sent, done > INT32_MAX ? INT32_MAX : done);
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        const int ready = WaitFor(socket_fd.get(), POLLOUT, kStalledMs, stop);
        if (ready == -1) return FILESENDER_STOPPED;
        if (ready != 1) return FILESENDER_BROKEN;
        continue;
      }
      return FILESENDER_BROKEN;
    }
  }
  // The whole file is out; an orderly end lets the device read it to its end. Bytes that
  // still sat in the buffers when the device closed would be lost without a word: the
  // device's own close (end of file) confirms them, a reset means it broke off.
  ::shutdown(socket_fd.get(), SHUT_WR);
  return AwaitDeviceClose(socket_fd.get());
}

}  // namespace filesender
