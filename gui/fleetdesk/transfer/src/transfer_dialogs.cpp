/*
 * Implements transfer dialogs that record what they were given as a line in the file named by
 * PELORIN_STUB_LOG. A dialog describes its inputs in Lines, and the shared OnInitDialog joins and
 * writes them when the dialog opens. Passwords appear there only as given or empty, and the
 * destructors wipe the stored ones. The progress dialog also reads a value from each device by
 * SNMP, and the password dialog sets its texts without logging.
 */
#include "fleetdesk/transfer/transfer_dialogs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "fleetdesk/snmp_access.h"
#include "fleetdesk/transfer/device_password.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

// The final .0 names the single instance of this scalar, which an SNMP GET needs.
constexpr const char* kSystemObjectIdOid = "1.3.6.1.2.1.1.2.0";

// Whether a password was given, never the password.
const char* Given(const std::string& password) { return password.empty() ? "empty" : "given"; }

// Puts " | " between entries, so "a" and "b" become "a | b". Empty entries at the start add no
// separator.
std::string Join(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : " | ") + line;
  return joined;
}

}  // namespace

void NoteStandInCall(const std::string& line) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  // An unset or empty variable turns the log off. Failures to open or write are ignored, so
  // logging can't stop a transfer.
  if (log == nullptr || log[0] == '\0') return;
  const std::string whole = line + "\n";
  // One write to a file opened for appending: lines of several threads never mix.
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, whole.data(), whole.size());
  ::close(fd);
}

// Adds a slash only where the folder lacks one: /tmp and /tmp/ with serial S1 and model M2 both
// give /tmp/S1_M2.
std::string ExportFolderOf(const std::string& folder, const std::string& serial, const std::string& model) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path + serial + "_" + model;
}

void RunRemoteSetup(const std::string& ipv4, const std::string& model, const std::string& password) {
  NoteStandInCall("RunRemoteSetup " + ipv4 + " " + model + " password=" + Given(password));
}

void TransferStandInDialog::OnInitDialog() {
  // A title set before the dialog opens is kept; otherwise the class name serves.
  if (title.empty()) title = winkit::Widen(ClassName());
  NoteStandInCall(std::string(ClassName()) + " " + Join(Lines()));
  StateChanged();
}

// Accepts OK without checking any input; a dialog with rules of its own has to override this.
bool TransferStandInDialog::OnOk() { return true; }

CAddressBookDownloadDlg::~CAddressBookDownloadDlg() { WipePassword(&password); }

CAddressBookUploadDlg::~CAddressBookUploadDlg() {
  // Each record carries its own copy of the password, so each one is wiped.
  for (AddressBookUploadRecord& record : records) WipePassword(&record.password);
}

CControlExportDlg::~CControlExportDlg() { WipePassword(&password); }

CControlImportDlg::~CControlImportDlg() { WipePassword(&password); }

std::vector<std::string> CAddressBookDownloadDlg::Lines() const {
  return {"address=" + ipv4, "model=" + model, "rmd=" + std::to_string(rmd), "path=" + path,
          std::string("password=") + Given(password)};
}

std::vector<std::string> CAddressBookUploadDlg::Lines() const {
  std::vector<std::string> lines = {"path=" + path, "rmd=" + std::to_string(rmd),
                                    "devices=" + std::to_string(records.size())};
  for (const AddressBookUploadRecord& r : records)
    lines.push_back(r.ipv4 + " " + r.node_name + " " + r.model + " password=" + Given(r.password));
  return lines;
}

std::vector<std::string> CImportExportProgressDlg::Lines() const {
  std::vector<std::string> lines = {"devices=" + std::to_string(devices.size())};
  for (const ControlImportExportDevice* d : devices) lines.push_back(d->ipv4 + " " + d->model);
  return lines;
}

void CImportExportProgressDlg::OnInitDialog() {
  // Runs first so that the log line is written before the device reads, which can take time.
  TransferStandInDialog::OnInitDialog();
  // The capability check stands in as one read of each device's system object id.
  busy = true;
  // The reads run one after another inside this call, so the dialog isn't ready until the last
  // device has answered or failed.
  for (ControlImportExportDevice* device : devices) {
    SnmpTarget target;
    target.address = device->ipv4;
    target.timeout = 2;
    std::vector<SNMPVarBind> records;
    records.emplace_back(kSystemObjectIdOid, 0, 0);
    // Needs both a successful exchange and an answered value. A device that fails either test
    // keeps its earlier check_state, and the loop goes on to the next.
    if (SnmpGetRequest(target, records, kFamilyIPv4) == 0 && records[0].status == snmpreq::kAnswered)
      device->check_state = ControlImportExportDevice::kStateChecked;
  }
  busy = false;
  StateChanged();
}

// Refused while busy, because adding to devices during the loop in OnInitDialog could invalidate
// its iteration. The dialog keeps the pointer, so the device must outlive it.
bool CImportExportProgressDlg::AddDevice(ControlImportExportDevice* device) {
  if (busy) return false;
  devices.push_back(device);
  return true;
}

std::vector<std::string> CControlExportDlg::Lines() const {
  return {"address=" + device.ipv4, "serial=" + device.serial, "model=" + device.model,
          "folder=" + export_path, std::string("password=") + Given(password)};
}

// The device must be set before this call, as its serial number and model form the last part of
// the path.
void CControlExportDlg::SetExportFolder(const std::string& folder) {
  export_path = ExportFolderOf(folder, device.serial, device.model);
}

CImportExportPasswordDlg::~CImportExportPasswordDlg() { WipePassword(&password); }

// Doesn't call the base version, so no log line is written and an earlier title is replaced. A
// nonzero import picks the import title.
void CImportExportPasswordDlg::OnInitDialog() {
  title = winkit::GetCatalogString(import != 0 ? "PRO000233010" : "PRO000233011");
  label = winkit::GetCatalogString("PRO000233004");
  StateChanged();
}

std::vector<std::string> CImportFileDlg::Lines() const {
  std::vector<std::string> lines = {"files=" + std::to_string(files.size())};
  for (const ImportFilePathInfo_t& f : files) lines.push_back(f.folder + "/" + f.file);
  return lines;
}

// Gives only the number of files; their paths are listed by CImportFileDlg.
std::vector<std::string> CControlImportDlg::Lines() const {
  std::vector<std::string> lines = {"devices=" + std::to_string(entries.size()),
                                    "files=" + std::to_string(files.size()),
                                    std::string("password=") + Given(password)};
  for (const ControlImportInfo_t& e : entries)
    lines.push_back(std::to_string(e.number) + " " + e.device.ipv4 + " " + e.device.model);
  return lines;
}

}  // namespace fleetdesk
