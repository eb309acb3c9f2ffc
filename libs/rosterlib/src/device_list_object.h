// The DeviceList object behind a handle of the object family; the plain exports build a
// temporary one for each call.
#pragma once

#include <cstdint>

#include "common/library_utils.h"
#include "jobledger_link.h"

struct DeviceListObject {
  LogCheckLink log;           // jobledger's log-device checks (empty when missing)
  bool open = false;          // set by a successful open, cleared by a commit
  int32_t owner = 0;          // the number given to the open; kept only
  bool tonerColumns = false;  // "Toner/Ink Remaining Life" exists under the Columns key
};

// Null when the object cannot be made.
DeviceListObject* CreateDeviceListObject();
void ReleaseDeviceListObject(DeviceListObject* object);

// A temporary object for one plain export.
class ScopedDeviceList {
 public:
  ScopedDeviceList() : object_(CreateDeviceListObject()) {}
  ~ScopedDeviceList() { ReleaseDeviceListObject(object_); }
  ScopedDeviceList(const ScopedDeviceList&) = delete;
  ScopedDeviceList& operator=(const ScopedDeviceList&) = delete;
  DeviceListObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  DeviceListObject* object_;
};
