/*
 * Chooses the password prompt's texts and limits the length of what was typed. The typed text is
 * overwritten both when OnOk rejects it and when the dialog is destroyed.
 */
#include "unitconf/shell/confirm_password_dlg.h"

#include <string.h>

#include "unitconf/shell/catalog_text.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

CConfirmPasswordDlg::~CConfirmPasswordDlg() {
  if (!state.password.empty()) {
    // The size is in bytes, two per character; explicit_bzero is not optimised away as a plain
    // memset could be.
    explicit_bzero(state.password.data(), state.password.size() * sizeof(char16_t));
  }
}

void CConfirmPasswordDlg::OnInitDialog() {
  state.title = GetCatalogString("PRO000120010");
  // Retry is tested first, so a repeated prompt looks the same for one device or several.
  if (retry_) {
    state.prompt = GetCatalogString("PRO000120011");
  } else if (several_) {
    state.prompt = GetCatalogString("PRO000120012") + u"\n\n" + GetCatalogString("PRO000120013");
  } else {
    state.prompt = GetCatalogString("PRO000120014");
  }
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");
  state.grown = several_ && !retry_;
  StateChanged();
}

bool CConfirmPasswordDlg::OnOk() {
  if (state.password.size() <= kLongestPromptPassword) return true;
  const std::u16string text =
      GetCatalogString("PRO000000108") + u" " +
      winkit::FormatText(GetCatalogString("PRO000000109"), {0, static_cast<int>(kLongestPromptPassword)});
  winkit::ShowTextMessage(text, winkit::MB_OK, "PRO000000108");
  // Wiped before clear(), which only resets the length and leaves the characters in memory.
  explicit_bzero(state.password.data(), state.password.size() * sizeof(char16_t));
  state.password.clear();
  StateChanged();
  return false;
}

}  // namespace unitconf
