// Requests passed on to the device list store; -1 when it cannot be bound.
#include "export_guard.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "rosterlib_forwarder.h"

using catalog::Guard;
using catalog::RosterlibForwarder;

extern "C" {

int32_t Get_OidListInfo(SnmpValueSet* info, int32_t request_type) {
  return Guard([&] { return RosterlibForwarder().GetDeviceInfo(request_type, info); });
}

int32_t Get_OidList(uint8_t* kinds, int32_t* item_ids, int32_t request_type) {
  return Guard(
      [&] { return RosterlibForwarder().GetOidListForDeviceInfo(request_type, kinds, item_ids); });
}

int32_t Get_IsUTF8Convert(uint8_t* flag, const char* device_id) {
  return Guard([&] { return RosterlibForwarder().IsUTF8Convert(flag, device_id); });
}

}  // extern "C"
