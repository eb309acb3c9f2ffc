/*
 * Edits the on/off flags of the log column groups, which the ledger library keeps. OnInitDialog
 * loads that library, finds its two functions and reads the flags, so it has to run before OnOk
 * can store anything. OnCheck changes only the dialog's state, and OnOk writes all flags in one
 * call.
 */
#include "fleetdesk/filters/log_columns.h"

#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr char kLedgerLibrary[] = "./jobledger.dll";
constexpr char kStoreFailedMessage[] = "MES999990202";

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000070078"},    {2319, "MES010010082"}, {2320, "MES000120118"}, {2321, "MES000070094"},
    {2322, "MES000070095"}, {2323, "MES000070097"}, {2324, "MES000070096"},
};

}  // namespace

void CColumnEditUI::OnInitDialog() {
  winkit::SetDialogTexts(state.texts, kTexts);
  ledger_.emplace(kLedgerLibrary);
  get_ = ledger_->Get<decltype(get_)>("Get_LogColumnParams_Port");
  set_ = ledger_->Get<decltype(set_)>("Set_LogColumnParams_Port");
  // Read into a copy, so a call that fails halfway cannot leave `state.flags` partly changed.
  std::array<uint8_t, kLogColumnGroups> read = state.flags;
  // Unreadable settings leave the flags as they were (all checked).
  if (get_ != nullptr && set_ != nullptr && get_(&read[0], &read[1], &read[2], &read[3], &read[4], &read[5]) == 0) {
    for (int i = 0; i < kLogColumnGroups; ++i) state.flags[i] = read[i] != 0 ? 1 : 0;
  }
  StateChanged();
}

void CColumnEditUI::OnCheck(int group, bool checked) {
  if (group < 0 || group >= kLogColumnGroups) return;
  state.flags[group] = checked ? 1 : 0;
  StateChanged();
}

bool CColumnEditUI::OnOk() {
  if (set_ == nullptr) return true;
  const auto& f = state.flags;
  // Only a refused write answers false, after the message.
  if (set_(f[0], f[1], f[2], f[3], f[4], f[5]) == 0) return true;
  winkit::ShowCatalogMessage(kStoreFailedMessage, winkit::MB_OK | winkit::MB_ICONERROR);
  return false;
}

}  // namespace fleetdesk
