// Writing identified devices into the device list through rosterlib.
//
// The adder holds the add lock ("PLN-Add-DeviceRecord", which pollstat waits for) from
// before it opens the list until it has committed it; rosterlib takes the list-file lock
// inside each call, so the add lock always comes first. Each MAC address is written once
// per run, however many addresses it answered from.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/locks.h"
#include "device_identity.h"
#include "rosterlib/rosterlib_api.h"

namespace discover {

struct AddedDevice {
  std::string address;
  std::string mac;         // 12 lower-case hexadecimal digits
  bool is_new = false;     // Add_DeviceRecordEx answered 0
};

enum class AddOutcome { kNew, kRefreshed, kDuplicate, kFailed };

class DeviceAdder {
 public:
  DeviceAdder() = default;
  ~DeviceAdder();
  DeviceAdder(const DeviceAdder&) = delete;
  DeviceAdder& operator=(const DeviceAdder&) = delete;

  // Binds rosterlib, takes the add lock (retried every 100 ms while it is held elsewhere,
  // until cancelled() answers true) and opens the list. False with the reason otherwise.
  template <class Cancelled>
  bool Begin(const char* add_lock, Cancelled cancelled, std::string* reason) {
    if (!Bind(reason)) return false;
    while ((lock_ = TakeAddLock(add_lock)) == nullptr) {
      if (cancelled()) {
        *reason = "stopped while waiting for the add lock";
        return false;
      }
    }
    return OpenList(reason);
  }

  AddOutcome Add(const DeviceIdentity& device, uint32_t reference_address);
  // Commits the list (when it was opened) and releases the add lock.
  void End();

  std::vector<AddedDevice> Added() const;

 private:
  bool Bind(std::string* reason);
  // One attempt; null while the lock is held elsewhere (after a 100 ms pause).
  static LockHandle TakeAddLock(const char* name);
  bool OpenList(std::string* reason);

  void* module_ = nullptr;
  Add_DeviceRecordEx_fn add_ = nullptr;
  Open_ListFile_fn open_ = nullptr;
  Close_ListFile_fn close_ = nullptr;
  LockHandle lock_ = nullptr;
  bool opened_ = false;
  mutable std::mutex mutex_;
  std::set<std::string> macs_;
  std::vector<AddedDevice> added_;
};

}  // namespace discover
