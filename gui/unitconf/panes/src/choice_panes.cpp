/*
 * Implements three panes that edit a value by choice or number: two radio buttons, radio buttons
 * with a number edit, and a slider. OnInitDialog copies labels, limits and the set value from the
 * item into the state that is shown. Each change handler writes the new value to the item straight
 * away, then calls StateChanged and OnOk, so there is no separate apply step. The plain radio pane
 * can also show a notice that depends on the chosen value and on other items of the page.
 */
#include "unitconf/panes/choice_panes.h"

#include "pane_values.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

using pane_values::NumberOf;
using pane_values::SetText;

constexpr char16_t kNoticeCaption[] = u"Pelorin Professional 3";
constexpr int32_t kFewest = 1;
constexpr int32_t kMost = 99;

// The GUI types whose choice the radio pane stores (and item 609 of the wireless settings).
bool StoresChoice(const LeafTreeNode& leaf, const InterTreeNode& page) {
  switch (leaf.GuiType()) {
    case 2: case 40: case 80: case 81: case 85: case 86: case 89: case 96:
      return true;
    case 79:
      return page.categoryId == kWirelessCategory && leaf.ItemId() == 609;
    default:
      return false;
  }
}

void ShowNotice(const std::u16string& text) {
  winkit::MessageBox(text, winkit::MB_OK | winkit::MB_ICONINFORMATION, kNoticeCaption);
}

// A page item's set value as a number and its read mark; -1 and -1 when it is missing.
struct NoticeItem {
  int32_t value = -1;
  int32_t readMark = -1;
};
NoticeItem NoticeItemOf(CSettingItemDlg& pane, int32_t item_id) {
  LeafTreeNode* item = pane.FindPageItem(static_cast<uint32_t>(item_id));
  if (item == nullptr) return {};
  return {NumberOf(SetText(item, pane.valueKey)), item->readOk};
}

// The notice of GUI type 81: the states of two items choose one of three texts.
void ShowMultipleNotice(CSettingItemDlg& pane, const MultipleJudgeRadio_ItemGUIData& d) {
  const NoticeItem a = NoticeItemOf(pane, d.noticeItemId1);
  const NoticeItem b = NoticeItemOf(pane, d.noticeItemId2);
  if (a.value == 1 && b.readMark == 0) {
    ShowNotice(d.noticeText2);
  } else if (a.readMark == 0 && b.value == 1) {
    ShowNotice(d.noticeText3);
  } else if (a.readMark != 0 && b.readMark != 0 && (a.value != 0 || b.value != 0)) {
    ShowNotice(d.noticeText1);
  }
}

void ShowChoiceNotice(CSettingItemDlg& pane, const Radio_ItemGUIData& d, int32_t value) {
  // A notice belongs to one of the two choices only, so picking the other one stays silent.
  if (d.hasNotice != 1 || value != d.noticeValue) return;
  if (const auto* multiple = DescriptorAs<MultipleJudgeRadio_ItemGUIData>(&d);
      multiple != nullptr && pane.leaf->GuiType() == 81) {
    ShowMultipleNotice(pane, *multiple);
    return;
  }
  // Item id 0 means the notice has no further condition; otherwise it appears only while the named
  // item's set value equals noticeItemValue.
  if (d.noticeItemId == 0) {
    ShowNotice(d.noticeText);
    return;
  }
  LeafTreeNode* item = pane.FindPageItem(static_cast<uint32_t>(d.noticeItemId));
  if (item != nullptr && NumberOf(SetText(item, pane.valueKey)) == d.noticeItemValue) ShowNotice(d.noticeText);
}

}  // namespace

// ---- radio ----

void CSettingItemDlg_Radio::OnInitDialog() {
  state.newValueLabel = GetCatalogString("PRO000100010");
  if (leaf == nullptr) return;
  title = GetItemTitle(*leaf);
  // GUI type 89 has a row per key, so the key goes into the title to tell the rows apart.
  if (leaf->GuiType() == 89) title = pane_values::WithKey(title, valueKey);
  const auto* d = DescriptorAs<Radio_ItemGUIData>(leaf->guiData.get());
  state.selected = 0;
  if (d != nullptr) {
    state.label1 = d->label1;
    state.label2 = d->label2;
    // Needs the page as well, because StoresChoice looks at its category; without one the first
    // choice stays selected.
    if (page != nullptr && StoresChoice(*leaf, *page)) state.selected = pane_values::ChoiceIndex(*d, SetText(leaf, valueKey));
  }
  StateChanged();
}

void CSettingItemDlg_Radio::OnChoice(int32_t index) {
  // Any index other than 1 counts as the first choice, so the state holds only 0 or 1.
  state.selected = index == 1 ? 1 : 0;
  const auto* d = leaf != nullptr ? DescriptorAs<Radio_ItemGUIData>(leaf->guiData.get()) : nullptr;
  if (d != nullptr && page != nullptr && StoresChoice(*leaf, *page)) {
    const int32_t value = state.selected == 1 ? d->value2 : d->value1;
    // Stored before the notice is worked out, so a notice that looks at this same item sees the
    // new value.
    pane_values::SetAndMark(leaf, valueKey, DecimalText(value));
    ShowChoiceNotice(*this, *d, value);
  }
  StateChanged();
  OnOk();
}

// ---- radio with a number ----

CSettingItemDlg_RadioEdit::CSettingItemDlg_RadioEdit(LeafTreeNode* choice, LeafTreeNode* number, LeafTreeNode* leaf,
                                                     InterTreeNode* page, std::u16string value_key)
    : CSettingItemDlg(leaf, page, std::move(value_key)), choiceItem(choice), numberItem(number) {}

void CSettingItemDlg_RadioEdit::OnInitDialog() {
  state.newValueLabel = GetCatalogString("PRO000100010");
  title = choiceItem != nullptr ? GetItemTitle(*choiceItem) : std::u16string();
  const auto* d = choiceItem != nullptr ? DescriptorAs<Radio_ItemGUIData>(choiceItem->guiData.get()) : nullptr;
  // Without a radio descriptor the first choice is selected, which also keeps the number edit
  // disabled below.
  state.selected = d != nullptr ? pane_values::ChoiceIndex(*d, SetText(choiceItem, valueKey)) : 0;
  if (d != nullptr) {
    state.label1 = d->label1;
    state.label2 = d->label2;
  }
  state.number = SetText(numberItem, valueKey);
  state.frontText = GetCatalogString("DEV053390001");
  state.afterText = GetCatalogString("DEV053390002");
  state.numberEnabled = state.selected == 1;
  StateChanged();
}

// OnInitDialog shows the set value, whereas this puts the read value in its place and stores it,
// limits included.
void CSettingItemDlg_RadioEdit::OnShow() {
  // Filling the edit is a change of its text: the number store runs with the read value.
  OnNumberChange(pane_values::ReadText(numberItem, valueKey));
}

void CSettingItemDlg_RadioEdit::OnChoice(int32_t index) {
  state.selected = index;
  state.numberEnabled = index == 1;
  const auto* d = choiceItem != nullptr ? DescriptorAs<Radio_ItemGUIData>(choiceItem->guiData.get()) : nullptr;
  // Only the choice item is written; the number item keeps its value while its edit is disabled.
  if (d != nullptr) pane_values::SetAndMark(choiceItem, valueKey, DecimalText(index == 1 ? d->value2 : d->value1));
  StateChanged();
  OnOk();
}

void CSettingItemDlg_RadioEdit::OnNumberChange(const std::u16string& typed) {
  int32_t n = NumberOf(typed);
  // Keeps the number within 1 to 99: 100 becomes 99, 0 and -5 become 1, and 42 stays. The limited
  // number goes back into the state, so the edit shows what was stored.
  if (n >= kMost + 1) n = kMost;
  if (n <= 0) n = kFewest;
  state.number = DecimalText(n);
  pane_values::SetAndMark(numberItem, valueKey, state.number);
  StateChanged();
  OnOk();
}

// ---- slider ----

void CSettingItemDlg_Slider::OnInitDialog() {
  state.newValueLabel = GetCatalogString("PRO000100010");
  if (leaf == nullptr) return;
  title = GetItemTitle(*leaf);
  if (const auto* d = DescriptorAs<Slider_ItemGUIData>(leaf->guiData.get())) {
    state.minValue = d->minValue;
    state.maxValue = d->maxValue;
    state.tickStep = d->tickStep;
  }
  state.position = NumberOf(SetText(leaf, valueKey));
  // Built after the descriptor's limits are copied, so the end labels match the slider's range.
  state.minText = DecimalText(state.minValue);
  state.maxText = DecimalText(state.maxValue);
  StateChanged();
}

void CSettingItemDlg_Slider::OnPosition(int32_t position) {
  state.position = position;
  pane_values::SetAndMark(leaf, valueKey, DecimalText(position));
  StateChanged();
  OnOk();
}

}  // namespace unitconf
