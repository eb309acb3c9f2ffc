/*
 * Connects a DeviceListBinding to rosterlib at run time and passes its calls on. The constructor
 * loads the library, creates the store object and then binds the remaining exports; if a required
 * step fails, module_ ends up null. That one pointer is what each forwarder tests before it uses a
 * function pointer, so the required pointers need no checks of their own. Unbind undoes a binding,
 * whether the constructor calls it for an incomplete library or the destructor at the end.
 */
#include "devicelist/device_list_binding.h"

#include "common/library_utils.h"

namespace {

// Deduces the function type from the slot, so the address looked up gets the type of the member
// that stores it. The constructor counts on a null slot for a missing export.
template <class Function>
void Bind(LibraryModule module, const char* name, Function* slot) {
  *slot = Get_LibraryFunction<Function>(module, name);
}

}  // namespace

DeviceListBinding::DeviceListBinding() {
  module_ = Load_Library(ROSTERLIB_LIBRARY);
  if (module_ == nullptr) return;
  Bind(module_, "DeviceList_CreateObject", &create_object_);
  // Creation signals success with a non-zero result. The null test must come first because the
  // call goes through the pointer just looked up.
  if (create_object_ == nullptr || !create_object_(&object_)) {
    // No object was made, so there is nothing to release.
    Free_Library(module_);
    // With module_ null and release_object_ not bound yet, the destructor's Unbind has nothing to
    // do for this binding.
    module_ = nullptr;
    object_ = nullptr;
    return;
  }
  Bind(module_, "DeviceList_OpenListFile", &open_list_file_);
  Bind(module_, "DeviceList_CloseListFile", &close_list_file_);
  Bind(module_, "DeviceList_GetCheckedDeviceStatusByIndex", &get_checked_device_status_by_index_);
  Bind(module_, "DeviceList_GetCheckedDeviceStatusALL", &get_checked_device_status_all_);
  Bind(module_, "DeviceList_GetTimeOfListFile", &get_time_of_list_file_);
  Bind(module_, "DeviceList_GetNumOfCheckedDevices", &get_num_of_checked_devices_);
  Bind(module_, "DeviceList_ReleaseObject", &release_object_);
  Bind(module_, "DeviceList_GetDeviceStatus", &get_device_status_);
  Bind(module_, "DeviceList_GetDeviceStatus2", &get_device_status2_);
  Bind(module_, "DeviceList_GetDeviceStatus2NoLogCheck", &get_device_status2_no_log_check_);
  Bind(module_, "DeviceList_GetDataByOidInStatus", &get_data_by_oid_in_status_);
  Bind(module_, "DeviceList_GetUncofigredDevices", &get_uncofigred_devices_);
  Bind(module_, "DeviceList_SetDeviceParameter", &set_device_parameter_);
  Bind(module_, "DeviceList_GetDeviceInfo", &get_device_info_);
  Bind(module_, "DeviceList_GetOidListForDeviceInfo", &get_oid_list_for_device_info_);
  Bind(module_, "DeviceList_IsUTF8Convert", &is_utf8_convert_);
  // Only the no-log-check reader is optional: older libraries lack it.
  bool complete = open_list_file_ && close_list_file_ && get_checked_device_status_by_index_ &&
                  get_checked_device_status_all_ && get_time_of_list_file_ &&
                  get_num_of_checked_devices_ && release_object_ && get_device_status_ &&
                  get_device_status2_ && get_data_by_oid_in_status_ &&
                  get_uncofigred_devices_ && set_device_parameter_ && get_device_info_ &&
                  get_oid_list_for_device_info_ && is_utf8_convert_;
  // Runs after the lookups, so that a release export that was found is already bound and Unbind
  // can release the object before the library goes.
  if (!complete) Unbind();
}

DeviceListBinding::~DeviceListBinding() { Unbind(); }

// Releases the object (once) and frees the library, leaving nothing for a later call.
void DeviceListBinding::Unbind() {
  // The object goes before the library, because the release function's code lives in the module
  // that Free_Library may unload.
  if (release_object_ != nullptr) release_object_(object_);
  // Nulling the pointer keeps a second Unbind, such as the destructor's after an incomplete bind,
  // from releasing the object twice.
  release_object_ = nullptr;
  object_ = nullptr;
  if (module_ != nullptr) Free_Library(module_);
  // The other function pointers keep their old values, which may point into unloaded code; a null
  // module_ stops the forwarders from reaching them.
  module_ = nullptr;
}

int32_t DeviceListBinding::OpenListFile(int32_t owner, uint8_t* opened) {
  if (module_ == nullptr) return -1;
  return open_list_file_(owner, opened, object_);
}
int32_t DeviceListBinding::CloseListFile(uint8_t commit, uint8_t sort, int32_t owner) {
  if (module_ == nullptr) return -1;
  return close_list_file_(commit, sort, owner, object_);
}
int32_t DeviceListBinding::GetTimeOfListFile(int32_t* time, uint8_t* valid) {
  if (module_ == nullptr) return -1;
  return get_time_of_list_file_(time, valid, object_);
}
int32_t DeviceListBinding::GetNumOfCheckedDevices(int32_t* count) {
  if (module_ == nullptr) return -1;
  return get_num_of_checked_devices_(count, object_);
}
int32_t DeviceListBinding::GetCheckedDeviceStatusByIndex(int32_t n, DeviceRecord* out) {
  if (module_ == nullptr) return -1;
  return get_checked_device_status_by_index_(n, out, object_);
}
int32_t DeviceListBinding::GetCheckedDeviceStatusALL(DeviceRecord* records, int32_t* count) {
  if (module_ == nullptr) return -1;
  return get_checked_device_status_all_(records, count, object_);
}
int32_t DeviceListBinding::GetDeviceStatus(const char* key, DeviceRecord* out,
                                           uint8_t* unconfigured) {
  if (module_ == nullptr) return -1;
  return get_device_status_(key, out, unconfigured, object_);
}
int32_t DeviceListBinding::GetDeviceStatus2(const char* key, DeviceRecord* out,
                                            uint8_t* unconfigured) {
  if (module_ == nullptr) return -1;
  return get_device_status2_(key, out, unconfigured, object_);
}
int32_t DeviceListBinding::GetDataByOidInStatus(DeviceRecord* record, int32_t language,
                                                uint8_t item_kind, int32_t item_id,
                                                uint8_t* found, char* text) {
  if (module_ == nullptr) return -1;
  return get_data_by_oid_in_status_(record, language, item_kind, item_id, found, text, object_);
}
// The vector itself crosses the library boundary by pointer, so rosterlib and this program must
// agree on the layout of std::vector and, if the store grows it, on the heap.
int32_t DeviceListBinding::GetUncofigredDevices(std::vector<UnconfiguredDevice*>* entries) {
  if (module_ == nullptr) return -1;
  return get_uncofigred_devices_(entries, object_);
}
int32_t DeviceListBinding::SetDeviceParameter(const char* key, uint8_t item_kind,
                                              int32_t item_id, const char* text) {
  if (module_ == nullptr) return -1;
  return set_device_parameter_(key, item_kind, item_id, text, object_);
}
int32_t DeviceListBinding::GetDeviceInfo(int32_t request_type, SnmpValueSet* header) {
  if (module_ == nullptr) return -1;
  return get_device_info_(request_type, header, object_);
}
int32_t DeviceListBinding::GetOidListForDeviceInfo(int32_t request_type, uint8_t* kinds,
                                                   int32_t* item_ids) {
  if (module_ == nullptr) return -1;
  return get_oid_list_for_device_info_(request_type, kinds, item_ids, object_);
}
int32_t DeviceListBinding::IsUTF8Convert(uint8_t* flag, const char* key) {
  if (module_ == nullptr) return -1;
  return is_utf8_convert_(flag, key, object_);
}
