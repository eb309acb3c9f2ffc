// CSettingItemDlg_OneEdit (kind 1): one line of text or a number. Texts of GUI types 12, 30,
// 63 and 65 are typed masked; an integer item filters what is typed and has a spin whose
// range is its spin descriptor's (GUI types 3, 7, 51, 90, 97) or 0 to 65535. Leaving the
// edit runs the configurator's input checks (one_edit_checks.h) in their order; the first
// that refuses shows its message and puts the item's set value back, else the text is
// stored: a key stored for the first time marks the item even when it equals the read value.
#pragma once

#include <cstdint>
#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

// What the pane shows.
struct OneEditState {
  std::u16string newValueLabel;   // static 1061: "PRO000100010"
  std::u16string plainText;       // edit 1013
  std::u16string maskedText;      // edit 1014 (password style)
  std::u16string afterText;       // static 1020, hidden while empty
  bool masked = false;            // 1014 shown, 1013 hidden
  bool integer = false;           // value type 2 with plain entry: typing filter and spin
  int32_t spinMin = 0;
  int32_t spinMax = 65535;
  int32_t spinPosition = 0;
  int32_t integerEditWidth = 0;   // 4 pixels a unit of the item's maximum length
};

// How a leaving of the edit ended.
enum class OneEditEnd {
  kStored,     // the text is the item's set value now
  kRefused,    // a check refused it with a message; the set value is back in the edit
  kRestored,   // put back without a message
};

class CSettingItemDlg_OneEdit : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-one-edit"; }
  void OnInitDialog() override;
  void RefreshFromTree() override;

  // EN_UPDATE of edit 1013: the text as typed; the typing filter may put the last text back.
  void OnPlainTextUpdate(const std::u16string& typed);
  // The masked edit's text as typed.
  void OnMaskedTextUpdate(const std::u16string& typed) { state.maskedText = typed; }
  // EN_KILLFOCUS of either edit: the checks, then the store.
  OneEditEnd OnEditKillFocus();

  OneEditState state;

 private:
  // The entry text: the masked one with masked entry.
  const std::u16string& EntryText() const { return state.masked ? state.maskedText : state.plainText; }
  // The edit in use gets the item's set value again.
  void PutSetValueBack();
  void Store();

  std::u16string lastExchanged_;   // the plain text as last shown or stored
};

}  // namespace unitconf
