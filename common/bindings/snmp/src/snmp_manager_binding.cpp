// Loading of the SNMP manager and of the settings the binding reads once per run of work.
#include "snmp_binding/snmp_manager_binding.h"

#include <cstring>

#include "platform/library.h"

namespace {

constexpr char kBrokerLibrary[] = "snmpbroker.dll";
constexpr char kOpsBridgeLibrary[] = "opsbridge.dll";
constexpr char kStoreLibrary[] = "prefstore.dll";

// snmpbroker's entry points in the order they are resolved.
constexpr const char* kBrokerExports[] = {
    "Init2",         "SetAddress",    "Quit",          "SetOidMess",       "Load",
    "WinsockStart",  "WinsockClose",  "GetValueEx",    "OidMessClear",     "SetWaitTime",
    "SetOperation",  "SetSNMPAuthMG", "SetEngineIDMG", "GetEngineIDMG",    "SetSNMPVersionMG",
    "SetOidMessMG",  "AddOidMessMG",  "LoadMG",        "GetValueExMG",     "GetValuesExMG",
    "WinSNMPStartupMG", "WinSNMPCleanupMG"};
constexpr size_t kBrokerExportCount = sizeof kBrokerExports / sizeof kBrokerExports[0];
// Guards the number of names only. BindBroker assigns slots by position, so a name moved here must
// move there too.
static_assert(kBrokerExportCount == 22);

// BindStore assigns its six slots in this same order.
constexpr const char* kStoreExports[] = {"GetSnmpCurrentProfile", "GetSnmpProfile",
                                         "GetSnmpProtocol",       "InitSetupSnmp",
                                         "ExitSetupSnmp",         "Get_NetworkSettings"};
constexpr size_t kStoreExportCount = sizeof kStoreExports / sizeof kStoreExports[0];

constexpr int kMaxNetworkWaitSeconds = 60;

// The cast takes its type from the receiving member, so a wrong slot index would still compile and
// call another function with the wrong signature.
template <class T>
void Assign(T& slot, void* address) {
  slot = reinterpret_cast<T>(address);
}

}  // namespace

SnmpManagerBinding::SnmpManagerBinding() = default;

SnmpManagerBinding::~SnmpManagerBinding() { Unload(); }

// Resets every broker pointer, including the optional GetErrorIndex that is not in the export
// table. A new broker entry must be added here, or it would outlive the library after Unload.
void SnmpManagerBinding::ClearBrokerEntries() {
  Init2 = nullptr;
  SetAddress = nullptr;
  Quit = nullptr;
  SetOidMess = nullptr;
  LoadRequest = nullptr;
  WinsockStart = nullptr;
  WinsockClose = nullptr;
  GetValueEx = nullptr;
  OidMessClear = nullptr;
  SetWaitTime = nullptr;
  SetOperation = nullptr;
  SetSNMPAuthMG = nullptr;
  SetEngineIDMG = nullptr;
  GetEngineIDMG = nullptr;
  SetSNMPVersionMG = nullptr;
  SetOidMessMG = nullptr;
  AddOidMessMG = nullptr;
  LoadMG = nullptr;
  GetValueExMG = nullptr;
  GetValuesExMG = nullptr;
  WinSNMPStartupMG = nullptr;
  WinSNMPCleanupMG = nullptr;
  GetErrorIndex = nullptr;
}

// Binds all 22 required entries or none. When one is missing the library stays loaded in broker_,
// so a later call retries the binding without loading it again, and Unload frees it.
int SnmpManagerBinding::BindBroker() {
  if (broker_ == nullptr) broker_ = plat::LoadLibraryByName(kBrokerLibrary);
  if (broker_ == nullptr) return -1;
  void* slots[kBrokerExportCount] = {};
  if (!plat::BindExports(broker_, kBrokerExports, slots, kBrokerExportCount)) {
    ClearBrokerEntries();
    return -1;
  }
  Assign(Init2, slots[0]);
  Assign(SetAddress, slots[1]);
  Assign(Quit, slots[2]);
  Assign(SetOidMess, slots[3]);
  Assign(LoadRequest, slots[4]);
  Assign(WinsockStart, slots[5]);
  Assign(WinsockClose, slots[6]);
  Assign(GetValueEx, slots[7]);
  Assign(OidMessClear, slots[8]);
  Assign(SetWaitTime, slots[9]);
  Assign(SetOperation, slots[10]);
  Assign(SetSNMPAuthMG, slots[11]);
  Assign(SetEngineIDMG, slots[12]);
  Assign(GetEngineIDMG, slots[13]);
  Assign(SetSNMPVersionMG, slots[14]);
  Assign(SetOidMessMG, slots[15]);
  Assign(AddOidMessMG, slots[16]);
  Assign(LoadMG, slots[17]);
  Assign(GetValueExMG, slots[18]);
  Assign(GetValuesExMG, slots[19]);
  Assign(WinSNMPStartupMG, slots[20]);
  Assign(WinSNMPCleanupMG, slots[21]);
  // Optional: a manager without it only cannot say which entry an error reply names.
  Assign(GetErrorIndex, plat::GetLibraryExport(broker_, "GetError_Idx"));
  return 0;
}

// opsbridge is needed only for the two reads, so it is freed at once.
int SnmpManagerBinding::ReadOpsBridgeSettings() {
  void* bridge = plat::LoadLibraryByName(kOpsBridgeLibrary);
  if (bridge == nullptr) return -1;
  Assign(get_community_names_, plat::GetLibraryExport(bridge, "Get_CommunityNames"));
  Assign(get_snmp_block_size_, plat::GetLibraryExport(bridge, "Get_SnmpBlockSize"));
  int result = -1;
  if (get_community_names_ != nullptr && get_snmp_block_size_ != nullptr) {
    result = get_community_names_(sizeof write_community_, write_community_,
                                  sizeof read_community_, read_community_);
    // A negative result goes back to the caller as it is, and the block size keeps its earlier
    // value.
    if (result >= 0) {
      get_snmp_block_size_(&block_size_);
      result = 0;
    }
  }
  // Both pointers lead into opsbridge, so they are cleared before the library goes.
  get_community_names_ = nullptr;
  get_snmp_block_size_ = nullptr;
  plat::FreeLibraryModule(bridge);
  return result;
}

// On a missing export store_ stays set while this call assigns no pointer. The readers below
// therefore test init_setup_snmp_ as well as store_.
int SnmpManagerBinding::BindStore() {
  if (store_ == nullptr) store_ = plat::LoadLibraryByName(kStoreLibrary);
  if (store_ == nullptr) return -1;
  void* slots[kStoreExportCount] = {};
  if (!plat::BindExports(store_, kStoreExports, slots, kStoreExportCount)) return -1;
  Assign(get_snmp_current_profile_, slots[0]);
  Assign(get_snmp_profile_, slots[1]);
  Assign(get_snmp_protocol_, slots[2]);
  Assign(init_setup_snmp_, slots[3]);
  Assign(exit_setup_snmp_, slots[4]);
  Assign(get_network_settings_, slots[5]);
  return 0;
}

// Stops at the first step that fails and keeps what was loaded before it; the store is not bound
// unless the opsbridge settings were read.
int SnmpManagerBinding::Load() {
  if (BindBroker() != 0) return -1;
  const int settings = ReadOpsBridgeSettings();
  if (settings != 0) return settings;
  return BindStore();
}

// Loads the binding on demand, then reads the index and its profile under one settings lock, so
// both belong to the same state of the store. A failed read leaves the earlier profile in place.
int SnmpManagerBinding::ReadCurrentProfile() {
  if (store_ == nullptr && Load() != 0) return -1;
  if (init_setup_snmp_ == nullptr) return -1;
  plat::MutexHandle* lock = nullptr;
  if (init_setup_snmp_(kSettingsLockWaitMs, &lock) != 1) return -1;
  uint16_t index = 0;
  uint8_t block[kSnmpProfileBlockSize] = {};
  const bool ok = get_snmp_current_profile_(&index) == 1 && get_snmp_profile_(index, block) == 1;
  // Released before the result is looked at, so the failure path gives the lock back too.
  exit_setup_snmp_(&lock);
  if (!ok) return -1;
  std::memcpy(profile_, block, sizeof profile_);
  return 0;
}

// Follows the lock pattern of ReadCurrentProfile; the mode and both flags change only after a
// successful read.
int SnmpManagerBinding::ReadProtocol() {
  if (store_ == nullptr && Load() != 0) return -1;
  if (init_setup_snmp_ == nullptr) return -1;
  plat::MutexHandle* lock = nullptr;
  if (init_setup_snmp_(kSettingsLockWaitMs, &lock) != 1) return -1;
  unsigned char v1v2c = 0, v3 = 0;
  const bool ok = get_snmp_protocol_(&v1v2c, &v3) == 1;
  exit_setup_snmp_(&lock);
  if (!ok) return -1;
  SetProtocolMode(v1v2c != 0, v3 != 0);
  return 0;
}

// Keeps the two flags and the combined mode in step: community alone, SNMPv3 alone, both or none.
// Always returns 0.
int SnmpManagerBinding::SetProtocolMode(bool v1v2c, bool v3) {
  protocol_v1v2c_ = v1v2c ? 1 : 0;
  protocol_v3_ = v3 ? 1 : 0;
  if (v1v2c && v3) {
    protocol_mode_ = kSnmpModeBoth;
  } else if (v1v2c) {
    protocol_mode_ = kSnmpModeCommunityOnly;
  } else if (v3) {
    protocol_mode_ = kSnmpModeV3Only;
  } else {
    protocol_mode_ = kSnmpModeNone;
  }
  return 0;
}

// Points into profile_ and copies nothing, so the contents change with the next ReadCurrentProfile
// or SetProfileBlock, and the pointer must not outlive the binding.
const SnmpV3Settings* SnmpManagerBinding::V3Settings() const {
  return reinterpret_cast<const SnmpV3Settings*>(profile_ + kSnmpV3SettingsOffset);
}

void SnmpManagerBinding::SetProfileBlock(const uint8_t block[kSnmpProfileBlockSize]) {
  std::memcpy(profile_, block, sizeof profile_);
}

// Turns the manager's non-zero success into the 0 that SnmpSession::Open tests for. Uses whatever
// profile block is held at that moment.
int SnmpManagerBinding::ApplyV3Auth(int32_t session) const {
  if (SetSNMPAuthMG == nullptr) return -1;
  return SetSNMPAuthMG(V3Settings(), session) != 0 ? 0 : -1;
}

// Works without a bound store too, answering 1. A value out of range is replaced, not clamped: 60
// stays 60, while 0 and 61 both become 1.
int SnmpManagerBinding::NetworkWaitSeconds() const {
  int32_t seconds = 0;
  if (get_network_settings_ == nullptr || get_network_settings_(&seconds) != 0) return 1;
  return (seconds <= 0 || seconds > kMaxNetworkWaitSeconds) ? 1 : seconds;
}

// Can be called repeatedly, as the handles are cleared. Close open sessions first:
// SnmpSession::Close skips Quit once the pointer is null. Communities, block size, profile and
// protocol mode are kept.
void SnmpManagerBinding::Unload() {
  if (broker_ != nullptr) plat::FreeLibraryModule(broker_);
  if (store_ != nullptr) plat::FreeLibraryModule(store_);
  broker_ = nullptr;
  store_ = nullptr;
  ClearBrokerEntries();
  get_snmp_protocol_ = nullptr;
  get_snmp_current_profile_ = nullptr;
  get_snmp_profile_ = nullptr;
  init_setup_snmp_ = nullptr;
  exit_setup_snmp_ = nullptr;
  get_network_settings_ = nullptr;
}

int NormalizeLoadResult(int result, bool v3) {
  switch (result) {
    case 0: case -1: case 1: case 2: case 3: case 4:
    case -2: case -3: case -10: case -11:
      return result;
    default:
      break;
  }
  // These codes count only for SNMPv3: -21 stays -21 there but becomes 5 for a community session,
  // and -28 becomes 5 for both.
  if (v3 && (result == -12 || (result >= -27 && result <= -21))) return result;
  return 5;
}
