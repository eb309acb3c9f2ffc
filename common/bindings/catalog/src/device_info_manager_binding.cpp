#include "catalog_binding/device_info_manager_binding.h"

#include "platform/library.h"

namespace {

constexpr char kCatalogLibrary[] = "oidcatalog.dll";

// Export names in slot order.
constexpr const char* kExportNames[] = {
    "DeviceInfoManager_GetDeviceImageInfo",
    "DeviceInfoManager_GetDeviceStatusType",
    "DeviceInfoManager_GetErrStrTableType",
    "DeviceInfoManager_GetNumOfFirmKey",
    "DeviceInfoManager_GetDeviceFirmKey",
    "DeviceInfoManager_GetNumOfOidResource",
    "DeviceInfoManager_GetOidResourceIdList",
    "DeviceInfoManager_GetMultiPageList",
    "DeviceInfoManager_GetMultiResourceIdList",
    "DeviceInfoManager_GetNameOfHelp",
    "DeviceInfoManager_GetNumOfMultiPage",
    "DeviceInfoManager_GetNumOfMultiResource",
    "DeviceInfoManager_GetNumOfPage",
    "DeviceInfoManager_GetNumOfSelectedOid",
    "DeviceInfoManager_GetNumOfSelectedOidValue",
    "DeviceInfoManager_GetPageNumList",
    "DeviceInfoManager_GetSelectedOid",
    "DeviceInfoManager_GetSelectedOidValue",
    "DeviceInfoManager_GetNumOfSendOrderOids",
    "DeviceInfoManager_GetSendOrderOids",
};

}  // namespace

DeviceInfoManagerBinding::DeviceInfoManagerBinding() {
  static_assert(sizeof(kExportNames) / sizeof(kExportNames[0]) == kExportCount);
  void* module = plat::LoadLibraryByName(kCatalogLibrary);
  if (!module) return;
  void* slots[kExportCount] = {};
  if (!plat::BindExports(module, kExportNames, slots, kExportCount)) {
    plat::FreeLibraryModule(module);
    return;
  }
  module_ = module;
  get_device_image_info_ = reinterpret_cast<DeviceInfoManager_GetDeviceImageInfo_Fn>(slots[0]);
  get_device_status_type_ = reinterpret_cast<DeviceInfoManager_GetDeviceStatusType_Fn>(slots[1]);
  get_err_str_table_type_ = reinterpret_cast<DeviceInfoManager_GetErrStrTableType_Fn>(slots[2]);
  get_num_of_firm_key_ = reinterpret_cast<DeviceInfoManager_GetNumOfFirmKey_Fn>(slots[3]);
  get_device_firm_key_ = reinterpret_cast<DeviceInfoManager_GetDeviceFirmKey_Fn>(slots[4]);
  get_num_of_oid_resource_ = reinterpret_cast<DeviceInfoManager_GetNumOfOidResource_Fn>(slots[5]);
  get_oid_resource_id_list_ = reinterpret_cast<DeviceInfoManager_GetOidResourceIdList_Fn>(slots[6]);
  get_multi_page_list_ = reinterpret_cast<DeviceInfoManager_GetMultiPageList_Fn>(slots[7]);
  get_multi_resource_id_list_ = reinterpret_cast<DeviceInfoManager_GetMultiResourceIdList_Fn>(slots[8]);
  get_name_of_help_ = reinterpret_cast<DeviceInfoManager_GetNameOfHelp_Fn>(slots[9]);
  get_num_of_multi_page_ = reinterpret_cast<DeviceInfoManager_GetNumOfMultiPage_Fn>(slots[10]);
  get_num_of_multi_resource_ = reinterpret_cast<DeviceInfoManager_GetNumOfMultiResource_Fn>(slots[11]);
  get_num_of_page_ = reinterpret_cast<DeviceInfoManager_GetNumOfPage_Fn>(slots[12]);
  get_num_of_selected_oid_ = reinterpret_cast<DeviceInfoManager_GetNumOfSelectedOid_Fn>(slots[13]);
  get_num_of_selected_oid_value_ = reinterpret_cast<DeviceInfoManager_GetNumOfSelectedOidValue_Fn>(slots[14]);
  get_page_num_list_ = reinterpret_cast<DeviceInfoManager_GetPageNumList_Fn>(slots[15]);
  get_selected_oid_ = reinterpret_cast<DeviceInfoManager_GetSelectedOid_Fn>(slots[16]);
  get_selected_oid_value_ = reinterpret_cast<DeviceInfoManager_GetSelectedOidValue_Fn>(slots[17]);
  get_num_of_send_order_oids_ = reinterpret_cast<DeviceInfoManager_GetNumOfSendOrderOids_Fn>(slots[18]);
  get_send_order_oids_ = reinterpret_cast<DeviceInfoManager_GetSendOrderOids_Fn>(slots[19]);
}

DeviceInfoManagerBinding::~DeviceInfoManagerBinding() {
  if (module_) plat::FreeLibraryModule(module_);
}

int32_t DeviceInfoManagerBinding::GetDeviceImageInfo(const DeviceRecord* record, char* picture_path, char* picture_name) {
  return get_device_image_info_(record, picture_path, picture_name);
}

int32_t DeviceInfoManagerBinding::GetDeviceStatusType(const DeviceRecord* record, int32_t* type, int32_t* sub_type) {
  return get_device_status_type_(record, type, sub_type);
}

int32_t DeviceInfoManagerBinding::GetErrStrTableType(const DeviceRecord* record, int32_t* number) {
  return get_err_str_table_type_(record, number);
}

int32_t DeviceInfoManagerBinding::GetNumOfFirmKey(const DeviceRecord* record, int32_t* count, uint8_t* found) {
  return get_num_of_firm_key_(record, count, found);
}

int32_t DeviceInfoManagerBinding::GetDeviceFirmKey(const DeviceRecord* record, char* key, int32_t index, uint8_t* found) {
  return get_device_firm_key_(record, key, index, found);
}

int32_t DeviceInfoManagerBinding::GetNumOfOidResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t* count) {
  return get_num_of_oid_resource_(id_text, model_name, firmware_text, kind, card_type, page, count);
}

int32_t DeviceInfoManagerBinding::GetOidResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t max, int32_t* item_ids) {
  return get_oid_resource_id_list_(id_text, model_name, firmware_text, kind, card_type, page, max, item_ids);
}

int32_t DeviceInfoManagerBinding::GetMultiPageList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* rows) {
  return get_multi_page_list_(id_text, model_name, firmware_text, kind, conditions, card_type, max, rows);
}

int32_t DeviceInfoManagerBinding::GetMultiResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t max, int32_t* item_ids) {
  return get_multi_resource_id_list_(id_text, model_name, firmware_text, kind, card_type, row, max, item_ids);
}

int32_t DeviceInfoManagerBinding::GetNameOfHelp(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, char* name) {
  return get_name_of_help_(id_text, model_name, firmware_text, kind, card_type, page, name);
}

int32_t DeviceInfoManagerBinding::GetNumOfMultiPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count) {
  return get_num_of_multi_page_(id_text, model_name, firmware_text, kind, conditions, card_type, count);
}

int32_t DeviceInfoManagerBinding::GetNumOfMultiResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t* count) {
  return get_num_of_multi_resource_(id_text, model_name, firmware_text, kind, card_type, row, count);
}

int32_t DeviceInfoManagerBinding::GetNumOfPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count) {
  return get_num_of_page_(id_text, model_name, firmware_text, kind, conditions, card_type, count);
}

int32_t DeviceInfoManagerBinding::GetNumOfSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t* count) {
  return get_num_of_selected_oid_(id_text, model_name, firmware_text, kind, card_type, count);
}

int32_t DeviceInfoManagerBinding::GetNumOfSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t* count) {
  return get_num_of_selected_oid_value_(id_text, model_name, firmware_text, kind, card_type, item_id, count);
}

int32_t DeviceInfoManagerBinding::GetPageNumList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* pages) {
  return get_page_num_list_(id_text, model_name, firmware_text, kind, conditions, card_type, max, pages);
}

int32_t DeviceInfoManagerBinding::GetSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t max, int32_t* item_ids) {
  return get_selected_oid_(id_text, model_name, firmware_text, kind, card_type, max, item_ids);
}

int32_t DeviceInfoManagerBinding::GetSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t max, int32_t* values) {
  return get_selected_oid_value_(id_text, model_name, firmware_text, kind, card_type, item_id, max, values);
}

int32_t DeviceInfoManagerBinding::GetNumOfSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t* count) {
  return get_num_of_send_order_oids_(id_text, model_name, firmware_text, kind, card_type, group, letter, count);
}

int32_t DeviceInfoManagerBinding::GetSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return get_send_order_oids_(id_text, model_name, firmware_text, kind, card_type, group, letter, max, item_ids);
}
