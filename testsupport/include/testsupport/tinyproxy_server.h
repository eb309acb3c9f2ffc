// tinyproxy (Debian's tinyproxy) on 127.0.0.1 at a free port for tests of downloads through a
// proxy: with a user name it wants basic authentication and answers 407 without it, for
// plain requests and for the tunnels of https addresses alike.
//
//   testsupport::TinyProxy proxy(folder, "office", "s3cret");
//   proxy.port()   // 0 when it could not start
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "testsupport/loopback_listener.h"
#include "testsupport/process_group.h"

namespace testsupport {

class TinyProxy {
 public:
  TinyProxy(const std::string& folder, const std::string& user, const std::string& password) {
    ::mkdir(folder.c_str(), 0700);
    const std::string config = folder + "/tinyproxy.conf";
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
      uint16_t port = 0;
      {
        LoopbackListener free_port;   // a port nobody uses, given back at once
        port = free_port.port();
      }
      std::ofstream(config) << "Port " << port << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 40\n"
                            << "Allow 127.0.0.1\nLogLevel Info\nLogFile \"" << folder << "/tinyproxy.log\"\n"
                            << (user.empty() ? std::string() : "BasicAuth " + user + " " + password + "\n");
      ::chmod(config.c_str(), 0600);
      pid_ = SpawnInOwnGroup({"tinyproxy", "-d", "-c", config});
      if (pid_ > 0 && Answers(pid_, port)) port_ = port;
      else Stop();
    }
  }
  ~TinyProxy() { Stop(); }
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  uint16_t port() const { return port_; }

 private:
  // false once tinyproxy ended (the port was taken meanwhile) or after 20 s.
  static bool Answers(pid_t pid, uint16_t port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(fd);
      if (connected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Stop() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = 0;   // already ended
    EndProcessGroup(pid_);
    pid_ = 0;
  }

  pid_t pid_ = 0;
  uint16_t port_ = 0;
};

}  // namespace testsupport
