// Exports of the network-card requests: each builds one NICInfoManager, makes one request
// and destroys it. The dependent selections and validity lists come from the card's file.
#include "depend_lists.h"
#include "export_guard.h"
#include "nic_info_manager.h"
#include "oidcatalog/oidcatalog_exports.h"

using catalog::Guard;
using catalog::NicIdentity;
using catalog::NICInfoManager;

extern "C" {

int32_t NICInfoManager_GetNicName(int32_t kind, const char* description, const char* card_text,
                                  const char* model_name, int32_t language, char* name) {
  return Guard([&] {
    return NICInfoManager::GetNicName(kind, description, card_text, model_name, language, name);
  });
}

int32_t NICInfoManager_GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t page, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNumOfOidResource(id, capabilities, page, count);
  });
}

int32_t NICInfoManager_GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t page, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetOidResourceIdList(id, capabilities, page, max, item_ids);
  });
}

int32_t NICInfoManager_GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t row, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNumOfMultiResource(id, capabilities, row, count);
  });
}

int32_t NICInfoManager_GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t row, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetMultiResourceIdList(id, capabilities, row, max, item_ids);
  });
}

int32_t NICInfoManager_GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNumOfPage(id, conditions, count);
  });
}

int32_t NICInfoManager_GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* pages) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetPageNumList(id, conditions, max, pages);
  });
}

int32_t NICInfoManager_GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNumOfMultiPage(id, conditions, count);
  });
}

int32_t NICInfoManager_GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* rows) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetMultiPageList(id, conditions, max, rows);
  });
}

int32_t NICInfoManager_GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, char* name) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNameOfHelp(id, page, name);
  });
}

int32_t NICInfoManager_GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNumOfSelectedOid(id, count);
  });
}

int32_t NICInfoManager_GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetSelectedOid(id, max, item_ids);
  });
}

int32_t NICInfoManager_GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNumOfSelectedOidValue(id, item_id, count);
  });
}

int32_t NICInfoManager_GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t max, int32_t* values) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetSelectedOidValue(id, item_id, max, values);
  });
}

int32_t NICInfoManager_GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t* count) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetNumOfSendOrderOids(id, group, letter, count);
  });
}

int32_t NICInfoManager_GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    NicIdentity id = NicIdentity::FromArgs(description, card_text, version_text, kind);
    return NICInfoManager().GetSendOrderOids(id, group, letter, max, item_ids);
  });
}

int32_t NICInfoManager_GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::CountTwoDimSelectBlocks(path, count);
  });
}

int32_t NICInfoManager_GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* parent_ids) {
  return Guard([&] {
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ListTwoDimSelectBlocks(path, max, item_ids, parent_ids);
  });
}

int32_t NICInfoManager_GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::TwoDimSelectValues(path, item_id, parent_value, parent_id, 0, nullptr, count);
  });
}

int32_t NICInfoManager_GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values) {
  return Guard([&] {
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::TwoDimSelectValues(path, item_id, parent_value, parent_id, max, values, nullptr);
  });
}

int32_t NICInfoManager_GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::CountThreeDimSelectBlocks(path, count);
  });
}

int32_t NICInfoManager_GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return Guard([&] {
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ListThreeDimSelectBlocks(path, max, item_ids, first_parent_ids, second_parent_ids);
  });
}

int32_t NICInfoManager_GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ThreeDimSelectValues(path, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, 0, nullptr, count);
  });
}

int32_t NICInfoManager_GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values) {
  return Guard([&] {
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ThreeDimSelectValues(path, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, max, values, nullptr);
  });
}

int32_t NICInfoManager_GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t* count) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::CountValidValues(path, item_id, parent_id, count);
  });
}

int32_t NICInfoManager_GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t max, int32_t* values) {
  return Guard([&] {
    std::string path;
    if (NICInfoManager().FileForRequest(NicIdentity::FromArgs(description, card_text, version_text, kind), &path) < 0) return -1;
    return catalog::ListValidValues(path, item_id, parent_id, max, values);
  });
}

}  // extern "C"
