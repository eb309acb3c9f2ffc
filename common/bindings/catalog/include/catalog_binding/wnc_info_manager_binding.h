// WNCInfoManagerBinding: binding of the device data catalog "oidcatalog.dll" for the wireless-settings descriptions.
// The constructor loads the library by name and binds every export of the list, all or
// none; callers test GetLibraryHandle() for null (a missing catalog) before any forwarder.
// Each forwarder passes its arguments unchanged and returns the export's result. The
// destructor frees the library; each binding holds its own load of it.
#pragma once

#include <cstdint>

#include "oidcatalog/oidcatalog_exports.h"

struct DeviceRecord;

class WNCInfoManagerBinding {
 public:
  WNCInfoManagerBinding();
  ~WNCInfoManagerBinding();
  WNCInfoManagerBinding(const WNCInfoManagerBinding&) = delete;
  WNCInfoManagerBinding& operator=(const WNCInfoManagerBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

  int32_t GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t* count);
  int32_t GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t max, int32_t* item_ids);
  int32_t GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t* count);
  int32_t GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t max, int32_t* item_ids);
  int32_t GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count);
  int32_t GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* pages);
  int32_t GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count);
  int32_t GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* rows);
  int32_t GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count);
  int32_t GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids);
  int32_t GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t* count);
  int32_t GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t max, int32_t* values);
  int32_t GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, char* name);
  int32_t GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count);
  int32_t GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* parent_ids);
  int32_t GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count);
  int32_t GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values);
  int32_t GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count);
  int32_t GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids);
  int32_t GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count);
  int32_t GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values);
  int32_t GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t* count);
  int32_t GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t max, int32_t* values);
  int32_t GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t* count);
  int32_t GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t max, int32_t* item_ids);
  int32_t GetDialogVersion(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* version);

 private:
  static constexpr int kExportCount = 26;

  // The module handle, then one function pointer per export in slot order.
  void* module_ = nullptr;
  WNCInfoManager_GetNumOfOidResource_Fn get_num_of_oid_resource_ = nullptr;
  WNCInfoManager_GetOidResourceIdList_Fn get_oid_resource_id_list_ = nullptr;
  WNCInfoManager_GetNumOfMultiResource_Fn get_num_of_multi_resource_ = nullptr;
  WNCInfoManager_GetMultiResourceIdList_Fn get_multi_resource_id_list_ = nullptr;
  WNCInfoManager_GetNumOfPage_Fn get_num_of_page_ = nullptr;
  WNCInfoManager_GetPageNumList_Fn get_page_num_list_ = nullptr;
  WNCInfoManager_GetNumOfMultiPage_Fn get_num_of_multi_page_ = nullptr;
  WNCInfoManager_GetMultiPageList_Fn get_multi_page_list_ = nullptr;
  WNCInfoManager_GetNumOfSelectedOid_Fn get_num_of_selected_oid_ = nullptr;
  WNCInfoManager_GetSelectedOid_Fn get_selected_oid_ = nullptr;
  WNCInfoManager_GetNumOfSelectedOidValue_Fn get_num_of_selected_oid_value_ = nullptr;
  WNCInfoManager_GetSelectedOidValue_Fn get_selected_oid_value_ = nullptr;
  WNCInfoManager_GetNameOfHelp_Fn get_name_of_help_ = nullptr;
  WNCInfoManager_GetNumOfTwoDimDependSelectOid_Fn get_num_of_two_dim_depend_select_oid_ = nullptr;
  WNCInfoManager_GetTwoDimDependSelectOid_Fn get_two_dim_depend_select_oid_ = nullptr;
  WNCInfoManager_GetNumOfTwoDimDependSelectOidValue_Fn get_num_of_two_dim_depend_select_oid_value_ = nullptr;
  WNCInfoManager_GetTwoDimDependSelectOidValue_Fn get_two_dim_depend_select_oid_value_ = nullptr;
  WNCInfoManager_GetNumOfThreeDimDependSelectOid_Fn get_num_of_three_dim_depend_select_oid_ = nullptr;
  WNCInfoManager_GetThreeDimDependSelectOid_Fn get_three_dim_depend_select_oid_ = nullptr;
  WNCInfoManager_GetNumOfThreeDimDependSelectOidValue_Fn get_num_of_three_dim_depend_select_oid_value_ = nullptr;
  WNCInfoManager_GetThreeDimDependSelectOidValue_Fn get_three_dim_depend_select_oid_value_ = nullptr;
  WNCInfoManager_GetNumOfTwoDimDependValid_Fn get_num_of_two_dim_depend_valid_ = nullptr;
  WNCInfoManager_GetTwoDimDependValidList_Fn get_two_dim_depend_valid_list_ = nullptr;
  WNCInfoManager_GetNumOfSendOrderOids_Fn get_num_of_send_order_oids_ = nullptr;
  WNCInfoManager_GetSendOrderOids_Fn get_send_order_oids_ = nullptr;
  WNCInfoManager_GetDialogVersion_Fn get_dialog_version_ = nullptr;
};
