// The SNMP manager library "snmpbroker" bound by name, its sessions, the community names and
// the request routine with its retries.
#pragma once

#include <cstdint>
#include <string>

#include "snmpbroker/snmpbroker.h"

namespace paramtool {

struct SnmpManager {
  void* module = nullptr;
  Init2Fn Init2 = nullptr;
  SetAddressFn SetAddress = nullptr;
  QuitFn Quit = nullptr;
  SetOidMessFn SetOidMess = nullptr;
  LoadFn Load = nullptr;
  GetValueFn GetValue = nullptr;
  WinsockStartFn WinsockStart = nullptr;
  WinsockCloseFn WinsockClose = nullptr;
  GetValueExFn GetValueEx = nullptr;
  OidMessClearFn OidMessClear = nullptr;
  SetWaitTimeFn SetWaitTime = nullptr;
  SetOidMessMGFn SetOidMessMG = nullptr;
  LoadMGFn LoadMG = nullptr;
  GetValueExMGFn GetValueExMG = nullptr;
  GetValuesExMGFn GetValuesExMG = nullptr;
  SetSNMPVersionMGFn SetSNMPVersionMG = nullptr;
  SetSNMPAuthMGFn SetSNMPAuthMG = nullptr;
  WinSNMPStartupMGFn WinSNMPStartupMG = nullptr;
  WinSNMPCleanupMGFn WinSNMPCleanupMG = nullptr;

  // Loads "snmpbroker.dll" and looks every entry point up. false when the library is
  // missing; complete() tells whether every entry point was found.
  bool LoadLibrary();
  bool complete() const;
  void Unload();

  // WinsockStart and WinSNMPStartupMG, and their counterparts.
  int StartUp() const;
  void CleanUp() const;
};

// The SNMP community names, write first.
struct Communities {
  char write[260] = {};
  char read[260] = {};
};

// Loads opsbridge around one Get_CommunityNames call. 0, or -1 (the names stay empty).
int FetchCommunityNames(Communities* names);

// opsbridge's Get_SnmpBlockSize, loaded around the call; a value outside 0..100, or none,
// gives 10.
int FetchSnmpBlockSize();

enum SnmpOperation { kOperationRead = 0, kOperationWrite = 3 };

// One session to one device for one operation, opened for an access mode.
class SnmpSession {
 public:
  explicit SnmpSession(const SnmpManager& manager) : manager_(manager) {}
  ~SnmpSession() { Close(); }
  SnmpSession(const SnmpSession&) = delete;
  SnmpSession& operator=(const SnmpSession&) = delete;

  // Init2 with the communities, the operation and the family of the mode (IPX for mode 2),
  // SNMPv3 settings for mode 1, then the address. false when no session opens.
  bool Open(int32_t mode, int operation, const std::string& address, const Communities& names,
            const uint8_t* profile);
  void Close();
  int32_t handle() const { return handle_; }

 private:
  const SnmpManager& manager_;
  int32_t handle_ = 0;
};

// One request with retries: the wait starts at 1 s; on no answer it is tried again twice,
// first with 2 s (when the time-out is above 1 s), then with the time-out. The answers are
// read back into the entries on success. Results: the manager's, 5 for an unknown mode, -2
// when the hand-over fails, -3 when the answers cannot be read back.
int SendSnmpRequest(const SnmpManager& manager, int32_t session, OidMessEntry* entries,
                    int count, int timeout_seconds, int32_t mode);

// An entry for a read of the OID (type NULL, empty value).
OidMessEntry MakeReadEntry(const std::string& oid);

}  // namespace paramtool
