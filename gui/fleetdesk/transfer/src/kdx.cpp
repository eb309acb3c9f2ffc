/*
 * Leads the user through enabling the KDX interface on a selection of devices. RunKdxEnable reads
 * the licence, checks the devices over SNMP in batches, and goes on to the licence, password and
 * enabling dialogs only if at least one device is ready. The enabling dialog runs one thread per
 * device, a limited number at a time, and each thread posts its end to the window thread, which
 * alone updates the list and starts the next device. The results can be saved as CSV.
 */
#include "fleetdesk/transfer/kdx.h"

#include <algorithm>
#include <fstream>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/snmp_access.h"
#include "fleetdesk/transfer/device_password.h"
#include "platform/registry.h"
#include "platform/replace_file.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

// The licence is a short text; a longer file is not shown past this.
constexpr size_t kLongestLicence = 256 * 1024;
// A longer value in the registry is ignored and the built-in one is taken.
constexpr size_t kLongestFactoryPassword = 32;

std::u16string Catalog(const char* id) { return winkit::GetCatalogString(id); }

// Puts the text of the reason into the common failure message, so the caller passes two catalog
// ids' worth of text with one id.
std::u16string Failed(const char* reason) {
  return winkit::FormatText(Catalog("MES000161115"), {Catalog(reason)});
}

std::u16string CountText(size_t current, size_t total) {
  return winkit::FormatText(Catalog("PRO000161118"), {static_cast<int>(current), static_cast<int>(total)});
}

// A CSV cell: in double quotes, every double quote inside doubled.
std::string Cell(const std::u16string& text) {
  std::string cell = "\"";
  for (char c : winkit::Narrow(text)) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
  return cell + "\"";
}

// Does nothing when the SNMP entry points are not available. Each start is paired with a
// StopSnmpV3: CheckKdxDevices brackets its batches, the enabling dialog its own lifetime.
void StartSnmpV3() {
  if (SnmpEntryPoints* snmp = SnmpEntries()) snmp->WinSNMPStartupMG();
}

void StopSnmpV3() {
  if (SnmpEntryPoints* snmp = SnmpEntries()) snmp->WinSNMPCleanupMG();
}

}  // namespace

// ---- licence (257) ----

void CKdxEulaConfirmDlg::OnInitDialog() {
  title = Catalog("MES000240001");
  intro = Catalog("MES000240002") + u"\r\n" + Catalog("MES000240003");
  accept_text = Catalog("MES000240004");
  decline_text = Catalog("MES000240005");
  remember_text = Catalog("MES000240006");
  ok_text = Catalog("MES000161110");
  cancel_text = Catalog("MES000161111");
  // Nothing can be confirmed until OnChoice reports that the licence was accepted.
  ok_enabled = remember_enabled = false;
  StateChanged();
}

void CKdxEulaConfirmDlg::OnChoice(int chosen) {
  // Whatever is not kAccept counts as declined, so an unexpected value cannot enable OK.
  choice = chosen == kAccept ? kAccept : kDecline;
  ok_enabled = remember_enabled = choice == kAccept;
  StateChanged();
}

// ---- password (258) ----

std::vector<std::string> KdxFactoryPasswords() {
  std::vector<std::string> passwords;
  for (int i = 0; i < 2; ++i) {
    std::string value;
    // Each of the two values is replaced on its own: if only the second is missing, empty or too
    // long, the first still comes from the registry. The result has two entries in every case.
    if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kKdxFactoryPasswordValues[i], &value) !=
            plat::kRegOk ||
        value.empty() || value.size() > kLongestFactoryPassword) {
      value = kKdxDefaultFactoryPasswords[i];
    }
    passwords.push_back(value);
  }
  return passwords;
}

CKdxPasswordDlg::~CKdxPasswordDlg() { WipePassword(&password); }

void CKdxPasswordDlg::OnInitDialog() {
  title = Catalog("MES000240000");
  heading = Catalog("MES000240007");
  note1 = Catalog("MES000240008");
  note2 = Catalog("MES000240009");
  note3 = Catalog("MES000240010");
  label = Catalog("MES000240011");
  ok_text = Catalog("MES000161110");
  cancel_text = Catalog("MES000161111");
  StateChanged();
}

// Accepts neither an empty password nor one of the factory passwords. False means that the entry
// was refused.
bool CKdxPasswordDlg::OnOk() {
  std::u16string typed = winkit::Widen(password);
  // The limit counts UTF-16 units, hence the way through the wide form. Cutting comes before the
  // comparison, so an entry that becomes a factory password by being cut is refused as well.
  if (typed.size() > kMaxCharacters) {
    typed.resize(kMaxCharacters);
    password = winkit::Narrow(typed);
  }
  const std::vector<std::string> defaults = KdxFactoryPasswords();
  if (password.empty() || std::find(defaults.begin(), defaults.end(), password) != defaults.end()) {
    winkit::ShowCatalogMessage("MES000240012", winkit::MB_OK | winkit::MB_ICONWARNING);
    StateChanged();   // the focus goes back to the entry
    return false;
  }
  return true;
}

// ---- enabling (259) ----

CKdxEnablingDlg::CKdxEnablingDlg() : token_(std::make_shared<CKdxEnablingDlg*>(this)) {}

// The order matters. All devices are told to stop before the first join, so the threads wind down
// side by side. The joins must come before SNMP is stopped and the password wiped, because the
// threads use both until they end.
CKdxEnablingDlg::~CKdxEnablingDlg() {
  token_.reset();   // reports still queued find no dialog
  for (KdxEnablingInfo& info : devices) info.device.RequestStop();
  for (KdxEnablingInfo& info : devices)
    if (info.worker.joinable()) info.worker.join();
  if (snmp_started_) StopSnmpV3();
  WipePassword(&password);
}

// Maps result codes to the text of the third column. Code 0, a device without a result, is blank,
// and several codes share one general failure text.
void CKdxEnablingDlg::FillResultTexts() {
  result_texts = {{0, u""},
                  {kKdxEnabled, Catalog("PRO000161120")},
                  {kKdxStopped, Catalog("PRO000161119")},
                  {kKdxNotOffered, Catalog("MES000240013")},
                  {kKdxNoAnswer, Failed("MES000161112")},
                  {kKdxPasswordRefused, Failed("PRO000100028")},
                  {kKdxAlreadyEnabled, Catalog("MES000240015")},
                  {kKdxConnectionBroke, Failed("MES000161117")},
                  {kKdxFileUnreadable, Failed("MES000161113")},
                  {kKdxNotReady, Failed("MES000161116")},
                  {kKdxUnforeseen, Failed("MES000161116")},
                  {kKdxOtherError, Failed("MES000161116")}};
}

void CKdxEnablingDlg::OnInitDialog() {
  FillResultTexts();
  const size_t n = devices.size();
  title = Catalog("MES000240000");
  caption = Catalog("PRO000161122");
  list = winkit::ListState();
  list.selection = winkit::SelectionMode::kSingle;
  list.columns = {{Catalog("MES000001002"), 112}, {Catalog("MES000001004"), 100}, {Catalog("MES000161100"), 189}};
  save_text = Catalog("MES000240014");
  ok_text = Catalog("MES000161110");
  stop_text = Catalog("MES000161111");
  ok_visible = save_visible = false;
  stop_visible = true;
  progress_range = static_cast<int>(n);
  progress_position = 0;
  // done counts the devices reported as finished, next is the index of the first device not yet
  // started.
  done = next = 0;
  status = CountText(1, n);
  // With start_workers off, the dialog only fills its list: no thread runs and SNMP is not
  // started.
  if (start_workers) {
    StartSnmpV3();
    snmp_started_ = true;
  }
  for (size_t i = 0; i < n; ++i) {
    KdxEnablingInfo& info = devices[i];
    info.dialog = this;
    list.AddItem({winkit::Widen(info.device.node_name), winkit::Widen(info.device.address), u""},
                 static_cast<intptr_t>(i));
    // The row number is also the item data of the list entry and later the key by which
    // OnDeviceFinished finds it.
    info.device.row = static_cast<int32_t>(i);
    if (start_workers && i < kKdxMostWorkers) StartWorker(i);
  }
  StateChanged();
}

// Starts the thread of one device. The thread and its report hold plain pointers into devices and
// to password, so neither may be moved or changed while threads run. An index must be started only
// once: assigning to a thread that is still joinable ends the program.
void CKdxEnablingDlg::StartWorker(size_t index) {
  KdxEnablingInfo& info = devices[index];
  ++next;
  // The report holds only a weak reference. If the dialog has gone by the time the call is
  // handled, lock fails and the device pointer is not touched.
  std::weak_ptr<CKdxEnablingDlg*> weak = token_;
  KdxDevice* device = &info.device;
  // WM_USER+1: the report goes to the window thread as a queued call.
  auto report = [weak, device] {
    winkit::PostToWindowThread([weak, device] {
      if (auto dialog = weak.lock()) (*dialog)->OnDeviceFinished(device);
    });
  };
  try {
    const std::string* password_of_run = &password;
    info.worker = std::thread([device, password_of_run, report] {
      device->Enable(*password_of_run);
      report();
    });
  } catch (const std::system_error&) {
    // A thread that could not be created is reported like a finished device; otherwise done would
    // never reach the total and the dialog would keep waiting.
    device->result = kKdxNotReady;
    report();
  }
}

void CKdxEnablingDlg::OnDeviceFinished(KdxDevice* device) {
  const size_t n = devices.size();
  // A row equal to the number of devices marks one that is already counted: with 5 devices the
  // rows are 0 to 4, and 5 means finished. A second report would otherwise count twice.
  if (device == nullptr || device->row == static_cast<int32_t>(n)) return;   // shown already
  const int row = list.FindData(device->row);
  if (row >= 0) {
    auto& texts = list.items[static_cast<size_t>(row)].texts;
    texts.resize(3);
    // A code without a text shows the one of kKdxOtherError.
    const auto text = result_texts.find(device->result);
    texts[2] = text != result_texts.end() ? text->second : result_texts[kKdxOtherError];
  }
  device->row = static_cast<int32_t>(n);
  ++done;
  progress_position = static_cast<int>(done);
  if (done == n) {
    ok_visible = save_visible = true;
    stop_visible = false;
    const bool any_stopped = std::any_of(devices.begin(), devices.end(),
                                         [](const KdxEnablingInfo& i) { return i.device.result == kKdxStopped; });
    // The stopped text needs both the button and a device that really ended that way; a stop
    // pressed too late to affect any device does not show it.
    status = result_texts[stop_pressed && any_stopped ? kKdxStopped : kKdxEnabled];
  } else {
    // Counts from 1: once 2 of 5 devices are finished the text is given 3 and 5.
    status = CountText(done + 1, n);
    // One start for each finished device keeps the number at work within that of the first group.
    if (next < n) StartWorker(next);
  }
  StateChanged();
}

// Also marks the devices not yet started. Their threads are still started in turn, but RunEnable
// sees the request before it contacts the device, so the list fills up quickly and the dialog can
// finish.
void CKdxEnablingDlg::OnStop() {
  stop_pressed = true;
  for (KdxEnablingInfo& info : devices) info.device.RequestStop();
  StateChanged();
}

std::string CKdxEnablingDlg::ResultsText() const {
  std::string text;
  auto line = [&text](const std::u16string& a, const std::u16string& b, const std::u16string& c) {
    text += Cell(a) + "," + Cell(b) + "," + Cell(c) + "\r\n";
  };
  // A missing column gives an empty cell, so the title line has three cells like the others.
  line(list.columns.size() > 0 ? list.columns[0].title : u"", list.columns.size() > 1 ? list.columns[1].title : u"",
       list.columns.size() > 2 ? list.columns[2].title : u"");
  for (int i = 0; i < static_cast<int>(list.items.size()); ++i) line(list.Text(i, 0), list.Text(i, 1), list.Text(i, 2));
  return text;
}

void CKdxEnablingDlg::OnSaveResults() {
  winkit::FileDialogRequest request;
  request.save = true;
  request.file_name = kKdxResultsFile;
  request.default_extension = "csv";
  request.filter = u"CSV Files (*.csv)|*.csv|";
  request.folder = GetMyDocumentsFolder();
  request.prompt_overwrite = true;
  std::string path;
  // Leaving the file dialog without a choice is not an error and shows no message.
  if (!winkit::ChooseFile(request, &path)) return;
  if (plat::ReplaceFileContents(path, ResultsText(), plat::FileAccess::kUserChoice) != 0)
    winkit::ShowCatalogMessage("PRO000050103", winkit::MB_OK | winkit::MB_ICONERROR);
}

// ---- the command ----

bool ReadKdxLicence(const std::string& path, KdxLicence* licence) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  // The first line is the version and is kept apart from the text shown to the user.
  std::getline(in, line);
  // getline leaves the carriage return of a CRLF file at the end of the line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  licence->version = line;
  licence->text.clear();
  bool first = true;
  // The length is tested before each line is read, so the text can pass the limit by the last line
  // added.
  while (licence->text.size() < kLongestLicence && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The flag, rather than a test for empty text, keeps blank lines at the start of the licence.
    if (!first) licence->text += "\r\n";
    licence->text += line;
    first = false;
  }
  return true;
}

KdxCheckRun CheckKdxDevices(const std::vector<const DeviceListRow*>& rows, CKdxEnablingDlg* enabling,
                            const KdxBatchRunner& run_batch) {
  KdxCheckRun run;
  std::deque<KdxDevice> checked;   // the command's own copies, dropped after the counts
  for (const DeviceListRow* row : rows) {
    checked.emplace_back(row->device_id, row->node_name, row->ipv4, row->model_name);
    // Every selected device goes into the dialog, not just the ready ones; Enable checks each
    // again and gives it its own result.
    enabling->devices.emplace_back(checked.back());
  }
  run.devices = checked.size();
  StartSnmpV3();
  // At most 20 threads at a time; a batch ends before the next one starts, so the window
  // thread's data is not touched while they run.
  for (size_t first = 0; first < checked.size(); first += kKdxBatchSize) {
    // With batches of 20, 45 devices give the ranges 0 to 19, 20 to 39 and 40 to 44.
    const size_t end = std::min(checked.size(), first + kKdxBatchSize);
    std::vector<std::function<void()>> jobs;
    // The jobs hold pointers into checked, which gets no more entries after the loop above.
    for (size_t i = first; i < end; ++i) jobs.push_back([device = &checked[i]] { CheckDeviceThread(device); });
    run_batch(jobs);
  }
  StopSnmpV3();
  // Devices that answered but cannot take the interface are in none of the counts, so the three
  // need not add up to the number of devices.
  for (const KdxDevice& device : checked) {
    if (device.state == kKdxStateReady) ++run.ready;
    if (device.state == kKdxStateSilent) ++run.silent;
    if (device.state == kKdxStateEnabled) ++run.second_list;
  }
  return run;
}

void RunKdxEnable(const std::vector<const DeviceListRow*>& rows, const KdxBatchRunner& run_batch) {
  if (rows.empty()) return;
  KdxLicence licence;
  // Without a readable licence file the command ends before any device is contacted.
  if (!ReadKdxLicence(kKdxLicenceFile, &licence)) return;
  // Made before the check so that its device records outlive the checked copies. As long as one
  // record lives, the shared enabling file stays in place for the later send.
  CKdxEnablingDlg enabling;
  const KdxCheckRun run = CheckKdxDevices(rows, &enabling, run_batch);
  if (run.silent == static_cast<int>(run.devices)) {
    winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  // None ready: MES000240016 when every device answered (none of them can take the
  // interface), MES000240017 when some were silent and the others cannot take it.
  if (run.ready == 0) {
    winkit::ShowCatalogMessage(run.silent == 0 ? "MES000240016" : "MES000240017",
                               winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  CKdxEulaConfirmDlg agreement;
  agreement.choice = CKdxEulaConfirmDlg::kDecline;
  agreement.remember = 0;
  agreement.agreement = winkit::Widen(licence.text);
  // OK alone is not enough: the choice must be kAccept too, and it starts out as kDecline.
  if (winkit::RunModal(agreement) != winkit::IDOK || agreement.choice != CKdxEulaConfirmDlg::kAccept) return;
  CKdxPasswordDlg prompt;
  if (winkit::RunModal(prompt) != winkit::IDOK) return;
  // This is a second copy; each of the two dialogs wipes its own when it is destroyed.
  enabling.password = prompt.password;
  winkit::RunModal(enabling);
}

}  // namespace fleetdesk
