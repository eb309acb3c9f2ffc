/*
 * Runs a pane with one edit, plain or masked, for a single tree item. OnInitDialog fills the state
 * from the leaf, and typing changes the state alone. Leaving the edit runs RunOneEditChecks, whose
 * end decides between putting the set value back, showing the check's text and going on to Store.
 * Store writes the value and its marks into the tree, then calls OnOk. A refused keystroke falls
 * back to lastExchanged_.
 */
#include "unitconf/panes/one_edit_pane.h"

#include <algorithm>

#include "one_edit_checks.h"
#include "pane_values.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"
#include "winkit/catalog_text.h"

namespace unitconf {

namespace {

constexpr int32_t kIntegerValue = 2;
constexpr int32_t kDefaultSpinMax = 65535;
constexpr int kPixelsPerUnit = 4;

bool IsMaskedType(int32_t gui_type) { return gui_type == 12 || gui_type == 30 || gui_type == 63 || gui_type == 65; }
bool IsSpinType(int32_t gui_type) {
  return gui_type == 3 || gui_type == 7 || gui_type == 51 || gui_type == 90 || gui_type == 97;
}

// Maps one character to one character, so the text keeps its length: 0xE9 becomes 0xC9. 0xF7, the
// division sign, lies inside the letter range and must stay as it is; 0xDF and 0xFF have no
// capital in Latin-1 and pass through.
char16_t UpperCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);   // Latin-1 letters
  return c;
}

std::u16string UpperCase(std::u16string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char16_t c) { return UpperCase(c); });
  return text;
}

// Only digits, and a "-" in the first place.
bool IsIntegerTyping(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if ((text[i] < u'0' || text[i] > u'9') && !(i == 0 && text[i] == u'-')) return false;
  }
  return true;
}

}  // namespace

void CSettingItemDlg_OneEdit::OnInitDialog() {
  state.newValueLabel = GetCatalogString("PRO000100010");
  if (leaf == nullptr) return;
  const int32_t gui_type = leaf->GuiType();
  title = GetItemTitle(*leaf);
  if (gui_type == 71 || gui_type == 94) title = pane_values::WithKey(title, valueKey);
  state.plainText = state.maskedText = pane_values::SetText(leaf, valueKey);
  lastExchanged_ = state.plainText;
  state.masked = IsMaskedType(gui_type);
  // A masked item stays out of the integer handling even when its value type is a number, so Store
  // does not clamp its text.
  state.integer = leaf->ValueType() == kIntegerValue && !state.masked;
  state.integerEditWidth = kPixelsPerUnit * std::max<int>(leaf->MaxLength(), 0);
  state.afterText.clear();
  if (const auto* after = DescriptorAs<ItemGUIData_AfterStr>(leaf->guiData.get())) state.afterText = after->afterText;
  const auto* spin = DescriptorAs<Spin_ItemGUIData>(leaf->guiData.get());
  if (spin != nullptr && IsSpinType(gui_type)) {
    state.spinMin = spin->minValue;
    state.spinMax = spin->maxValue;
    if (gui_type == 97) state.afterText = winkit::FormatText(state.afterText, {spin->minValue, spin->maxValue});
  } else {
    state.spinMin = 0;
    state.spinMax = kDefaultSpinMax;
  }
  state.spinPosition = pane_values::NumberOf(state.plainText);
  StateChanged();
}

void CSettingItemDlg_OneEdit::RefreshFromTree() {
  state.plainText = pane_values::SetText(leaf, valueKey);
  lastExchanged_ = state.plainText;
  StateChanged();
}

void CSettingItemDlg_OneEdit::OnPlainTextUpdate(const std::u16string& typed) {
  // Accepted typing does not move lastExchanged_: with 5 stored, 52 is taken, and 52a then brings
  // the edit back to 5, not to 52.
  if (state.integer && !IsIntegerTyping(typed)) {
    state.plainText = lastExchanged_;
    StateChanged();
    return;
  }
  state.plainText = typed;
}

void CSettingItemDlg_OneEdit::PutSetValueBack() {
  const std::u16string set = pane_values::SetText(leaf, valueKey);
  (state.masked ? state.maskedText : state.plainText) = set;
  lastExchanged_ = state.plainText;
  StateChanged();
}

OneEditEnd CSettingItemDlg_OneEdit::OnEditKillFocus() {
  OneEditEntry entry{leaf, page, valueKey, state.plainText, state.maskedText, state.masked};
  switch (RunOneEditChecks(entry)) {
    case CheckEnd::kRefused:
      PutSetValueBack();
      return OneEditEnd::kRefused;
    case CheckEnd::kRestore:
      PutSetValueBack();
      return OneEditEnd::kRestored;
    case CheckEnd::kShowPlain:
      state.plainText = lastExchanged_ = entry.plain;
      StateChanged();
      return OneEditEnd::kRestored;
    case CheckEnd::kSilent:
      return OneEditEnd::kRestored;
    case CheckEnd::kPassed:
      break;
  }
  // A check may have rewritten its copy of the text, and Store reads the state, not the entry.
  state.plainText = entry.plain;
  Store();
  return OneEditEnd::kStored;
}

void CSettingItemDlg_OneEdit::Store() {
  // With a spin from 1 to 60, 75 is stored as 60, and an empty text, which reads 0, as 1. The
  // state must be rewritten before EntryText is read again below.
  if (state.integer) {
    // The spin's range; a descriptor whose minimum lies above its maximum gives the minimum.
    const int32_t n = std::max(std::min(pane_values::NumberOf(EntryText()), state.spinMax), state.spinMin);
    state.plainText = DecimalText(n);
    state.spinPosition = n;
  }
  if (leaf->GuiType() == 33) {
    state.plainText = UpperCase(state.plainText);
    state.maskedText = UpperCase(state.maskedText);
  }
  const std::u16string text = EntryText();
  pane_values::SetAndMark(leaf, valueKey, text);
  int32_t& set_flag = leaf->setFlags[valueKey];
  // The first store under a key marks the item even when the text equals the read value; later
  // ones leave it to SetAndMark, which marks a difference. A missing flag counts as 0, because
  // operator[] creates it.
  if (set_flag == 0) {
    set_flag = 1;
    pane_values::Mark(leaf, valueKey);
  }
  lastExchanged_ = state.plainText;
  StateChanged();
  OnOk();
}

}  // namespace unitconf
