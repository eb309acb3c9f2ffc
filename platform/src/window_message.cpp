// Top-level windows as datagram endpoints in <runtime folder>/windows/: "<class>.sock"
// receives the messages and "<class>.lock" shows the window is alive (its owner holds a
// write lock on byte 0 for as long as the window is open, and loses it when it dies).
// A socket file whose lock is free is left over from a dead process and is replaced.
#include "platform/window_message.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "internal.h"
#include "platform/installation_access.h"

namespace plat {

namespace {

#pragma pack(push, 1)
struct Datagram {
  uint32_t msg;
  uint64_t wparam;
  int64_t lparam;
};
#pragma pack(pop)
static_assert(sizeof(Datagram) == 20, "message datagrams are 20 bytes");

bool WindowPaths(const std::string& class_name, std::string* sock, std::string* lock) {
  std::string file = detail::ObjectFileName(class_name.c_str(), 255);
  if (file.empty()) return false;
  std::string folder = detail::RuntimeSubfolder("windows");
  if (folder.empty()) return false;
  *sock = folder + file + ".sock";
  *lock = folder + file + ".lock";
  return true;
}

bool WindowAlive(const std::string& lock_path) {
  int fd = open(lock_path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool alive = detail::ByteLockedByOthers(fd, F_WRLCK, 0);
  close(fd);
  return alive;
}

// Socket addresses hold about 107 bytes; a longer path is reached through the folder's
// descriptor (/proc/self/fd/N/name), which the kernel resolves like the path itself.
struct SocketAddress {
  sockaddr_un addr = {};
  int dir_fd = -1;
  bool ok = false;
  explicit SocketAddress(const std::string& path) {
    addr.sun_family = AF_UNIX;
    std::string target = path;
    if (target.size() >= sizeof addr.sun_path) {
      size_t slash = path.rfind('/');
      dir_fd = open(path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir_fd < 0) return;
      target = "/proc/self/fd/" + std::to_string(dir_fd) + path.substr(slash);
      if (target.size() >= sizeof addr.sun_path) return;
    }
    memcpy(addr.sun_path, target.c_str(), target.size() + 1);
    ok = true;
  }
  ~SocketAddress() {
    if (dir_fd >= 0) close(dir_fd);
  }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr); }
};

}  // namespace

MessageWindow::~MessageWindow() { Close(); }

bool MessageWindow::Open(const std::string& class_name) {
  Close();
  std::string lock_path;
  if (!WindowPaths(class_name, &path_, &lock_path)) return false;
  lock_fd_ = detail::OpenLockFile(lock_path);
  if (lock_fd_ < 0 || !detail::TryLockByte(lock_fd_, F_WRLCK, 0)) {
    Close();  // a live window of this class exists (or the folder is unusable)
    path_.clear();
    return false;
  }
  unlink(path_.c_str());  // left over from a process that died with its window open
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  SocketAddress address(path_);
  if (fd_ < 0 || !address.ok || bind(fd_, address.get(), sizeof address.addr) != 0) {
    Close();
    return false;
  }
  // Programs of the installation's accounts may post to it (installation_access.h); the
  // folder is the installation's own, so nobody else can have put anything at this name.
  chmod(path_.c_str(), kInstallationFileMode);
  return true;
}

void MessageWindow::Close() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
    unlink(path_.c_str());  // still under our lock: nobody else owns this name yet
  }
  if (lock_fd_ >= 0) {
    close(lock_fd_);
    lock_fd_ = -1;
  }
}

bool MessageWindow::Receive(WindowMessage* out, int timeout_ms) {
  if (fd_ < 0 || out == nullptr) return false;
  struct pollfd pfd = {fd_, POLLIN, 0};
  int r;
  do {
    r = poll(&pfd, 1, timeout_ms < 0 ? -1 : timeout_ms);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return false;
  Datagram d;
  ssize_t n = recv(fd_, &d, sizeof d, MSG_DONTWAIT);
  if (n != static_cast<ssize_t>(sizeof d)) return false;
  out->msg = d.msg;
  out->wparam = static_cast<uintptr_t>(d.wparam);
  out->lparam = static_cast<intptr_t>(d.lparam);
  return true;
}

bool FindWindowByClass(const std::string& class_name) {
  std::string sock, lock;
  return WindowPaths(class_name, &sock, &lock) && WindowAlive(lock);
}

bool FindWindowByClass(const std::string& class_name, uid_t* owner) {
  *owner = static_cast<uid_t>(-1);
  std::string sock, lock;
  if (!WindowPaths(class_name, &sock, &lock) || !WindowAlive(lock)) return false;
  // The live window's owner made its socket after taking the window's lock.
  struct stat st;
  if (lstat(sock.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) *owner = st.st_uid;
  return true;
}

bool PostMessageToClass(const std::string& class_name, uint32_t msg, uintptr_t wparam,
                        intptr_t lparam) {
  std::string sock_path, lock_path;
  if (!WindowPaths(class_name, &sock_path, &lock_path) || !WindowAlive(lock_path)) return false;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  SocketAddress address(sock_path);
  Datagram d = {msg, static_cast<uint64_t>(wparam), static_cast<int64_t>(lparam)};
  bool sent = address.ok && sendto(fd, &d, sizeof d, MSG_DONTWAIT, address.get(), sizeof address.addr) ==
                                static_cast<ssize_t>(sizeof d);
  close(fd);
  return sent;
}

}  // namespace plat
