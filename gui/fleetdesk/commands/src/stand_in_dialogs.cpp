/*
 * Runs dialogs that record their class name and details through RecordStandInCall and then go
 * modal through winkit. CAutoFirmLoadQueryDlg does more: it opens a list through rosterlib.dll
 * before going modal and writes an outcome into the caller's context afterwards. The list is
 * closed on cancel or, failing that, by the destructor.
 */
#include "fleetdesk/commands/stand_in_dialogs.h"

#include <cstdlib>
#include <string>

#include "fleetdesk/stand_ins.h"
#include "platform/library.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

void Describe(StandInDialog* dialog, const std::string& details) {
  dialog->details = details;
  dialog->text = winkit::Widen(details);
}

}  // namespace

StandInDialog::StandInDialog(std::string kind, std::string class_name)
    : caption(winkit::Widen(class_name)), kind_(std::move(kind)) {}

int StandInDialog::Run() {
  // Recorded before the modal run, so the line exists while the dialog is still up.
  RecordStandInCall(winkit::Narrow(caption) + (details.empty() ? "" : " " + details));
  return winkit::RunModal(*this);
}

CLogSettingsDlg::CLogSettingsDlg() : StandInDialog("log-settings", "CLogSettingsDlg") {}
int CLogSettingsDlg::PreparePages() { return Run(); }

CNtfSettingsDlg::CNtfSettingsDlg() : StandInDialog("notification-settings", "CNtfSettingsDlg") {}
int CNtfSettingsDlg::LoadNotifyLibrary() { return Run(); }

CAutoFirmLoadQueryDlg::CAutoFirmLoadQueryDlg(AutoFirmLoadContext* context)
    : StandInDialog("autofirm-query", "CAutoFirmLoadQueryDlg"), context_(context) {
  Describe(this, std::to_string(context != nullptr ? context->devices.size() : 0));
}

CAutoFirmLoadQueryDlg::~CAutoFirmLoadQueryDlg() {
  // The list goes first, because Close_ListFile is looked up in the module that the next line
  // frees.
  CloseList();
  if (roster_ != nullptr) plat::FreeLibraryModule(roster_);
}

int CAutoFirmLoadQueryDlg::RunQuery() {
  roster_ = plat::LoadLibraryByName("rosterlib.dll");
  auto open = roster_ != nullptr
                  ? reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster_, "Open_ListFile"))
                  : nullptr;
  uint8_t opened = 0;
  // True only if the export was found and did not return a negative value; CloseList relies on it.
  open_ = open != nullptr && open(plat::CurrentProcessId(), &opened) >= 0;
  int report = 1;
  size_t results = 0;
  // A setting of "2,3" gives report 2 and 3 results, and "2" alone leaves the results at 0. Unset
  // or empty keeps report 1 with no results.
  if (const char* setting = std::getenv("PELORIN_STUB_AUTOFIRM_REPORT"); setting != nullptr && *setting) {
    char* end = nullptr;
    report = static_cast<int>(std::strtol(setting, &end, 10));
    if (end != nullptr && *end == ',') results = std::strtoul(end + 1, nullptr, 10);
  }
  const int result = Run();
  if (context_ != nullptr) {
    // Cancel reports -4 and adds no results. Otherwise the first devices get a 0, limited by both
    // counts: 5 results over 2 devices mark two.
    context_->report_type = result == winkit::IDCANCEL ? -4 : report;
    for (size_t i = 0; result != winkit::IDCANCEL && i < results && i < context_->devices.size(); ++i) {
      context_->results[context_->devices[i].device_id] = 0;
    }
  }
  return result;
}

void CAutoFirmLoadQueryDlg::OnCancel() { CloseList(); }

void CAutoFirmLoadQueryDlg::CloseList() {
  if (!open_ || roster_ == nullptr) return;
  // Cleared before the call, so a cancel followed by the destructor closes the list once.
  open_ = false;
  auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster_, "Close_ListFile"));
  if (close != nullptr) close(0, plat::CurrentProcessId());
}

CAutoFirmLoadResultDlg::CAutoFirmLoadResultDlg() : StandInDialog("autofirm-result", "CAutoFirmLoadResultDlg") {}

int CAutoFirmLoadResultDlg::ShowResult(int32_t code) {
  CAutoFirmLoadResultDlg dialog;
  Describe(&dialog, std::to_string(code));
  return dialog.Run();
}

CAutoFirmLoadMainDlg::CAutoFirmLoadMainDlg(const AutoFirmLoadContext& context)
    : StandInDialog("autofirm-main", "CAutoFirmLoadMainDlg") {
  // Device count, then result count: three devices with two results read "3 2".
  Describe(this, std::to_string(context.devices.size()) + " " + std::to_string(context.results.size()));
}

}  // namespace fleetdesk
