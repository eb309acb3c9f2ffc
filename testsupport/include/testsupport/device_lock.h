// A lock per fleet device for tests that change a device's state or serve on its address
// (permission objects, a TFTP server on port 69): tests of other processes that use the same
// device wait. Take several locks in the order printers, then multifunction devices, each
// kind in fleet order, so two tests never wait on each other.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class DeviceLock {
 public:
  explicit DeviceLock(const std::string& address)
      : fd_(::open(("/tmp/pelorin-device-" + address + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~DeviceLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  int fd_;
};

}  // namespace testsupport
