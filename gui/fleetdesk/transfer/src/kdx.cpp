#include "fleetdesk/transfer/kdx.h"

#include <algorithm>
#include <fstream>

#include "fleetdesk/snmp_access.h"
#include "fleetdesk/transfer/device_password.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr int kCheckWaitSeconds = 2;
// The licence is a short text; a longer file is not shown past this.
constexpr size_t kLongestLicence = 256 * 1024;

}  // namespace

void KdxDevice::Check() {
  SnmpTarget target;
  target.address = ipv4;
  target.timeout = kCheckWaitSeconds;
  std::vector<SNMPVarBind> records;
  records.emplace_back(kKdxStatusOid, 0, 1);
  const int answer = ipv4.empty() ? snmpreq::kNotLoaded : SnmpGetRequest(target, records, kFamilyIPv4);
  if (answer == 0 && records[0].status == snmpreq::kAnswered && records[0].type == 2 &&
      records[0].integerValue == 1) {
    result = kKdxReady;
  } else if (answer == 0 || answer == 2 || answer == 3 || answer == 4) {
    result = kKdxSecondModelList;   // the device answered, but not that it can be enabled
  } else {
    result = kKdxNoAnswer;
  }
}

CKdxEnablingDlg::~CKdxEnablingDlg() { WipePassword(&password); }

std::vector<std::string> CKdxEnablingDlg::Lines() const {
  std::vector<std::string> lines = {"devices=" + std::to_string(infos.size()),
                                    std::string("password=") + (password.empty() ? "empty" : "given")};
  for (const KdxEnablingInfo& info : infos) lines.push_back(info.device.ipv4 + " " + info.device.model);
  return lines;
}

void CKdxEulaConfirmDlg::OnInitDialog() {
  title = winkit::GetCatalogString("PRO000233020");
  StateChanged();
}

bool CKdxEulaConfirmDlg::OnOk() {
  declined = 0;
  return true;
}

CKdxPasswordDlg::~CKdxPasswordDlg() { WipePassword(&password); }

void CKdxPasswordDlg::OnInitDialog() {
  title = winkit::GetCatalogString("PRO000233021");
  label = winkit::GetCatalogString("PRO000233004");
  StateChanged();
}

bool ReadKdxLicence(const std::string& path, KdxLicence* licence) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  licence->version = line;
  licence->text.clear();
  bool first = true;
  while (licence->text.size() < kLongestLicence && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!first) licence->text += "\r\n";
    licence->text += line;
    first = false;
  }
  return true;
}

KdxCheckRun CheckKdxDevices(const std::vector<const DeviceListRow*>& rows, CKdxEnablingDlg* enabling,
                            const KdxBatchRunner& run_batch) {
  KdxCheckRun run;
  run.devices.reserve(rows.size());
  for (const DeviceListRow* row : rows) {
    run.devices.emplace_back(row->device_id, row->node_name, row->ipv4, row->model_name);
    enabling->infos.push_back({0, 0, run.devices.back()});
  }
  SnmpEntryPoints* snmp = SnmpEntries();
  if (snmp != nullptr) snmp->WinSNMPStartupMG();
  // At most 20 threads at a time; a batch ends before the next one starts, so the window
  // thread's data is not touched while they run.
  for (size_t first = 0; first < run.devices.size(); first += kKdxBatchSize) {
    const size_t end = std::min(run.devices.size(), first + kKdxBatchSize);
    std::vector<std::function<void()>> jobs;
    for (size_t i = first; i < end; ++i) jobs.push_back([device = &run.devices[i]] { device->Check(); });
    run_batch(jobs);
  }
  if (snmp != nullptr) snmp->WinSNMPCleanupMG();
  for (const KdxDevice& device : run.devices) {
    if (device.result == kKdxReady) ++run.ready;
    if (device.result == kKdxNoAnswer) ++run.silent;
    if (device.result == kKdxSecondModelList) ++run.second_list;
  }
  return run;
}

void RunKdxEnable(const std::vector<const DeviceListRow*>& rows, const KdxBatchRunner& run_batch) {
  if (rows.empty()) return;
  KdxLicence licence;
  if (!ReadKdxLicence(kKdxLicenceFile, &licence)) return;
  CKdxEnablingDlg enabling;
  const KdxCheckRun run = CheckKdxDevices(rows, &enabling, run_batch);
  // The licence is shown and accepted before any device is enabled; a run where no device
  // can be enabled stops with the reason.
  if (run.silent == static_cast<int>(run.devices.size())) {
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
  agreement.agreement = winkit::Widen(licence.text);
  if (winkit::RunModal(agreement) != winkit::IDOK || agreement.declined != 0) return;
  CKdxPasswordDlg prompt;
  if (winkit::RunModal(prompt) != winkit::IDOK) return;
  enabling.password = prompt.password;
  winkit::RunModal(enabling);
}

}  // namespace fleetdesk
