/*
 * Edits a choice between two values together with a number of hours and a number of days.
 * OnInitDialog loads the state from the three items; OnChoice and OnNumbersChange write back
 * through SetAndMark and call OnOk last, so the commit handler sees items that are already
 * updated. The numbers are enabled only while the second choice is selected.
 */
#include "unitconf/panes/secure_print_pane.h"

#include <algorithm>

#include "pane_values.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"
#include "winkit/catalog_text.h"

namespace unitconf {

namespace {

constexpr int32_t kLastHour = 23;
constexpr int32_t kLastDay = 30;

const Radio_ItemGUIData* ChoiceOf(const LeafTreeNode* item) {
  return item != nullptr ? DescriptorAs<Radio_ItemGUIData>(item->guiData.get()) : nullptr;
}

// Clamps to 0..last and writes the result back as digits: an hours text read as 30 becomes "23".
std::u16string Held(const std::u16string& text, int32_t last) {
  return DecimalText(std::clamp(pane_values::NumberOf(text), 0, last));
}

}  // namespace

CSettingItemDlg_SecurePrintJob::CSettingItemDlg_SecurePrintJob(LeafTreeNode* choice, LeafTreeNode* days,
                                                               LeafTreeNode* hours, LeafTreeNode* leaf,
                                                               InterTreeNode* page, std::u16string value_key)
    : CSettingItemDlg(leaf, page, std::move(value_key)), choiceItem(choice), daysItem(days), hoursItem(hours) {}

void CSettingItemDlg_SecurePrintJob::OnInitDialog() {
  state.newValueLabel = GetCatalogString("PRO000100010");
  title = hoursItem != nullptr ? GetItemTitle(*hoursItem) : std::u16string();
  state.selected = 0;
  if (const auto* d = ChoiceOf(choiceItem)) {
    state.label1 = d->label1;
    state.label2 = d->label2;
    state.selected = pane_values::ChoiceIndex(*d, pane_values::SetText(choiceItem, valueKey));
  }
  state.hours = pane_values::SetText(hoursItem, valueKey);
  state.days = pane_values::SetText(daysItem, valueKey);
  state.hoursLabel = winkit::FormatText(u"%s [%d-%d]", {GetCatalogString("DEV002960101"), 0, kLastHour});
  state.daysLabel = winkit::FormatText(u"%s [%d-%d]", {GetCatalogString("DEV002960100"), 0, kLastDay});
  state.numbersEnabled = state.selected == 1;
  StateChanged();
}

void CSettingItemDlg_SecurePrintJob::OnChoice(int32_t index) {
  // Any index other than 1 counts as the first choice.
  state.selected = index == 1 ? 1 : 0;
  state.numbersEnabled = state.selected == 1;
  if (const auto* d = ChoiceOf(choiceItem)) {
    // What is stored is the value the descriptor gives for the choice, not the index. Without a
    // descriptor nothing is stored, yet OnOk still runs.
    pane_values::SetAndMark(choiceItem, valueKey, DecimalText(state.selected == 1 ? d->value2 : d->value1));
  }
  StateChanged();
  OnOk();
}

void CSettingItemDlg_SecurePrintJob::OnNumbersChange(const std::u16string& hours, const std::u16string& days) {
  state.hours = Held(hours, kLastHour);
  state.days = Held(days, kLastDay);
  // The clamped texts are stored, so the items agree with what the pane shows. Both items are
  // written even if only one number was edited.
  pane_values::SetAndMark(hoursItem, valueKey, state.hours);
  pane_values::SetAndMark(daysItem, valueKey, state.days);
  StateChanged();
  OnOk();
}

}  // namespace unitconf
