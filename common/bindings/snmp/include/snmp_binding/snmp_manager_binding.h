// SnmpManagerBinding: how the libraries and the polling programs reach devices.
//
// It binds the SNMP manager library snmpbroker by name, takes the community names and the
// block size from opsbridge, and the enabled SNMP protocols and the current SNMPv3 profile
// from the settings store; ChooseVersion then decides per device which access to try first
// and which one next. One binding serves one run of work (a status check, a log collection):
// what it reads is read once, so a change made meanwhile is seen by the next binding.
//
// A request, as every user makes it (SnmpSession in snmp_session.h does steps 3 to 6):
//   1. Load(), ReadProtocol(), ReadCurrentProfile();
//   2. ChooseVersion() (or the caller's own setting) gives access 1 (community) or 3 (SNMPv3);
//   3. community: Init2(write, read, operation, 2, number, &session), SetAddress, SetWaitTime;
//   4. SNMPv3: Init2 the same way, ApplyV3Auth, SetAddress, SetSNMPVersionMG(3);
//   5. per group of at most BlockSize() entries: SetOidMess/SetOidMessMG, Load/LoadMG,
//      GetValueEx/GetValueExMG per index (0 and non-zero mean "filled" respectively);
//   6. Quit.
#pragma once

#include <cstdint>

#include "common/device_record.h"
#include "snmpbroker/snmpbroker.h"

namespace plat { struct MutexHandle; }

// Access kinds of ChooseVersion.
inline constexpr uint16_t kSnmpAccessNone = 0;
inline constexpr uint16_t kSnmpAccessCommunity = 1;
inline constexpr uint16_t kSnmpAccessV3 = 3;

// Protocol modes of SetProtocolMode.
inline constexpr int32_t kSnmpModeCommunityOnly = 0;
inline constexpr int32_t kSnmpModeV3Only = 1;
inline constexpr int32_t kSnmpModeBoth = 2;
inline constexpr int32_t kSnmpModeNone = 3;

inline constexpr int32_t kDefaultSnmpBlockSize = 10;
inline constexpr int kSnmpProfileBlockSize = 154;
inline constexpr int kSnmpV3SettingsOffset = 34;   // the last 120 bytes of a profile
inline constexpr uint8_t kCapabilitySnmpV3 = 61;   // capability list entry of SNMPv3
inline constexpr int kSettingsLockWaitMs = 2000;

// The settings store's and opsbridge's exports that the binding calls.
typedef int (*PFN_GetSnmpProtocolBinding)(unsigned char* v1v2c, unsigned char* v3);
typedef int (*PFN_GetSnmpCurrentProfileBinding)(uint16_t* index);
typedef int (*PFN_GetSnmpProfileBinding)(int32_t index, void* profile154);
typedef int (*PFN_InitSetupSnmpBinding)(int32_t wait_ms, plat::MutexHandle** lock);
typedef int (*PFN_ExitSetupSnmpBinding)(plat::MutexHandle** lock);
typedef int (*PFN_Get_NetworkSettingsBinding)(int32_t* seconds);
typedef int (*PFN_Get_CommunityNamesBinding)(uint32_t write_size, char* write_community,
                                             uint32_t read_size, char* read_community);
typedef int (*PFN_Get_SnmpBlockSizeBinding)(int32_t* block_size);

class SnmpManagerBinding {
 public:
  SnmpManagerBinding();
  ~SnmpManagerBinding();
  SnmpManagerBinding(const SnmpManagerBinding&) = delete;
  SnmpManagerBinding& operator=(const SnmpManagerBinding&) = delete;

  // Binds snmpbroker, reads communities and block size through opsbridge, binds the
  // settings store. 0, -1 for a missing library or export, or the negative result of
  // Get_CommunityNames.
  int Load();
  // The current SNMPv3 profile into the profile block, under the settings lock. 0 or -1;
  // on failure the binding is unchanged.
  int ReadCurrentProfile();
  // The enabled protocols from the settings store, under the settings lock. 0 or -1.
  int ReadProtocol();
  // Stores the flags and the mode: both 2, only community 0, only SNMPv3 1, neither 3.
  int SetProtocolMode(bool v1v2c, bool v3);
  // Hands the SNMPv3 settings of the profile to the session. 0 when accepted, else -1.
  int ApplyV3Auth(int32_t session) const;
  // 3 when the device answered its last poll and its capability list holds an SNMPv3
  // entry (type 61) whose last value byte is not zero; else 0. Also into *value.
  static int FindSnmpCapability(const DeviceRecord* record, uint16_t* value);
  // Which access to try first and which next for a device; *result is 0, or -1 when no
  // protocol is enabled. device_id: the DeviceKey or DeviceId (at least 15 bytes) or null.
  // use_last_access: the caller's flag (prefer the access that worked last time). With both
  // protocols enabled, a device without an SNMPv3 capability entry is asked with community
  // access first, unless its record says it last answered over SNMPv3.
  int ChooseVersion(uint16_t* first, uint16_t* fallback, uint8_t use_last_access,
                    int32_t* result, const char* device_id, const DeviceRecord* record) const;
  // Frees snmpbroker and the settings store.
  void Unload();

  // The state read by Load and the Read functions.
  bool IsLoaded() const { return broker_ != nullptr && store_ != nullptr; }
  bool CommunityEnabled() const { return protocol_v1v2c_ != 0; }
  bool V3Enabled() const { return protocol_v3_ != 0; }
  int32_t ProtocolMode() const { return protocol_mode_; }
  const char* WriteCommunity() const { return write_community_; }
  const char* ReadCommunity() const { return read_community_; }
  // At least 1, so that block-wise requests always advance.
  int32_t BlockSize() const { return block_size_ < 1 ? 1 : block_size_; }
  void SetBlockSize(int32_t size) { block_size_ = size; }
  const uint8_t* ProfileBlock() const { return profile_; }
  const SnmpV3Settings* V3Settings() const;
  // The network time-out of the settings store in seconds (0 or above 60 gives 1); 1 when
  // it cannot be read.
  int NetworkWaitSeconds() const;
  // Sets the profile block directly (a caller with its own profile).
  void SetProfileBlock(const uint8_t block[kSnmpProfileBlockSize]);

  // snmpbroker's entry points (null until Load succeeded).
  Init2Fn Init2 = nullptr;
  SetAddressFn SetAddress = nullptr;
  QuitFn Quit = nullptr;
  SetOidMessFn SetOidMess = nullptr;
  LoadFn LoadRequest = nullptr;   // snmpbroker's "Load"
  WinsockStartFn WinsockStart = nullptr;
  WinsockCloseFn WinsockClose = nullptr;
  GetValueExFn GetValueEx = nullptr;
  OidMessClearFn OidMessClear = nullptr;
  SetWaitTimeFn SetWaitTime = nullptr;
  SetOperationFn SetOperation = nullptr;
  SetSNMPAuthMGFn SetSNMPAuthMG = nullptr;
  SetEngineIDMGFn SetEngineIDMG = nullptr;
  GetEngineIDMGFn GetEngineIDMG = nullptr;
  SetSNMPVersionMGFn SetSNMPVersionMG = nullptr;
  SetOidMessMGFn SetOidMessMG = nullptr;
  AddOidMessMGFn AddOidMessMG = nullptr;
  LoadMGFn LoadMG = nullptr;
  GetValueExMGFn GetValueExMG = nullptr;
  GetValuesExMGFn GetValuesExMG = nullptr;
  WinSNMPStartupMGFn WinSNMPStartupMG = nullptr;
  WinSNMPCleanupMGFn WinSNMPCleanupMG = nullptr;
  // Optional entry point ("GetError_Idx"): the 1-based entry an error reply names; null when
  // the manager lacks it.
  GetError_IdxFn GetErrorIndex = nullptr;

 private:
  int BindBroker();
  int ReadOpsBridgeSettings();
  int BindStore();
  void ClearBrokerEntries();

  void* broker_ = nullptr;
  void* store_ = nullptr;
  uint8_t protocol_v1v2c_ = 0;
  uint8_t protocol_v3_ = 0;
  int32_t protocol_mode_ = kSnmpModeNone;
  uint8_t profile_[kSnmpProfileBlockSize] = {};
  char write_community_[260] = {};
  char read_community_[260] = {};
  int32_t block_size_ = kDefaultSnmpBlockSize;

  PFN_GetSnmpProtocolBinding get_snmp_protocol_ = nullptr;
  PFN_GetSnmpCurrentProfileBinding get_snmp_current_profile_ = nullptr;
  PFN_GetSnmpProfileBinding get_snmp_profile_ = nullptr;
  PFN_InitSetupSnmpBinding init_setup_snmp_ = nullptr;
  PFN_ExitSetupSnmpBinding exit_setup_snmp_ = nullptr;
  PFN_Get_CommunityNamesBinding get_community_names_ = nullptr;
  PFN_Get_NetworkSettingsBinding get_network_settings_ = nullptr;
  PFN_Get_SnmpBlockSizeBinding get_snmp_block_size_ = nullptr;
};

// The result of Load/LoadMG as the binding's users pass it on: 0, -1, 1 to 3, -2, -3, -10,
// -11 (and for SNMPv3 -12, -21 to -27) as they are; 4 stays 4; anything else is 5.
int NormalizeLoadResult(int result, bool v3);
