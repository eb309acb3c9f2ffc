/*
 * Shows a setting as a list of labels and turns the chosen row back into stored values.
 * OnInitDialog picks the way to fill the list by GUI type, and OnSelectionChange branches on the
 * same type to store the choice, so both sides must agree on what a row index means. Most types
 * map one row to one number; type 34 maps a row to a combination spread over several page items,
 * and type 95 can also reset a second item. The stored texts are compared with the read ones to
 * decide what to mark as changed.
 */
#include "unitconf/panes/list_pane.h"

#include "pane_values.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"

namespace unitconf {

namespace {

using pane_values::NumberOf;
using pane_values::ReadText;
using pane_values::SetText;

constexpr int32_t kMultiSetting = 34;
constexpr int32_t kIndexDataList = 87;
constexpr int32_t kResponseList = 95;
constexpr int32_t kMultiList = 77;
constexpr int32_t kConditionalList = 78;

// The list family, with the channel and supported-value lists (58, 59) listed alike.
bool IsPlainList(int32_t gui_type) {
  switch (gui_type) {
    case 4: case 5: case 14: case 22: case 39: case 52: case 58: case 59: case 73: case 77: case 78:
    case 83: case 88: case 91: case 92: case 95:
      return true;
    default:
      return false;
  }
}

// A ";" list of decimal values, each read as a number.
std::vector<int32_t> SplitValues(const std::u16string& text) {
  std::vector<int32_t> values;
  size_t start = 0;
  // The loop runs at least once, so the result is never empty and callers may use front(). "2;0;5"
  // gives 2, 0, 5, and a trailing ";" adds one more value read from an empty text.
  while (true) {
    const size_t end = text.find(u';', start);
    values.push_back(NumberOf(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start)));
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return values;
}

}  // namespace

void CSettingItemDlg_List::OnInitDialog() {
  state.newValueLabel = GetCatalogString("PRO000100010");
  if (leaf == nullptr || page == nullptr) return;
  const int32_t gui_type = leaf->GuiType();
  title = GetItemTitle(*leaf);
  if (gui_type == 91 || gui_type == 92) title = pane_values::WithKey(title, valueKey);
  // This replaces the title chosen above, whatever the GUI type.
  if (page->categoryId == kNetworkCategory && leaf->ItemId() == 642) title = GetCatalogString("NIC006420001");
  state.entries.clear();
  state.selected = 0;
  state.enabled = true;
  // The selection follows the set value here, while type 34 ignores this number and compares read
  // values instead.
  const int32_t value = NumberOf(SetText(leaf, valueKey));
  if (gui_type == kMultiSetting) {
    FillCombinations();
  } else {
    FillChoices(gui_type, value);
  }
  StateChanged();
}

void CSettingItemDlg_List::FillChoices(int32_t gui_type, int32_t value) {
  if (gui_type == kIndexDataList) {
    const auto* d = DescriptorAs<IndexDataList_ItemGUIData>(leaf->guiData.get());
    if (d == nullptr) return;
    for (const auto& [index, label] : d->labelsByIndex) {
      const auto found = d->valuesByLabel.find(label);
      // The value is reached through the label, index to label to value. The selected row is the
      // count of entries added so far, so it is taken before the push.
      if (found != d->valuesByLabel.end() && found->second == value) state.selected = static_cast<int32_t>(state.entries.size());
      state.entries.push_back(label);
    }
    return;
  }
  const auto* d = DescriptorAs<List_ItemGUIData>(leaf->guiData.get());
  if (!IsPlainList(gui_type) || d == nullptr) return;
  // A multi list without values shows its one explanatory text and is disabled, so there is
  // nothing to choose.
  if (gui_type == kMultiList && d->valuesByPosition.empty()) {
    const auto* multi = DescriptorAs<MultiList_ItemGUIData>(d);
    state.entries.push_back(multi != nullptr ? multi->emptyListText : std::u16string());
    state.enabled = false;
    return;
  }
  const auto* conditional = gui_type == kConditionalList ? DescriptorAs<Conditional_List_ItemGUIData>(d) : nullptr;
  // A conditional list whose condition item id is 0 offers only its first choice.
  const bool first_only = conditional != nullptr && conditional->conditionItemId == 0;
  for (const auto& [position, choice] : d->valuesByPosition) {
    const auto label = d->labelsByValue.find(choice);
    if (choice == value) state.selected = position;
    // A value without a label still adds a blank row, which keeps the later rows in step with
    // their positions.
    state.entries.push_back(label != d->labelsByValue.end() ? label->second : std::u16string());
    if (first_only) break;
  }
}

// GUI type 34: the entry whose value text is the read combination of the item and its
// targets (up to the first target missing from the page).
void CSettingItemDlg_List::FillCombinations() {
  const auto* d = DescriptorAs<MultiSetting_ItemGUIData>(leaf->guiData.get());
  if (d == nullptr) return;
  std::u16string current = ReadText(leaf, valueKey);
  for (int32_t id : d->targetItemIds) {
    LeafTreeNode* target = FindPageItem(static_cast<uint32_t>(id));
    if (target == nullptr) break;
    // Read values are joined in target order: an item at 1 with targets at 0 and 3 gives "1;0;3",
    // which must equal an entry's text exactly, spaces included, to be selected.
    current += u";" + ReadText(target, valueKey);
  }
  for (const auto& [position, text] : d->valueTextsByPosition) {
    const auto label = d->labelsByValueText.find(text);
    if (text == current) state.selected = position;
    state.entries.push_back(label != d->labelsByValueText.end() ? label->second : std::u16string());
  }
}

void CSettingItemDlg_List::OnSelectionChange(int32_t index) {
  if (leaf == nullptr || page == nullptr) return;
  state.selected = index;
  const int32_t gui_type = leaf->GuiType();
  if (gui_type == kMultiSetting) {
    StoreCombination(index);
  } else if (gui_type == kIndexDataList) {
    if (const auto* d = DescriptorAs<IndexDataList_ItemGUIData>(leaf->guiData.get())) {
      const auto label = d->labelsByIndex.find(index);
      if (label != d->labelsByIndex.end()) {
        const auto value = d->valuesByLabel.find(label->second);
        // A label without a value is stored as 0.
        leaf->setValues[valueKey] = DecimalText(value != d->valuesByLabel.end() ? value->second : 0);
      }
    }
  } else if (gui_type == kResponseList) {
    StoreResponse(index);
  } else if (IsPlainList(gui_type)) {
    if (const auto* d = DescriptorAs<List_ItemGUIData>(leaf->guiData.get())) {
      const auto value = d->valuesByPosition.find(index);
      if (value != d->valuesByPosition.end()) leaf->setValues[valueKey] = DecimalText(value->second);
    }
  }
  // The count test comes first because operator[] would otherwise insert an empty value for a key
  // that was never set.
  if (leaf->setValues.count(valueKey) != 0 && leaf->setValues[valueKey] != ReadText(leaf, valueKey)) {
    pane_values::Mark(leaf, valueKey);
  }
  StateChanged();
  OnOk();
}

// GUI type 34: the entry's values go to the item and, in order, to its targets.
void CSettingItemDlg_List::StoreCombination(int32_t index) {
  const auto* d = DescriptorAs<MultiSetting_ItemGUIData>(leaf->guiData.get());
  if (d == nullptr) return;
  const auto text = d->valueTextsByPosition.find(index);
  if (text == d->valueTextsByPosition.end()) return;
  const std::vector<int32_t> values = SplitValues(text->second);
  // The first value belongs to the item itself, so target i takes values[i + 1]. With "1;0;3" the
  // item gets 1 and the targets 0 and 3; a target beyond the end of the text gets 0.
  leaf->setValues[valueKey] = DecimalText(values.front());
  for (size_t i = 0; i < d->targetItemIds.size(); ++i) {
    LeafTreeNode* target = FindPageItem(static_cast<uint32_t>(d->targetItemIds[i]));
    // Stops at the first missing target, just as FillCombinations does, so later targets keep
    // their values.
    if (target == nullptr) break;
    target->setValues[valueKey] = DecimalText(i + 1 < values.size() ? values[i + 1] : 0);
    if (target->setValues[valueKey] != ReadText(target, valueKey)) pane_values::Mark(leaf, valueKey);
  }
}

// GUI type 95: leaving the watched read value resets the dependent item.
void CSettingItemDlg_List::StoreResponse(int32_t index) {
  const auto* d = DescriptorAs<ResponseJudgeList_TwoJudge_ItemGUIData>(leaf->guiData.get());
  if (d == nullptr) return;
  const auto value = d->valuesByPosition.find(index);
  if (value == d->valuesByPosition.end()) return;
  leaf->setValues[valueKey] = DecimalText(value->second);
  LeafTreeNode* dependent = FindPageItem(static_cast<uint32_t>(d->responseItemId));
  if (dependent == nullptr) return;
  // All three tests must hold, and the two on the items use read values, not pending ones. With a
  // watched value of 2, a dependent value of 1 and a reset value of 0, going from a read 2 to 3
  // while the dependent reads 1 sets the dependent to 0.
  if (NumberOf(ReadText(leaf, valueKey)) == d->responseValue && value->second != d->responseValue &&
      NumberOf(ReadText(dependent, valueKey)) == d->responseItemValue) {
    dependent->setValues[valueKey] = DecimalText(d->responseSetValue);
    pane_values::Mark(dependent, valueKey);
  }
}

}  // namespace unitconf
