/*
 * Loads the device list library at run time and passes three requests on to it. The constructor
 * resolves all exports into slots_ and creates the list object; only when both succeed does it
 * keep the module. The requests then call through the slots and hand the object over as the last
 * argument. The destructor undoes the binding in reverse order.
 */
#include "rosterlib_forwarder.h"

#include "platform/library.h"

namespace catalog {
namespace {

constexpr char kRosterlibName[] = "rosterlib.dll";

// Every export the device-list binding resolves; the binding holds only when all exist.
constexpr const char* kExportNames[] = {
    "DeviceList_CreateObject",
    "DeviceList_OpenListFile",
    "DeviceList_CloseListFile",
    "DeviceList_GetCheckedDeviceStatusByIndex",
    "DeviceList_GetCheckedDeviceStatusALL",
    "DeviceList_GetTimeOfListFile",
    "DeviceList_GetNumOfCheckedDevices",
    "DeviceList_ReleaseObject",
    "DeviceList_GetDeviceStatus",
    "DeviceList_GetDeviceStatus2",
    "DeviceList_GetDeviceStatus2NoLogCheck",
    "DeviceList_GetDataByOidInStatus",
    "DeviceList_GetUncofigredDevices",
    "DeviceList_SetDeviceParameter",
    "DeviceList_GetDeviceInfo",
    "DeviceList_GetOidListForDeviceInfo",
    "DeviceList_IsUTF8Convert",
};
constexpr size_t kExportCount = sizeof(kExportNames) / sizeof(kExportNames[0]);

// Each value is the position of its export in kExportNames, so moving or inserting a name there
// means changing these numbers too.
enum Slot { kCreate = 0, kRelease = 7, kGetDeviceInfo = 14, kGetOidList = 15, kIsUtf8 = 16 };

// The slots are untyped and cast to these signatures, so the compiler can't notice a mismatch with
// the library.
typedef int32_t (*CreateFn)(void** handle);
typedef void (*ReleaseFn)(void* handle);
typedef int32_t (*GetDeviceInfoFn)(int32_t, SnmpValueSet*, void*);
typedef int32_t (*GetOidListFn)(int32_t, uint8_t*, int32_t*, void*);
typedef int32_t (*IsUtf8Fn)(uint8_t*, const char*, void*);

}  // namespace

RosterlibForwarder::RosterlibForwarder() {
  static_assert(sizeof(slots_) / sizeof(slots_[0]) == kExportCount);
  void* module = plat::LoadLibraryByName(kRosterlibName);
  if (!module) return;
  // The order matters: the create function may only be called once BindExports has filled its
  // slot. A create result of 0 counts as failure.
  if (!plat::BindExports(module, kExportNames, slots_, kExportCount) ||
      reinterpret_cast<CreateFn>(slots_[kCreate])(&object_) == 0) {
    object_ = nullptr;
    plat::FreeLibraryModule(module);
    return;
  }
  // Set last, so bound() is true only when the exports and the object are both there.
  module_ = module;
}

RosterlibForwarder::~RosterlibForwarder() {
  if (!module_) return;
  // The object goes first, because the release function lies in the library that is unloaded next.
  reinterpret_cast<ReleaseFn>(slots_[kRelease])(object_);
  plat::FreeLibraryModule(module_);
}

int32_t RosterlibForwarder::GetDeviceInfo(int32_t request_type, SnmpValueSet* header) {
  if (!bound()) return -1;
  return reinterpret_cast<GetDeviceInfoFn>(slots_[kGetDeviceInfo])(request_type, header, object_);
}

int32_t RosterlibForwarder::GetOidListForDeviceInfo(int32_t request_type, uint8_t* kinds,
                                                    int32_t* item_ids) {
  if (!bound()) return -1;
  return reinterpret_cast<GetOidListFn>(slots_[kGetOidList])(request_type, kinds, item_ids,
                                                              object_);
}

int32_t RosterlibForwarder::IsUTF8Convert(uint8_t* flag, const char* key) {
  if (!bound()) return -1;
  return reinterpret_cast<IsUtf8Fn>(slots_[kIsUtf8])(flag, key, object_);
}

}  // namespace catalog
