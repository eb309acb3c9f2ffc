// A real TFTP server for tests: tftpd-hpa's in.tftpd in the foreground on one device address,
// receiving files into a folder of its own ("in.tftpd -L -a <address>:<port> -c -s <folder>").
//
// Port 69 is used when this process may bind it and nobody else has it on that address;
// otherwise a free port, which is handed to the TFTP client of this process through
// PELORIN_TFTP_PORT (the client's setting for runs that are not root). The server runs in a
// process group of its own, which the destructor ends with the transfers it forked.
//
// A device with an empty administrator password is sent an empty file name (its password names
// the pushed file). A server made with EmptyName::kAccepted takes such a request as that device
// does, storing the file as kTftpNamelessFile; in.tftpd itself refuses the empty name before
// its remapping (-m) could rename it, so a relay on the device's port renames it
// (tftp_name_relay.h).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/device_lock.h"
#include "testsupport/process_group.h"
#include "testsupport/tftp_name_relay.h"

namespace testsupport {

inline constexpr char kTftpServerProgram[] = "/usr/sbin/in.tftpd";
// The name in the server's folder of a file sent with an empty name (EmptyName::kAccepted).
inline constexpr char kTftpNamelessFile[] = "nameless-push.bin";

class TftpdServer {
 public:
  enum class EmptyName { kRefused, kAccepted };

  // folder: where received files land (created, opened to every user: the server writes as
  // "nobody"). Check ok() before use.
  TftpdServer(const std::string& address, const std::string& folder,
              EmptyName empty_name = EmptyName::kRefused)
      : device_lock_(address), address_(address), folder_(folder),
        accept_empty_name_(empty_name == EmptyName::kAccepted) {
    ::mkdir(folder_.c_str(), 0777);
    ::chmod(folder_.c_str(), 0777);
    if (::geteuid() == 0 && Start(69)) return;
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) Start(FreePort());
  }
  ~TftpdServer() {
    relay_.reset();
    EndProcessGroup(pid_);
    if (port_ != 69) ::unsetenv("PELORIN_TFTP_PORT");
  }
  TftpdServer(const TftpdServer&) = delete;
  TftpdServer& operator=(const TftpdServer&) = delete;

  bool ok() const { return pid_ > 0; }
  uint16_t port() const { return port_; }
  const std::string& address() const { return address_; }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
  // The bytes of a received file; empty when missing.
  std::string Received(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool Has(const std::string& name) const {
    struct stat info {};
    return ::stat(PathOf(name).c_str(), &info) == 0;
  }

 private:
  // A port nobody uses on the address right now.
  uint16_t FreePort() const {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = Endpoint(0);
    socklen_t length = sizeof local;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
      port = ntohs(local.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
  }

  sockaddr_in Endpoint(uint16_t port) const {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    ::inet_pton(AF_INET, address_.c_str(), &endpoint.sin_addr);
    return endpoint;
  }

  // Nobody has the port on the address right now.
  bool PortFree(uint16_t port) const {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in local = Endpoint(port);
    const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  }

  // Starts in.tftpd on the port, or, when the empty name is accepted, the relay on the port
  // and in.tftpd behind it on a free one.
  bool Start(uint16_t port) {
    if (port == 0 || !PortFree(port)) return false;
    std::unique_ptr<TftpNameRelay> relay;
    uint16_t server_port = port;
    if (accept_empty_name_) {
      relay = std::make_unique<TftpNameRelay>(Endpoint(port), kTftpNamelessFile);
      server_port = FreePort();
      if (!relay->ok() || server_port == 0) return false;
    }
    std::vector<std::string> args = {kTftpServerProgram, "-L", "-a",
                                     address_ + ":" + std::to_string(server_port), "-c"};
    if (::geteuid() == 0) {
      args.insert(args.end(), {"-s", folder_});
    } else {
      // Without root there is neither chroot nor a change of user: serve the folder itself
      // as the calling user.
      const passwd* user = ::getpwuid(::geteuid());
      args.insert(args.end(), {"-u", user != nullptr ? user->pw_name : "nobody", folder_});
    }
    const pid_t pid = SpawnInOwnGroup(args);
    if (pid == 0) return false;
    if (!Answers(server_port, pid)) {
      EndProcessGroup(pid);
      return false;
    }
    if (relay != nullptr) relay->Begin(Endpoint(server_port));
    relay_ = std::move(relay);
    pid_ = pid;
    port_ = port;
    if (port == 69) {
      ::unsetenv("PELORIN_TFTP_PORT");
    } else {
      ::setenv("PELORIN_TFTP_PORT", std::to_string(port).c_str(), 1);
    }
    return true;
  }

  // The server is up once it answers a read request for a file it does not have and is
  // still running; a server that could not bind its address ends at once.
  bool Answers(uint16_t port, pid_t pid) const {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in server = Endpoint(port);
    static const char kProbe[] = "\0\1pelorin-probe\0octet";
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
      ::sendto(fd, kProbe, sizeof kProbe, 0, reinterpret_cast<const sockaddr*>(&server), sizeof server);
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, 100) == 1) {
        char reply[600];
        answered = ::recv(fd, reply, sizeof reply, 0) >= 4 && reply[1] == 5;
      }
    }
    ::close(fd);
    // Another test's server on the same address and port may have answered for a server
    // that could not bind: ours must still be running.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return answered && ::waitpid(pid, nullptr, WNOHANG) == 0;
  }

  DeviceLock device_lock_;   // one server on a device at a time, across test programs
  std::string address_;
  std::string folder_;
  bool accept_empty_name_ = false;
  std::unique_ptr<TftpNameRelay> relay_;   // ended before the server
  pid_t pid_ = 0;
  uint16_t port_ = 0;
};

}  // namespace testsupport
