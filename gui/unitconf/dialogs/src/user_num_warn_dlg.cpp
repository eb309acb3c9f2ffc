/*
 * Fills the state of a one-button warning dialog from catalog strings, with the heading chosen by
 * mode, then publishes it through StateChanged.
 */
#include "unitconf/dialogs/user_num_warn_dlg.h"

#include "unitconf/shell/catalog_text.h"

namespace unitconf {

void CUFGuardUserNumWarnDlg::OnInitDialog() {
  state.caption = GetCatalogString("PRO000100061");
  state.heading = GetCatalogString(mode == kUserNumWarnThirdGeneration ? "PRO000100085" : "PRO000100062");
  state.text = text;
  state.okText = GetCatalogString("MES000161110");
  StateChanged();
}

}  // namespace unitconf
