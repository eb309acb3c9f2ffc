// Exports of the wireless-settings requests: each builds one WNCInfoManager, makes one
// request and destroys it. A device without a wireless file gets -1 from every request.
#include "depend_lists.h"
#include "export_guard.h"
#include "wnc_info_manager.h"
#include "oidcatalog/oidcatalog_exports.h"

using catalog::Guard;
using catalog::NicIdentity;
using catalog::WNCInfoManager;

extern "C" {

int32_t WNCInfoManager_GetDialogVersion(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* version) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetDialogVersion(id, version);
  });
}

int32_t WNCInfoManager_GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNumOfOidResource(id, page, count);
  });
}

int32_t WNCInfoManager_GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetOidResourceIdList(id, page, max, item_ids);
  });
}

int32_t WNCInfoManager_GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t row, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNumOfMultiResource(id, row, count);
  });
}

int32_t WNCInfoManager_GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t row, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetMultiResourceIdList(id, row, max, item_ids);
  });
}

int32_t WNCInfoManager_GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNumOfPage(id, conditions, count);
  });
}

int32_t WNCInfoManager_GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* pages) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetPageNumList(id, conditions, max, pages);
  });
}

int32_t WNCInfoManager_GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNumOfMultiPage(id, conditions, count);
  });
}

int32_t WNCInfoManager_GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* rows) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetMultiPageList(id, conditions, max, rows);
  });
}

int32_t WNCInfoManager_GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, char* name) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNameOfHelp(id, page, name);
  });
}

int32_t WNCInfoManager_GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNumOfSelectedOid(id, count);
  });
}

int32_t WNCInfoManager_GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetSelectedOid(id, max, item_ids);
  });
}

int32_t WNCInfoManager_GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNumOfSelectedOidValue(id, item_id, count);
  });
}

int32_t WNCInfoManager_GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t max, int32_t* values) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetSelectedOidValue(id, item_id, max, values);
  });
}

int32_t WNCInfoManager_GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetNumOfSendOrderOids(id, group, letter, count);
  });
}

int32_t WNCInfoManager_GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return WNCInfoManager().GetSendOrderOids(id, group, letter, max, item_ids);
  });
}

int32_t WNCInfoManager_GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::CountTwoDimSelectBlocks(path, count);
  });
}

int32_t WNCInfoManager_GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* parent_ids) {
  return Guard([&] {
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ListTwoDimSelectBlocks(path, max, item_ids, parent_ids);
  });
}

int32_t WNCInfoManager_GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::TwoDimSelectValues(path, item_id, parent_value, parent_id, 0, nullptr, count);
  });
}

int32_t WNCInfoManager_GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values) {
  return Guard([&] {
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::TwoDimSelectValues(path, item_id, parent_value, parent_id, max, values, nullptr);
  });
}

int32_t WNCInfoManager_GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::CountThreeDimSelectBlocks(path, count);
  });
}

int32_t WNCInfoManager_GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return Guard([&] {
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ListThreeDimSelectBlocks(path, max, item_ids, first_parent_ids, second_parent_ids);
  });
}

int32_t WNCInfoManager_GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ThreeDimSelectValues(path, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, 0, nullptr, count);
  });
}

int32_t WNCInfoManager_GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values) {
  return Guard([&] {
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ThreeDimSelectValues(path, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, max, values, nullptr);
  });
}

int32_t WNCInfoManager_GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::CountValidValues(path, item_id, parent_id, count);
  });
}

int32_t WNCInfoManager_GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t max, int32_t* values) {
  return Guard([&] {
    std::string path;
    if (WNCInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ListValidValues(path, item_id, parent_id, max, values);
  });
}

}  // extern "C"
