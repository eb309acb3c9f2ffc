// Binding of the device list store's object family: loads "rosterlib" by name, creates one
// device list object and forwards each call with that object's handle as last argument.
// Callers test GetLibraryHandle(); a failed binding is silent, and every forwarder of an
// unbound binding calls nothing and answers -1.
#pragma once

#include <cstdint>
#include <vector>

#include "common/device_record.h"
#include "rosterlib/rosterlib_api.h"

class DeviceListBinding {
 public:
  DeviceListBinding();
  ~DeviceListBinding();
  DeviceListBinding(const DeviceListBinding&) = delete;
  DeviceListBinding& operator=(const DeviceListBinding&) = delete;

  // The module of rosterlib; null when any required export is missing or the object
  // could not be created.
  void* GetLibraryHandle() const { return module_; }

  int32_t OpenListFile(int32_t owner, uint8_t* opened);
  int32_t CloseListFile(uint8_t commit, uint8_t sort, int32_t owner);
  int32_t GetTimeOfListFile(int32_t* time, uint8_t* valid);
  int32_t GetNumOfCheckedDevices(int32_t* count);
  int32_t GetCheckedDeviceStatusByIndex(int32_t n, DeviceRecord* out);
  int32_t GetCheckedDeviceStatusALL(DeviceRecord* records, int32_t* count);
  int32_t GetDeviceStatus(const char* key, DeviceRecord* out, uint8_t* unconfigured);
  int32_t GetDeviceStatus2(const char* key, DeviceRecord* out, uint8_t* unconfigured);
  int32_t GetDataByOidInStatus(DeviceRecord* record, int32_t language, uint8_t item_kind,
                               int32_t item_id, uint8_t* found, char* text);
  int32_t GetUncofigredDevices(std::vector<UnconfiguredDevice*>* entries);
  int32_t SetDeviceParameter(const char* key, uint8_t item_kind, int32_t item_id,
                             const char* text);
  int32_t GetDeviceInfo(int32_t request_type, SnmpValueSet* header);
  int32_t GetOidListForDeviceInfo(int32_t request_type, uint8_t* kinds, int32_t* item_ids);
  int32_t IsUTF8Convert(uint8_t* flag, const char* key);

 private:
  void Unbind();

  void* module_ = nullptr;
  DeviceListHandle object_ = nullptr;
  DeviceList_OpenListFile_fn open_list_file_ = nullptr;
  DeviceList_CloseListFile_fn close_list_file_ = nullptr;
  DeviceList_GetTimeOfListFile_fn get_time_of_list_file_ = nullptr;
  DeviceList_GetNumOfCheckedDevices_fn get_num_of_checked_devices_ = nullptr;
  DeviceList_GetCheckedDeviceStatusByIndex_fn get_checked_device_status_by_index_ = nullptr;
  DeviceList_GetCheckedDeviceStatusALL_fn get_checked_device_status_all_ = nullptr;
  DeviceList_GetDeviceStatus_fn get_device_status_ = nullptr;
  DeviceList_GetDeviceStatus2_fn get_device_status2_ = nullptr;
  DeviceList_GetDeviceStatus2NoLogCheck_fn get_device_status2_no_log_check_ = nullptr;
  DeviceList_CreateObject_fn create_object_ = nullptr;
  DeviceList_ReleaseObject_fn release_object_ = nullptr;
  DeviceList_GetDataByOidInStatus_fn get_data_by_oid_in_status_ = nullptr;
  DeviceList_GetUncofigredDevices_fn get_uncofigred_devices_ = nullptr;
  DeviceList_SetDeviceParameter_fn set_device_parameter_ = nullptr;
  DeviceList_GetDeviceInfo_fn get_device_info_ = nullptr;
  DeviceList_GetOidListForDeviceInfo_fn get_oid_list_for_device_info_ = nullptr;
  DeviceList_IsUTF8Convert_fn is_utf8_convert_ = nullptr;
};
