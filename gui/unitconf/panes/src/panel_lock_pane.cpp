/*
 * Takes a code of fixed length for a panel lock item and sends the item at once. OnInitDialog
 * copies the texts from the descriptor; OnSubmit tests the length, stores the code in the tree,
 * asks for confirmation where the descriptor has a text for it, and then calls SendItemNow, whose
 * end it translates into a PanelLockEnd.
 */
#include "unitconf/panes/panel_lock_pane.h"

#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/document.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

const JudgePanelLockSett_ItemGUIData* Descriptor(const LeafTreeNode* leaf) {
  return leaf != nullptr ? DescriptorAs<JudgePanelLockSett_ItemGUIData>(leaf->guiData.get()) : nullptr;
}

}  // namespace

void CSettingItemDlg_PanelLock::OnInitDialog() {
  if (const auto* d = Descriptor(leaf)) {
    title = d->title;
    state.promptText = d->promptText;
    state.buttonText = d->buttonText;
  }
  StateChanged();
}

PanelLockEnd CSettingItemDlg_PanelLock::OnSubmit() {
  const auto* d = Descriptor(leaf);
  // A null leaf gives a null descriptor and ends here too, so the code below may use both. The
  // length must match exactly: with a codeLength of 4, three or five characters are refused.
  if (d == nullptr || static_cast<int64_t>(state.code.size()) != d->codeLength) {
    // The code's length is the rule: the text names it.
    const int32_t length = d != nullptr ? d->codeLength : 0;
    winkit::ShowTextMessage(winkit::FormatText(GetCatalogString(kCodeLengthMessage), {length}), winkit::MB_OK,
                            kCodeLengthMessage);
    return PanelLockEnd::kWrongLength;
  }
  leaf->setValues[valueKey] = state.code;
  leaf->setFlags[valueKey] = 1;
  leaf->changedFlags[valueKey] = 1;
  // An empty confirmText means there is no question, and the send follows directly.
  if (!d->confirmText.empty() &&
      winkit::MessageBox(d->confirmText, winkit::MB_OKCANCEL) != winkit::IDOK) {
    return PanelLockEnd::kNotConfirmed;
  }
  ConfiguratorDocument* doc = Seam<ConfiguratorDocument>();
  const std::string password = doc != nullptr ? doc->Fields().password : std::string();
  // Never a closing send; the statuses start from success, so an item the result file does
  // not list counts as sent.
  ImmediateSendOptions options;
  options.neverClosing = true;
  options.statusBeforeSend = 0;
  bool hidden = false;
  const ImmediateSendEnd end = SendItemNow(*this, password, &hidden, options);
  state.hidden = hidden;
  // Reported before the ends are told apart, so the hidden state is shown after a failed send as
  // well.
  StateChanged();
  switch (end) {
    case ImmediateSendEnd::kDeclined: return PanelLockEnd::kNotConfirmed;
    case ImmediateSendEnd::kPageReread: return PanelLockEnd::kPageReread;
    case ImmediateSendEnd::kSent: return PanelLockEnd::kSent;
    default: return PanelLockEnd::kSendFailed;
  }
}

}  // namespace unitconf
