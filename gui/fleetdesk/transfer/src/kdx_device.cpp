/*
 * Checks over SNMP whether a device can take the KDX interface and enables it by sending it a
 * file. All KdxDevice records share one payload, set up by the first record and released by the
 * last: the sending library, two lists of model names and a temporary file assembled from encoded
 * pieces. Enable repeats the check, proves the device password and only then sends the file.
 * CheckDeviceThread does the check alone and leaves its outcome in the device's state.
 */
#include "fleetdesk/transfer/kdx_device.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/scoped_library.h"
#include "filesender_api.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/snmp_access.h"
#include "fleetdesk/transfer/device_password.h"
#include "platform/library.h"
#include "platform/replace_file.h"
#include "strcodec_api.h"

namespace fleetdesk {

namespace {

// Rounds that CheckDevice makes over the access modes before it gives up on a device.
constexpr int kPasses = 3;
constexpr int32_t kCheckRequest = 200;
constexpr int32_t kCheckWait = 1;
constexpr size_t kDecodeBuffer = 256;
constexpr size_t kLongestPieceLine = 511;
constexpr size_t kLongestModelName = 255;
constexpr size_t kMostListNames = 64;
constexpr size_t kLongestAnsiText = 255;
constexpr size_t kLongestAnsiPath = 260;

// What every live record shares; touched by constructors and destructors on the window
// thread only, read by the workers while records live.
struct SharedPayload {
  int live = 0;
  void* filesender = nullptr;
  Filesender3Fn send = nullptr;
  std::string path;
  std::vector<std::string> list_a, list_b;
};
SharedPayload& Shared() {
  static SharedPayload shared;
  return shared;
}

// Results after which CheckDevice tries the next access mode: -1 and -26 to -21. Other errors,
// such as -20, end the check.
bool IsUnanswered(int result) { return result == -1 || (result >= -26 && result <= -21); }

std::vector<std::string> ReadLines(const std::string& path, size_t most) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (lines.size() < most && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void ReadModelLists(SharedPayload* shared) {
  shared->list_a.clear();
  shared->list_b.clear();
  // Reads at most 192 lines, 64 more than both lists can hold, which leaves room for lines that
  // belong to neither.
  for (const std::string& line : ReadLines(kKdxModelFile, 2 * kMostListNames + 64)) {
    // A line is a letter, a space and a name: "A X100" puts "X100" into list_a. Names have 1 to
    // 255 characters. The length is tested first because line[1] needs it.
    if (line.size() < 3 || line[1] != ' ' || line.size() - 2 > kLongestModelName) continue;
    std::vector<std::string>* list = line[0] == 'A' ? &shared->list_a : line[0] == 'B' ? &shared->list_b : nullptr;
    if (list != nullptr && list->size() < kMostListNames) list->push_back(line.substr(2));
  }
}

// The enabling file's bytes: each piece decoded to hex text and converted; a piece that does
// not decode is left out.
std::vector<uint8_t> AssemblePayload() {
  std::vector<uint8_t> payload;
  ScopedLibrary codec("strcodec.dll");
  auto decode = codec.Get<StrCodecDecodeStringFn>("DecodeString");
  // Without the library or its export the payload is empty.
  if (decode == nullptr) return payload;
  for (std::string piece : ReadLines(kKdxPayloadFile, kKdxPayloadPieces)) {
    if (piece.size() > kLongestPieceLine) continue;
    char decoded[kDecodeBuffer] = {};
    if (decode(piece.c_str(), decoded, static_cast<int>(sizeof decoded)) != 0) continue;
    std::vector<uint8_t> bytes;
    // strnlen keeps the read inside the buffer even if the decoded text fills it without a
    // terminator. At two hex digits a byte, one piece gives 128 bytes at most.
    if (HexToBytes(std::string_view(decoded, strnlen(decoded, sizeof decoded)), &bytes))
      payload.insert(payload.end(), bytes.begin(), bytes.end());
  }
  return payload;
}

bool Matches(const std::vector<std::string>& list, const std::string& model) {
  // A name matches anywhere in the model: "X10" also matches "Pro X100". The reader lets no empty
  // name in, which would match every model.
  for (const std::string& name : list)
    if (model.find(name) != std::string::npos) return true;
  return false;
}

int EnableResultOfSend(int32_t sent) {
  switch (sent) {
    case FILESENDER_SENT: return kKdxEnabled;
    case FILESENDER_STOPPED: return kKdxStopped;
    case FILESENDER_NO_ANSWER: return kKdxNoAnswer;
    case FILESENDER_UNREADABLE: return kKdxFileUnreadable;
    case FILESENDER_BROKEN: return kKdxConnectionBroke;
    default: return kKdxOtherError;
  }
}

}  // namespace

bool ModelInKdxListA(const std::string& model) { return Matches(Shared().list_a, model); }
bool ModelInKdxListB(const std::string& model) { return Matches(Shared().list_b, model); }

std::string KdxDevice::PayloadPath() { return Shared().live > 0 ? Shared().path : std::string(); }
int KdxDevice::LiveCount() { return Shared().live; }

// Only the first live record does the work; later ones just raise the count. Every constructor
// must pass through here exactly once, because the destructor lowers the count once for each
// record.
void KdxDevice::LoadPayload() {
  SharedPayload& shared = Shared();
  if (shared.live == 0) {
    shared.filesender = plat::LoadLibraryByName("filesender.dll");
    shared.send = shared.filesender != nullptr
                      ? reinterpret_cast<Filesender3Fn>(plat::GetLibraryExport(shared.filesender, "filesender3"))
                      : nullptr;
    ReadModelLists(&shared);
    const std::vector<uint8_t> payload = AssemblePayload();
    shared.path = MakeTempFileName("KDX_");
    if (!shared.path.empty())
      plat::ReplaceFileContents(shared.path, payload.data(), payload.size(), plat::FileAccess::kOwnerOnly);
  }
  ++shared.live;
}

KdxDevice::KdxDevice() { LoadPayload(); }

KdxDevice::KdxDevice(std::string device_id, std::string node_name, std::string address, std::string model)
    : device_id(std::move(device_id)), node_name(std::move(node_name)), address(std::move(address)),
      model(std::move(model)) {
  LoadPayload();
}

// Goes through the default constructor so that the copy is counted, then takes over the fields.
KdxDevice::KdxDevice(const KdxDevice& other) : KdxDevice() { *this = other; }

// Leaves state and row as they are in the target. The stop flag is copied with atomic operations
// because another thread may set it meanwhile.
KdxDevice& KdxDevice::operator=(const KdxDevice& other) {
  device_id = other.device_id;
  node_name = other.node_name;
  address = other.address;
  model = other.model;
  result = other.result;
  __atomic_store_n(&stop, __atomic_load_n(&other.stop, __ATOMIC_RELAXED), __ATOMIC_RELAXED);
  return *this;
}

KdxDevice::~KdxDevice() {
  SharedPayload& shared = Shared();
  // Only the last record releases the payload. The count is then 0, so a record made later loads
  // everything again.
  if (--shared.live > 0) return;
  if (shared.filesender != nullptr) plat::FreeLibraryModule(shared.filesender);
  shared.filesender = nullptr;
  // The function lies in the library just released, so its pointer must go too.
  shared.send = nullptr;
  if (!shared.path.empty()) std::remove(shared.path.c_str());   // a missing file is no error
  shared.path.clear();
}

// Returns a result code and, where the device's standing is clear, sets state. Here kKdxEnabled
// means that the device is ready to be enabled, not that it has been. Throws KdxFailure when SNMP
// is not ready.
int KdxDevice::CheckDevice() {
  if (!IsSnmpReady()) throw KdxFailure{kKdxNotReady};
  const DeviceAccessPlan plan = MakeDeviceAccessPlan(address.substr(0, kLongestAnsiText), device_id, kCheckWait);
  // Each pass tries all modes: a plan with 2 modes sends up to 6 requests to a silent device.
  for (int pass = 0; pass < kPasses; ++pass) {
    if (StopRequested()) return kKdxStopped;
    for (int mode : plan.modes) {
      if (StopRequested()) return kKdxStopped;
      std::vector<SNMPVarBind> records;
      records.emplace_back(kKdxStatusOid, 0, 0);
      SnmpTarget target = DeviceAccessTarget(plan, mode, kCheckRequest);
      const int got = SnmpGetRequest(target, records, kFamilyIPv4);
      if (IsUnanswered(got)) continue;
      // An answer without the object (SNMPv2c and SNMPv3 say so in the record) counts as
      // the error reply of SNMPv1.
      const bool answered = got == 0 && records[0].status == snmpreq::kAnswered;
      // For models of list B an error reply is what a ready device gives; for others it is
      // reported as such.
      if (got == 2 || (got == 0 && !answered)) {
        if (!ModelInKdxListB(model)) return kKdxErrorReply;
        state = kKdxStateReady;
        return kKdxEnabled;
      }
      if (got != 0) return kKdxOtherError;
      // A model of list A that answers counts as enabled, whatever value it returned.
      if (ModelInKdxListA(model)) {
        state = kKdxStateEnabled;
        return kKdxAlreadyEnabled;
      }
      switch (records[0].integerValue) {
        case 0: return kKdxNotOffered;
        case 1: state = kKdxStateReady; return kKdxEnabled;
        case 2: state = kKdxStateEnabled; return kKdxAlreadyEnabled;
        // Leaves the switch only; the loop goes on with the next mode.
        default: break;   // the next access mode
      }
    }
  }
  state = kKdxStateSilent;
  return kKdxNoAnswer;
}

// The order is check, password, send, with a look at the stop request before each. The steps
// return at the first outcome that rules out the next one.
int KdxDevice::RunEnable(const std::string& password) {
  const Filesender3Fn send = Shared().send;
  if (send == nullptr) return kKdxNotReady;
  if (StopRequested()) return kKdxStopped;
  // Checked again because time has passed since the first check: the licence and password dialogs
  // came in between.
  const int check = CheckDevice();
  if (check == kKdxAlreadyEnabled) return kKdxAlreadyEnabled;
  if (check == kKdxErrorReply && !ModelInKdxListB(model)) return kKdxNotOffered;
  if (check != kKdxEnabled && check != kKdxErrorReply) return check;
  const std::string ansi_address = address.substr(0, kLongestAnsiText);
  std::string ansi_password = password.substr(0, kLongestAnsiText);
  if (StopRequested()) {
    WipePassword(&ansi_password);
    return kKdxStopped;
  }
  // The address of the stop flag is handed over here and again to the send, so both calls can
  // watch for a stop request while they run.
  const int proven = CheckDevicePassword(ansi_address.c_str(), ansi_password.c_str(), device_id.c_str(), &stop);
  // The copy is wiped as soon as the password check returns, before its outcome is looked at.
  WipePassword(&ansi_password);
  if (proven == kPasswordWrong) return kKdxPasswordRefused;
  if (proven == kPasswordNoAnswer) return kKdxNoAnswer;
  if (proven == kPasswordStopped) return kKdxStopped;
  if (proven != kPasswordAccepted) return kKdxOtherError;
  const std::string path = Shared().path.substr(0, kLongestAnsiPath);
  if (StopRequested()) return kKdxStopped;
  int32_t total = 0, sent = 0;
  return EnableResultOfSend(send(path.c_str(), ansi_address.c_str(), &stop, &total, &sent));
}

// The body of a worker thread, where an exception that got out would end the program. Each one
// therefore becomes a result code for the list.
bool KdxDevice::Enable(const std::string& password) {
  try {
    result = RunEnable(password);
  } catch (const KdxFailure& failure) {
    result = failure.code;
  } catch (...) {
    result = kKdxUnforeseen;
  }
  return result == kKdxEnabled;
}

// The result is read from the device's state afterwards. A failure leaves that state as it was, so
// the device is counted neither as ready nor as silent.
int CheckDeviceThread(KdxDevice* device) {
  try {
    device->CheckDevice();
  } catch (const KdxFailure&) {
  }
  return 0;
}

}  // namespace fleetdesk
