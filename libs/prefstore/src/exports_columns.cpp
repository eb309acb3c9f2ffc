// Exports of the column sets.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "column_list_manager.h"
#include "common/export_guard.h"
#include "common/message_manager.h"
#include "prefstore/prefstore_api.h"

using namespace prefstore;

namespace {

// Answers questions about column sets for C callers and passes additions, deletions and backups on
// to ColumnListManager. Each call makes its own manager and loads what it needs afresh, so nothing
// is kept here between calls. List id 0 is the built-in default set, made from the items flagged
// is_default and named by a message in the caller's language; other ids are looked up among the
// stored lists. Functions with a found flag clear it first and set it once the answer is written,
// so a return of 0 with *found at 0 means that the id was not there.
constexpr char kDefaultListMessage[] = "MES000001000";

// The ids keep the order of the item table, so a later cut to a capacity drops the default items
// that come last in it.
std::vector<uint16_t> DefaultItems(const std::vector<ColumnItem>& items) {
  std::vector<uint16_t> ids;
  for (const ColumnItem& item : items) {
    if (item.is_default) ids.push_back(uint16_t(item.id));
  }
  return ids;
}

// The result points into lists, so it is good only while that vector lives unchanged. If an id
// occurs twice, the first list wins.
const ColumnList* FindList(const std::vector<ColumnList>& lists, int32_t id) {
  for (const ColumnList& list : lists) {
    if (list.id == id) return &list;
  }
  return nullptr;
}

// The name of a stored list: 0 with *found (false when no list has that id), or -1 when
// the lists cannot be read.
int StoredListName(int32_t id, std::string* name, bool* found) {
  std::vector<ColumnList> lists;
  if (ColumnListManager().LoadLists(&lists) != 0) return -1;
  const ColumnList* list = FindList(lists, id);
  *found = list != nullptr;
  // An unknown id leaves name untouched, so callers must test *found before they use it.
  if (list != nullptr) *name = list->name;
  return 0;
}

// The item ids of a list as the readers give them; -1 when they exceed the capacity.
int ListItemIds(ColumnListManager& manager, int32_t id, int32_t capacity, std::vector<uint16_t>* ids,
                std::vector<ColumnItem>* items) {
  std::vector<ColumnList> lists;
  if (manager.LoadItems(items) != 0 || manager.LoadLists(&lists) != 0) return -1;
  // Id 0 skips the lookup, so it means the default set whatever the stored lists contain.
  const ColumnList* list = id == 0 ? nullptr : FindList(lists, id);
  if (list != nullptr) {
    // A stored list that does not fit is refused whole: 8 ids with a capacity of 5 give -1. The
    // sets built below are shortened instead.
    if (int32_t(list->items.size()) > capacity) return -1;
    *ids = list->items;
    return 0;
  }
  if (id == 0) {
    *ids = DefaultItems(*items);
  } else {
    // An id that no stored list has is answered with every item in the table. This appends, so ids
    // must come in empty.
    for (const ColumnItem& item : *items) ids->push_back(uint16_t(item.id));
  }
  // With 8 ids and a capacity of 5, the first 5 stay and the result is 0. The std::max turns a
  // negative capacity into an empty result; cast directly to size_t it would ask for a huge size.
  if (int32_t(ids->size()) > capacity) ids->resize(size_t(std::max(capacity, 0)));
  return 0;
}

}  // namespace

// One is added to the stored lists for the built-in set, so 3 stored lists are reported as 4 and
// an empty store as 1.
PREFSTORE_API int ColumnListManager_GetNumOfColumnList(uint16_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    if (count == nullptr) return -1;
    ColumnListManager manager;
    std::vector<ColumnList> lists;
    if (manager.LoadLists(&lists) != 0) return -1;
    *count = uint16_t(lists.size() + 1);
    return 0;
  });
}

PREFSTORE_API int ColumnListManager_GetColumnsListName(int32_t list_id, int32_t language, int32_t size,
                                                       int32_t* found, char* name) {
  return common::GuardExport(-1, [&]() -> int {
    if (found) *found = 0;
    if (name == nullptr || size <= 0) return -1;
    name[0] = '\0';
    if (list_id == 0) {
      if (MessageManager_GetMessage(kDefaultListMessage, language, size, name) != 0) return -1;
      if (found) *found = 1;
      return 0;
    }
    std::string stored;
    bool exists = false;
    if (StoredListName(list_id, &stored, &exists) != 0) return -1;
    // An unknown id is not an error: the caller gets 0, *found at 0 and the empty text set above.
    if (!exists) return 0;
    // A stored name is never cut short. size counts the terminator, so a name of 20 characters
    // needs a size of at least 21.
    if (int32_t(stored.size()) >= size) return -1;
    std::memcpy(name, stored.c_str(), stored.size() + 1);
    if (found) *found = 1;
    return 0;
  });
}

// For a stored list the size includes the terminator, so a name of 20 characters gives 21, just
// enough for ColumnListManager_GetColumnsListName. An unknown id leaves *size as it was.
PREFSTORE_API int ColumnListManager_GetSizeOfColumnsListName(int32_t list_id, int32_t language,
                                                             int32_t* size, int32_t* found) {
  return common::GuardExport(-1, [&]() -> int {
    if (found) *found = 0;
    if (size == nullptr) return -1;
    if (list_id == 0) {
      int message_size = 0;
      if (MessageManager_GetMessageSize(kDefaultListMessage, language, &message_size) != 0) return -1;
      *size = message_size;
      if (found) *found = 1;
      return 0;
    }
    std::string stored;
    bool exists = false;
    if (StoredListName(list_id, &stored, &exists) != 0) return -1;
    if (!exists) return 0;
    *size = int32_t(stored.size() + 1);
    if (found) *found = 1;
    return 0;
  });
}

PREFSTORE_API int ColumnListManager_GetNumOfColumnsInList(int32_t list_id, int32_t* found, int16_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    if (found) *found = 0;
    if (count == nullptr) return -1;
    ColumnListManager manager;
    std::vector<ColumnList> lists;
    std::vector<ColumnItem> items;
    if (manager.LoadLists(&lists) != 0) return -1;
    const ColumnList* list = list_id == 0 ? nullptr : FindList(lists, list_id);
    if (list != nullptr) {
      *count = int16_t(list->items.size());
    } else {
      // The item table is loaded only on this path, so a stored list can be counted even when the
      // table cannot be read. An id that no list has also ends here and gets the size of the
      // default set.
      if (manager.LoadItems(&items) != 0) return -1;
      *count = int16_t(DefaultItems(items).size());
    }
    if (found) *found = 1;
    return 0;
  });
}

PREFSTORE_API int ColumnListManager_GetItemsInColumnList(int32_t list_id, int32_t capacity, int32_t* found,
                                                         uint16_t* item_ids) {
  return common::GuardExport(-1, [&]() -> int {
    if (found) *found = 0;
    if (item_ids == nullptr) return -1;
    ColumnListManager manager;
    std::vector<uint16_t> ids;
    std::vector<ColumnItem> items;
    // The ids are gathered in a local vector first, so a failed load or a refused list leaves the
    // caller's buffer untouched.
    if (ListItemIds(manager, list_id, capacity, &ids, &items) != 0) return -1;
    std::copy(ids.begin(), ids.end(), item_ids);
    if (found) *found = 1;
    return 0;
  });
}

// capacity limits item_ids only. The values go by the whole item table, whose size
// ColumnListManager_GetNumOfItem reports: for the default set of a table with 40 items, 40 values
// are written however few ids there are.
PREFSTORE_API int ColumnListManager_GetItemsInColumnList2(int32_t list_id, int32_t capacity, int32_t* found,
                                                          uint16_t* item_ids, int16_t* values) {
  return common::GuardExport(-1, [&]() -> int {
    if (found) *found = 0;
    if (item_ids == nullptr || values == nullptr) return -1;
    ColumnListManager manager;
    std::vector<uint16_t> ids;
    std::vector<ColumnItem> items;
    if (ListItemIds(manager, list_id, capacity, &ids, &items) != 0) return -1;
    std::vector<int16_t> stored;
    if (list_id == 0) {
      stored.assign(items.size(), 1);
    } else {
      bool has_line = false;
      if (manager.LoadValues(list_id, items.size(), &stored, &has_line) != 0) return -1;
      // has_line tells a list without stored values from one that has them. Without them the
      // values are derived from ids, after any cut to capacity.
      if (!has_line) stored = ColumnListManager::ValuesFromItems(ids, items.size());
    }
    std::copy(ids.begin(), ids.end(), item_ids);
    std::copy(stored.begin(), stored.end(), values);
    if (found) *found = 1;
    return 0;
  });
}

PREFSTORE_API int ColumnListManager_GetNumOfItem(uint16_t* item_count, int16_t* default_count) {
  return common::GuardExport(-1, [&]() -> int {
    std::vector<ColumnItem> items;
    if (ColumnListManager().LoadItems(&items) != 0) return -1;
    if (item_count) *item_count = uint16_t(items.size());
    if (default_count) *default_count = int16_t(DefaultItems(items).size());
    return 0;
  });
}

// A capacity below the number of default items is no error: the first ones are written. The
// default_count of ColumnListManager_GetNumOfItem tells how much room the full set needs.
PREFSTORE_API int ColumnListManager_GetDefaultItemsInItemList(int32_t capacity, uint16_t* item_ids) {
  return common::GuardExport(-1, [&]() -> int {
    if (item_ids == nullptr) return -1;
    std::vector<ColumnItem> items;
    if (ColumnListManager().LoadItems(&items) != 0) return -1;
    std::vector<uint16_t> ids = DefaultItems(items);
    if (int32_t(ids.size()) > capacity) ids.resize(size_t(std::max(capacity, 0)));
    std::copy(ids.begin(), ids.end(), item_ids);
    return 0;
  });
}

// Each output may be null. A name or small value too large for its output is shortened and makes
// the return -1, but the other fields are still written. So -1 with *found at 1 means a clipped
// answer, and -1 with *found at 0 a failed load.
PREFSTORE_API int ColumnListManager_GetItemInfo(int32_t item_id, int32_t* found, char* name13,
                                                unsigned char* small_value, int32_t* value1,
                                                int32_t* value2, int16_t* flag) {
  return common::GuardExport(-1, [&]() -> int {
    if (found) *found = 0;
    std::vector<ColumnItem> items;
    if (ColumnListManager().LoadItems(&items) != 0) return -1;
    for (const ColumnItem& item : items) {
      if (item.id != item_id) continue;
      int result = 0;
      if (name13) {
        // 12 characters and the terminator fill the 13 bytes of name13.
        const size_t length = std::min<size_t>(item.name.size(), 12);
        std::memcpy(name13, item.name.data(), length);
        name13[length] = '\0';
      }
      if (item.name.size() > 12) result = -1;
      // 300 is written as 255 and makes the result -1, while -5 is written as 0 and leaves the
      // result alone.
      if (small_value) *small_value = uint8_t(std::min(std::max(item.small_value, 0), 255));
      if (item.small_value > 255) result = -1;
      if (value1) *value1 = int32_t(item.value1);
      if (value2) *value2 = int32_t(item.value2);
      if (flag) *flag = int16_t(item.flag);
      if (found) *found = 1;
      return result;
    }
    return 0;
  });
}

PREFSTORE_API int Add_ColumnList(int32_t list_id, const char* name, int32_t language, int32_t item_count,
                                 const uint16_t* item_ids, int32_t replace) {
  return common::GuardExport(-1, [&]() -> int {
    // A null item_ids is accepted with a count of 0, which gives an empty id vector.
    if (item_count < 0 || (item_count > 0 && item_ids == nullptr)) return -1;
    const std::vector<uint16_t> ids(item_ids, item_ids + item_count);
    int32_t stored = 0;
    return ColumnListManager().AddList(list_id, name, language, ids, replace != 0, &stored);
  });
}

// values must hold one entry for each item in the table, not one for each id in item_ids.
PREFSTORE_API int Add_ColumnListExt(int32_t list_id, const char* name, int32_t language, int32_t item_count,
                                    const uint16_t* item_ids, int32_t replace, const int16_t* values) {
  return common::GuardExport(-1, [&]() -> int {
    if (item_count < 0 || (item_count > 0 && item_ids == nullptr) || values == nullptr) return -1;
    ColumnListManager manager;
    std::vector<ColumnItem> items;
    // The table is loaded before the list is added, so when it cannot be read the call fails with
    // nothing stored.
    if (manager.LoadItems(&items) != 0) return -1;
    const std::vector<uint16_t> ids(item_ids, item_ids + item_count);
    int32_t stored = 0;
    const int result = manager.AddList(list_id, name, language, ids, replace != 0, &stored);
    // The list has to go first, because StoreValues needs the id that AddList puts in stored.
    // While that is 0 there is no id to file the values under.
    if (result != 0 || stored == 0) return result;
    return manager.StoreValues(stored, std::vector<int16_t>(values, values + items.size()));
  });
}

PREFSTORE_API int Delete_ColumnList(int32_t list_id) {
  return common::GuardExport(-1, [&]() -> int { return ColumnListManager().DeleteList(list_id); });
}

PREFSTORE_API int Backup_ColumnList(int32_t mode) {
  return common::GuardExport(-1, [&]() -> int { return ColumnListManager().Backup(mode); });
}
