/*
 * Fills a pane that displays values and takes no input. RefreshFromTree uses the first source that
 * applies: the whole page as titled lines, a fixed set of items on one device page, or the pane's
 * single item. Values and hidden states come from the SettingModel seam, under the page id as key
 * on private MIB pages and "0" elsewhere. With no model in the slot nothing counts as hidden and
 * every value reads as empty text.
 */
#include "unitconf/panes/read_only_pane.h"

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"
#include "unitconf/values/value_text.h"

namespace unitconf {

namespace {

constexpr uint32_t kPortItem = 204;
constexpr int32_t kRangePage = 2;
constexpr int32_t kRangeTitleType = 60;
constexpr int32_t kSubValueListType = 98;

struct IdRange {
  uint32_t first, last;
};
// The items of page 2 of the device settings shown together.
constexpr IdRange kRangeItems[] = {{5168, 5176}, {5196, 5206}, {5303, 5304}, {5345, 5350},
                                   {5380, 5386}, {5403, 5457}, {5460, 5488}, {5492, 5494}};

bool InRangeItems(uint32_t id) {
  for (const IdRange& r : kRangeItems) {
    // Both ends belong to the range: 5176 matches the first entry, while 5177 falls in the gap
    // before 5196.
    if (id >= r.first && id <= r.last) return true;
  }
  return false;
}

bool IsOneLineType(int32_t gui_type) {
  switch (gui_type) {
    case 10: case 13: case 17: case 20: case 23: case 27: case 28: case 29: case 31: case 35: case 48:
    case 57: case 75:
      return true;
    default:
      return false;
  }
}

bool Hidden(LeafTreeNode* item, InterTreeNode* page, const std::u16string& key) {
  SettingModel* model = Seam<SettingModel>();
  return model != nullptr && model->GetItemEditState(item, page, key) == kHiddenItem;
}

std::u16string ReadValueText(LeafTreeNode* item, InterTreeNode* page, const std::u16string& key) {
  SettingModel* model = Seam<SettingModel>();
  return model != nullptr ? model->FormatItemValue(item, page, 1, key) : std::u16string();
}

}  // namespace

void CSettingItemDlg_ReadOnlyEdit::RefreshFromTree() {
  state.text.clear();
  // Without a page the refresh ends with the text cleared; the title and the other state stay as
  // they were and StateChanged is not called.
  if (page == nullptr) return;
  const std::u16string key = page->categoryId == kPrivateMibCategory ? DecimalText(page->pageId) : u"0";
  state.summary = SettingTables().WholePageSummaryPages.count({page->categoryId, page->pageId}) != 0;
  state.shortEdit = !state.summary && leaf != nullptr && IsOneLineType(leaf->GuiType());
  if (state.summary) {
    // FillRangeItems does its filling inside this condition, so the branch below runs only when it
    // declined. The null test must stay first because that method dereferences leaf.
    FillSummary(key);
  } else if (leaf != nullptr && !FillRangeItems()) {
    title = GetItemTitle(*leaf);
    if (leaf->GuiType() == kSubValueListType) {
      state.text = FormatSubValueList(*leaf);
    } else {
      // Item 204 is kept under "0" even on a private MIB page: on page 7 the other items use "7".
      const std::u16string item_key = leaf->ItemId() == kPortItem ? u"0" : key;
      if (!Hidden(leaf, page, item_key)) state.text = ReadValueText(leaf, page, item_key);
    }
  }
  StateChanged();
}

// Every shown item of the page: its title, ":\t" and its read value, a line each.
void CSettingItemDlg_ReadOnlyEdit::FillSummary(const std::u16string& key) {
  title = page->name;
  for (auto& child : page->children) {
    LeafTreeNode* item = child->AsLeaf();
    if (item == nullptr || Hidden(item, page, key)) continue;
    const std::u16string item_title = GetItemTitle(*item);
    if (!item_title.empty()) state.text += item_title + u":\t";
    state.text += ReadValueText(item, page, key) + u"\r\n";
  }
}

// Page 2 of the device settings: the range items' values one a line, under the title of
// the range's title item (GUI type 60). False when the pane's item is none of them.
bool CSettingItemDlg_ReadOnlyEdit::FillRangeItems() {
  if (page->categoryId != kDeviceCategory || page->pageId != kRangePage || !InRangeItems(leaf->ItemId())) return false;
  for (auto& child : page->children) {
    LeafTreeNode* item = child->AsLeaf();
    if (item == nullptr || !InRangeItems(item->ItemId())) continue;
    if (item->GuiType() == kRangeTitleType) title = GetItemTitle(*item);
    const std::u16string value = ReadValueText(item, page, u"0");
    // An empty value adds no line here, whereas FillSummary still writes the item's title and line
    // end.
    if (!value.empty()) state.text += value + u"\r\n";
  }
  return true;
}

}  // namespace unitconf
