/*
 * Records remote setup calls and the opening of address book dialogs as lines in a log file chosen
 * by an environment variable. OnInitDialog joins the entries that a dialog returns from Lines and
 * passes them to NoteStandInCall, as RunRemoteSetup does with its own line. Passwords are logged
 * only as given or empty.
 */
#include "fleetdesk/transfer/transfer_stand_ins.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "fleetdesk/transfer/device_password.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

// Whether a password was given, never the password.
const char* Given(const std::string& password) { return password.empty() ? "empty" : "given"; }

// Entries path=x and rmd=1 become "path=x | rmd=1", which keeps a dialog's whole description on
// one log line.
std::string Join(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : " | ") + line;
  return joined;
}

}  // namespace

void NoteStandInCall(const std::string& line) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr || log[0] == '\0') return;
  // The line break is added before writing, so that text and break go out in the same write.
  const std::string whole = line + "\n";
  // One write to a file opened for appending: lines of several threads never mix.
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, whole.data(), whole.size());
  ::close(fd);
}

void RunRemoteSetup(const std::string& ipv4, const std::string& model, const std::string& password) {
  NoteStandInCall("RunRemoteSetup " + ipv4 + " " + model + " password=" + Given(password));
}

void TransferStandInDialog::OnInitDialog() {
  // Fills in the class name only when no title was set beforehand.
  if (title.empty()) title = winkit::Widen(ClassName());
  NoteStandInCall(std::string(ClassName()) + " " + Join(Lines()));
  StateChanged();
}

// Lets OK close the dialog whatever it holds.
bool TransferStandInDialog::OnOk() { return true; }

CAddressBookDownloadDlg::~CAddressBookDownloadDlg() { WipePassword(&password); }

CAddressBookUploadDlg::~CAddressBookUploadDlg() {
  // Runs over the records because the dialog keeps a password for each device rather than a shared
  // one.
  for (AddressBookUploadRecord& record : records) WipePassword(&record.password);
}

std::vector<std::string> CAddressBookDownloadDlg::Lines() const {
  return {"address=" + ipv4, "model=" + model, "rmd=" + std::to_string(rmd), "path=" + path,
          std::string("password=") + Given(password)};
}

// The device count comes before the device entries, so a reader of the log can tell how many to
// expect.
std::vector<std::string> CAddressBookUploadDlg::Lines() const {
  std::vector<std::string> lines = {"path=" + path, "rmd=" + std::to_string(rmd),
                                    "devices=" + std::to_string(records.size())};
  for (const AddressBookUploadRecord& r : records)
    lines.push_back(r.ipv4 + " " + r.node_name + " " + r.model + " password=" + Given(r.password));
  return lines;
}

}  // namespace fleetdesk
