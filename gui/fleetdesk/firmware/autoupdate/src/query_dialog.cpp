/*
 * Runs the query behind a modal dialog in two phases: a worker thread first reads the firmware
 * tables of the devices over SNMP, then a second thread asks the update service about the pairs
 * found. The dialog's timer drives the change of phase: it copies the progress counters into the
 * shown state, joins a finished thread, and either starts the next phase or ends the dialog with a
 * report type. The second thread starts after the first has been joined, so the two never work on
 * the device list together. Cancelling is a flag that the workers look at between steps, and
 * teardown joins them before the object goes away.
 */
#include "fleetdesk/firmware/autoupdate/query_dialog.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"
#include "fleetdesk/firmware/autoupdate/firmware_table.h"
#include "fleetdesk/firmware/autoupdate/service_client.h"
#include "fleetdesk/snmp_access.h"
#include "opsbridge/opsbridge_api.h"
#include "platform/process.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk::autofirm {

namespace {

// Size handed over for both community name buffers; strnlen is held to the same limit, so a name
// that fills its buffer without a terminator is still read within bounds.
constexpr uint32_t kCommunitySize = 261;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

QueryWaits DefaultQueryWaits() {
  QueryWaits waits;
  // Just the first character is compared, so "1" and "10" both shorten the waits, while unset,
  // empty or "0" keep the defaults.
  if (const char* fast = std::getenv("PELORIN_AUTOFIRM_FAST_WAITS"); fast != nullptr && *fast == '1') {
    waits.retry_ms = 50;
    waits.settle_ms = 10;
  }
  return waits;
}

CAutoFirmLoadQueryDlg::CAutoFirmLoadQueryDlg() : inspect(GetAutoFirmFlags().inspect ? 1 : 0) {}

// Destroying a std::thread that is still joinable terminates the process, and both workers use
// this object, so they are stopped and joined before anything is released. SNMP is closed here
// just when OnDevicePhaseEnd has not done it already.
CAutoFirmLoadQueryDlg::~CAutoFirmLoadQueryDlg() {
  cancel_ = 1;
  JoinThreads();
  // A run that ended without the command's closing (cancelled, or only drawn) closes here.
  CloseList();
  if (winsock_started_) {
    if (auto* snmp = SnmpEntries()) {
      snmp->WinsockClose();
      snmp->WinSNMPCleanupMG();
    }
  }
}

void CAutoFirmLoadQueryDlg::OnInitDialog() {
  state.title = winkit::GetCatalogString("PRO000020420");
  state.device_label = winkit::GetCatalogString("MES000230000");
  state.server_label = winkit::GetCatalogString("MES000230001");
  state.cancel_text = winkit::GetCatalogString("MES000161111");
  // When Start fails it has already ended the dialog, so there is no state left to show.
  if (!Start()) return;
  StateChanged();
}

// Acquires what the run needs, in order, and starts the device phase. A false return comes before
// the list file is marked open or a thread exists, so those paths leave nothing for the destructor
// to undo there.
bool CAutoFirmLoadQueryDlg::Start() {
  roster_ = std::make_unique<ModuleHandle>("rosterlib.dll");
  ModuleHandle prefstore("prefstore.dll");
  if (!LoadSNMPLibrary() || !roster_->ok() || !prefstore.ok() || devices == nullptr) {
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK | winkit::MB_ICONERROR);
    EndDialog(winkit::IDCANCEL);
    return false;
  }
  auto open = roster_->Get<Open_ListFile_fn>("Open_ListFile");
  uint8_t opened = 0;
  if (open == nullptr || open(plat::CurrentProcessId(), &opened) < 0) {
    EndDialog(winkit::IDCANCEL);
    return false;
  }
  // From here on CloseList owes the matching close; roster_ is a member because that call comes
  // long after Start has returned.
  list_open_ = true;
  // The wait stays at 2 when the setting has no entry point or the call returns a negative result.
  retry_wait_ = 2;
  if (auto network = prefstore.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings")) {
    int32_t seconds = 2;
    if (network(&seconds) >= 0) retry_wait_ = seconds;
  }
  ModuleHandle opsbridge("opsbridge.dll");
  if (auto names = opsbridge.Get<PFN_Get_CommunityNames>("Get_CommunityNames")) {
    char write_name[kCommunitySize] = {}, read_name[kCommunitySize] = {};
    names(kCommunitySize, write_name, kCommunitySize, read_name);
    write_community_.assign(write_name, strnlen(write_name, kCommunitySize));
    read_community_.assign(read_name, strnlen(read_name, kCommunitySize));
  }
  state.range = static_cast<int>(devices->size());
  state.devices_read = state.devices_asked = 0;
  cancel_ = 0;
  SnmpEntries()->WinsockStart();
  SnmpEntries()->WinSNMPStartupMG();
  winsock_started_ = true;
  // Raised before the thread exists. Set afterwards, it could overwrite the false of a thread that
  // finished quickly, and OnTimer would then wait for an end that had already passed.
  device_running_ = true;
  device_thread_ = std::thread([this] {
    device_exit_ = DeviceThread();
    device_running_ = false;
  });
  Timers().SetTimer(kQueryTimer, kQueryTimerPeriodMs);
  return true;
}

// Clears the flag before closing, so a second call, such as the destructor's after an earlier
// close, does nothing.
void CAutoFirmLoadQueryDlg::CloseList() {
  if (!list_open_ || roster_ == nullptr) return;
  list_open_ = false;
  if (auto close = roster_->Get<Close_ListFile_fn>("Close_ListFile")) close(0, plat::CurrentProcessId());
}

// Sleeps in steps of 10 ms so that a cancel is noticed quickly. The wait is rounded up to whole
// steps: 45 ms takes five sleeps, about 50 ms. Returns false once cancelled.
bool CAutoFirmLoadQueryDlg::WaitUnlessCancelled(int ms) const {
  for (int waited = 0; waited < ms; waited += 10) {
    if (cancel_) return false;
    Sleep(10);
  }
  return !cancel_;
}

// Returns 0 when the list was finished, 1 when cancelled and -2 when there is no SNMP profile. A
// device that fails just gets its own status and the loop goes on.
int CAutoFirmLoadQueryDlg::DeviceThread() {
  AutoFirmTrace(kTraceFlow, "%s Start DeviceThread\n");
  per_category_.clear();
  SnmpV3Settings profile{};
  if (GetCurrentSnmpProfile(&profile) != 0) {
    AutoFirmTrace(kTraceFlow, "%s DeviceThread Error GetCurrentSnmpProfile\n");
    return -2;
  }
  TableSessionInputs inputs{write_community_, read_community_, retry_wait_, &profile};
  devices_read_ = 0;
  for (AutoFirmDeviceInfo& device : *devices) {
    int result = 0;
    std::vector<int> modes;
    // A device known by its IPX address alone is not queried; it is filed as having no table, with
    // result still 0 in the trace.
    if (device.ipv4.empty() && !device.ipx.empty()) {
      device.status = kStatusNoTable;
    } else if (GetSnmpAccessModes(winkit::Widen(device.device_id), &profile, 1, &modes, true, false) != 0) {
      device.status = kStatusNoAccessModes;
    } else {
      std::vector<std::string> lines;
      result = GetDeviceInfo(*SnmpEntries(), device.ipv4, device.ipx, &lines, modes, inputs);
      if (result == kTableRead) {
        // A table that was read still counts as missing when it has no lines or cannot be parsed.
        // The empty test comes first, so the parser is not called without lines.
        device.status = lines.empty() || ParseFirmwareInfoLines(lines, &device.model) != kParseOk
                            ? kStatusNoTable : kStatusTableRead;
      } else {
        device.status = result == kTableNoAnswer ? kStatusSilent
                        : result == kTableMissing || result == kTableTooLong ? kStatusNoTable : kStatusSnmpFailed;
      }
    }
    AutoFirmTrace(kTraceDetail, "%s Device %s status %d nQueryStatus=%d\n", device.node_name.c_str(), result,
                  device.status);
    ++devices_read_;
    // Checked after the device, so a cancel takes effect once the current read returns, and a
    // cancel during the last device still returns 1.
    if (cancel_) {
      AutoFirmTrace(kTraceFlow, "%s DeviceThread Canceled\n");
      return 1;
    }
  }
  // The running flag is still set during this pause, so a timer tick that falls into it can show
  // the final count before the phase ends.
  Sleep(waits.settle_ms);
  AutoFirmTrace(kTraceFlow, "%s DeviceThread END\n");
  return 0;
}

// Asks the service about the pairs of each device, with up to kServiceTries attempts per pair.
// Returns 0 at the end of the list or 1 when cancelled; service failures do not change the return
// value but stay in the device's status.
int CAutoFirmLoadQueryDlg::ServerThread() {
  AutoFirmTrace(kTraceFlow, "%s Start ServerThread\n");
  devices_asked_ = 0;
  for (AutoFirmDeviceInfo& device : *devices) {
    // Only a device whose table was read has pairs to ask about.
    const auto pairs = device.model.firmware;
    for (const auto& pair : pairs) {
      bool answered = false;
      for (int attempt = 0; attempt < kServiceTries && !answered; ++attempt) {
        if (cancel_) {
          AutoFirmTrace(kTraceFlow, "%s ServerThread END : Canceled\n");
          return 1;
        }
        // SendXML can succeed without adding a record. Comparing sizes keeps back() from being
        // used on an empty list or from picking up the record of an earlier pair.
        const size_t files_before = device.files.size();
        const int result = SendXML(pair, inspect, kLogQuery, 1, &device);
        if (result != 0) {
          AutoFirmTrace(kTraceDetail, "%s ServerThread Error SendXML %d\n", result);
          // No wait follows the last attempt. The result can be ignored because the loop tests
          // cancel_ again before the next request.
          if (attempt + 1 < kServiceTries) WaitUnlessCancelled(waits.retry_ms);
          continue;
        }
        answered = true;
        if (device.files.size() == files_before) continue;   // an empty answer adds nothing
        const FirmwareFileInfo& record = device.files.back();
        // A category keeps the identifier of its first record and the longest download time seen:
        // records (A, 30) and then (B, 45) leave (A, 45).
        auto it = per_category_.find(pair.first);
        if (it == per_category_.end()) {
          per_category_[pair.first] = {record.firmware_id, record.download_time};
        } else if (record.download_time > it->second.second) {
          it->second.second = record.download_time;
        }
      }
      if (!answered) break;   // the device's remaining pairs are skipped
    }
    ++devices_asked_;
  }
  Sleep(waits.settle_ms);
  AutoFirmTrace(kTraceFlow, "%s ServerThread END\n");
  return 0;
}

// Handles one phase per tick. The join comes after the running flag has dropped, so it does not
// hold up the dialog, and the server thread started by OnDevicePhaseEnd is first looked at on a
// later tick.
void CAutoFirmLoadQueryDlg::OnTimer(int id) {
  if (id != kQueryTimer) return;
  if (device_thread_.joinable()) {
    state.devices_read = devices_read_;
    StateChanged();
    if (device_running_) return;
    device_thread_.join();
    OnDevicePhaseEnd();
    return;
  }
  if (server_thread_.joinable()) {
    state.devices_asked = devices_asked_;
    StateChanged();
    if (server_running_) return;
    server_thread_.join();
    OnServerPhaseEnd();
  }
}

// True for an empty list as well, so a run without devices ends as kReportNoDevice, the first of
// the two tests in OnDevicePhaseEnd.
bool CAutoFirmLoadQueryDlg::AllDevicesHave(int32_t status) const {
  for (const AutoFirmDeviceInfo& device : *devices) {
    if (device.status != status) return false;
  }
  return true;
}

// Closes with IDOK for a cancelled or failed run too; the caller has to read report_type to tell
// the outcomes apart.
void CAutoFirmLoadQueryDlg::EndWith(int32_t report) {
  Timers().KillTimer(kQueryTimer);
  report_type = report;
  cancel_ = 0;
  EndDialog(winkit::IDOK);
}

// SNMP is shut down first because the service phase has no use for it, and clearing
// winsock_started_ keeps the destructor from doing it twice. A cancel outranks an error code, so
// -2 together with a cancel ends without the error message.
void CAutoFirmLoadQueryDlg::OnDevicePhaseEnd() {
  SnmpEntries()->WinsockClose();
  SnmpEntries()->WinSNMPCleanupMG();
  winsock_started_ = false;
  const int code = device_exit_;
  if (code != 0 || cancel_) {
    if (code == 1 || cancel_) return EndWith(kReportCancelled);
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK | winkit::MB_ICONERROR);
    return EndWith(kReportPhaseFailed);
  }
  if (AllDevicesHave(kStatusSilent)) return EndWith(kReportNoDevice);
  // Both tests need the same status on the whole list. One silent device and one without a table
  // go on to the service phase, where neither brings an answer, and OnServerPhaseEnd picks the
  // report.
  if (AllDevicesHave(kStatusNoTable)) return EndWith(kReportNoTable);
  devices_asked_ = 0;
  server_running_ = true;
  server_thread_ = std::thread([this] {
    server_exit_ = ServerThread();
    server_running_ = false;
  });
}

// One answered device is enough for kReportAnswered, whatever happened to the others. The failure
// test compares by order, so the numeric order of the status constants matters here.
void CAutoFirmLoadQueryDlg::OnServerPhaseEnd() {
  const int code = server_exit_;
  if (code == 1 || cancel_) return EndWith(kReportCancelled);
  if (code < 0) {
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK | winkit::MB_ICONERROR);
    return EndWith(kReportPhaseFailed);
  }
  bool answered = false, service_failed = false;
  for (const AutoFirmDeviceInfo& device : *devices) {
    answered = answered || device.status == kStatusAnswered;
    service_failed = service_failed || device.status <= kStatusOpenFailed;
  }
  if (!answered) return EndWith(service_failed ? kReportServiceFailed : kReportNoTable);
  if (categories != nullptr) *categories = OrderCategories(per_category_);
  EndWith(kReportAnswered);
}

void CAutoFirmLoadQueryDlg::OnCancelButton() {
  cancel_ = 1;
  state.cancel_enabled = false;
  // With a thread still to be joined, the dialog stays open and OnTimer ends it with
  // kReportCancelled once the worker has stopped. It is closed directly when there is no such
  // thread.
  if (!Running() && !device_thread_.joinable() && !server_thread_.joinable()) {
    Timers().KillTimer(kQueryTimer);
    EndDialog(winkit::IDCANCEL);
  }
  StateChanged();
}

void CAutoFirmLoadQueryDlg::OnCancel() {
  // The close box or Escape: the run stops at its next check; a dialog that ends here
  // must not leave a thread behind.
  cancel_ = 1;
  // Blocks until the current device read or service request returns. Afterwards neither thread is
  // joinable, so a late tick would find nothing to do.
  JoinThreads();
  Timers().KillTimer(kQueryTimer);
}

void CAutoFirmLoadQueryDlg::JoinThreads() {
  if (device_thread_.joinable()) device_thread_.join();
  if (server_thread_.joinable()) server_thread_.join();
}

}  // namespace fleetdesk::autofirm
