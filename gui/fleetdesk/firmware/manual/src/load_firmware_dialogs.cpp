/*
 * Lets the user pick one firmware load method and enter the settings for it. The chooser gets the
 * possible methods as a bit mask through a pointer and replaces that mask with the single chosen
 * bit. The two settings dialogs share a base class with the device list, the entry fields and the
 * check that enables the OK button, and they fill a parameter struct belonging to the caller. The
 * caller's data is written only in an OnOk that returns true, so a dialog left in another way
 * changes nothing there.
 */
#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"

#include <algorithm>

#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

// Overwrites the characters first, because clear() alone only sets the length to zero and leaves
// the old bytes in the buffer.
void Wipe(std::string* secret) {
  std::fill(secret->begin(), secret->end(), '\0');
  secret->clear();
}

}  // namespace

LoadFirmwarePutParams::~LoadFirmwarePutParams() { Wipe(&password); }
LoadFirmwareGetParams::~LoadFirmwareGetParams() { Wipe(&password); }

// Only takes bits away, never adds one. With the bits for TFTP PUT and NetWare GET set, type 1 or
// 2 leaves TFTP PUT, type 3 keeps both and type 0 gives 0. Types above 3 leave the mask as it is.
uint32_t NarrowMethodMask(uint32_t mask, int32_t connection_type) {
  switch (connection_type) {
    case 0:
      return 0;
    case 1:
      return mask & kMethodTftpPut;
    case 2:
      return mask & (kMethodTftpPut | kMethodTftpGet);
    case 3:
      return mask & kAllMethods;
    default:
      // A type below 0 is no type the list gives: such a device cannot be loaded.
      return connection_type < 0 ? 0 : mask;
  }
}

// Columns and cells must stay in the same order. Rows follow the order of the devices, and an
// empty vector gives a list with headings only.
winkit::ListState TargetList(const std::vector<LoadFirmwareTarget>& devices) {
  winkit::ListState list;
  list.selection = winkit::SelectionMode::kSingle;
  list.columns = {{winkit::GetCatalogString("NIC001200000"), 100},
                  {winkit::GetCatalogString("MES000001004"), 110},
                  {winkit::GetCatalogString("MES000001007"), 180}};
  for (const LoadFirmwareTarget& d : devices) {
    list.AddItem({winkit::Widen(d.first_text), winkit::Widen(d.ipv4), winkit::Widen(d.last_text)});
  }
  return list;
}

// ---- The method chooser ----

CLoadFirmwareSelDlg::CLoadFirmwareSelDlg(std::vector<LoadFirmwareTarget> devices_in, uint32_t* mask)
    : devices(std::move(devices_in)), mask_(mask) {}

void CLoadFirmwareSelDlg::OnInitDialog() {
  caption = winkit::GetCatalogString("MES000140000");
  method_texts[0] = winkit::GetCatalogString("MES000140001");
  method_texts[1] = winkit::GetCatalogString("MES000140002");
  method_texts[2] = winkit::GetCatalogString("MES000140003");
  ok_text = winkit::GetCatalogString("MES000070041");
  cancel_text = winkit::GetCatalogString("MES000070054");
  chosen = 0;
  // A null pointer counts as an empty mask: nothing is enabled and OnOk refuses.
  const uint32_t mask = mask_ != nullptr ? *mask_ : 0;
  for (int i = 0; i < 3; ++i) {
    enabled[i] = (mask & kMethods[i]) != 0;
    // The first enabled method in the order of kMethods is preselected. If only the second and
    // third bits are set, the second is chosen.
    if (enabled[i] && chosen == 0) chosen = kMethods[i];
  }
  StateChanged();
}

// A method that is disabled or unknown leaves the previous choice standing.
void CLoadFirmwareSelDlg::Choose(uint32_t method) {
  for (int i = 0; i < 3; ++i) {
    if (kMethods[i] == method && enabled[i]) chosen = method;
  }
  StateChanged();
}

bool CLoadFirmwareSelDlg::OnOk() {
  // Still 0 when no method is enabled, so the dialog cannot be confirmed then.
  if (chosen == 0) return false;
  if (mask_ != nullptr) *mask_ = chosen;
  return true;
}

// ---- The settings dialogs ----

FirmwareSettingsDialog::FirmwareSettingsDialog(const std::vector<LoadFirmwareTarget>& devices)
    : list(TargetList(devices)) {}

FirmwareSettingsDialog::~FirmwareSettingsDialog() { Wipe(&password); }

// Has to run after a change to an entry field, also one made in code, or the OK button keeps its
// old state.
void FirmwareSettingsDialog::OnEditChanged() {
  ok_enabled = CanFinish();
  StateChanged();
}

CLoadFirmwarePUTDlg::CLoadFirmwarePUTDlg(const std::vector<LoadFirmwareTarget>& devices,
                                         LoadFirmwarePutParams* params)
    : FirmwareSettingsDialog(devices), params_(params) {}

void CLoadFirmwarePUTDlg::OnInitDialog() {
  caption = winkit::GetCatalogString("MES000140000");
  ok_text = winkit::GetCatalogString("MES000070041");
  cancel_text = winkit::GetCatalogString("MES000070054");
  heading = winkit::GetCatalogString("MES000140001");
  password_label = winkit::GetCatalogString("MES000140010");
  file_label = winkit::GetCatalogString("MES000140011");
  browse_text = winkit::GetCatalogString("MES000020546");
  // Stays off until OnEditChanged finds the fields complete.
  ok_enabled = false;
  StateChanged();
}

void CLoadFirmwarePUTDlg::OnBrowse() {
  winkit::FileDialogRequest request;
  request.filter = winkit::GetCatalogString("PRO000100039") + u"|*.blf;*.bin;*.djf|";
  std::string path;
  // Without a chosen file the field keeps its former content.
  if (!winkit::ChooseFile(request, &path)) return;
  file = path.substr(0, kMaxFirmwareFieldChars);
  OnEditChanged();
}

bool CLoadFirmwarePUTDlg::OnOk() {
  // Checked again here, so confirming does not depend on the state of the button.
  if (!CanFinish()) return false;
  if (params_ != nullptr) {
    params_->password = password;
    params_->file = file;
  }
  return true;
}

CLoadFirmwareGetDlg::CLoadFirmwareGetDlg(const std::vector<LoadFirmwareTarget>& devices,
                                         LoadFirmwareGetParams* params, uint32_t method)
    : FirmwareSettingsDialog(devices), params_(params), method_(method) {}

void CLoadFirmwareGetDlg::OnInitDialog() {
  // One server field serves both GET methods; the method decides its label here and its
  // destination in OnOk.
  const bool netware = method_ == kMethodNetwareGet;
  caption = winkit::GetCatalogString("MES000140000");
  ok_text = winkit::GetCatalogString("MES000070041");
  cancel_text = winkit::GetCatalogString("MES000070054");
  heading = winkit::GetCatalogString(netware ? "MES000140003" : "MES000140002");
  server_label = winkit::GetCatalogString(netware ? "MES000140015" : "MES000140013");
  file_label = winkit::GetCatalogString("MES000140014");
  password_label = winkit::GetCatalogString("MES000140010");
  ok_enabled = false;
  StateChanged();
}

bool CLoadFirmwareGetDlg::OnOk() {
  if (!CanFinish()) return false;
  if (params_ != nullptr) {
    params_->password = password;
    params_->file = file;
    params_->method = method_;
    // Exactly one of the two server parameters gets the entry and the other is emptied, so no
    // server from an earlier use of the struct remains.
    params_->tftp_server = method_ == kMethodNetwareGet ? std::string() : server;
    params_->netware_server = method_ == kMethodNetwareGet ? server : std::string();
  }
  return true;
}

}  // namespace fleetdesk
