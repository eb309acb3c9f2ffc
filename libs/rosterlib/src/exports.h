// Included by the files that define exports: marks the declarations of the public header
// as exported (every other symbol of the library stays hidden).
#pragma once

#define ROSTERLIB_EXPORT __attribute__((visibility("default")))
#include "rosterlib/rosterlib_api.h"

#include "common/device_record.h"
#include "common/export_guard.h"  // every export runs its body through common::GuardExport
#include "device_list_object.h"

inline DeviceListObject* AsObject(DeviceListHandle handle) {
  return static_cast<DeviceListObject*>(handle);
}
