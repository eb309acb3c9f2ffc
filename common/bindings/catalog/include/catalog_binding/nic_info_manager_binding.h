// NICInfoManagerBinding: binding of the device data catalog "oidcatalog.dll" for the network-card descriptions.
// The constructor loads the library by name and binds every export of the list, all or
// none; callers test GetLibraryHandle() for null (a missing catalog) before any forwarder.
// Each forwarder passes its arguments unchanged and returns the export's result. The
// destructor frees the library; each binding holds its own load of it.
#pragma once

#include <cstdint>

#include "oidcatalog/oidcatalog_exports.h"

struct DeviceRecord;

class NICInfoManagerBinding {
 public:
  NICInfoManagerBinding();
  ~NICInfoManagerBinding();
  NICInfoManagerBinding(const NICInfoManagerBinding&) = delete;
  NICInfoManagerBinding& operator=(const NICInfoManagerBinding&) = delete;

  void* GetLibraryHandle() const { return module_; }

  int32_t GetNicName(int32_t kind, const char* description, const char* card_text, const char* model_name, int32_t language, char* name);
  int32_t GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t* count);
  int32_t GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t max, int32_t* item_ids);
  int32_t GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t* count);
  int32_t GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t max, int32_t* item_ids);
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

 private:
  static constexpr int kExportCount = 26;

  // The module handle, then one function pointer per export in slot order.
  void* module_ = nullptr;
  NICInfoManager_GetNicName_Fn get_nic_name_ = nullptr;
  NICInfoManager_GetNumOfOidResource_Fn get_num_of_oid_resource_ = nullptr;
  NICInfoManager_GetOidResourceIdList_Fn get_oid_resource_id_list_ = nullptr;
  NICInfoManager_GetNumOfMultiResource_Fn get_num_of_multi_resource_ = nullptr;
  NICInfoManager_GetMultiResourceIdList_Fn get_multi_resource_id_list_ = nullptr;
  NICInfoManager_GetNumOfPage_Fn get_num_of_page_ = nullptr;
  NICInfoManager_GetPageNumList_Fn get_page_num_list_ = nullptr;
  NICInfoManager_GetNumOfMultiPage_Fn get_num_of_multi_page_ = nullptr;
  NICInfoManager_GetMultiPageList_Fn get_multi_page_list_ = nullptr;
  NICInfoManager_GetNumOfSelectedOid_Fn get_num_of_selected_oid_ = nullptr;
  NICInfoManager_GetSelectedOid_Fn get_selected_oid_ = nullptr;
  NICInfoManager_GetNumOfSelectedOidValue_Fn get_num_of_selected_oid_value_ = nullptr;
  NICInfoManager_GetSelectedOidValue_Fn get_selected_oid_value_ = nullptr;
  NICInfoManager_GetNameOfHelp_Fn get_name_of_help_ = nullptr;
  NICInfoManager_GetNumOfTwoDimDependSelectOid_Fn get_num_of_two_dim_depend_select_oid_ = nullptr;
  NICInfoManager_GetTwoDimDependSelectOid_Fn get_two_dim_depend_select_oid_ = nullptr;
  NICInfoManager_GetNumOfTwoDimDependSelectOidValue_Fn get_num_of_two_dim_depend_select_oid_value_ = nullptr;
  NICInfoManager_GetTwoDimDependSelectOidValue_Fn get_two_dim_depend_select_oid_value_ = nullptr;
  NICInfoManager_GetNumOfThreeDimDependSelectOid_Fn get_num_of_three_dim_depend_select_oid_ = nullptr;
  NICInfoManager_GetThreeDimDependSelectOid_Fn get_three_dim_depend_select_oid_ = nullptr;
  NICInfoManager_GetNumOfThreeDimDependSelectOidValue_Fn get_num_of_three_dim_depend_select_oid_value_ = nullptr;
  NICInfoManager_GetThreeDimDependSelectOidValue_Fn get_three_dim_depend_select_oid_value_ = nullptr;
  NICInfoManager_GetNumOfTwoDimDependValid_Fn get_num_of_two_dim_depend_valid_ = nullptr;
  NICInfoManager_GetTwoDimDependValidList_Fn get_two_dim_depend_valid_list_ = nullptr;
  NICInfoManager_GetNumOfSendOrderOids_Fn get_num_of_send_order_oids_ = nullptr;
  NICInfoManager_GetSendOrderOids_Fn get_send_order_oids_ = nullptr;
};
