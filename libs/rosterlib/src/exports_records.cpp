// Exports: adding, removing and changing records; unconfigured devices.
#include <cstring>
#include <new>
#include <vector>

#include "exports.h"
#include "list_open.h"
#include "platform/process.h"
#include "record_writes.h"

namespace {

// Get_UncofigredDevices takes no capacity: the caller sized its array from the count that
// Get_NumOfUncofigredDevices gave it. Another process may add devices between the two
// calls, so the count handed out last (to this thread) bounds what is written.
thread_local int32_t t_unconfigured_capacity = -1;

}  // namespace

extern "C" {

// Add_DeviceRecordEx with the access kind fixed to kAccessCommunity.
int32_t Add_DeviceRecord(int32_t kind, const uint8_t* mac, const char* ip_text,
                         const char* ipx_text, int32_t reference_address,
                         int32_t use_local_address) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return AddDeviceRecord(static_cast<uint8_t>(kind), mac, ip_text, ipx_text,
                           static_cast<uint32_t>(reference_address),
                           static_cast<uint8_t>(use_local_address), kAccessCommunity);
  });
}

// The integer arguments are narrowed before they are passed on: kind and use_local_address to 8
// bits, access_kind to 16. A kind of 256 would arrive as 0, so callers must stay within those
// ranges.
int32_t Add_DeviceRecordEx(int32_t kind, const uint8_t* mac, const char* ip_text,
                           const char* ipx_text, int32_t reference_address,
                           int32_t use_local_address, int32_t access_kind) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return AddDeviceRecord(static_cast<uint8_t>(kind), mac, ip_text, ipx_text,
                           static_cast<uint32_t>(reference_address),
                           static_cast<uint8_t>(use_local_address),
                           static_cast<uint16_t>(access_kind));
  });
}

int32_t Remove_DeviceRecord(const char* key) {
  return common::GuardExport<int32_t>(-1, [&] { return RemoveDeviceRecord(key); });
}

// Makes the change without opening or closing the list, which is left to the caller;
// Set_DeviceParameter does both around the same change.
int32_t DeviceList_SetDeviceParameter(const char* key, uint8_t item_kind, int32_t item_id,
                                      const char* text, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    return SetDeviceParameter(key, item_kind, item_id, text);
  });
}

// Wraps one change in its own open and close, using a temporary object and the process id as
// owner. Nothing is attempted if the open fails.
int32_t Set_DeviceParameter(const char* key, uint8_t item_kind, int32_t item_id,
                            const char* text) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    ScopedDeviceList list;
    if (!list) return -1;
    uint8_t opened = 0;
    int32_t owner = plat::CurrentProcessId();
    if (OpenDeviceList(list.get(), owner, &opened) != 0) return -1;
    int result = SetDeviceParameter(key, item_kind, item_id, text);
    // Runs whether or not the change succeeded, so that the open is matched by a close. It asks
    // for neither commit nor sort, and its result is dropped so that the caller sees that of the
    // change.
    CloseDeviceList(list.get(), false, false, owner);
    return result;
  });
}

int32_t Get_NumOfUncofigredDevices(int32_t* count) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    std::vector<UnconfiguredDevice> devices;
    int result = CollectUnconfiguredDevices(&devices);
    int32_t found = static_cast<int32_t>(devices.size());
    if (count != nullptr) *count = found;
    // Remembered even if count is null or collecting failed. Being thread-local, it serves only a
    // later Get_UncofigredDevices on this same thread.
    t_unconfigured_capacity = found;
    return result;
  });
}

// Collects the devices afresh and does not reuse those counted earlier. The array must have room
// for the last count given to this thread; that count is not used up, so a repeated call writes to
// the same extent again.
int32_t Get_UncofigredDevices(UnconfiguredDevice* entries) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (entries == nullptr) return -1;
    int32_t capacity = t_unconfigured_capacity;
    if (capacity < 0) return -1;  // no count was asked for: the array's size is unknown
    std::vector<UnconfiguredDevice> devices;
    int result = CollectUnconfiguredDevices(&devices);
    // Room the caller made but that no device fills any more reads as empty entries.
    std::memset(entries, 0, sizeof(UnconfiguredDevice) * static_cast<size_t>(capacity));
    // The smaller of the two numbers is copied. After a count of 5, three devices now found fill
    // entries 0 to 2 and leave two zeroed; if eight are found, the first five are copied and the
    // rest dropped.
    size_t n = devices.size() < static_cast<size_t>(capacity) ? devices.size()
                                                               : static_cast<size_t>(capacity);
    if (n > 0) std::memcpy(entries, devices.data(), n * sizeof(UnconfiguredDevice));
    return result;
  });
}

// entries must point to a std::vector of UnconfiguredDevice pointers, which the compiler cannot
// check through void*. Copies are appended to what the vector already holds, and the caller has to
// delete them.
int32_t DeviceList_GetUncofigredDevices(void* entries, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    if (entries == nullptr) return -1;
    auto* out = static_cast<std::vector<UnconfiguredDevice*>*>(entries);
    std::vector<UnconfiguredDevice> devices;
    int result = CollectUnconfiguredDevices(&devices);
    for (const UnconfiguredDevice& device : devices) {
      UnconfiguredDevice* copy = new (std::nothrow) UnconfiguredDevice(device);
      // Copies appended before a failed allocation stay in the vector, so the caller must free its
      // contents after a -1 as well.
      if (copy == nullptr) return -1;
      out->push_back(copy);
    }
    return result;
  });
}

}  // extern "C"
