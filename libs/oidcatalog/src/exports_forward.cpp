// Requests passed on to the device list store, each through a device-list binding made for
// the call; -1 when the store cannot be bound.
#include "devicelist/device_list_binding.h"
#include "export_guard.h"
#include "oidcatalog/oidcatalog_exports.h"

using catalog::Guard;

namespace {

// The store's answer, or -1 when it cannot be bound.
template <class Request>
int32_t Forward(Request&& request) {
  return Guard([&] {
    DeviceListBinding store;
    return store.GetLibraryHandle() != nullptr ? request(store) : -1;
  });
}

}  // namespace

extern "C" {

int32_t Get_OidListInfo(SnmpValueSet* info, int32_t request_type) {
  return Forward([&](DeviceListBinding& store) { return store.GetDeviceInfo(request_type, info); });
}

int32_t Get_OidList(uint8_t* kinds, int32_t* item_ids, int32_t request_type) {
  return Forward([&](DeviceListBinding& store) {
    return store.GetOidListForDeviceInfo(request_type, kinds, item_ids);
  });
}

int32_t Get_IsUTF8Convert(uint8_t* flag, const char* device_id) {
  return Forward([&](DeviceListBinding& store) { return store.IsUTF8Convert(flag, device_id); });
}

}  // extern "C"
