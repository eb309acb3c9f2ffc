/*
 * Keeps the state of one configurator session and reads devices for it on a single background
 * thread. Opening copies the device list from the application and, for one device, prepares the
 * SNMP access that the console text read uses. A start method launches the worker, which reads the
 * console text and checks the device status before the read that was asked for. The poll that
 * finds the worker ended joins it, frees the slot for the next start and only then passes results
 * on to the views as hints.
 */
#include "unitconf/shell/unitconf_doc.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <system_error>

#include "common/codepage_map.h"
#include "common/scoped_library.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "opsbridge/opsbridge_api.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/shell/status_check.h"
#include "unitconf/shell/unitconf_app.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

// Rounds over the whole list of access modes before a request is given up. With two modes, a
// device that does not answer is asked 3 x 2 = 6 times.
constexpr int kPasses = 3;
constexpr int32_t kWalkSession = 100;
constexpr int32_t kGetSession = 200;
constexpr int32_t kConsoleTextFormat = 1;
constexpr int32_t kConsoleCountFormat = 2;
constexpr size_t kCommunitySize = 260;
constexpr size_t kConsoleTextSize = 4096;
constexpr int32_t kUserFuncGuardPage = 13;
constexpr int32_t kStatusRefreshSteps = 3;

typedef int32_t (*UTF8ToAnsiFn)(char* text, int32_t size);

MainFrameRequests* Frame() { return Seam<MainFrameRequests>(); }

// A fixed-size field may be full to its last byte with no terminator, so the search for a zero
// stops at size: "ab" in a 4-byte field gives 2 characters, a full one gives 4.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

// The flag is only ever set to 1, so the caller must clear it first. Recursion stops at nodes with
// hasLeaves 1, the pages, whose children are leaves.
void HasUnreadUserFuncGuardPage(const InterTreeNode* node, int32_t* flag) {
  if (node == nullptr || flag == nullptr) return;
  if (node->hasLeaves == 1) {
    if (node->valuesRead != 1 && node->categoryId == kDeviceCategory &&
        node->pageId == kUserFuncGuardPage) {
      *flag = 1;
    }
    return;
  }
  for (const auto& child : node->children) HasUnreadUserFuncGuardPage(child->AsInner(), flag);
}

void HasUnreadPage(const InterTreeNode* node, int32_t* flag) {
  if (node == nullptr || flag == nullptr) return;
  if (node->hasLeaves == 1) {
    if (node->valuesRead != 1) *flag = 1;
    return;
  }
  for (const auto& child : node->children) HasUnreadPage(child->AsInner(), flag);
}

void ClearPageReadFlags(InterTreeNode* node) {
  if (node == nullptr) return;
  node->valuesRead = 0;
  for (auto& child : node->children) ClearPageReadFlags(child->AsInner());
}

CunitconfDoc::CunitconfDoc(CunitconfApp& app)
    : app_(app), root_(std::make_unique<InterTreeNode>(kRootCategory, -1, u"", 0)) {
  fields_.root = root_.get();
}

CunitconfDoc::~CunitconfDoc() {
  {
    // The windows are gone: a worker's box would wait for nobody, so it is not shown.
    winkit::WorkerAsksRefused closing;
    // Destroying a thread that is still joinable ends the program, so the join must precede the
    // reset. It also keeps the worker off the keys and records that the final check below uses.
    if (worker_ && worker_->joinable()) worker_->join();
  }
  worker_.reset();
  if (LastCheckThroughList() == 0 && !fields_.deviceKeys.empty()) {
    LaunchStatusCheck(&fields_.deviceKeys, &fields_.records, 0, 0);
  }
  fields_.placeholder = nullptr;
  placeholder_.reset();
}

// Fails only when there is exactly one device and its SNMP access cannot be prepared. With several
// devices none is prepared, and severalDevices makes ReadConsoleText skip them. Keys, records and
// useIpx must be copied before SetupSnmpAccess, which reads them.
bool CunitconfDoc::OnNewDocument() {
  fields_.deviceKeys = app_.deviceIds;
  useIpx = app_.useIpx;
  fields_.password = app_.password;
  fields_.records = app_.records;
  fields_.currentDevice = 0;
  if (fields_.deviceKeys.size() == 1) {
    if (!SetupSnmpAccess()) {
      ShowCatalogMessage("PRO000000100", winkit::MB_OK);
      return false;
    }
    fields_.severalDevices = 0;
    if (SettingModel* model = Seam<SettingModel>()) {
      bool found = false;
      std::u16string name = model->GetDeviceImageName(fields_.deviceKeys.front(), &found);
      if (found) pictureFile = name;
    }
  } else if (fields_.deviceKeys.size() > 1) {
    fields_.severalDevices = 1;
  }
  OidTypeInfo placeholder_type{};
  placeholder_type.valueType = 13;
  placeholder_ = std::make_unique<LeafTreeNode>(placeholder_type, u"", std::vector<int32_t>{},
                                                nullptr, u"", 0);
  placeholder_->readValues[u"0"] = u"";
  fields_.placeholder = placeholder_.get();
  UpdateAllViews(kHintSetUp);
  return true;
}

void CunitconfDoc::UpdateAllViews(int32_t hint) {
  for (const View& view : views_) view(hint);
}

void CunitconfDoc::SetCurrentPage(InterTreeNode* node) {
  fields_.currentPage = node;
  UpdateAllViews(kHintCurrentPage);
}

std::u16string CunitconfDoc::CurrentDeviceId() const {
  // A negative index becomes a huge unsigned number and fails the range test, so -1 gives an empty
  // identifier, as does an index past the end.
  const size_t index = static_cast<size_t>(fields_.currentDevice);
  return index < fields_.deviceKeys.size() ? fields_.deviceKeys[index] : std::u16string();
}

bool CunitconfDoc::SetupSnmpAccess() {
  if (fields_.deviceKeys.size() != 1 || fields_.records.empty()) return false;
  {
    ScopedLibrary bridge("opsbridge.dll");
    auto names = bridge.Get<PFN_Get_CommunityNames>("Get_CommunityNames");
    // Zeroed first, so the communities stay empty if the function cannot be had. The call fills
    // both buffers; only the read community is kept.
    char write_community[kCommunitySize] = {}, read_community[kCommunitySize] = {};
    if (names != nullptr) names(kCommunitySize, write_community, kCommunitySize, read_community);
    readCommunity = Text(read_community, sizeof read_community);
  }
  {
    ScopedLibrary store("prefstore.dll");
    if (auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings")) get(&networkSetting);
  }
  const std::string id = NarrowDeviceId(fields_.deviceKeys.front());
  {
    ScopedLibrary catalog("oidcatalog.dll");
    if (auto is_utf8 = catalog.Get<Get_IsUTF8Convert_Fn>("Get_IsUTF8Convert")) is_utf8(&utf8, id.c_str());
  }
  const DeviceRecord& record = fields_.records.front();
  // IPv4 wins when the record has both addresses, unless useIpx is set: then ipv4 is false and the
  // IPX address is taken. At most one of the two is true.
  const bool ipv4 = record.ipAddress[0] != '\0' && useIpx == 0;
  const bool ipx = !ipv4 && record.ipxAddress[0] != '\0';
  hasV3Profile = GetCurrentSnmpProfile(v3Profile) == 0;
  accessModes.clear();
  GetSnmpAccessModes(id, ipv4, ipx, hasV3Profile ? v3Profile : nullptr, 1, &accessModes);
  return true;
}

// Needs at least one record, since it takes the first. The v3 pointer refers to the document's own
// profile buffer, so a target must not outlive the document.
SnmpRequestTarget CunitconfDoc::ConsoleTarget(int32_t mode, int32_t session) const {
  const DeviceRecord& record = fields_.records.front();
  SnmpRequestTarget target;
  target.address = mode == kAccessIpxV1 ? Text(record.ipxAddress, sizeof record.ipxAddress)
                                        : Text(record.ipAddress, sizeof record.ipAddress);
  target.family = mode == kAccessIpxV1 ? 6 : 2;
  target.version = mode == kAccessV3 ? 3 : 1;
  target.community = readCommunity;
  target.useGivenCommunity = mode != kAccessV3;
  target.v3 = hasV3Profile ? reinterpret_cast<const SnmpV3Settings*>(v3Profile) : nullptr;
  target.sessionNumber = session;
  target.wait = networkSetting;
  return target;
}

// The walk of the console display column: the result that ended it (0 or 2 at the end).
int CunitconfDoc::WalkConsoleText() {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr) return snmpreq::kNotLoaded;
  ScopedLibrary textconv("textconv.dll");
  auto utf8_to_ansi = textconv.Get<UTF8ToAnsiFn>("UTF8ToAnsi");
  // Declared outside both loops: each request continues from the binding the last one left here,
  // also after a change of mode, and the lines already gathered stay in consoleLines.
  std::vector<SNMPVarBind> walk = {SNMPVarBind(kConsoleTextOid, kConsoleTextFormat, 0)};
  int result = snmpreq::kNotLoaded;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (size_t m = 0; m < accessModes.size(); ++m) {
      const int32_t mode = accessModes[m];
      for (;;) {
        result = snmp->GetNextRequest(&walk, ConsoleTarget(mode, kWalkSession));
        if (result == -1 && mode == kAccessIpxV1 && pass == kPasses - 1) useIpx = 0;
        if (result != 0 || walk[0].oid.find(kConsoleTextOid) == std::string::npos) break;
        const size_t length = std::min<size_t>(static_cast<size_t>(std::max(walk[0].valueLength, 0)),
                                               sizeof walk[0].value);
        std::string line;
        if (utf8 != 0 && utf8_to_ansi != nullptr) {
          char buffer[kConsoleTextSize + 1] = {};
          std::memcpy(buffer, walk[0].value, length);
          utf8_to_ansi(buffer, sizeof buffer);
          line = Text(buffer, sizeof buffer);
        } else {
          for (size_t i = 0; i < length; ++i) {
            uint8_t mapped = walk[0].value[i];
            Convert_CharByCodePage(walk[0].value[i], &mapped);
            line.push_back(static_cast<char>(mapped));
          }
        }
        consoleLines.push_back(line);
        ++consoleLineCount;
      }
      // Only no answer or an SNMPv3 security failure moves on to the next mode. Any other result,
      // including 0 at the end of the column, ends all rounds.
      if (result == -1 || IsSnmpV3SecurityFailure(result)) continue;
      return result;
    }
  }
  return result;
}

// Takes the device's own count, but no more than the lines walked: with 4 lines, an answer of 9
// gives 4 and an answer of 2 gives 2. A failed read leaves the count that ReadConsoleText has set.
void CunitconfDoc::ReadConsoleLineCount() {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr) return;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int32_t mode : accessModes) {
      std::vector<SNMPVarBind> get = {SNMPVarBind(kConsoleLineCountOid, kConsoleCountFormat, 0)};
      const int result = snmp->GetRequest(&get, ConsoleTarget(mode, kGetSession));
      if (result == -1 && mode == kAccessIpxV1 && pass == kPasses - 1) useIpx = 0;
      if (result == -1 || IsSnmpV3SecurityFailure(result)) continue;
      if (result == 0 && get[0].status == 0) {
        consoleLineCount = std::min<int32_t>(get[0].integerValue, static_cast<int32_t>(consoleLines.size()));
      }
      return;
    }
  }
}

int CunitconfDoc::ReadConsoleText() {
  if (fields_.severalDevices != 0 || fields_.records.empty()) return 0;
  consoleLines.clear();
  consoleLineCount = 0;
  const int result = WalkConsoleText();
  // A device that answers the walk with an error status of its own (a print server whose
  // Printer MIB is partly there) has no panel text to show: it opens all the same. Only no
  // answer, or the SNMP components failing, ends the read.
  const bool device_error = result > 0;
  if (result != 0 && !device_error) {
    ShowCatalogMessage(result == -1 ? "MES000010101" : "PRO000000100", winkit::MB_OK);
    return result == -1 ? -1 : -2;
  }
  consoleLineCount = static_cast<int32_t>(consoleLines.size());
  ReadConsoleLineCount();
  return 0;
}

int CunitconfDoc::WorkerHead() {
  const int console = ReadConsoleText();
  if (console < 0) return console;
  const int check = LaunchStatusCheck(&fields_.deviceKeys, &fields_.records, 0, 1);
  if (check < 0) return check;
  // Remembered for the destructor, which runs one more check when the last one did not go through
  // the list.
  SetLastCheckThroughList(check == kCheckedThroughList ? 1 : 0);
  return 0;
}

int CunitconfDoc::ReadCurrentDevice(InterTreeNode* node, int32_t progress_flag) {
  SettingModel* model = Seam<SettingModel>();
  const size_t index = static_cast<size_t>(fields_.currentDevice);
  if (model == nullptr || index >= fields_.records.size()) return -1;
  const DeviceRecord record = fields_.records[index];
  const int result = model->ReadPageSettings(CurrentDeviceId(), record, node, progress_flag);
  // Positive results are folded into 0, because the polls take every nonzero worker result for a
  // failure: 3 becomes 0, -10 stays.
  return result < 0 ? result : 0;
}

int CunitconfDoc::RunWorker(WorkerKind kind) {
  std::setlocale(LC_CTYPE, "");
  if (kind == WorkerKind::kStatusRefresh && Frame() != nullptr) {
    Frame()->ProgressStart(0, kStatusRefreshSteps);
    Frame()->ProgressSteps();
  }
  const int head = WorkerHead();
  // Put back here as well as after the read, so a mode set by the caller holds for one command
  // read even when the head fails.
  if (kind == WorkerKind::kCommandRead && head != 0) fields_.progressMode = 1;
  if (head != 0) return head;
  switch (kind) {
    case WorkerKind::kFirstRead: {
      SettingModel* model = Seam<SettingModel>();
      if (model == nullptr) return -1;
      return model->BuildSettingTree(fields_.deviceKeys, fields_.records, fields_.currentDevice,
                                     root_.get());
    }
    case WorkerKind::kStatusRefresh:
      return 0;
    case WorkerKind::kPageRead:
      return ReadCurrentDevice(fields_.currentPage, 1);
    case WorkerKind::kCommandRead: {
      const int result = ReadCurrentDevice(fields_.currentTab, fields_.progressMode);
      fields_.progressMode = 1;
      return result;
    }
    case WorkerKind::kFileRead:
      return ReadCurrentDevice(root_.get(), 1);
  }
  return -1;
}

bool CunitconfDoc::StartWorker(WorkerKind kind) {
  if (worker_ != nullptr) return false;
  // Reset before the thread exists; done later, it could wipe out the result of a worker that
  // ended quickly.
  workerEnded_ = false;
  workerExit_ = -1;
  try {
    worker_ = std::make_unique<std::thread>([this, kind] {
      // The exit code is stored before the ended flag, so a poll that sees the flag finds the
      // final code.
      workerExit_ = RunWorker(kind);
      workerEnded_ = true;
    });
  } catch (const std::system_error&) {
    worker_.reset();
    return false;
  }
  return true;
}

bool CunitconfDoc::StartFirstRead() { return StartWorker(WorkerKind::kFirstRead); }

bool CunitconfDoc::StartStatusRefresh() {
  UpdateAllViews(kHintWorkerStarts);
  return StartWorker(WorkerKind::kStatusRefresh);
}

bool CunitconfDoc::StartPageRead() {
  UpdateAllViews(kHintWorkerStarts);
  return StartWorker(WorkerKind::kPageRead);
}

bool CunitconfDoc::StartCommandRead() {
  UpdateAllViews(kHintWorkerStarts);
  UpdateAllViews(kHintTabReadStarts);
  return StartWorker(WorkerKind::kCommandRead);
}

bool CunitconfDoc::StartFileRead() {
  UpdateAllViews(kHintWorkerStarts);
  return StartWorker(WorkerKind::kFileRead);
}

// Needs a worker and would block on one still running, so the polls test both first. The slot is
// emptied before the frame is told, so it is free again by then.
int CunitconfDoc::CollectWorker() {
  if (worker_->joinable()) worker_->join();
  worker_.reset();
  if (Frame() != nullptr) Frame()->WorkerEnded();
  return workerExit_.load();
}

// Returns 0 while the worker runs, -1 once for a failed read, and 1 when the read succeeded or
// there is no worker. The hints go out in this fixed order and only after success.
int CunitconfDoc::PollWorker() {
  if (worker_ == nullptr) return 1;
  if (!workerEnded_.load()) return 0;
  if (CollectWorker() != 0) return -1;
  for (int32_t hint : {kHintTabReadEnded, kHintRecordsRefreshed, kHintReadEnded, kHintTabTexts}) {
    UpdateAllViews(hint);
  }
  return 1;
}

// True means ended, not succeeded: a failure is answered here with a message and a close request.
// The slot is already empty while the message shows, so a poll in that time returns true at once.
bool CunitconfDoc::PollFirstRead() {
  if (worker_ == nullptr) return true;
  if (!workerEnded_.load()) return false;
  if (CollectWorker() == 0) {
    UpdateAllViews(kHintFirstReadEnded);
  } else {
    ShowCatalogMessage("PRO000100037", winkit::MB_OK);
    if (Frame() != nullptr) Frame()->PostClose();
  }
  return true;
}

}  // namespace unitconf
