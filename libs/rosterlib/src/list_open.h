// Opening and committing the device list (working list "tmp.dat", committed "list.dat").
#pragma once

#include <cstdint>

#include "device_list_object.h"

// Makes the working list current: rebuilt from "list.dat" when it is older than the last
// commit. *opened = 1 when the working list is ready. 0, or -1 (lock, no list, rebuild).
int OpenDeviceList(DeviceListObject* object, int32_t owner, uint8_t* opened);

// commit 0 only closes. With commit: renumbers, drops removed records, writes "list.dat"
// and (when sort) "index.dat" sorted by the settings store's sort column. 0 or -1.
int CloseDeviceList(DeviceListObject* object, bool commit, bool sort, int32_t owner);
