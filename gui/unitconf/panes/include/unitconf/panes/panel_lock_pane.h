// CSettingItemDlg_PanelLock (kind 13, GUI type 55): the numeric code of the control panel's
// lock, sent to the device at once when Submit is pressed (after the descriptor's optional
// question). It is never a closing send; the re-read items (20054, 20055, 20057, 20058 and
// 361) have their page read again afterwards, and the pane hides.
#pragma once

#include <string>

#include "unitconf/panes/immediate_send.h"
#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct PanelLockState {
  std::u16string promptText;   // static 1076
  std::u16string buttonText;   // button 1072
  std::u16string code;         // edit 1125, digits only
  bool hidden = false;         // after a re-read item was sent
};

// The code refused for its length: "Enter a panel lock code of exactly %d characters."
inline constexpr char kCodeLengthMessage[] = "PRO000100178";

enum class PanelLockEnd {
  kWrongLength,   // kCodeLengthMessage
  kNotConfirmed,  // the question or the password prompt declined: stored, flagged, not sent
  kSendFailed,
  kSent,
  kPageReread,
};

class CSettingItemDlg_PanelLock : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-panel-lock"; }
  void OnInitDialog() override;
  void OnCodeChange(const std::u16string& typed) { state.code = typed; }
  // BN_CLICKED of 1072.
  PanelLockEnd OnSubmit();

  PanelLockState state;
};

}  // namespace unitconf
