/*
 * Two dialogs for choosing which errors are notified. The older form packs a row of check boxes
 * into one number held by the first item, one bit for each box. The newer form picks one error
 * type from a list and, for types that need it, a count kept within fixed bounds. Both fill their
 * state in OnInitDialog and write back on each change, with no separate confirming step.
 */
#include "unitconf/panes/notification_panes.h"

#include <algorithm>

#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/date_time_panes.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"
#include "winkit/catalog_text.h"

namespace unitconf {

namespace {

// Error types that are notified at once, without a count.
bool CountsNothing(int32_t value) { return value == 1 || value == 2; }

// Gives null for a missing item as well as for one with another kind of descriptor, so callers
// need one test only.
const Radio_ItemGUIData* TwoChoices(const LeafTreeNode* item) {
  return item != nullptr ? DescriptorAs<Radio_ItemGUIData>(item->guiData.get()) : nullptr;
}

}  // namespace

// ---- bit mask ----

CSettingItemDlg_OldNotification_TypeError::CSettingItemDlg_OldNotification_TypeError(
    LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key, std::array<LeafTreeNode*, kErrorTypeBoxes> items)
    : CSettingItemDlg(leaf, page, std::move(value_key)), items(items) {}

void CSettingItemDlg_OldNotification_TypeError::OnInitDialog() {
  state = ErrorMaskState{};
  state.heading = GetCatalogString("PRO000100010");
  LeafTreeNode* mask = items[0];
  title = GetItemTitle(*mask);
  if (const auto* d = DescriptorAs<NotificationOld_ItemGUIData>(mask->guiData.get())) state.labels[0] = d->checkLabel;
  for (int i = 1; i < kErrorTypeBoxes; ++i) state.labels[i] = GetItemTitle(*items[i]);
  const int32_t v = SettingInfoReader::NumberOf(SetValueOf(*mask, valueKey));
  for (int i = 0; i < kErrorTypeBoxes; ++i) {
    const Radio_ItemGUIData* d = TwoChoices(items[i]);
    if (d == nullptr) continue;
    // Box i looks at bit i of the mask, and the result keeps its weight instead of becoming 0 or
    // 1. For a mask of 5, box 2 yields 4 and is checked if its first value is 4. A result equal to
    // neither value leaves the box as it was initialised.
    const int32_t bit = v & (1 << i);
    if (bit == d->value1) {
      state.checks[i] = 1;
    } else if (bit == d->value2) {
      state.checks[i] = 0;
    }
  }
  StateChanged();
}

void CSettingItemDlg_OldNotification_TypeError::OnCheckClicked() {
  int32_t sum = 0;
  for (int i = 0; i < kErrorTypeBoxes; ++i) {
    const Radio_ItemGUIData* d = TwoChoices(items[i]);
    // Adding works like setting bits as long as the first values are distinct bits: boxes 0 and 2
    // with values 1 and 4 give 5.
    if (state.checks[i] != 0 && d != nullptr) sum += d->value1;
  }
  StateChanged();
  // The whole mask goes to the first item; the others only supply labels and values.
  StoreValue(items[0], DecimalText(sum));
}

// ---- error type and count ----

CSettingItemDlg_NewNotification_TypeError::CSettingItemDlg_NewNotification_TypeError(
    LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key, LeafTreeNode* type_item, LeafTreeNode* count_item)
    : CSettingItemDlg(leaf, page, std::move(value_key)), typeItem(type_item), countItem(count_item) {}

int32_t CSettingItemDlg_NewNotification_TypeError::SelectedValue() const {
  const auto* d = DescriptorAs<List_ItemGUIData>(typeItem->guiData.get());
  if (d == nullptr || state.selected < 0) return 0;
  // The selection is a row number, not a map key, so the map is walked in order. With positions 0,
  // 1 and 3, row 2 is the value at position 3. No descriptor, a negative row or one past the end
  // gives 0.
  auto it = d->valuesByPosition.begin();
  for (int32_t i = 0; i < state.selected && it != d->valuesByPosition.end(); ++i) ++it;
  return it != d->valuesByPosition.end() ? it->second : 0;
}

// The format takes the type's label and then the two count bounds; callers differ only in the
// separator, a line break or a space.
void CSettingItemDlg_NewNotification_TypeError::ShowCountFor(int32_t value, const char16_t* format) {
  state.countEnabled = !CountsNothing(value);
  if (!state.countEnabled) {
    state.countLabel.clear();
    return;
  }
  const auto* d = DescriptorAs<List_ItemGUIData>(typeItem->guiData.get());
  std::u16string text;
  if (d != nullptr) {
    const auto label = d->labelsByValue.find(value);
    if (label != d->labelsByValue.end()) text = label->second;
  }
  state.countLabel = winkit::FormatText(format, {text, kFewestNotifications, kMostNotifications});
}

void CSettingItemDlg_NewNotification_TypeError::OnInitDialog() {
  state = ErrorCountState{};
  state.heading = GetCatalogString("PRO000100010");
  title = GetItemTitle(*countItem);
  const int32_t chosen = SettingInfoReader::NumberOf(SetValueOf(*typeItem, valueKey));
  if (const auto* d = DescriptorAs<List_ItemGUIData>(typeItem->guiData.get())) {
    for (const auto& [position, value] : d->valuesByPosition) {
      const auto label = d->labelsByValue.find(value);
      // Rows are numbered as they are added, the same numbering SelectedValue walks.
      if (value == chosen) state.selected = static_cast<int32_t>(state.types.size());
      state.types.push_back(label != d->labelsByValue.end() ? label->second : std::u16string());
    }
  }
  state.count = SetValueOf(*countItem, valueKey);
  ShowCountFor(SelectedValue(), u"%s\n[%d-%d]");
  StateChanged();
}

void CSettingItemDlg_NewNotification_TypeError::OnChanged() {
  // The count is clamped and written back as text, so the box shows exactly what would be stored.
  const int32_t n = std::clamp(SettingInfoReader::NumberOf(state.count), kFewestNotifications, kMostNotifications);
  state.count = DecimalText(n);
  const int32_t value = SelectedValue();
  const std::u16string type_text = DecimalText(value);
  typeItem->setValues[valueKey] = type_text;
  const auto read = typeItem->readValues.find(valueKey);
  // A key that was never read counts as changed, even if the new text is the default.
  if (read == typeItem->readValues.end() || read->second != type_text) {
    typeItem->changed = 1;
    typeItem->changedFlags[valueKey] = 1;
  }
  ShowCountFor(value, u"%s [%d-%d]");
  // For types notified at once the count item is left untouched and keeps its earlier value.
  if (state.countEnabled) {
    countItem->setValues[valueKey] = state.count;
    const auto count_read = countItem->readValues.find(valueKey);
    if (count_read == countItem->readValues.end() || count_read->second != state.count) {
      countItem->changed = 1;
      countItem->changedFlags[valueKey] = 1;
    }
  }
  StateChanged();
  OnOk();
}

}  // namespace unitconf
