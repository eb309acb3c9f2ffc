/*
 * Decides whether an item's value goes into the output and which kind of pane shows it. Both
 * answers first turn type 79 into an ordinary type through EffectiveOutputGuiType and then switch
 * on the result. Types with a condition pass on to JudgedOutputMode, which compares the read
 * values of judge items on the page; pending set values of a judge do not count, unlike in the
 * edit state. The pane can also be fixed by category, page and item id, and that rule is asked
 * before the type.
 */
#include "unitconf/values/item_output_mode.h"

#include "judges.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/values/page_items.h"
#include "unitconf/values/value_text.h"

namespace unitconf {

namespace {

// A judge on the page without a read value counts as 0, so a condition with value 0 holds for it.
int32_t ReadNumberOf(LeafTreeNode* item) {
  auto it = item->readValues.find(u"0");
  return it == item->readValues.end() ? 0 : SettingInfoReader::NumberOf(it->second);
}

bool ReadJudgeHolds(InterTreeNode* page, int32_t item_id, int32_t value) {
  LeafTreeNode* judge = item_id < 0 ? nullptr : FindPageItem(page, item_id);
  return judge != nullptr && ReadNumberOf(judge) == value;
}

template <class T>
const T* Descriptor(const LeafTreeNode* leaf) {
  return DescriptorAs<T>(leaf->guiData.get());
}

int32_t WriteWhen(bool holds) { return holds ? kOutputWrite : kOutputSkipped; }

int32_t JudgedOutputMode(LeafTreeNode* leaf, InterTreeNode* page, int32_t gui_type) {
  // Handed to the helpers for two and three judges, so that they too compare read values only.
  const JudgeValueOf read = [](LeafTreeNode* judge) { return ReadNumberOf(judge); };
  switch (gui_type) {
    case 32: case 33: case 38: case 49: case 63: case 65: case 66: case 93: case 82: {
      auto* d = Descriptor<JudgeEdit_ItemGUIData>(leaf);
      // The edit state uses narrower descriptor types for 63 and 82; here they are taken as the
      // common judge descriptor, and an item whose descriptor cannot be is skipped.
      if (d == nullptr) return kOutputSkipped;
      // A negative id means no condition. Type 82 also knows id 0 with value 1 for this, the same
      // pair that SwitchedLengthState accepts.
      const bool no_condition =
          d->judgeItemId < 0 || (gui_type == 82 && d->judgeItemId == 0 && d->judgeValue == 1);
      return WriteWhen(no_condition || ReadJudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 76: {
      auto* d = Descriptor<ConfirmMinMaxPasswd_ItemGUIData>(leaf);
      return WriteWhen(d != nullptr && (d->judgeItemId < 0 ||
                                        ReadJudgeHolds(page, d->judgeItemId, d->judgeValue)));
    }
    case 40: case 81: case 96: {
      auto* d = Descriptor<JudgeRadio_ItemGUIData>(leaf);
      // There is no exception for a negative id from here down: no judge is found and the item is
      // skipped.
      return WriteWhen(d != nullptr && ReadJudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 51: case 90: {
      auto* d = Descriptor<JudgeSpin_ItemGUIData>(leaf);
      return WriteWhen(d != nullptr && ReadJudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 52: case 92: {
      auto* d = Descriptor<JudgeList_ItemGUIData>(leaf);
      return WriteWhen(d != nullptr && ReadJudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 53: {
      auto* d = Descriptor<JudgeConfirmPasswd_ItemGUIData>(leaf);
      return WriteWhen(d != nullptr && ReadJudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 83: case 95: {
      auto* d = Descriptor<JudgeList_TwoJudge_ItemGUIData>(leaf);
      return WriteWhen(d != nullptr && TwoJudgesOfListHold(page, *d, read));
    }
    case 85: {
      auto* d = Descriptor<JudgeRadio_TwoJudge_ItemGUIData>(leaf);
      return WriteWhen(d != nullptr && TwoJudgesOfRadioHold(page, *d, read));
    }
    case 86: {
      auto* d = Descriptor<JudgeRadio_ThreeJudge_ItemGUIData>(leaf);
      return WriteWhen(d != nullptr && ThreeJudgesHold(page, *d, read));
    }
    default:
      return kOutputSkipped;
  }
}

// Being written does not follow from being visible: the edit state hides types 30 and 37 and makes
// 29 read-only, yet all three are written. Types 73, 80 and 88 are written whatever their judge
// says.
int32_t OutputModeOfType(LeafTreeNode* leaf, InterTreeNode* page, int32_t gui_type) {
  switch (gui_type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 12: case 14: case 19:
    case 22: case 24: case 29: case 30: case 34: case 36: case 37: case 39: case 41: case 42:
    case 58: case 59: case 68: case 69: case 71: case 72: case 73: case 74: case 77: case 78:
    case 80: case 84: case 87: case 88: case 89: case 91: case 94: case 97:
      return kOutputWrite;
    case 54:
      return kOutputParameter;
    // Unlisted types go the same way as judged ones and come back as skipped.
    default:
      return JudgedOutputMode(leaf, page, gui_type);
  }
}

// Both ends belong to the range.
bool In(uint32_t id, uint32_t low, uint32_t high) { return id >= low && id <= high; }

// The items whose pane is fixed by their place, whatever their GUI type; 0 for none.
int32_t FixedPaneKind(const LeafTreeNode& leaf, const InterTreeNode& page) {
  const int32_t c = page.categoryId;
  const int32_t p = page.pageId;
  const uint32_t id = leaf.ItemId();
  // The rules are tried from top to bottom and the first match wins, so a new rule that overlaps
  // another must be placed with care.
  if (c == 11 && (p == 22 || p == 23) && In(id, 129, 188)) return 10;
  if (c == 11 && p == 37 && In(id, 362, 365)) return 11;
  if (c == 11 && p == 37 && In(id, 353, 360)) return 12;
  if (c == 10 && (p == 15 || p == 20) && (id == 5338 || id == 5339)) return 23;
  if (c == 11 && p == 42 && (id == 1000 || id == 1001 || In(id, 1004, 1098))) return 19;
  if (c == 17 && (p == 2 || p == 5) &&
      (In(id, 423, 430) || id == 462 || id == 509 || id == 510 || In(id, 2000, 2098))) {
    return 14;
  }
  if (c == 17 && (p == 2 || p == 5) && (In(id, 436, 448) || In(id, 511, 523))) return 15;
  // No page is tested here, so in category 11 these ids get their pane on any page.
  if (c == 11 && In(id, 293, 324)) return 16;
  if (c == 10 && p == 13 && In(id, 5185, 5195)) return 17;
  if (c == 10 && (p == 13 || p == 26) && (In(id, 5216, 5248) || In(id, 298, 308))) return 18;
  // Pages 23 and 29 of this category fix the pane for all their items, whatever the id.
  if (c == 10 && p == 23) return 20;
  if (c == 10 && p == 29) return 21;
  if (c == 10 && p == 25 && In(id, 310, 312)) return 22;
  return 0;
}

int32_t PaneKindOfType(LeafTreeNode* leaf, InterTreeNode* page, int32_t gui_type,
                       const std::u16string& key) {
  switch (gui_type) {
    case 1: case 3: case 7: case 12: case 30: case 32: case 33: case 38: case 41: case 49:
    case 51: case 63: case 65: case 66: case 68: case 71: case 74: case 82: case 84: case 90:
    case 94: case 97:
      return 1;
    case 10: case 13: case 17: case 20: case 21: case 23: case 25: case 26: case 27: case 29:
    case 35: case 48: case 56: case 57: case 60: case 61: case 62: case 75: case 98:
      return 2;
    case 28:
      // The pane is needed only if the read value formats to some text; otherwise the item takes
      // no place.
      return FormatItemValue(leaf, page, key, ValueSource::Read).empty() ? kNoPane : 2;
    case 42: case 53: case 76:
      return 3;
    case 2: case 40: case 80: case 81: case 85: case 86: case 89: case 96:
      return 4;
    case 4: case 5: case 14: case 22: case 34: case 39: case 52: case 58: case 59: case 73:
    case 77: case 78: case 83: case 87: case 88: case 91: case 92: case 95:
      return 5;
    case 6:
      return 6;
    case 15: case 43: case 45: case 46: case 50: case 67:
      return 7;
    case 8: case 19: case 24:
      return 8;
    case 36:
      // Type 36 has a pane on this one page only, although it is written everywhere.
      return page->categoryId == kNetworkCategory && page->pageId == 12 ? 9 : kNoPane;
    case 55:
      return 13;
    case 93:
      return 24;
    default:
      return kNoPane;
  }
}

}  // namespace

// Only type 79 is replaced. Item 5288 becomes type 1, which is written and gets pane 1; item 5295
// becomes 37, written without a pane by type; item 304 becomes 13, shown in pane 2 but skipped in
// the output. A 79 that stays 79 is skipped and has no pane by type.
int32_t EffectiveOutputGuiType(const LeafTreeNode& leaf, const InterTreeNode& page) {
  if (leaf.GuiType() != 79) return leaf.GuiType();
  const uint32_t id = leaf.ItemId();
  if (page.categoryId == kDeviceCategory) {
    if (id == 5288 || id == 5289 || id == 5495 || id == 5496) return 1;
    if (id == 5295 || id == 5296) return 37;
    if (id == 304) return 13;
  }
  if (page.categoryId == kWirelessCategory) {
    if (id == 607) return 37;
    if (id == 609) return 2;
  }
  return 79;
}

void GetItemOutputMode(LeafTreeNode* leaf, InterTreeNode* page, int32_t* mode) {
  if (mode == nullptr) return;
  *mode = kOutputSkipped;
  // The mode already holds kOutputSkipped at this point, so each early return leaves the caller a
  // defined answer.
  if (leaf == nullptr || page == nullptr || IsClosingItem(*leaf, page->categoryId)) return;
  const int32_t gui_type = EffectiveOutputGuiType(*leaf, *page);
  if (gui_type < 1 || gui_type > 98) return;
  *mode = OutputModeOfType(leaf, page, gui_type);
}

int32_t GetItemDlgKind(LeafTreeNode* leaf, InterTreeNode* page,
                       const std::u16string& value_key) {
  if (leaf == nullptr || page == nullptr) return kNoPane;
  // Asked before the type, so an item can get a pane here even if its type alone would give none.
  if (const int32_t fixed = FixedPaneKind(*leaf, *page); fixed != 0) return fixed;
  return PaneKindOfType(leaf, page, EffectiveOutputGuiType(*leaf, *page), value_key);
}

std::u16string GetItemTitle(const LeafTreeNode& leaf) {
  return leaf.guiData != nullptr ? leaf.guiData->title : std::u16string();
}

}  // namespace unitconf
