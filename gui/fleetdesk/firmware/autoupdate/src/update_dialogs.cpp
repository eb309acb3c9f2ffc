/*
 * Shows what the query found and starts the update. The selection dialog lists the devices with a
 * newer file, asks for the device password through a second dialog, and then passes itself to a
 * registered runner that does the work while it stays hidden. The result dialog serves the runs
 * that end in a message instead, choosing text, icon and report button from the report type. The
 * dialogs work on the device list handed on from the query.
 */
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"

#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"
#include "fleetdesk/firmware/autoupdate/error_report.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk::autofirm {

const winkit::RelocateRow kSelectionLayout[] = {
    {2285, 0, 0, 1, 1}, {2284, 1, 1, 0, 0}, {2281, 1, 1, 0, 0}, {2282, 1, 1, 0, 0},
    {2283, 1, 1, 0, 0}, {2, 1, 1, 0, 0},    {0, 0, 0, 0, 0}};
const winkit::RelocateRow kExecutionLayout[] = {
    {2289, 0, 0, 0, 0}, {2288, 0, 0, 0, 0}, {2293, 0, 0, 1, 0}, {2296, 0, 0, 1, 1},
    {2287, 1, 1, 0, 0}, {1, 1, 1, 0, 0},    {0, 0, 0, 0, 0}};

namespace {

ExecutionRunner& Runner() {
  // Built on first use, so SetExecutionRunner works even when called during static initialisation
  // of another source file. Until then the runner is empty, which OnStart checks.
  static ExecutionRunner runner;
  return runner;
}

std::u16string Text(const char* id) { return winkit::GetCatalogString(id); }

bool HasBadStatusOf(const std::vector<AutoFirmDeviceInfo>& devices, int32_t status) {
  for (const AutoFirmDeviceInfo& device : devices) {
    if (device.status == status) return true;
  }
  return false;
}

}  // namespace

void SetExecutionRunner(ExecutionRunner runner) { Runner() = std::move(runner); }

// Overwrites the typed text and its narrow copy before the strings release their memory; keeping
// the size makes the zeros cover all the current characters.
CAutoFirmLoadPass::~CAutoFirmLoadPass() {
  edit.assign(edit.size(), u'\0');
  password.assign(password.size(), '\0');
}

void CAutoFirmLoadPass::OnInitDialog() {
  title = Text("PRO000120010");
  explanation = winkit::FormatText(u"%s\n\n%s", {Text("PRO000120012"), Text("MES000230014")});
  StateChanged();
}

bool CAutoFirmLoadPass::OnOk() {
  // The length is counted in UTF-16 units before narrowing, and an empty password is accepted. The
  // message states its range, 0 to 32, as literals, so a change of kMaxDevicePassword has to be
  // made there too.
  if (edit.size() > kMaxDevicePassword) {
    winkit::ShowTextMessage(winkit::FormatText(u"%s %s", {Text("PRO000000108"),
                                                          winkit::FormatText(Text("PRO000000109"), {0, 32})}),
                            winkit::MB_OK | winkit::MB_ICONWARNING, "PRO000000109");
    edit.clear();
    StateChanged();
    return false;
  }
  password = winkit::Narrow(edit);
  return true;
}

// The report type and the plain HTTP choice are copied one by one, beside the shared containers,
// so that requests sent from here use the same scheme as the query.
CAutoFirmLoadMainDlg::CAutoFirmLoadMainDlg(const CAutoFirmLoad& from, int inspect_mode) : inspect(inspect_mode) {
  ShareContainers(from);
  report_type = from.report_type;
  plain_http = from.plain_http;
}

void CAutoFirmLoadMainDlg::OnInitDialog() {
  title = Text("PRO000020420");
  list = {};
  list.check_boxes = true;
  const std::pair<const char*, int> columns[] = {
      {"MES000001007", 180}, {"MES000001002", 120}, {"MES000001004", 90}, {"MES000001009", 100}, {"MES000001011", 100}};
  for (const auto& [id, width] : columns) list.columns.push_back({Text(id), width});
  error_devices.clear();
  for (size_t i = 0; devices != nullptr && i < devices->size(); ++i) {
    const AutoFirmDeviceInfo& device = (*devices)[i];
    // Being listed as an error does not rule out being offered: a device whose first pair brought
    // a newer file and whose second pair failed appears in both lists.
    if (device.status != kStatusAnswered || HasRefusedPlainPath(device)) error_devices.push_back(device);
    bool offered = false;
    for (const FirmwareFileInfo& file : device.files) offered = offered || file.version_check == kVersionNewer;
    if (!offered) continue;
    // The row carries the device's index as its data, since skipped devices make the two differ:
    // with devices 0 and 2 offered, row 1 holds 2. The device list must therefore keep its order
    // while the dialog is open.
    const int row = list.AddItem({winkit::Widen(device.model_name), winkit::Widen(device.node_name),
                                  winkit::Widen(device.ipv4), winkit::Widen(device.list_text9),
                                  winkit::Widen(device.list_text11)},
                                 static_cast<intptr_t>(i));
    list.items[row].checked = true;
  }
  start_enabled = true;
  error_report_enabled = !error_devices.empty();
  notice = devices != nullptr && HasRefusedPlainPath(*devices) ? Text("MES000230017") : std::u16string();
  StateChanged();
}

void CAutoFirmLoadMainDlg::OnCheckAll(bool checked) {
  for (winkit::ListItem& item : list.items) item.checked = checked;
  // Goes through the same handler as a single change, so the start button follows the new checks.
  OnRowChanged();
}

void CAutoFirmLoadMainDlg::OnRowChanged() {
  start_enabled = !list.Checked().empty();
  StateChanged();
}

void CAutoFirmLoadMainDlg::OnErrorReport() { WriteErrorReport(kReportErrorDevices, error_devices, ""); }

// Marks the checked devices, asks for the password, then runs the update inside this call. The
// dialog is hidden rather than closed because the runner works on this object; it ends with IDOK
// once the runner returns, and with IDCANCEL if no password was given.
void CAutoFirmLoadMainDlg::OnStart() {
  AutoFirmTrace(kTraceFlow, "%s Begin Update\n");
  for (int row : list.Checked()) {
    AutoFirmDeviceInfo& device = (*devices)[static_cast<size_t>(list.items[row].data)];
    device.selected = 1;
    AutoFirmTrace(kTraceFlow, "%s Checked device %s %s %s\n", device.node_name.c_str(), device.ipv4.c_str(),
                  device.model_name.c_str());
  }
  CAutoFirmLoadPass pass;
  if (winkit::RunModal(pass) != winkit::IDOK) {
    AutoFirmTrace(kTraceFlow, "%s Password Canceled\n");
    password_given = 0;
    EndDialog(winkit::IDCANCEL);
    return;
  }
  password = pass.password;
  password_given = 1;
  hidden = true;
  StateChanged();
  if (Runner()) Runner()(*this, inspect);
  // Clearing alone would just set the length to zero, so the characters are overwritten first. The
  // runner has to be finished with the password when it returns.
  password.assign(password.size(), '\0');
  password.clear();
  AutoFirmTrace(kTraceFlow, "%s End Update\n");
  EndDialog(winkit::IDOK);
}

void CAutoFirmLoadResultDlg::OnInitDialog() {
  AutoFirmTrace(kTraceFlow, "%s Error Report Type=%d\n", report_type);
  title = Text("PRO000020420");
  // Decides whether the report button is enabled in the two cases where a missing table is the one
  // thing worth reporting.
  const bool no_table = devices != nullptr && HasBadStatusOf(*devices, kStatusNoTable);
  error_icon = true;
  switch (report_type) {
    case kReportNoDevice:
      text = Text("MES000161112");
      failed_report_enabled = false;
      break;
    case kReportNoTable:
      text = Text("MES000230003");
      failed_report_enabled = no_table;
      break;
    case kReportNothingNeeded:
      // A refused plain address is not "up to date": the person has to learn why nothing came.
      if (devices != nullptr && HasRefusedPlainPath(*devices)) {
        text = Text("MES000230017");
        failed_report_enabled = true;
        break;
      }
      text = Text("MES000230010");
      error_icon = false;
      failed_report_enabled = no_table;
      break;
    // Takes in the remaining report types, such as a failed service or phase, with the general
    // error text and the report enabled.
    default:
      text = Text("MES000230013");
      failed_report_enabled = true;
  }
  StateChanged();
}

void CAutoFirmLoadResultDlg::OnFailedReport() {
  // Writes the whole device list, unlike the selection dialog, whose report covers just the
  // devices it collected as errors.
  if (devices != nullptr) WriteErrorReport(kReportAllDevices, *devices, "");
}

// Without a caller there is no device list to share, so IDCANCEL comes back and nothing is shown.
// The report type is the argument, not the caller's own value.
int CAutoFirmLoadResultDlg::ShowResult(const CAutoFirmLoad* caller, int32_t report) {
  if (caller == nullptr) return winkit::IDCANCEL;
  CAutoFirmLoadResultDlg dialog;
  dialog.ShareContainers(*caller);
  dialog.report_type = report;
  return winkit::RunModal(dialog);
}

}  // namespace fleetdesk::autofirm
