#include "catalog_binding/wnc_info_manager_binding.h"

#include "platform/library.h"

namespace {

constexpr char kCatalogLibrary[] = "oidcatalog.dll";

// Export names in slot order.
constexpr const char* kExportNames[] = {
    "WNCInfoManager_GetNumOfOidResource",
    "WNCInfoManager_GetOidResourceIdList",
    "WNCInfoManager_GetNumOfMultiResource",
    "WNCInfoManager_GetMultiResourceIdList",
    "WNCInfoManager_GetNumOfPage",
    "WNCInfoManager_GetPageNumList",
    "WNCInfoManager_GetNumOfMultiPage",
    "WNCInfoManager_GetMultiPageList",
    "WNCInfoManager_GetNumOfSelectedOid",
    "WNCInfoManager_GetSelectedOid",
    "WNCInfoManager_GetNumOfSelectedOidValue",
    "WNCInfoManager_GetSelectedOidValue",
    "WNCInfoManager_GetNameOfHelp",
    "WNCInfoManager_GetNumOfTwoDimDependSelectOid",
    "WNCInfoManager_GetTwoDimDependSelectOid",
    "WNCInfoManager_GetNumOfTwoDimDependSelectOidValue",
    "WNCInfoManager_GetTwoDimDependSelectOidValue",
    "WNCInfoManager_GetNumOfThreeDimDependSelectOid",
    "WNCInfoManager_GetThreeDimDependSelectOid",
    "WNCInfoManager_GetNumOfThreeDimDependSelectOidValue",
    "WNCInfoManager_GetThreeDimDependSelectOidValue",
    "WNCInfoManager_GetNumOfTwoDimDependValid",
    "WNCInfoManager_GetTwoDimDependValidList",
    "WNCInfoManager_GetNumOfSendOrderOids",
    "WNCInfoManager_GetSendOrderOids",
    "WNCInfoManager_GetDialogVersion",
};

}  // namespace

WNCInfoManagerBinding::WNCInfoManagerBinding() {
  static_assert(sizeof(kExportNames) / sizeof(kExportNames[0]) == kExportCount);
  void* module = plat::LoadLibraryByName(kCatalogLibrary);
  if (!module) return;
  void* slots[kExportCount] = {};
  if (!plat::BindExports(module, kExportNames, slots, kExportCount)) {
    plat::FreeLibraryModule(module);
    return;
  }
  module_ = module;
  get_num_of_oid_resource_ = reinterpret_cast<WNCInfoManager_GetNumOfOidResource_Fn>(slots[0]);
  get_oid_resource_id_list_ = reinterpret_cast<WNCInfoManager_GetOidResourceIdList_Fn>(slots[1]);
  get_num_of_multi_resource_ = reinterpret_cast<WNCInfoManager_GetNumOfMultiResource_Fn>(slots[2]);
  get_multi_resource_id_list_ = reinterpret_cast<WNCInfoManager_GetMultiResourceIdList_Fn>(slots[3]);
  get_num_of_page_ = reinterpret_cast<WNCInfoManager_GetNumOfPage_Fn>(slots[4]);
  get_page_num_list_ = reinterpret_cast<WNCInfoManager_GetPageNumList_Fn>(slots[5]);
  get_num_of_multi_page_ = reinterpret_cast<WNCInfoManager_GetNumOfMultiPage_Fn>(slots[6]);
  get_multi_page_list_ = reinterpret_cast<WNCInfoManager_GetMultiPageList_Fn>(slots[7]);
  get_num_of_selected_oid_ = reinterpret_cast<WNCInfoManager_GetNumOfSelectedOid_Fn>(slots[8]);
  get_selected_oid_ = reinterpret_cast<WNCInfoManager_GetSelectedOid_Fn>(slots[9]);
  get_num_of_selected_oid_value_ = reinterpret_cast<WNCInfoManager_GetNumOfSelectedOidValue_Fn>(slots[10]);
  get_selected_oid_value_ = reinterpret_cast<WNCInfoManager_GetSelectedOidValue_Fn>(slots[11]);
  get_name_of_help_ = reinterpret_cast<WNCInfoManager_GetNameOfHelp_Fn>(slots[12]);
  get_num_of_two_dim_depend_select_oid_ = reinterpret_cast<WNCInfoManager_GetNumOfTwoDimDependSelectOid_Fn>(slots[13]);
  get_two_dim_depend_select_oid_ = reinterpret_cast<WNCInfoManager_GetTwoDimDependSelectOid_Fn>(slots[14]);
  get_num_of_two_dim_depend_select_oid_value_ = reinterpret_cast<WNCInfoManager_GetNumOfTwoDimDependSelectOidValue_Fn>(slots[15]);
  get_two_dim_depend_select_oid_value_ = reinterpret_cast<WNCInfoManager_GetTwoDimDependSelectOidValue_Fn>(slots[16]);
  get_num_of_three_dim_depend_select_oid_ = reinterpret_cast<WNCInfoManager_GetNumOfThreeDimDependSelectOid_Fn>(slots[17]);
  get_three_dim_depend_select_oid_ = reinterpret_cast<WNCInfoManager_GetThreeDimDependSelectOid_Fn>(slots[18]);
  get_num_of_three_dim_depend_select_oid_value_ = reinterpret_cast<WNCInfoManager_GetNumOfThreeDimDependSelectOidValue_Fn>(slots[19]);
  get_three_dim_depend_select_oid_value_ = reinterpret_cast<WNCInfoManager_GetThreeDimDependSelectOidValue_Fn>(slots[20]);
  get_num_of_two_dim_depend_valid_ = reinterpret_cast<WNCInfoManager_GetNumOfTwoDimDependValid_Fn>(slots[21]);
  get_two_dim_depend_valid_list_ = reinterpret_cast<WNCInfoManager_GetTwoDimDependValidList_Fn>(slots[22]);
  get_num_of_send_order_oids_ = reinterpret_cast<WNCInfoManager_GetNumOfSendOrderOids_Fn>(slots[23]);
  get_send_order_oids_ = reinterpret_cast<WNCInfoManager_GetSendOrderOids_Fn>(slots[24]);
  get_dialog_version_ = reinterpret_cast<WNCInfoManager_GetDialogVersion_Fn>(slots[25]);
}

WNCInfoManagerBinding::~WNCInfoManagerBinding() {
  if (module_) plat::FreeLibraryModule(module_);
}

int32_t WNCInfoManagerBinding::GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t* count) {
  return get_num_of_oid_resource_(description, card_text, version_text, kind, page, count);
}

int32_t WNCInfoManagerBinding::GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t max, int32_t* item_ids) {
  return get_oid_resource_id_list_(description, card_text, version_text, kind, page, max, item_ids);
}

int32_t WNCInfoManagerBinding::GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t* count) {
  return get_num_of_multi_resource_(description, card_text, version_text, kind, row, count);
}

int32_t WNCInfoManagerBinding::GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t max, int32_t* item_ids) {
  return get_multi_resource_id_list_(description, card_text, version_text, kind, row, max, item_ids);
}

int32_t WNCInfoManagerBinding::GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count) {
  return get_num_of_page_(description, card_text, version_text, kind, conditions, count);
}

int32_t WNCInfoManagerBinding::GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* pages) {
  return get_page_num_list_(description, card_text, version_text, kind, conditions, max, pages);
}

int32_t WNCInfoManagerBinding::GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count) {
  return get_num_of_multi_page_(description, card_text, version_text, kind, conditions, count);
}

int32_t WNCInfoManagerBinding::GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* rows) {
  return get_multi_page_list_(description, card_text, version_text, kind, conditions, max, rows);
}

int32_t WNCInfoManagerBinding::GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return get_num_of_selected_oid_(description, card_text, version_text, kind, count);
}

int32_t WNCInfoManagerBinding::GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids) {
  return get_selected_oid_(description, card_text, version_text, kind, max, item_ids);
}

int32_t WNCInfoManagerBinding::GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t* count) {
  return get_num_of_selected_oid_value_(description, card_text, version_text, kind, item_id, count);
}

int32_t WNCInfoManagerBinding::GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t max, int32_t* values) {
  return get_selected_oid_value_(description, card_text, version_text, kind, item_id, max, values);
}

int32_t WNCInfoManagerBinding::GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, char* name) {
  return get_name_of_help_(description, card_text, version_text, kind, page, name);
}

int32_t WNCInfoManagerBinding::GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return get_num_of_two_dim_depend_select_oid_(description, card_text, version_text, kind, count);
}

int32_t WNCInfoManagerBinding::GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* parent_ids) {
  return get_two_dim_depend_select_oid_(description, card_text, version_text, kind, max, item_ids, parent_ids);
}

int32_t WNCInfoManagerBinding::GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count) {
  return get_num_of_two_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, parent_value, parent_id, count);
}

int32_t WNCInfoManagerBinding::GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values) {
  return get_two_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, parent_value, parent_id, max, values);
}

int32_t WNCInfoManagerBinding::GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return get_num_of_three_dim_depend_select_oid_(description, card_text, version_text, kind, count);
}

int32_t WNCInfoManagerBinding::GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return get_three_dim_depend_select_oid_(description, card_text, version_text, kind, max, item_ids, first_parent_ids, second_parent_ids);
}

int32_t WNCInfoManagerBinding::GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count) {
  return get_num_of_three_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, count);
}

int32_t WNCInfoManagerBinding::GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values) {
  return get_three_dim_depend_select_oid_value_(description, card_text, version_text, kind, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, max, values);
}

int32_t WNCInfoManagerBinding::GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t* count) {
  return get_num_of_two_dim_depend_valid_(description, card_text, version_text, kind, item_id, parent_id, count);
}

int32_t WNCInfoManagerBinding::GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t max, int32_t* values) {
  return get_two_dim_depend_valid_list_(description, card_text, version_text, kind, item_id, parent_id, max, values);
}

int32_t WNCInfoManagerBinding::GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t* count) {
  return get_num_of_send_order_oids_(description, card_text, version_text, kind, group, letter, count);
}

int32_t WNCInfoManagerBinding::GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return get_send_order_oids_(description, card_text, version_text, kind, group, letter, max, item_ids);
}

int32_t WNCInfoManagerBinding::GetDialogVersion(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* version) {
  return get_dialog_version_(description, card_text, version_text, kind, version);
}
