// What the editor panes share when they read and write an item's values under their key:
// the set and read texts, the number a text reads as, and the store of one item of a
// group without the commit (the pane commits once after storing all of them).
#pragma once

#include <cstdint>
#include <string>

#include "unitconf/items/setting_info_reader.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/values/page_items.h"

namespace unitconf::pane_values {

inline std::u16string SetText(const LeafTreeNode* item, const std::u16string& key) {
  if (item == nullptr) return {};
  const auto it = item->setValues.find(key);
  return it != item->setValues.end() ? it->second : std::u16string();
}

inline std::u16string ReadText(const LeafTreeNode* item, const std::u16string& key) {
  if (item == nullptr) return {};
  const auto it = item->readValues.find(key);
  return it != item->readValues.end() ? it->second : std::u16string();
}

// A text read as a decimal number the way the device values are (stops at the first
// non-digit; empty or non-numeric reads 0).
inline int32_t NumberOf(const std::u16string& text) { return SettingInfoReader::NumberOf(text); }

// The item is marked to be sent under the key (its set value differs, or a pane says so).
inline void Mark(LeafTreeNode* item, const std::u16string& key) {
  item->changed = 1;
  item->changedFlags[key] = 1;
}

// setValues[key] = text; marked when it differs from the read value or there is none (a
// mark stays), as the pane base's store rule.
inline void SetAndMark(LeafTreeNode* item, const std::u16string& key, const std::u16string& text) {
  if (item == nullptr) return;
  item->setValues[key] = text;
  const auto read = item->readValues.find(key);
  if (read == item->readValues.end() || read->second != text) Mark(item, key);
}

// The radio index of a set value: 0 for value1, 1 for value2, 0 for anything else.
inline int32_t ChoiceIndex(const Radio_ItemGUIData& d, const std::u16string& set) {
  const int32_t v = NumberOf(set);
  return v == d.value2 && v != d.value1 ? 1 : 0;
}

// The title with every "%d" replaced by the value key (the repeated rows' titles).
inline std::u16string WithKey(std::u16string title, const std::u16string& key) {
  for (size_t at = title.find(u"%d"); at != std::u16string::npos; at = title.find(u"%d", at + key.size())) {
    title.replace(at, 2, key);
  }
  return title;
}

}  // namespace unitconf::pane_values
