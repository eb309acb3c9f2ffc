// The list requests of a model file: pages and their items, repeated-setting rows and
// their items, help topics, selections and send orders.
#include "device_info_manager.h"
#include "section_lists.h"

namespace catalog {
namespace {
constexpr size_t kHelpNameChars = 255;
}  // namespace

// Common first step of the list requests: finds the model file and adds a path length check. Any
// success becomes 0 and any failure is negative, so callers need only test the sign.
int DeviceInfoManager::ModelFileForList(const ModelIdentity& id, std::string* path) {
  int result = FindModelFile(id, path);
  if (result < 0) return result;
  // A path beyond the limit fails the request although the file was found.
  return path->size() > kMaxCatalogPath ? -1 : 0;
}

// When the lookup fails, count is not written; this holds for the other counting requests here
// too.
int DeviceInfoManager::GetNumOfPage(const ModelIdentity& id, const uint8_t* conditions,
                                    int32_t* count) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // The critical section was held only during the lookup, so the section is read from the
  // request's own copy of the path.
  return result < 0 ? result : CountKeyLines(path, kPageTag, conditions, count);
}

int DeviceInfoManager::GetPageNumList(const ModelIdentity& id, const uint8_t* conditions,
                                      int max, int32_t* pages) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Uses the same tag and conditions as GetNumOfPage, so a caller can size the array from that
  // count and pass the size as max.
  return result < 0 ? result : ListKeyLines(path, kPageTag, conditions, max, pages);
}

int DeviceInfoManager::GetNumOfOidResource(const ModelIdentity& id, int page, int32_t* count) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Default item rules apply here, the same as in GetOidResourceIdList, so count and list follow
  // one reading of the page.
  return result < 0 ? result : CountItemsOfKey(path, kPageTag, page, ItemRules{}, count);
}

int DeviceInfoManager::GetOidResourceIdList(const ModelIdentity& id, int page, int max,
                                            int32_t* item_ids) {
  std::string path;
  int result = ModelFileForList(id, &path);
  return result < 0 ? result : ListItemsOfKey(path, kPageTag, page, ItemRules{}, max, item_ids);
}

int DeviceInfoManager::GetNumOfMultiPage(const ModelIdentity& id, const uint8_t* conditions,
                                         int32_t* count) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Repeated-setting rows go through the same key line reader as pages; only the section tag
  // differs.
  return result < 0 ? result : CountKeyLines(path, kMultipleTag, conditions, count);
}

int DeviceInfoManager::GetMultiPageList(const ModelIdentity& id, const uint8_t* conditions,
                                        int max, int32_t* rows) {
  std::string path;
  int result = ModelFileForList(id, &path);
  return result < 0 ? result : ListKeyLines(path, kMultipleTag, conditions, max, rows);
}

int DeviceInfoManager::GetNumOfMultiResource(const ModelIdentity& id, int row, int32_t* count) {
  std::string path;
  int result = ModelFileForList(id, &path);
  ItemRules rules;
  // Asks the counter to take a row without an entry as empty instead of applying the default rule;
  // the list request for rows passes the default rules.
  rules.missing_key_is_empty = true;
  return result < 0 ? result : CountItemsOfKey(path, kMultipleTag, row, rules, count);
}

int DeviceInfoManager::GetMultiResourceIdList(const ModelIdentity& id, int row, int max,
                                              int32_t* item_ids) {
  std::string path;
  int result = ModelFileForList(id, &path);
  return result < 0 ? result
                    : ListItemsOfKey(path, kMultipleTag, row, ItemRules{}, max, item_ids);
}

// A null name is refused before any lookup is made.
int DeviceInfoManager::GetNameOfHelp(const ModelIdentity& id, int page, char* name) {
  if (!name) return -1;
  // Emptied before the lookup, so a failed lookup leaves an empty string and not the caller's old
  // contents.
  name[0] = '\0';
  std::string path;
  int result = ModelFileForList(id, &path);
  // The page number is the key here, as in the page item requests, and the name is limited by
  // kHelpNameChars.
  return result < 0 ? result : ReadHelpName(path, page, kHelpNameChars, name);
}

int DeviceInfoManager::GetNumOfSelectedOid(const ModelIdentity& id, int32_t* count) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Selections take no conditions: the answer depends on the model file alone.
  return result < 0 ? result : CountSelectLines(path, count);
}

int DeviceInfoManager::GetSelectedOid(const ModelIdentity& id, int max, int32_t* item_ids) {
  std::string path;
  int result = ModelFileForList(id, &path);
  return result < 0 ? result : ListSelectLines(path, max, item_ids);
}

int DeviceInfoManager::GetNumOfSelectedOidValue(const ModelIdentity& id, int item_id,
                                                int32_t* count) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Works one level below GetNumOfSelectedOid: item_id picks one selected item and its values are
  // counted.
  return result < 0 ? result : CountSelectValues(path, item_id, count);
}

int DeviceInfoManager::GetSelectedOidValue(const ModelIdentity& id, int item_id, int max,
                                           int32_t* values) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Takes the same item_id as the count request, with max as the bound for the values array.
  return result < 0 ? result : ListSelectValues(path, item_id, max, values);
}

int DeviceInfoManager::GetNumOfSendOrderOids(const ModelIdentity& id, int group, int letter,
                                             int32_t* count) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Group and letter together pick one send order; both are passed on unchecked by this method.
  return result < 0 ? result : CountSendOrder(path, group, letter, count);
}

int DeviceInfoManager::GetSendOrderOids(const ModelIdentity& id, int group, int letter, int max,
                                        int32_t* item_ids) {
  std::string path;
  int result = ModelFileForList(id, &path);
  // Must be given the same group and letter as GetNumOfSendOrderOids for the count to fit this
  // list.
  return result < 0 ? result : ListSendOrder(path, group, letter, max, item_ids);
}

}  // namespace catalog
