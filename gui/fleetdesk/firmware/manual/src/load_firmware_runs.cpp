/*
 * Carries out a manual firmware load for a list of devices and shows each outcome in that device's
 * row. In the PUT run a worker handles one device: it checks the permission over SNMP, transfers
 * the file and posts a message to the window thread, where OnDeviceDone updates the list and
 * starts the next worker. In the GET run a single worker walks through the list while a timer
 * reads its progress. Workers reach the window only through posted messages, which look up the
 * dialog in a Shared block and do nothing once its pointer is null. PUT workers must be joined
 * before the libraries they call are released.
 */
#include "fleetdesk/firmware/manual/load_firmware_runs.h"

#include <algorithm>
#include <cstring>

#include "common/export_guard.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/snmp_access.h"
#include "platform/library.h"
#include "snmp_binding/community_names.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr char kPermissionOid1[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.101.1.0";
constexpr char kPermissionOid2[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.101.2.0";
constexpr int kPermissionRounds = 3;
constexpr int32_t kReadRequest = 200;
// The kLongest limits are in bytes and are applied with substr before the strings go to the
// library calls.
constexpr size_t kLongestDeviceId = 39;
constexpr size_t kLongestPassword = 127;
constexpr size_t kLongestPath = 260;
constexpr size_t kLongestServer = 1023;
constexpr size_t kCommunitySize = 256;

void Wipe(std::string* secret) {
  std::fill(secret->begin(), secret->end(), '\0');
  secret->clear();
}

std::u16string Formatted(const char* format_id, const std::u16string& argument) {
  return winkit::FormatText(winkit::GetCatalogString(format_id), {argument});
}

std::u16string CountText(const char* format_id, int done, int total) {
  return winkit::FormatText(winkit::GetCatalogString(format_id), {done, total});
}

// The third column, empty at first, is the status column; SetStatus writes to index 2, so moving a
// column here means changing AddRows and SetStatus too.
std::vector<winkit::ListColumn> RunColumns() {
  return {{winkit::GetCatalogString("NIC001200000"), 100},
          {winkit::GetCatalogString("MES000001004"), 100},
          {winkit::GetCatalogString("MES000070034"), 150},
          {winkit::GetCatalogString("MES000001007"), 150}};
}

void AddRows(winkit::ListState* list, const std::vector<LoadFirmwareTarget>& targets) {
  list->selection = winkit::SelectionMode::kSingle;
  list->columns = RunColumns();
  for (const LoadFirmwareTarget& t : targets) {
    list->AddItem({winkit::Widen(t.first_text), winkit::Widen(t.ipv4), u"", winkit::Widen(t.last_text)});
  }
}

// A row outside the list is ignored. Must run on the window thread, as the list belongs to the
// dialog.
void SetStatus(winkit::ListState* list, size_t row, const std::u16string& text) {
  if (row >= list->items.size()) return;
  auto& texts = list->items[row].texts;
  if (texts.size() < 3) texts.resize(3);
  texts[2] = text;
}

}  // namespace

// ---- Result texts ----

FirmwareResultTexts MakeFirmwareResultTexts() {
  FirmwareResultTexts texts;
  texts[kFirmwareNotDone] = u"";
  texts[kFirmwareDone] = winkit::GetCatalogString("MES000161110");
  const std::pair<int32_t, const char*> formatted[] = {
      {kFirmwareCancelled, "MES000161111"},    {kFirmwareNoAnswer, "MES000161112"},
      {kFirmwareFileUnreadable, "MES000161113"}, {kFirmwareResult4, "MES000161117"},
      {kFirmwareLoginRefused, "PRO000100028"}, {kFirmwareFileRefused, "PRO000000107"},
      {kFirmwareTftpError, "PRO000000110"},    {kFirmwareNotAllowed, "PRO000000112"},
      {kFirmwareLibraryMissing, "MES000161116"}};
  // Two lookups per code: code 2, for example, takes the text of MES000161112 and puts it into the
  // format MES000161115.
  for (const auto& [code, id] : formatted) texts[code] = Formatted("MES000161115", winkit::GetCatalogString(id));
  return texts;
}

// Uses find instead of the index operator, which would need a map that can be changed and would
// add an entry for an unknown code.
std::u16string FirmwareResultText(const FirmwareResultTexts& texts, int32_t code) {
  auto it = texts.find(code);
  return it != texts.end() ? it->second : std::u16string();
}

s_LoadFirmware_DeviceInfo::~s_LoadFirmware_DeviceInfo() { Wipe(&password); }

// ---- The permission check ----

bool CheckFirmwareLoadAllowed(const std::string& device_id, const std::string& ipv4,
                              const FirmwareLoadFunctions& functions) {
  return common::GuardExport(false, [&] {
    // The installation's default read community, unless the names of the installation say
    // otherwise.
    char write_community[kCommunitySize] = {};
    char read_community[kCommunitySize] = {};
    Get_DefaultReadCommunity(sizeof read_community, read_community);
    if (functions.get_community_names != nullptr) {
      char read_named[kCommunitySize] = {};
      // The named community replaces the default only if the call returns 0 and the name is not
      // empty. Both buffers have the same size, so the whole array can be copied. The write
      // community is fetched because the call returns both; the requests below use the read
      // community.
      if (functions.get_community_names(sizeof write_community, write_community, sizeof read_named, read_named) == 0 &&
          read_named[0] != '\0') {
        std::memcpy(read_community, read_named, sizeof read_community);
      }
    }
    int32_t wait = 1;
    // A missing function, an error or a value of 0 or less all fall back to a wait of 1.
    if (functions.get_network_settings != nullptr && (functions.get_network_settings(&wait) != 0 || wait <= 0)) {
      wait = 1;
    }
    SnmpV3Settings profile{};
    const bool has_profile = GetCurrentSnmpProfile(&profile) == 0;
    std::vector<int> modes;
    // The modes set the order of the attempts in a round; 1 stands for SNMPv3, other values for
    // community access. If the list comes back empty, no request is sent, last stays -1 and the
    // result is false.
    GetSnmpAccessModes(winkit::Widen(device_id.substr(0, kLongestDeviceId)), has_profile ? &profile : nullptr, 1,
                       &modes, true, true);
    // State of the latest request: 0 is a full answer, 2 an error reply, anything else counts as
    // no answer. It starts at -1 so that the first round runs.
    int last = -1;
    int32_t first_value = 0, second_value = 0;
    // Only a full answer ends the rounds early. An error reply in round one followed by silence in
    // rounds two and three gives false, because the latest request decides; an error reply in the
    // last round gives true.
    for (int round = 0; round < kPermissionRounds && last != 0; ++round) {
      for (int mode : modes) {
        // Made anew for each request, since SnmpGetRequest puts status and value into these
        // records and an earlier attempt must not show through.
        std::vector<SNMPVarBind> records;
        records.emplace_back(kPermissionOid1, 0, 0);
        records.emplace_back(kPermissionOid2, 0, 0);
        SnmpTarget target;
        target.address = ipv4;
        target.access_mode = mode == 1 ? kAccessSnmpV3 : kAccessCommunity;
        target.v3 = mode == 1 && has_profile ? &profile : nullptr;
        target.community = read_community;
        target.use_own_community = mode != 1;
        target.request_number = kReadRequest;
        target.timeout = wait;
        last = SnmpGetRequest(target, records, kFamilyIPv4);
        // SNMPv3's no-such-object answer counts as the error reply of the older versions.
        if (last == 0 && (records[0].status != snmpreq::kAnswered || records[1].status != snmpreq::kAnswered)) last = 2;
        if (last == 0) {
          first_value = records[0].integerValue;
          second_value = records[1].integerValue;
          break;
        }
        if (last == 2) break;   // an error reply: the next round starts again
      }
    }
    std::fill(std::begin(read_community), std::end(read_community), 0);
    std::fill(std::begin(write_community), std::end(write_community), 0);
    if (last == 2) return true;   // a device without the objects
    // Both objects have to be 1; the values 1 and 0, for instance, refuse the load.
    return last == 0 && first_value == 1 && second_value == 1;
  });
}

// ---- The PUT run ----

struct CLoadFirmwareDlg::Shared {
  CLoadFirmwareDlg* dialog = nullptr;   // window thread only; null once the dialog is gone
  // Held during load_put and not during the permission check, so checks overlap while transfers
  // follow one another.
  std::mutex transfer_lock;
  // Set by the button or the destructor. A worker looks at it once before its permission check and
  // later hands its address to load_put, so a cancel can still reach a transfer that has begun or
  // was waiting for the lock.
  volatile uint8_t cancel = 0;
  // These point into the modules below and are valid only until Release frees them.
  FirmwareLoadFunctions functions;
  void* opsbridge = nullptr;
  void* prefstore = nullptr;
  void* snmpbroker = nullptr;
};

// Copies the device list, so the caller's vector need not outlive the constructor. has_devices_
// keeps a null pointer apart from an empty list, as both give empty targets_.
CLoadFirmwareDlg::CLoadFirmwareDlg(const std::vector<LoadFirmwareTarget>* devices,
                                   const LoadFirmwarePutParams& params)
    : targets_(devices != nullptr ? *devices : std::vector<LoadFirmwareTarget>{}),
      has_devices_(devices != nullptr),
      shared_(std::make_shared<Shared>()) {
  params_.password = params.password;
  params_.file = params.file;
  shared_->dialog = this;
}

CLoadFirmwareDlg::~CLoadFirmwareDlg() {
  // The order matters: cancel shortens the wait, the joins make sure no worker still uses a device
  // record or a library function, the null pointer turns messages still queued into no-ops, and
  // only then are the modules freed.
  shared_->cancel = 1;
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  shared_->dialog = nullptr;
  Release();
}

void CLoadFirmwareDlg::OnInitDialog() {
  texts_ = MakeFirmwareResultTexts();
  caption = winkit::GetCatalogString("MES000140000");
  button_text = winkit::GetCatalogString("MES000070054");
  status = CountText("PRO000161118", 1, has_devices_ ? static_cast<int>(targets_.size()) : 1);
  list = winkit::ListState();
  AddRows(&list, targets_);
  if (!has_devices_) {
    status = winkit::GetCatalogString("PRO000100031");
    button_text = winkit::GetCatalogString("MES000070041");
    running = false;
    StateChanged();
    return;
  }
  for (size_t k = 0; k < targets_.size(); ++k) {
    // Each record lives on the heap at a fixed address, because a worker keeps a raw pointer to it
    // and load_put writes total and sent into it.
    auto info = std::make_unique<s_LoadFirmware_DeviceInfo>();
    info->device_id = targets_[k].device_id;
    info->ipv4 = targets_[k].ipv4;
    info->password = params_.password;
    info->file = params_.file;
    info->row = static_cast<int32_t>(k);
    devices_.push_back(std::move(info));
  }
  Shared& s = *shared_;
  s.opsbridge = plat::LoadLibraryByName("opsbridge.dll");
  s.prefstore = plat::LoadLibraryByName("prefstore.dll");
  s.snmpbroker = plat::LoadLibraryByName("snmpbroker.dll");
  // One missing library is enough to give up before a worker starts. Those that did load are freed
  // later by Release.
  if (s.opsbridge == nullptr || s.prefstore == nullptr || s.snmpbroker == nullptr) {
    running = false;
    // A range of 1 lets OnStartFailure show a full bar by setting the position to 1.
    progress_range = 1;
    progress_position = 0;
    OnStartFailure();
    return;
  }
  s.functions.load_put = reinterpret_cast<PFN_Load_FirmwarePUT>(plat::GetLibraryExport(s.opsbridge, "Load_FirmwarePUT"));
  s.functions.get_community_names =
      reinterpret_cast<PFN_Get_CommunityNames>(plat::GetLibraryExport(s.opsbridge, "Get_CommunityNames"));
  s.functions.get_network_settings =
      reinterpret_cast<PFN_Get_NetworkSettings>(plat::GetLibraryExport(s.prefstore, "Get_NetworkSettings"));
  s.functions.startup = reinterpret_cast<WinSNMPStartupMGFn>(plat::GetLibraryExport(s.snmpbroker, "WinSNMPStartupMG"));
  s.functions.cleanup = reinterpret_cast<WinSNMPCleanupMGFn>(plat::GetLibraryExport(s.snmpbroker, "WinSNMPCleanupMG"));
  // Runs before the first worker so that SNMP is ready for the permission checks. The flag makes
  // Release call cleanup only after a startup.
  if (s.functions.startup != nullptr) {
    s.functions.startup();
    started_snmp_ = true;
  }
  progress_range = static_cast<int>(devices_.size());
  progress_position = 0;
  // Must be set before the loop: if threads cannot be started, OnDeviceDone may finish the whole
  // run inside StartWorker and set running to false again.
  running = !devices_.empty();
  if (!running) button_text = winkit::GetCatalogString("MES000070041");
  // Fills the first places; with 50 devices, 0 to 19 start here and each finished one starts the
  // next. The counter goes up before StartWorker is entered, so a nested start from OnDeviceDone
  // takes the following index and no device is started twice.
  while (started_ < static_cast<int>(devices_.size()) && started_ < kMaxFirmwareWorkers) {
    StartWorker(static_cast<size_t>(started_++));
  }
  StateChanged();
}

// Window thread only. Whether the thread starts or not, OnDeviceDone is meant to run once for the
// device, which is what brings done_ up to the total.
void CLoadFirmwareDlg::StartWorker(size_t index) {
  s_LoadFirmware_DeviceInfo* device = devices_[index].get();
  std::weak_ptr<Shared> weak = shared_;
  std::shared_ptr<Shared> shared = shared_;
  try {
    workers_.emplace_back([shared, weak, device, index] {
      Shared& s = *shared;
      int32_t result;
      // The order of the tests decides the outcome shown: a cancel comes before any network
      // traffic, and a missing load_put is reported only for a device that passed the permission
      // check.
      if (s.cancel != 0) {
        result = kFirmwareCancelled;
      } else if (!CheckFirmwareLoadAllowed(device->device_id, device->ipv4, s.functions)) {
        result = kFirmwareNotAllowed;
      } else if (s.functions.load_put == nullptr) {
        result = kFirmwareLibraryMissing;
      } else {
        const std::string id = device->device_id.substr(0, kLongestDeviceId);
        std::string password = device->password.substr(0, kLongestPassword);
        const std::string file = device->file.substr(0, kLongestPath);
        // Taken after the permission check, so a slow device does not hold up the others'
        // transfers while it is being asked. The lock ends with this block, before the result is
        // posted.
        std::lock_guard<std::mutex> one_transfer(s.transfer_lock);
        result = s.functions.load_put(id.c_str(), password.c_str(), file.c_str(), &s.cancel, &device->total,
                                      &device->sent);
        Wipe(&password);
      }
      // Stored before the message is posted, because OnDeviceDone reads it on the window thread.
      device->result = result;
      // The message carries the weak pointer, so a queued message does not keep the Shared block
      // alive.
      winkit::PostToWindowThread([weak, index] {
        if (auto alive = weak.lock(); alive && alive->dialog != nullptr) alive->dialog->OnDeviceDone(index);
      });
    });
  } catch (const std::system_error&) {
    // A thread that cannot be started is counted as a finished device; otherwise done_ would never
    // reach the total and the dialog would stay in the running state.
    device->result = kFirmwareLibraryMissing;
    OnDeviceDone(index);
  }
}

void CLoadFirmwareDlg::OnDeviceDone(size_t index) {
  ++done_;
  progress_position = done_;
  status = CountText("PRO000161118", done_, static_cast<int>(devices_.size()));
  SetStatus(&list, static_cast<size_t>(devices_[index]->row), FirmwareResultText(texts_, devices_[index]->result));
  // Goes on after a cancel as well: the remaining workers see the flag and end at once with
  // kFirmwareCancelled, so each row gets a text. With 30 devices and a cancel after 5, the last 5
  // are still started this way.
  if (started_ < static_cast<int>(devices_.size())) StartWorker(static_cast<size_t>(started_++));
  // Compares finished devices, not started ones, as up to 20 may still be at work when the last
  // one starts.
  if (done_ == static_cast<int>(devices_.size())) {
    status = winkit::GetCatalogString(cancelled ? "PRO000100030" : "PRO000100031");
    button_text = winkit::GetCatalogString("MES000070041");
    running = false;
  }
  StateChanged();
}

// Ends a run that never began: the same text goes into each row, and with running false the next
// press of the button closes the dialog.
void CLoadFirmwareDlg::OnStartFailure() {
  progress_position = 1;
  const std::u16string text = Formatted("PRO000100034", winkit::GetCatalogString("PRO000100026"));
  for (size_t row = 0; row < list.items.size(); ++row) SetStatus(&list, row, text);
  status = winkit::GetCatalogString("PRO000100031");
  button_text = winkit::GetCatalogString("MES000070041");
  StateChanged();
}

bool CLoadFirmwareDlg::OnOk() {
  if (running) {
    // Only asks the workers to stop. The dialog stays open until OnDeviceDone has counted the last
    // device, and a later press then gets past this block.
    shared_->cancel = 1;
    cancelled = true;
    StateChanged();
    return false;
  }
  // Still needed although all results are in: a worker posts its result before its thread function
  // returns, and its code may not have left the thread when the button is pressed.
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  Release();
  return true;
}

void CLoadFirmwareDlg::OnCancel() {
  // The view keeps the dialog open while workers run; afterwards Escape ends it as the
  // button would.
  if (!running) OnOk();
}

// Runs from OnOk and again from the destructor; the cleared flag and null pointers make the second
// call do nothing. Workers must be joined before it.
void CLoadFirmwareDlg::Release() {
  Shared& s = *shared_;
  // Cleanup comes before the modules are freed, because the function itself lies in
  // snmpbroker.dll.
  if (started_snmp_ && s.functions.cleanup != nullptr) s.functions.cleanup();
  started_snmp_ = false;
  for (void** module : {&s.opsbridge, &s.prefstore, &s.snmpbroker}) {
    if (*module != nullptr) plat::FreeLibraryModule(*module);
    *module = nullptr;
  }
  s.functions = FirmwareLoadFunctions{};
}

// ---- The GET run ----

struct CLoadFirmwareGETProgress::Shared {
  CLoadFirmwareGETProgress* dialog = nullptr;   // window thread only
  // Devices finished so far; raised by the worker and read by the timer.
  std::atomic<int> done{0};
  // Looked at between two devices. Load_FirmwareGET is not given this flag, so the call in
  // progress runs to its end.
  std::atomic<bool> cancel{false};
};

CLoadFirmwareGETProgress::CLoadFirmwareGETProgress(const std::vector<LoadFirmwareTarget>* devices,
                                                   const LoadFirmwareGetParams& params)
    : targets_(devices != nullptr ? *devices : std::vector<LoadFirmwareTarget>{}),
      shared_(std::make_shared<Shared>()),
      running_(std::make_shared<std::atomic<bool>>(false)) {
  params_.tftp_server = params.tftp_server;
  params_.netware_server = params.netware_server;
  params_.password = params.password;
  params_.file = params.file;
  params_.method = params.method;
  shared_->dialog = this;
}

CLoadFirmwareGETProgress::~CLoadFirmwareGETProgress() {
  // The join can last as long as the current Load_FirmwareGET call, since the cancel takes effect
  // only after it.
  shared_->cancel = true;
  if (worker_.joinable()) worker_.join();
  shared_->dialog = nullptr;
}

void CLoadFirmwareGETProgress::OnInitDialog() {
  caption = winkit::GetCatalogString("MES000140000");
  button_text = winkit::GetCatalogString("MES000070054");
  const int total = static_cast<int>(targets_.size());
  status = CountText("PRO000161118", 1, total);
  list = winkit::ListState();
  AddRows(&list, targets_);
  // Set before the thread starts, because the worker clears it as its last step; set afterwards,
  // it could overwrite that and leave the dialog running for good.
  running_->store(true);
  std::weak_ptr<Shared> weak = shared_;
  std::shared_ptr<Shared> shared = shared_;
  std::shared_ptr<std::atomic<bool>> running = running_;
  // The worker gets its own copies of all it needs, so its lambda captures no this pointer and
  // reads no member of the dialog.
  const std::vector<LoadFirmwareTarget> targets = targets_;
  const int32_t kind = params_.method == kMethodNetwareGet ? 2 : 1;
  const std::string file = params_.file.substr(0, kLongestPath);
  const std::string tftp = params_.tftp_server.substr(0, kLongestServer);
  const std::string netware = params_.netware_server.substr(0, kLongestServer);
  // A string captured by copy would be const inside the lambda; through the shared pointer the
  // worker can wipe it when it has finished.
  auto password = std::make_shared<std::string>(params_.password.substr(0, kLongestPassword));
  if (!fail_thread_start) {
    try {
      worker_ = std::thread([=] {
        const FirmwareResultTexts texts = MakeFirmwareResultTexts();
        void* bridge = plat::LoadLibraryByName("opsbridge.dll");
        auto load_get = bridge != nullptr
                            ? reinterpret_cast<PFN_Load_FirmwareGET>(plat::GetLibraryExport(bridge, "Load_FirmwareGET"))
                            : nullptr;
        if (load_get != nullptr) {
          for (size_t k = 0; k < targets.size(); ++k) {
            const std::string id = targets[k].device_id.substr(0, kLongestDeviceId);
            const int32_t result =
                load_get(id.c_str(), kind, password->c_str(), file.c_str(), tftp.c_str(), netware.c_str());
            // Codes 7 and 8 belong to the PUT run; the GET run shows no text for them.
            const std::u16string text =
                result == kFirmwareTftpError || result == kFirmwareNotAllowed ? u"" : FirmwareResultText(texts, result);
            // A cancel during the last device is no stop, as nothing is left to skip. With 5
            // devices and a cancel during the second, k is 1, stop is true and rows 2 to 4 get the
            // cancelled text.
            const bool stop = shared->cancel.load() && k + 1 < targets.size();
            winkit::PostToWindowThread([weak, k, text, stop] {
              auto alive = weak.lock();
              if (!alive || alive->dialog == nullptr) return;
              CLoadFirmwareGETProgress& d = *alive->dialog;
              SetStatus(&d.list, k, text);
              if (stop) {
                const std::u16string stopped = winkit::GetCatalogString("PRO000100030");
                for (size_t row = k + 1; row < d.list.items.size(); ++row) SetStatus(&d.list, row, stopped);
              }
              d.StateChanged();
            });
            // Counts the current device even when the run stops after it, so in the case of 5
            // devices stopped at k = 1 the count ends at 2.
            ++shared->done;
            if (stop) break;
          }
        }
        if (bridge != nullptr) plat::FreeLibraryModule(bridge);
        Wipe(password.get());
        // Comes last, so whoever sees false knows that the library is released and the password
        // wiped, and a join has next to nothing to wait for.
        running->store(false);
      });
      has_worker_ = true;
    } catch (const std::system_error&) {
      // OnTimer reads this flag; a failed start is shown at the first tick rather than here.
      has_worker_ = false;
    }
  }
  progress_range = total;
  progress_position = 0;
  // Set even without a worker, since OnTimer is also what reports the failed start and ends the
  // running state.
  Timers().SetTimer(kTimerId, kTimerMs);
  StateChanged();
}

void CLoadFirmwareGETProgress::OnTimer(int id) {
  if (id != kTimerId) return;
  const int total = static_cast<int>(targets_.size());
  if (!has_worker_) {
    Timers().KillTimer(kTimerId);
    const int done = shared_->done.load();
    const std::u16string text = Formatted("PRO000100034", winkit::GetCatalogString("PRO000100026"));
    // Without a worker the count is still 0, so the failure text goes into all rows.
    for (size_t row = static_cast<size_t>(done); row < list.items.size(); ++row) SetStatus(&list, row, text);
    status = winkit::GetCatalogString("PRO000100031");
    running_->store(false);
    button_text = winkit::GetCatalogString("MES000070041");
    StateChanged();
    return;
  }
  const int done = shared_->done.load();
  progress_position = done;
  status = CountText("PRO000100033", done, total);
  // Tested before the cancel, so a run cancelled during its last device is shown as ended, not as
  // cancelled. An empty list meets this at the first tick.
  if (done >= total) {
    Timers().KillTimer(kTimerId);
    status = winkit::GetCatalogString("PRO000100031");
    button_text = winkit::GetCatalogString("MES000070041");
  } else if (shared_->cancel.load() && !running_->load()) {
    Timers().KillTimer(kTimerId);
    status = winkit::GetCatalogString("PRO000100030");
    button_text = winkit::GetCatalogString("MES000070041");
  }
  StateChanged();
}

bool CLoadFirmwareGETProgress::OnOk() {
  if (running_->load()) {
    // The press only asks for a stop and keeps the dialog open; it takes another one after the
    // worker has ended to close it.
    shared_->cancel = true;
    button_text = winkit::GetCatalogString("MES000070041");
    StateChanged();
    return false;
  }
  Timers().KillTimer(kTimerId);
  if (worker_.joinable()) worker_.join();
  return true;
}

void CLoadFirmwareGETProgress::OnCancel() {
  // Ignored while the worker runs, so it does not even cancel; afterwards it does the same
  // clearing up as the button.
  if (!running_->load()) OnOk();
}

}  // namespace fleetdesk
