// A lock per fleet device for tests that change a device's state or serve on its address
// (permission objects, a TFTP server on port 69): tests of other processes that use the same
// device wait. Take several locks in the order printers, then multifunction devices, each
// kind in fleet order, so two tests never wait on each other.
//
// Within one process the lock is counted: a second DeviceLock on an address this process
// already holds returns at once (a test that holds a device's lock may start a TftpdServer on
// it, which takes the lock too).
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

namespace testsupport {

class DeviceLock {
 public:
  explicit DeviceLock(const std::string& address) : address_(address) {
    std::lock_guard<std::mutex> guard(Mutex());
    Held& held = Table()[address_];
    if (held.count++ > 0) return;
    held.fd = ::open(("/tmp/pelorin-device-" + address_ + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (held.fd >= 0) ::flock(held.fd, LOCK_EX);
  }
  ~DeviceLock() {
    std::lock_guard<std::mutex> guard(Mutex());
    auto it = Table().find(address_);
    if (it == Table().end() || --it->second.count > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);
    Table().erase(it);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  struct Held {
    int fd = -1;
    int count = 0;
  };
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::map<std::string, Held>& Table() {
    static std::map<std::string, Held> table;
    return table;
  }

  std::string address_;
};

}  // namespace testsupport
