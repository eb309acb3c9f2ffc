#include "catalog_binding/nic_info_manager_binding.h"

#include "platform/library.h"

namespace {

constexpr char kCatalogLibrary[] = "oidcatalog.dll";

// Export names in slot order.
constexpr const char* kExportNames[] = {
    "NICInfoManager_GetNicName",
    "NICInfoManager_GetNumOfOidResource",
    "NICInfoManager_GetOidResourceIdList",
    "NICInfoManager_GetNumOfMultiResource",
    "NICInfoManager_GetMultiResourceIdList",
    "NICInfoManager_GetNumOfPage",
    "NICInfoManager_GetPageNumList",
    "NICInfoManager_GetNumOfMultiPage",
    "NICInfoManager_GetMultiPageList",
    "NICInfoManager_GetNumOfSelectedOid",
    "NICInfoManager_GetSelectedOid",
    "NICInfoManager_GetNumOfSelectedOidValue",
    "NICInfoManager_GetSelectedOidValue",
    "NICInfoManager_GetNameOfHelp",
    "NICInfoManager_GetNumOfTwoDimDependSelectOid",
    "NICInfoManager_GetTwoDimDependSelectOid",
    "NICInfoManager_GetNumOfTwoDimDependSelectOidValue",
    "NICInfoManager_GetTwoDimDependSelectOidValue",
    "NICInfoManager_GetNumOfThreeDimDependSelectOid",
    "NICInfoManager_GetThreeDimDependSelectOid",
    "NICInfoManager_GetNumOfThreeDimDependSelectOidValue",
    "NICInfoManager_GetThreeDimDependSelectOidValue",
    "NICInfoManager_GetNumOfTwoDimDependValid",
    "NICInfoManager_GetTwoDimDependValidList",
    "NICInfoManager_GetNumOfSendOrderOids",
    "NICInfoManager_GetSendOrderOids",
};

}  // namespace

NICInfoManagerBinding::NICInfoManagerBinding() {
  static_assert(sizeof(kExportNames) / sizeof(kExportNames[0]) == kExportCount);
  void* module = plat::LoadLibraryByName(kCatalogLibrary);
  if (!module) return;
  void* slots[kExportCount] = {};
  if (!plat::BindExports(module, kExportNames, slots, kExportCount)) {
    plat::FreeLibraryModule(module);
    return;
  }
  module_ = module;
  get_nic_name_ = reinterpret_cast<NICInfoManager_GetNicName_Fn>(slots[0]);
  get_num_of_oid_resource_ = reinterpret_cast<NICInfoManager_GetNumOfOidResource_Fn>(slots[1]);
  get_oid_resource_id_list_ = reinterpret_cast<NICInfoManager_GetOidResourceIdList_Fn>(slots[2]);
  get_num_of_multi_resource_ = reinterpret_cast<NICInfoManager_GetNumOfMultiResource_Fn>(slots[3]);
  get_multi_resource_id_list_ = reinterpret_cast<NICInfoManager_GetMultiResourceIdList_Fn>(slots[4]);
  get_num_of_page_ = reinterpret_cast<NICInfoManager_GetNumOfPage_Fn>(slots[5]);
  get_page_num_list_ = reinterpret_cast<NICInfoManager_GetPageNumList_Fn>(slots[6]);
  get_num_of_multi_page_ = reinterpret_cast<NICInfoManager_GetNumOfMultiPage_Fn>(slots[7]);
  get_multi_page_list_ = reinterpret_cast<NICInfoManager_GetMultiPageList_Fn>(slots[8]);
  get_num_of_selected_oid_ = reinterpret_cast<NICInfoManager_GetNumOfSelectedOid_Fn>(slots[9]);
  get_selected_oid_ = reinterpret_cast<NICInfoManager_GetSelectedOid_Fn>(slots[10]);
  get_num_of_selected_oid_value_ = reinterpret_cast<NICInfoManager_GetNumOfSelectedOidValue_Fn>(slots[11]);
  get_selected_oid_value_ = reinterpret_cast<NICInfoManager_GetSelectedOidValue_Fn>(slots[12]);
  get_name_of_help_ = reinterpret_cast<NICInfoManager_GetNameOfHelp_Fn>(slots[13]);
  get_num_of_two_dim_depend_select_oid_ = reinterpret_cast<NICInfoManager_GetNumOfTwoDimDependSelectOid_Fn>(slots[14]);
  get_two_dim_depend_select_oid_ = reinterpret_cast<NICInfoManager_GetTwoDimDependSelectOid_Fn>(slots[15]);
  get_num_of_two_dim_depend_select_oid_value_ = reinterpret_cast<NICInfoManager_GetNumOfTwoDimDependSelectOidValue_Fn>(slots[16]);
  get_two_dim_depend_select_oid_value_ = reinterpret_cast<NICInfoManager_GetTwoDimDependSelectOidValue_Fn>(slots[17]);
  get_num_of_three_dim_depend_select_oid_ = reinterpret_cast<NICInfoManager_GetNumOfThreeDimDependSelectOid_Fn>(slots[18]);
  get_three_dim_depend_select_oid_ = reinterpret_cast<NICInfoManager_GetThreeDimDependSelectOid_Fn>(slots[19]);
  get_num_of_three_dim_depend_select_oid_value_ = reinterpret_cast<NICInfoManager_GetNumOfThreeDimDependSelectOidValue_Fn>(slots[20]);
  get_three_dim_depend_select_oid_value_ = reinterpret_cast<NICInfoManager_GetThreeDimDependSelectOidValue_Fn>(slots[21]);
  get_num_of_two_dim_depend_valid_ = reinterpret_cast<NICInfoManager_GetNumOfTwoDimDependValid_Fn>(slots[22]);
  get_two_dim_depend_valid_list_ = reinterpret_cast<NICInfoManager_GetTwoDimDependValidList_Fn>(slots[23]);
  get_num_of_send_order_oids_ = reinterpret_cast<NICInfoManager_GetNumOfSendOrderOids_Fn>(slots[24]);
  get_send_order_oids_ = reinterpret_cast<NICInfoManager_GetSendOrderOids_Fn>(slots[25]);
}

NICInfoManagerBinding::~NICInfoManagerBinding() {
  if (module_) plat::FreeLibraryModule(module_);
}

int32_t NICInfoManagerBinding::GetNicName(int32_t kind, const char* description, const char* card_text, const char* model_name, int32_t language, char* name) {
  return get_nic_name_(kind, description, card_text, model_name, language, name);
}

int32_t NICInfoManagerBinding::GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t* count) {
  return get_num_of_oid_resource_(description, card_text, version_text, kind, capabilities, page, count);
}

int32_t NICInfoManagerBinding::GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t max, int32_t* item_ids) {
  return get_oid_resource_id_list_(description, card_text, version_text, kind, capabilities, page, max, item_ids);
}

int32_t NICInfoManagerBinding::GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t* count) {
  return get_num_of_multi_resource_(description, card_text, version_text, kind, capabilities, row, count);
}

int32_t NICInfoManagerBinding::GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t max, int32_t* item_ids) {
  return get_multi_resource_id_list_(description, card_text, version_text, kind, capabilities, row, max, item_ids);
}

int32_t NICInfoManagerBinding::GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count) {
  return get_num_of_page_(description, card_text, version_text, kind, conditions, count);
}

int32_t NICInfoManagerBinding::GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* pages) {
  return get_page_num_list_(description, card_text, version_text, kind, conditions, max, pages);
}

int32_t NICInfoManagerBinding::GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count) {
  return get_num_of_multi_page_(description, card_text, version_text, kind, conditions, count);
}

int32_t NICInfoManagerBinding::GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* rows) {
  return get_multi_page_list_(description, card_text, version_text, kind, conditions, max, rows);
}

int32_t NICInfoManagerBinding::GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return get_num_of_selected_oid_(description, card_text, version_text, kind, count);
}

int32_t NICInfoManagerBinding::GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids) {
  return get_selected_oid_(description, card_text, version_text, kind, max, item_ids);
}

int32_t NICInfoManagerBinding::GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t* count) {
  return get_num_of_selected_oid_value_(description, card_text, version_text, kind, item_id, count);
}

int32_t NICInfoManagerBinding::GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t max, int32_t* values) {
  return get_selected_oid_value_(description, card_text, version_text, kind, item_id, max, values);
}

int32_t NICInfoManagerBinding::GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, char* name) {
  return get_name_of_help_(description, card_text, version_text, kind, page, name);
}

int32_t NICInfoManagerBinding::GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return get_num_of_two_dim_depend_select_oid_(description, card_text, version_text, kind, count);
}

int32_t NICInfoManagerBinding::GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* parent_ids) {
  return get_two_dim_depend_select_oid_(description, card_text, version_text, kind, max, item_ids, parent_ids);
}

int32_t NICInfoManagerBinding::GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count) {
  return get_num_of_two_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, parent_value, parent_id, count);
}

int32_t NICInfoManagerBinding::GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values) {
  return get_two_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, parent_value, parent_id, max, values);
}

int32_t NICInfoManagerBinding::GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return get_num_of_three_dim_depend_select_oid_(description, card_text, version_text, kind, count);
}

int32_t NICInfoManagerBinding::GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return get_three_dim_depend_select_oid_(description, card_text, version_text, kind, max, item_ids, first_parent_ids, second_parent_ids);
}

int32_t NICInfoManagerBinding::GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count) {
  return get_num_of_three_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, count);
}

int32_t NICInfoManagerBinding::GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values) {
  return get_three_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, max, values);
}

int32_t NICInfoManagerBinding::GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t* count) {
  return get_num_of_two_dim_depend_valid_(description, card_text, version_text, kind, item_id, parent_id, count);
}

int32_t NICInfoManagerBinding::GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t max, int32_t* values) {
  return get_two_dim_depend_valid_list_(description, card_text, version_text, kind, item_id, parent_id, max, values);
}

int32_t NICInfoManagerBinding::GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t* count) {
  return get_num_of_send_order_oids_(description, card_text, version_text, kind, group, letter, count);
}

int32_t NICInfoManagerBinding::GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return get_send_order_oids_(description, card_text, version_text, kind, group, letter, max, item_ids);
}
