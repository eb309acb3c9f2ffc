// CColumnListData: the console's model of the column sets that the settings store keeps.
//
// A column set is a named, ordered choice of items from the column item catalog. Store
// index 0 is the built-in default set (its name is a catalog text); the others are the
// administrator's, and their indexes may have gaps where sets were deleted. Every caller
// (the document, the frame's column-set box, the set list dialog, the set editor) builds its
// own instance and keeps it for its own lifetime.
//
// How a set crosses to the store: the selected item ids in display order, and the item
// order, one 16-bit value per catalog item in display order: id + 1 for a selected item, ~id
// for an unselected one (0 reads as item 0 selected). Names are ANSI, at most 30 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings_binding/column_list_manager_binding.h"

namespace fleetdesk {

inline constexpr uint16_t kNoColumnSet = 0xFFFF;
// Column item 11 is never offered in the set editor; 15 to 18 (toner and ink remaining life)
// only while the console's ShowTonerInkColumns switch is on.
inline constexpr uint16_t kHiddenColumnItem = 11;
inline constexpr uint16_t kFirstTonerInkItem = 15;
inline constexpr uint16_t kLastTonerInkItem = 18;
inline bool IsTonerInkItem(uint16_t id) { return id >= kFirstTonerInkItem && id <= kLastTonerInkItem; }
// Set names are at most this many ANSI bytes in the store.
inline constexpr size_t kColumnSetNameBytes = 30;

struct ColumnEntry {
  uint16_t item_id = 0;
  std::u16string title;      // catalog text of the item's message id
  int32_t item_value = 0;    // the 16-bit value closing the item's catalog entry
  uint8_t selected = 0;
};

struct ColumnSetName {
  std::u16string name;
  uint16_t store_index = 0;
};

struct ColumnSetRecord {
  uint16_t store_index = kNoColumnSet;
  std::u16string name;
  uint16_t selected_count = 0;
  std::vector<ColumnEntry> selected_columns;  // the shown columns in display order
  std::vector<ColumnEntry> all_items;         // one per catalog item, in display order
};

class CColumnListData {
 public:
  // Binds the store; when all nine exports are there reads the item counts and the item
  // catalog. language 0 takes the window layer's current one; show_toner_ink is the
  // console's ShowTonerInkColumns switch.
  explicit CColumnListData(int language = 0, bool show_toner_ink = false);
  CColumnListData(const CColumnListData&) = delete;
  CColumnListData& operator=(const CColumnListData&) = delete;

  // false when the store or one of its column-set exports is missing; test it first.
  bool HasBinding() const { return binding_.GetLibraryHandle() != nullptr; }

  bool LoadItemCatalog();
  // Set 0 first, then the other sets by name in character-code order. The walk over the
  // store indexes ends when the store's count of sets is reached, and never goes past the
  // highest 16-bit index (0xFFFE), so a store that reports more sets than it has cannot make
  // it run on.
  bool LoadColumnSets();
  // The store index of the first set of exactly that name; kNoColumnSet when none.
  uint16_t FindSetIndex(const std::u16string& name) const;
  // 0 valid, 1 empty, 2 more than 30 ANSI bytes, 3 a blank first or last, a comma, or a
  // text that cannot be turned into ANSI.
  int ValidateSetName(const std::u16string& name) const;
  // Makes the named stored set the current one and copies it out; false leaves the current
  // set as it was.
  bool SelectSet(const std::u16string& name, ColumnSetRecord* out);
  // The current set becomes all catalog items in catalog order, the default items selected
  // (with keep_name the store index and name stay; otherwise index 0, empty name).
  bool NewSetFromDefaults(ColumnSetRecord* out, bool keep_name);
  // Stores the current set (its selected columns rebuilt from all items). A set without
  // selected items is not stored (true). false when the store is missing or refuses.
  bool SaveSet(bool replace);

  uint16_t ItemCount() const { return item_count_; }
  uint16_t SetCount() const { return set_count_; }
  const std::vector<ColumnSetName>& Sets() const { return sets_; }
  const std::vector<ColumnEntry>& Catalog() const { return catalog_; }
  ColumnSetRecord& CurrentSet() { return current_; }
  bool ShowTonerInk() const { return show_toner_ink_; }
  int Language() const { return language_; }

  // The item order of a list of entries and back (id + 1 selected, ~id unselected).
  static int16_t OrderValue(const ColumnEntry& entry);
  static ColumnEntry EntryOfOrderValue(int16_t value, const std::vector<ColumnEntry>& catalog);

 private:
  ColumnEntry CatalogEntry(uint16_t id) const;

  uint16_t item_count_ = 0;
  ColumnListManagerBinding binding_;
  uint16_t set_count_ = 0;
  int16_t default_count_ = 0;
  int16_t column_count_ = 0;
  std::vector<ColumnSetName> sets_;
  ColumnSetRecord current_;
  std::vector<ColumnEntry> catalog_;
  int language_;
  bool show_toner_ink_;
};

}  // namespace fleetdesk
