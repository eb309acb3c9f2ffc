/*
 * Writes identified devices into rosterlib's device list under a named lock. Begin binds the
 * exports, takes the lock and opens the list; Add then writes one record per MAC address, and End
 * commits the list before it gives the lock up. Add, End and Added share one mutex, which guards
 * the MAC set, the written devices and the opened flag.
 */
#include "device_adder.h"

#include <chrono>
#include <thread>

#include "address_text.h"
#include "common/library_utils.h"
#include "common/process_utils.h"
#include "platform/named_mutex.h"

namespace discover {
namespace {

constexpr auto kAddLockPause = std::chrono::milliseconds(100);

int32_t OwnerNumber() {
  int pid = 0;
  Get_ProcessId(&pid);
  return int32_t(pid);
}

}  // namespace

DeviceAdder::~DeviceAdder() {
  End();
  if (module_ != nullptr) Free_Library(module_);
}

bool DeviceAdder::Bind(std::string* reason) {
  module_ = Load_Library(ROSTERLIB_LIBRARY);
  if (module_ == nullptr) {
    *reason = "rosterlib cannot be loaded";
    return false;
  }
  add_ = Get_LibraryFunction<Add_DeviceRecordEx_fn>(module_, "Add_DeviceRecordEx");
  open_ = Get_LibraryFunction<Open_ListFile_fn>(module_, "Open_ListFile");
  close_ = Get_LibraryFunction<Close_ListFile_fn>(module_, "Close_ListFile");
  if (add_ == nullptr || open_ == nullptr || close_ == nullptr) {
    *reason = "rosterlib lacks Add_DeviceRecordEx, Open_ListFile or Close_ListFile";
    return false;
  }
  return true;
}

LockHandle DeviceAdder::TakeAddLock(const char* name) {
  bool existed = false;
  LockHandle handle = plat::CreateNamedMutex(name, true, &existed);
  // Only the creator of the mutex holds the lock. A handle to an existing one is closed at once,
  // so that waiting here does not itself keep the name in existence.
  if (handle != nullptr && !existed) return handle;
  if (handle != nullptr) plat::CloseMutex(handle);
  std::this_thread::sleep_for(kAddLockPause);
  return nullptr;
}

bool DeviceAdder::OpenList(std::string* reason) {
  uint8_t opened = 0;
  if (open_(OwnerNumber(), &opened) < 0 || opened == 0) {
    *reason = "the device list cannot be opened";
    return false;
  }
  opened_ = true;
  return true;
}

AddOutcome DeviceAdder::Add(const DeviceIdentity& device, uint32_t reference_address) {
  const std::string mac = FormatMac(device.mac);
  std::lock_guard<std::mutex> guard(mutex_);
  if (!opened_) return AddOutcome::kFailed;
  // The MAC is claimed before the write, so a second address of the same device is a duplicate. A
  // failed write gives the claim back, and a later answer can try again.
  if (!macs_.insert(mac).second) return AddOutcome::kDuplicate;
  // The device was found from this PC, so the PC's own address is its reference address.
  const int32_t result = add_(device.kind, device.mac, device.address.c_str(), nullptr,
                              int32_t(reference_address), 1, device.access);
  if (result < 0) {
    macs_.erase(mac);
    return AddOutcome::kFailed;
  }
  added_.push_back({device.address, mac, result == 0});
  return result == 0 ? AddOutcome::kNew : AddOutcome::kRefreshed;
}

void DeviceAdder::End() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (opened_) {
    // The list is closed while the lock is still held; clearing opened_ keeps the destructor's End
    // from closing it a second time.
    close_(1, OwnerNumber());
    opened_ = false;
  }
  if (lock_ != nullptr) Release_GlobalMutex(&lock_);
}

std::vector<AddedDevice> DeviceAdder::Added() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return added_;
}

}  // namespace discover
