/*
 * Works out whether an item is hidden, read-only, editable or not sent, from its GUI type and the
 * values of judge items on the same page. GetItemEditState settles closing items and unknown types
 * itself and leaves the others to StateByGuiType, whose helpers find a judge by id and compare its
 * value. CurrentNumber may ask GetItemEditState about the judge in turn, so conditions can build
 * on each other; judge_chain, kept per thread, stops them from running in circles. Item values are
 * not changed, but several helpers refresh lists and switches held in the descriptor.
 */
#include "unitconf/values/item_edit_state.h"

#include <algorithm>
#include <vector>

#include "judges.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/values/descriptor_resolution.h"
#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

using S = ItemEditState;

// Judges are compared by the value under this key alone; the key passed by the caller serves only
// the leaf's own value.
const std::u16string kSingleKey = u"0";

// The items whose state is being worked out on this thread, outermost first.
thread_local std::vector<const LeafTreeNode*> judge_chain;

// A value without adding its key (the edit state changes no values).
std::u16string ValueIn(const ValueTexts& values, const std::u16string& key) {
  auto it = values.find(key);
  return it != values.end() ? it->second : std::u16string();
}

// An item without a read value and one that read an empty text look the same here, and the
// presence checks count both as absent.
std::u16string ReadText(const LeafTreeNode& item) { return ValueIn(item.readValues, kSingleKey); }
int32_t ReadNumber(const LeafTreeNode& item) {
  return SettingInfoReader::NumberOf(ReadText(item));
}

// A negative id stands for no judge and gives null, like an id the page does not have. Callers for
// which a negative id means "no condition" must test it themselves before they ask for the judge.
LeafTreeNode* Item(InterTreeNode* page, int32_t item_id) {
  return item_id < 0 ? nullptr : FindPageItem(page, item_id);
}

// The set value while the judge item is Editable and marked to be sent, else the read value.
int32_t CurrentNumber(LeafTreeNode* judge, InterTreeNode* page) {
  // Suppose A is judged by B and B by A, both marked to be sent. The state of A asks for B, B asks
  // for A, and A is found on the chain, so its read value is used and the recursion ends.
  const bool on_chain =
      std::find(judge_chain.begin(), judge_chain.end(), judge) != judge_chain.end();
  auto flag = judge->setFlags.find(kSingleKey);
  // The cheap tests come first, so the recursion runs only for judges marked to be sent. A set
  // value on a judge that is not editable does not count.
  if (!on_chain && flag != judge->setFlags.end() && flag->second == 1 &&
      GetItemEditState(judge, page, kSingleKey) == S::kEditable) {
    return SettingInfoReader::NumberOf(ValueIn(judge->setValues, kSingleKey));
  }
  return ReadNumber(*judge);
}

// The returned function keeps the page pointer, so it may only be used while the page exists. It
// lets the two-judge and three-judge helpers work on current values, where the output mode hands
// them read values.
JudgeValueOf CurrentOn(InterTreeNode* page) {
  return [page](LeafTreeNode* judge) { return CurrentNumber(judge, page); };
}

// Follows a change of the judge that has not been sent yet, so dependent items can appear or
// vanish while the user edits.
bool JudgeHolds(InterTreeNode* page, int32_t item_id, int32_t value) {
  LeafTreeNode* judge = Item(page, item_id);
  return judge != nullptr && CurrentNumber(judge, page) == value;
}

// Looks at the read value only; a pending change of the judge has no effect on the items that use
// this test.
bool ReadJudgeHolds(InterTreeNode* page, int32_t item_id, int32_t value) {
  LeafTreeNode* judge = Item(page, item_id);
  return judge != nullptr && ReadNumber(*judge) == value;
}

S EditableWhen(bool holds) { return holds ? S::kEditable : S::kHiddenItem; }

template <class T>
T* Descriptor(LeafTreeNode* leaf) {
  return DescriptorAs<T>(leaf->guiData.get());
}

S PlainEditable(LeafTreeNode* leaf, const InterTreeNode& page) {
  const uint32_t id = leaf->ItemId();
  if (page.categoryId == kDeviceCategory && (id == 310 || id == 312)) return S::kHiddenItem;
  if (page.categoryId == kNetworkCategory && id >= 129 && id <= 188) {
    // An item with exactly one group member is judged by that member's read text, otherwise by its
    // own. The member pointer may be null, which leaves the item editable.
    const LeafTreeNode* holder =
        leaf->groupMembers.size() == 1 ? leaf->groupMembers.front() : leaf;
    if (holder != nullptr && ReadText(*holder) == u"5") return S::kHiddenItem;
  }
  return S::kEditable;
}

S SelectedListState(LeafTreeNode* leaf, InterTreeNode* page) {
  auto* d = Descriptor<SelectedList_ItemGUIData>(leaf);
  LeafTreeNode* source = d != nullptr ? Item(page, d->sourceItemId) : nullptr;
  // Without a descriptor or a source item there is nothing to count, and the item stays editable,
  // unlike most judged types, which hide.
  if (source == nullptr) return S::kEditable;
  RebuildSelectedList(*source, d);
  // Every offered choice counts, also one offered twice; "AUTO" is no real choice.
  int32_t real_choices = 0;
  for (const auto& [position, value] : d->valuesByPosition) {
    // A value without a label gets an empty one through operator[] and counts as a real choice.
    if (d->labelsByValue[value] != u"AUTO") ++real_choices;
  }
  // "AUTO" plus one other choice counts as 1, so the item is hidden; a second real choice makes it
  // editable.
  return EditableWhen(real_choices > 1);
}

// Presence of the judge item's read value (1) or its absence (0) against judgeValue.
S PresenceState(LeafTreeNode* leaf, InterTreeNode* page) {
  auto* d = Descriptor<JudgeList_ItemGUIData>(leaf);
  LeafTreeNode* judge = d != nullptr ? Item(page, d->judgeItemId) : nullptr;
  if (judge == nullptr) return S::kHiddenItem;
  const int32_t present = ReadText(*judge).empty() ? 0 : 1;
  S state = S::kHiddenItem;
  // When the presence matches, type 73 is editable, while types 75 and 88 are read-only.
  if (present == d->judgeValue) state = leaf->GuiType() == 73 ? S::kEditable : S::kReadOnly;
  // Type 88 has a second way to match: judgeValue is also an index into the tray names, so 2 looks
  // for "TRAY2" among all read values of the judge. A hit makes the item editable, even if the
  // presence test hid it.
  if (leaf->GuiType() == 88) {
    static const char16_t* const kTrays[] = {u"MP TRAY", u"TRAY1", u"TRAY2",
                                             u"TRAY3",   u"TRAY4", u"TRAY5"};
    if (d->judgeValue >= 0 && d->judgeValue <= 5) {
      for (const auto& [key, text] : judge->readValues) {
        if (text == kTrays[d->judgeValue]) return S::kEditable;
      }
    }
  }
  return state;
}

S SwitchedLengthState(LeafTreeNode* leaf, InterTreeNode* page) {
  auto* d = Descriptor<JudgeEditMinMaxSwitchLen_ItemGUIData>(leaf);
  if (d == nullptr) return S::kHiddenItem;
  S state = S::kHiddenItem;
  // Judge id 0 with value 1 means there is no condition; the item is editable from the start and
  // the walk only looks for the switch.
  bool judge_settled = d->judgeItemId == 0 && d->judgeValue == 1;
  if (judge_settled) state = S::kEditable;
  bool switch_settled = false;
  for (auto& child : page->children) {
    // One walk serves both searches, so it may stop only when both are settled. The first child
    // with the judge id decides, even if its value does not match.
    if (judge_settled && switch_settled) break;
    LeafTreeNode* item = child->AsLeaf();
    if (item == nullptr) continue;
    // Widened to a signed type, so that a negative id in the descriptor cannot equal an unsigned
    // item id.
    const auto id = static_cast<int64_t>(item->ItemId());
    if (!judge_settled && id == d->judgeItemId) {
      judge_settled = true;
      if (CurrentNumber(item, page) == d->judgeValue) state = S::kEditable;
    }
    // A switch item counts only if its read succeeded; otherwise the walk goes on looking.
    if (!switch_settled && id == d->switchItemId && item->readOk == 1) {
      switch_settled = true;
      if (CurrentNumber(item, page) == 1) d->switched = 1;
    }
  }
  return state;
}

S ThreeJudgeState(LeafTreeNode* leaf, InterTreeNode* page) {
  auto* d = Descriptor<JudgeRadio_ThreeJudge_ItemGUIData>(leaf);
  return EditableWhen(d != nullptr && ThreeJudgesHold(page, *d, CurrentOn(page)));
}

S IndexDataListState(LeafTreeNode* leaf, InterTreeNode* page) {
  auto* d = Descriptor<IndexDataList_ItemGUIData>(leaf);
  const uint32_t id = leaf->ItemId();
  if (page->categoryId != kDeviceCategory || id < 5355 || id > 5362) return S::kHiddenItem;
  // Without a descriptor there is no list to offer.
  if (d == nullptr) return S::kHiddenItem;
  // The walk relies on the order of the children: the count item first, then the labels, then the
  // values. Each step uses what the one before it stored in the descriptor, and the value item
  // ends the walk.
  for (auto& child : page->children) {
    LeafTreeNode* item = child->AsLeaf();
    if (item == nullptr) continue;
    const auto item_id = static_cast<int64_t>(item->ItemId());
    if (item_id == d->countItemId) d->entryCount = ReadNumber(*item);
    // The count comes from the device: the list takes at most the bound.
    const int32_t entries =
        std::clamp<int32_t>(d->entryCount, 0, static_cast<int32_t>(kMaxDeviceListEntries));
    if (item_id == d->labelItemId) {
      d->labelsByIndex.clear();
      for (int32_t i = 0; i < entries; ++i) {
        // Index 0 takes key "1", so a count of 2 uses keys "1" and "2". Labels and values come
        // from the set values, while the count comes from the read value.
        d->labelsByIndex[i] = ValueIn(item->setValues, DecimalText(i + 1));
      }
    }
    if (item_id == d->valueItemId) {
      d->valuesByLabel.clear();
      for (int32_t j = 0; j < entries; ++j) {
        // Two entries with the same label share one place in the map, and the later value wins.
        d->valuesByLabel[d->labelsByIndex[j]] =
            SettingInfoReader::NumberOf(ValueIn(item->setValues, DecimalText(j + 1)));
      }
      break;
    }
  }
  return S::kEditable;
}

// Needs both items on the page: 583 with a read number of 0 or 1, and 608 with either no read
// value or 1. If one is missing its flag stays false and the item is hidden.
S Wireless609State(LeafTreeNode* leaf, InterTreeNode* page) {
  if (leaf->guiData == nullptr) return S::kHiddenItem;
  bool mode_ok = false;
  bool security_ok = false;
  for (auto& child : page->children) {
    const LeafTreeNode* item = child->AsLeaf();
    if (item == nullptr) continue;
    const int32_t n = ReadNumber(*item);
    if (item->ItemId() == 583 && (n == 0 || n == 1)) mode_ok = true;
    if (item->ItemId() == 608 && (ReadText(*item).empty() || n == 1)) security_ok = true;
  }
  return EditableWhen(mode_ok && security_ok);
}

// EffectiveOutputGuiType in the output mode code singles out these same items: 5295, 5296, 304,
// 607 and 609. A change to one list needs a look at the other.
S Type79State(LeafTreeNode* leaf, InterTreeNode* page) {
  const uint32_t id = leaf->ItemId();
  if (page->categoryId == kDeviceCategory) {
    if (id == 5295 || id == 5296) return S::kHiddenItem;
    if (id == 304) return S::kReadOnly;
    return S::kEditable;
  }
  if (page->categoryId == kWirelessCategory) {
    if (id == 607) return S::kHiddenItem;
    if (id == 609) return Wireless609State(leaf, page);
  }
  return S::kEditable;
}

// Types in one case group share a rule and, where there is a judge, a descriptor type. A
// descriptor that is missing or of another type mostly hides the item, and so does a type not
// listed here.
S StateByGuiType(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key) {
  switch (leaf->GuiType()) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 12: case 14:
    case 19: case 22: case 24: case 34: case 36: case 41: case 42: case 58: case 59: case 68:
    case 69: case 71: case 72: case 74: case 77: case 78: case 84: case 89: case 91: case 97:
      return PlainEditable(leaf, *page);
    case 9: case 11: case 16: case 18: case 30: case 37: case 44: case 46: case 47: case 54:
    case 64: case 70:
      return S::kHiddenItem;
    case 10: case 13: case 17: case 21: case 23: case 26: case 27: case 29: case 35: case 48:
    case 60: case 61: case 62: case 98:
      return S::kReadOnly;
    case 15: case 50:
      // Buttons get kNotSent and not kEditable, so CurrentNumber never takes a set value from one.
      return Descriptor<Button_ItemGUIData>(leaf) != nullptr ? S::kNotSent : S::kHiddenItem;
    case 20: {
      auto* d = Descriptor<DuplexSupport_ItemGUIData>(leaf);
      return d != nullptr && ReadJudgeHolds(page, d->judgeItemId, d->judgeValue) ? S::kReadOnly
                                                                                : S::kHiddenItem;
    }
    case 25:
      return ReadText(*leaf).empty() ? S::kHiddenItem : S::kReadOnly;
    case 28: {
      auto* d = Descriptor<JudgeText_ItemGUIData>(leaf);
      if (d == nullptr) return S::kHiddenItem;
      const bool equal =
          SettingInfoReader::NumberOf(ValueIn(leaf->readValues, key)) == d->compareValue;
      // Shown when the wish and the result agree: with compareValue 3 and showWhenEqual 0, a read
      // value of 5 is unequal, false equals false, and the text is shown.
      return (d->showWhenEqual != 0) == equal ? S::kReadOnly : S::kHiddenItem;
    }
    case 31: {
      auto* d = Descriptor<ItemGUIData_AfterStr>(leaf);
      if (d == nullptr) return S::kEditable;
      if (page->categoryId == kNetworkCategory && page->pageId == 12 &&
          (leaf->ItemId() == 231 || leaf->ItemId() == 232)) {
        return S::kHiddenItem;
      }
      // The item shows only the texts of its descriptor, so with both empty there is nothing to
      // display.
      return d->title.empty() && d->afterText.empty() ? S::kHiddenItem : S::kReadOnly;
    }
    case 32: case 33: case 38: case 49: case 65: case 66: case 93: {
      auto* d = Descriptor<JudgeEdit_ItemGUIData>(leaf);
      // A negative judge id finds no judge and hides the item, whereas types 43, 45, 67 and 63
      // take it as no condition.
      return EditableWhen(d != nullptr && JudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 39:
      return SelectedListState(leaf, page);
    case 40: case 81: case 96: {
      auto* d = Descriptor<JudgeRadio_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && JudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 43: case 45: case 67: {
      auto* d = Descriptor<JudgeButton_ItemGUIData>(leaf);
      if (d == nullptr) return S::kHiddenItem;
      // The negative id has to be tested first, because ReadJudgeHolds answers false for it.
      return d->judgeItemId < 0 || ReadJudgeHolds(page, d->judgeItemId, d->judgeValue)
                 ? S::kNotSent
                 : S::kHiddenItem;
    }
    case 51: case 90: {
      auto* d = Descriptor<JudgeSpin_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && JudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 52: case 92: {
      auto* d = Descriptor<JudgeList_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && JudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 53: {
      auto* d = Descriptor<JudgeConfirmPasswd_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && JudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 55: {
      auto* d = Descriptor<JudgePanelLockSett_ItemGUIData>(leaf);
      return d != nullptr && ReadJudgeHolds(page, d->judgeItemId, d->judgeValue) ? S::kNotSent
                                                                                : S::kHiddenItem;
    }
    case 56: {
      auto* d = Descriptor<JudgeEdit_ItemGUIData>(leaf);
      return d != nullptr && JudgeHolds(page, d->judgeItemId, d->judgeValue) ? S::kReadOnly
                                                                            : S::kHiddenItem;
    }
    case 57: {
      auto* d = Descriptor<JudgeList_ItemGUIData>(leaf);
      return d != nullptr && JudgeHolds(page, d->judgeItemId, d->judgeValue) ? S::kReadOnly
                                                                            : S::kHiddenItem;
    }
    case 63: {
      auto* d = Descriptor<WepKeyEdit_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && (d->judgeItemId < 0 ||
                                           JudgeHolds(page, d->judgeItemId, d->judgeValue)));
    }
    case 73: case 75: case 88:
      return PresenceState(leaf, page);
    case 76: {
      auto* d = Descriptor<ConfirmMinMaxPasswd_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && ReadJudgeHolds(page, d->judgeItemId, d->judgeValue));
    }
    case 79:
      return Type79State(leaf, page);
    case 80: {
      auto* d = Descriptor<JudgeRadio_ItemGUIData>(leaf);
      LeafTreeNode* judge = d != nullptr ? Item(page, d->judgeItemId) : nullptr;
      if (judge == nullptr) return S::kHiddenItem;
      // Compares presence and not the value: judgeValue 1 asks for a read text, 0 for none.
      return EditableWhen((ReadText(*judge).empty() ? 0 : 1) == d->judgeValue);
    }
    case 82:
      return SwitchedLengthState(leaf, page);
    case 83: case 95: {
      auto* d = Descriptor<JudgeList_TwoJudge_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && TwoJudgesOfListHold(page, *d, CurrentOn(page)));
    }
    case 85: {
      auto* d = Descriptor<JudgeRadio_TwoJudge_ItemGUIData>(leaf);
      return EditableWhen(d != nullptr && TwoJudgesOfRadioHold(page, *d, CurrentOn(page)));
    }
    case 86:
      return ThreeJudgeState(leaf, page);
    case 87:
      return IndexDataListState(leaf, page);
    case 94: {
      auto* d = Descriptor<EditMaxLenSwitch_ItemGUIData>(leaf);
      LeafTreeNode* source = d != nullptr ? Item(page, d->switchItemId) : nullptr;
      // Set both ways on each call, so the switch follows the read value of the source. Without a
      // source item it keeps its earlier setting, and the item is editable in either case.
      if (source != nullptr) d->switched = ReadNumber(*source) == d->switchValue ? 1 : 0;
      return S::kEditable;
    }
    default:
      return S::kHiddenItem;
  }
}

}  // namespace

ItemEditState GetItemEditState(LeafTreeNode* leaf, InterTreeNode* page,
                               const std::u16string& value_key) {
  if (leaf == nullptr || page == nullptr) return S::kHiddenItem;
  // Closing items are settled before the type is looked at, so no judge can hide them.
  if (IsClosingItem(*leaf, page->categoryId)) return S::kNotSent;
  const int32_t gui_type = leaf->GuiType();
  if (gui_type < 1 || gui_type > 98) return S::kHiddenItem;
  // The leaf goes on the chain before its judges are asked, so an item that names itself as judge
  // is compared by its read value. Each push needs its pop, or later calls on this thread would
  // wrongly ignore set values of this item.
  judge_chain.push_back(leaf);
  const S state = StateByGuiType(leaf, page, value_key);
  judge_chain.pop_back();
  return state;
}

}  // namespace unitconf
