// DeviceInfoManagerBinding: binding of the device data catalog "oidcatalog.dll" for the per-model device descriptions (status type, error-text table, firmware keys, pictures,
// setting pages, selections and send orders).
// The constructor loads the library by name and binds every export of the list, all or
// none; callers test GetLibraryHandle() for null (a missing catalog) before any forwarder.
// Each forwarder passes its arguments unchanged and returns the export's result. The
// destructor frees the library; each binding holds its own load of it.
#pragma once

#include <cstdint>

#include "oidcatalog/oidcatalog_exports.h"

struct DeviceRecord;

class DeviceInfoManagerBinding {
 public:
  DeviceInfoManagerBinding();
  ~DeviceInfoManagerBinding();
  DeviceInfoManagerBinding(const DeviceInfoManagerBinding&) = delete;
  DeviceInfoManagerBinding& operator=(const DeviceInfoManagerBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

  int32_t GetDeviceImageInfo(const DeviceRecord* record, char* picture_path, char* picture_name);
  int32_t GetDeviceStatusType(const DeviceRecord* record, int32_t* type, int32_t* sub_type);
  int32_t GetErrStrTableType(const DeviceRecord* record, int32_t* number);
  int32_t GetNumOfFirmKey(const DeviceRecord* record, int32_t* count, uint8_t* found);
  int32_t GetDeviceFirmKey(const DeviceRecord* record, char* key, int32_t index, uint8_t* found);
  int32_t GetNumOfOidResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t* count);
  int32_t GetOidResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t max, int32_t* item_ids);
  int32_t GetMultiPageList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* rows);
  int32_t GetMultiResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t max, int32_t* item_ids);
  int32_t GetNameOfHelp(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, char* name);
  int32_t GetNumOfMultiPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count);
  int32_t GetNumOfMultiResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t* count);
  int32_t GetNumOfPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count);
  int32_t GetNumOfSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t* count);
  int32_t GetNumOfSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t* count);
  int32_t GetPageNumList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* pages);
  int32_t GetSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t max, int32_t* item_ids);
  int32_t GetSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t max, int32_t* values);
  int32_t GetNumOfSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t* count);
  int32_t GetSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t max, int32_t* item_ids);

 private:
  static constexpr int kExportCount = 20;

  // The module handle, then one function pointer per export in slot order.
  void* module_ = nullptr;
  DeviceInfoManager_GetDeviceImageInfo_Fn get_device_image_info_ = nullptr;
  DeviceInfoManager_GetDeviceStatusType_Fn get_device_status_type_ = nullptr;
  DeviceInfoManager_GetErrStrTableType_Fn get_err_str_table_type_ = nullptr;
  DeviceInfoManager_GetNumOfFirmKey_Fn get_num_of_firm_key_ = nullptr;
  DeviceInfoManager_GetDeviceFirmKey_Fn get_device_firm_key_ = nullptr;
  DeviceInfoManager_GetNumOfOidResource_Fn get_num_of_oid_resource_ = nullptr;
  DeviceInfoManager_GetOidResourceIdList_Fn get_oid_resource_id_list_ = nullptr;
  DeviceInfoManager_GetMultiPageList_Fn get_multi_page_list_ = nullptr;
  DeviceInfoManager_GetMultiResourceIdList_Fn get_multi_resource_id_list_ = nullptr;
  DeviceInfoManager_GetNameOfHelp_Fn get_name_of_help_ = nullptr;
  DeviceInfoManager_GetNumOfMultiPage_Fn get_num_of_multi_page_ = nullptr;
  DeviceInfoManager_GetNumOfMultiResource_Fn get_num_of_multi_resource_ = nullptr;
  DeviceInfoManager_GetNumOfPage_Fn get_num_of_page_ = nullptr;
  DeviceInfoManager_GetNumOfSelectedOid_Fn get_num_of_selected_oid_ = nullptr;
  DeviceInfoManager_GetNumOfSelectedOidValue_Fn get_num_of_selected_oid_value_ = nullptr;
  DeviceInfoManager_GetPageNumList_Fn get_page_num_list_ = nullptr;
  DeviceInfoManager_GetSelectedOid_Fn get_selected_oid_ = nullptr;
  DeviceInfoManager_GetSelectedOidValue_Fn get_selected_oid_value_ = nullptr;
  DeviceInfoManager_GetNumOfSendOrderOids_Fn get_num_of_send_order_oids_ = nullptr;
  DeviceInfoManager_GetSendOrderOids_Fn get_send_order_oids_ = nullptr;
};
