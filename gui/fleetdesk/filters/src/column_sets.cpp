/*
 * Reads column sets from the preference store and writes them back. The constructor loads the item
 * catalog, from which entries get their titles; LoadColumnSets fills the name list that
 * FindSetIndex, and through it SelectSet, searches. SelectSet and NewSetFromDefaults build
 * current_ and copy it to the caller, and SaveSet writes whatever current_ holds then. The order
 * of the items and their checks are stored together, as one signed number per item.
 */
#include "fleetdesk/filters/column_sets.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "common/scoped_library.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

// GetItemInfo is given no buffer size, so this must cover the longest id it writes plus the
// terminating zero.
constexpr size_t kItemMessageIdBuffer = 13;
constexpr uint16_t kHighestStoreIndex = 0xFFFE;

using AddColumnListExtFn = int (*)(int32_t, const char*, int32_t, int32_t, const uint16_t*, int32_t,
                                   const int16_t*);

}  // namespace

CColumnListData::CColumnListData(int language, bool show_toner_ink)
    : language_(language != 0 ? language : winkit::LanguageId()), show_toner_ink_(show_toner_ink) {
  if (!HasBinding()) return;
  if (binding_.GetNumOfItem(&item_count_, &default_count_) < 0) {
    item_count_ = 0;
    default_count_ = 0;
  }
  LoadItemCatalog();
}

// An entry's position in the catalog equals its item id, which CatalogEntry and EntryOfOrderValue
// rely on. A failure stops the loop instead of skipping the id, so the part already loaded keeps
// that rule.
bool CColumnListData::LoadItemCatalog() {
  catalog_.clear();
  catalog_.reserve(item_count_);
  for (uint16_t id = 0; id < item_count_; ++id) {
    int32_t found = 0;
    char message_id[kItemMessageIdBuffer] = {};
    unsigned char kind = 0;
    int32_t first = 0, second = 0;
    int16_t value = 0;
    if (binding_.GetItemInfo(id, &found, message_id, &kind, &first, &second, &value) < 0 || found == 0) {
      return false;
    }
    ColumnEntry entry;
    entry.item_id = id;
    entry.title = winkit::GetCatalogString(message_id);
    entry.item_value = value;
    catalog_.push_back(std::move(entry));
  }
  return true;
}

bool CColumnListData::LoadColumnSets() {
  sets_.clear();
  if (!HasBinding() || binding_.GetNumOfColumnList(&set_count_) < 0) return false;
  if (set_count_ == 0) return true;
  std::multimap<std::u16string, uint16_t> others;
  uint16_t found_sets = 0;
  // Store indexes can have gaps, so the loop counts the sets it finds. With three sets at 0, 2 and
  // 5 it probes 0 to 5 and stops; the upper bound ends the search if fewer sets exist than were
  // reported.
  for (uint32_t index = 0; found_sets < set_count_ && index <= kHighestStoreIndex; ++index) {
    int32_t size = 0, found = 0;
    if (binding_.GetSizeOfColumnsListName(int32_t(index), language_, &size, &found) < 0) return false;
    if (found == 0) continue;  // a deleted set's index
    if (size <= 0) return false;
    std::string buffer(static_cast<size_t>(size), '\0');
    found = 0;
    if (binding_.GetColumnsListName(int32_t(index), language_, size, &found, buffer.data()) < 0) return false;
    // The reported size may include the terminator, which would otherwise become part of the name
    // and spoil comparisons.
    buffer.resize(std::strlen(buffer.c_str()));
    ++found_sets;
    if (index == 0) {
      sets_.push_back({winkit::Widen(buffer), 0});
    } else {
      others.emplace(winkit::Widen(buffer), static_cast<uint16_t>(index));
    }
  }
  // Set 0 was added first and the others follow sorted by name. The multimap keeps two sets of the
  // same name.
  for (const auto& [name, index] : others) sets_.push_back({name, index});
  return true;
}

uint16_t CColumnListData::FindSetIndex(const std::u16string& name) const {
  if (name.empty()) return kNoColumnSet;
  for (const ColumnSetName& set : sets_) {
    if (set.name == name) return set.store_index;
  }
  return kNoColumnSet;
}

int CColumnListData::ValidateSetName(const std::u16string& name) const {
  if (name.empty()) return 1;
  if (name.front() == u' ' || name.back() == u' ') return 3;
  if (name.find(u',') != std::u16string::npos) return 3;
  const std::string ansi = plat::FromUtf16(name);
  // Names are stored in a narrow encoding. A name that does not come back unchanged from it could
  // not be found again, so it is refused.
  if (plat::ToUtf16(ansi) != name) return 3;
  if (ansi.size() > kColumnSetNameBytes) return 2;
  return 0;
}

ColumnEntry CColumnListData::CatalogEntry(uint16_t id) const {
  if (id < catalog_.size()) return catalog_[id];
  ColumnEntry entry;
  entry.item_id = id;
  return entry;
}

// Item 4 becomes 5 when selected and -5 when not. Adding one, or inverting the bits, keeps item 0
// distinguishable as 1 or -1, which a plain sign could not do.
int16_t CColumnListData::OrderValue(const ColumnEntry& entry) {
  return entry.selected != 0 ? static_cast<int16_t>(entry.item_id + 1)
                             : static_cast<int16_t>(~entry.item_id);
}

ColumnEntry CColumnListData::EntryOfOrderValue(int16_t value, const std::vector<ColumnEntry>& catalog) {
  const uint16_t id = value > 0 ? static_cast<uint16_t>(value - 1)
                    : value < 0 ? static_cast<uint16_t>(~value)
                                : 0;
  ColumnEntry entry;
  if (id < catalog.size()) entry = catalog[id];
  // Set after the catalog copy so that an id beyond the catalog also keeps its number; such an
  // entry just has no title.
  entry.item_id = id;
  entry.selected = value >= 0 ? 1 : 0;
  return entry;
}

bool CColumnListData::SelectSet(const std::u16string& name, ColumnSetRecord* out) {
  const uint16_t index = FindSetIndex(name);
  if (index & 0x8000) return false;
  int32_t found = 0;
  int16_t count = 0;
  if (binding_.GetNumOfColumnsInList(index, &found, &count) < 0 || count < 0) return false;
  // Sized by the catalog and not by count, because the order covers unselected items too.
  std::vector<int16_t> order(item_count_, 0);
  std::vector<uint16_t> ids(static_cast<size_t>(count), 0);
  found = 0;
  if (binding_.GetItemsInColumnList2(index, count, &found, ids.data(), order.data()) < 0) return false;
  // Members change from here on, after the last store call that can fail; a false return leaves
  // current_ and *out as they were.
  column_count_ = count;

  current_.store_index = index;
  current_.name = name;
  current_.selected_columns.clear();
  for (uint16_t id : ids) {
    // Leaves the item out of selected_columns only. It stays selected in all_items, from which
    // SaveSet rebuilds the selection, so saving does not drop it.
    if (IsTonerInkItem(id) && !show_toner_ink_) continue;
    ColumnEntry entry = CatalogEntry(id);
    entry.selected = 1;
    current_.selected_columns.push_back(std::move(entry));
  }
  current_.selected_count = static_cast<uint16_t>(current_.selected_columns.size());
  current_.all_items.clear();
  for (int16_t value : order) current_.all_items.push_back(EntryOfOrderValue(value, catalog_));
  if (out != nullptr) *out = current_;
  return true;
}

bool CColumnListData::NewSetFromDefaults(ColumnSetRecord* out, bool keep_name) {
  if (!keep_name) {
    current_.store_index = 0;
    current_.name.clear();
  }
  current_.selected_count = 0;
  current_.selected_columns.clear();
  current_.all_items = catalog_;
  for (ColumnEntry& entry : current_.all_items) entry.selected = 0;
  std::vector<uint16_t> defaults(static_cast<size_t>(std::max<int16_t>(default_count_, 0)), 0);
  // Even on failure the caller gets a usable record: the whole catalog in id order with nothing
  // selected.
  if (binding_.GetDefaultItemsInItemList(int32_t(defaults.size()), defaults.data()) < 0) {
    if (out != nullptr) *out = current_;
    return false;
  }
  for (ColumnEntry& entry : current_.all_items) {
    entry.selected = std::find(defaults.begin(), defaults.end(), entry.item_id) != defaults.end() ? 1 : 0;
  }
  if (out != nullptr) *out = current_;
  return true;
}

bool CColumnListData::SaveSet(bool replace) {
  ScopedLibrary store(settings_binding::kSettingsStoreLibrary);
  auto add = store.Get<AddColumnListExtFn>("Add_ColumnListExt");
  if (add == nullptr) return false;
  current_.selected_columns.clear();
  for (const ColumnEntry& entry : current_.all_items) {
    if (entry.selected != 0) current_.selected_columns.push_back(entry);
  }
  current_.selected_count = static_cast<uint16_t>(current_.selected_columns.size());
  // An empty selection counts as success without anything being written; the editor refuses it
  // earlier.
  if (current_.selected_columns.empty()) return true;
  std::vector<uint16_t> ids;
  for (const ColumnEntry& entry : current_.selected_columns) ids.push_back(entry.item_id);
  std::vector<int16_t> order;
  // With item 2 checked, item 0 unchecked and item 1 checked, in that order, ids is {2, 1} and
  // order is {3, -1, 2}.
  for (const ColumnEntry& entry : current_.all_items) order.push_back(OrderValue(entry));
  // The store reads one order value per catalog item.
  order.resize(std::max<size_t>(order.size(), item_count_), 0);
  const std::string name = plat::FromUtf16(current_.name);
  return add(current_.store_index, name.c_str(), language_, int32_t(ids.size()), ids.data(),
             replace ? 1 : 0, order.data()) >= 0;
}

}  // namespace fleetdesk
