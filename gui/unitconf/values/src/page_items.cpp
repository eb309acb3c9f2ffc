/*
 * Finds items on a page by id, reads their values, converts between numbers and text, and settles
 * a few choices that depend on the page's category. Searches cover the page's direct leaf children
 * in page order, and the first item with an id wins. RebuildSelectedList refills a descriptor's
 * offered choices from the values another item has read.
 */
#include "unitconf/values/page_items.h"

#include <algorithm>

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/setting_info_reader.h"

namespace unitconf {

LeafTreeNode* FindPageItem(InterTreeNode* page, int32_t item_id) {
  LeafTreeNode* found = nullptr;
  FindPageItems(page, {item_id}, 1, &found);
  return found;
}

void FindPageItems(InterTreeNode* page, std::initializer_list<int32_t> ids, size_t count,
                   LeafTreeNode** found) {
  // Keeps the indexing of ids in range; slots of found past the reduced count are left untouched.
  count = std::min(count, ids.size());
  for (size_t i = 0; i < count; ++i) found[i] = nullptr;
  if (page == nullptr || count == 0) return;
  size_t missing = count;
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr) continue;
    for (size_t i = 0; i < count; ++i) {
      if (static_cast<int64_t>(leaf->ItemId()) != ids.begin()[i]) continue;
      if (found[i] == nullptr) {
        found[i] = leaf;
        --missing;
      }
      // A leaf fills one slot at most, so for ids {50, 50} the second slot stays null.
      break;
    }
    if (missing == 0) return;
  }
}

// Looking up an absent key inserts it with an empty text, so this read can change the item.
const std::u16string& ValueOf(LeafTreeNode* item, const std::u16string& key) {
  return item->readValues[key];
}

int32_t ValueAsNumber(LeafTreeNode* item, const std::u16string& key) {
  return SettingInfoReader::NumberOf(ValueOf(item, key));
}

std::u16string DecimalText(int64_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

int32_t HexNumber(std::u16string_view text, bool skip_blanks) {
  // Parsing ends at the first character that is not a hex digit. " 7e8" gives 2024 with
  // skip_blanks and 0 without it.
  size_t i = 0;
  while (skip_blanks && i < text.size() && text[i] == u' ') ++i;
  int32_t value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    int32_t digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}

int32_t HexPairAt(std::u16string_view text, size_t position) {
  // substr throws for a start beyond the end, hence the check; a single remaining character is
  // parsed alone.
  return position < text.size() ? HexNumber(text.substr(position, 2)) : 0;
}

bool IsClosingItem(const LeafTreeNode& leaf, int32_t category) {
  const SettingItemTables& tables = SettingTables();
  if (category == kDeviceCategory) return tables.ClosingDeviceItems.count(leaf.ItemId()) != 0;
  if (category == kNetworkCategory || category == kPrivateMibCategory ||
      category == kWirelessCategory) {
    return tables.ClosingNicItems.count(leaf.ItemId()) != 0;
  }
  return false;
}

int32_t EffectiveGuiType(const LeafTreeNode& leaf, const InterTreeNode& page) {
  // On a wireless page, item 607 is handled as type 37 although it is declared as 79.
  if (leaf.GuiType() == 79 && leaf.ItemId() == 607 && page.categoryId == kWirelessCategory) {
    return 37;
  }
  return leaf.GuiType();
}

void RebuildSelectedList(const LeafTreeNode& source, SelectedList_ItemGUIData* d) {
  d->labelsByValue.clear();
  d->valuesByPosition.clear();
  int32_t position = 0;
  for (const auto& [key, text] : source.readValues) {
    for (const auto& [choice, value] : d->allValuesByPosition) {
      auto base = d->baseLabelsByValue.find(value);
      // Matching is by exact base label, and unmatched texts take no position, so positions stay
      // consecutive from 0.
      if (base == d->baseLabelsByValue.end() || base->second != text) continue;
      d->valuesByPosition[position++] = value;
      auto label = d->allLabelsByValue.find(value);
      d->labelsByValue[value] = label != d->allLabelsByValue.end() ? label->second : u"";
      break;
    }
  }
}

}  // namespace unitconf
