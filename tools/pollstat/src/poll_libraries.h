// The libraries a run loads by name and the exports it calls: rosterlib, oidcatalog,
// prefstore, the notification library (loaded only to make sure it is there) and its own
// table of snmpbroker entry points. Every table is bound all-or-nothing, so a library with
// a missing export counts as missing and no half-bound table is ever called.
#pragma once

#include <cstdint>

#include "oidcatalog/oidcatalog_exports.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "snmpbroker/snmpbroker.h"

namespace pollstat {

struct RosterExports {
  Open_ListFile_fn Open_ListFile;
  Close_ListFile_fn Close_ListFile;
  Get_NumOfDevices_fn Get_NumOfDevices;
  Update_RecordEx_fn Update_RecordEx;
  Get_DeviceAddressFromIpAddressMem_fn Get_DeviceAddressFromIpAddressMem;
  Get_ConnectVersionMem_fn Get_ConnectVersionMem;
  Get_DeviceAddress_fn Get_DeviceAddress;
  Get_DeviceAddress2_fn Get_DeviceAddress2;
};

struct CatalogExports {
  Get_DevOidDataSize_Fn Get_DevOidDataSize;
  Get_DevOidData_Fn Get_DevOidData;
  Get_NicOidDataSize_Fn Get_NicOidDataSize;
  Get_NicOidData_Fn Get_NicOidData;
  Get_OidListInfo_Fn Get_OidListInfo;
  Get_OidList_Fn Get_OidList;
};

struct StoreExports {
  PFN_Set_LastUpdateTime Set_LastUpdateTime;
  PFN_Get_NetworkSettings Get_NetworkSettings;
  PFN_SetTimeLastUpdateDeviceAll SetTimeLastUpdateDeviceAll;
};

// The program's own snmpbroker table (the SNMPv1/v2c and IPX readings use it).
struct BrokerExports {
  Init2Fn Init2;
  SetAddressFn SetAddress;
  QuitFn Quit;
  SetOidMessFn SetOidMess;
  LoadFn Load;
  GetValueFn GetValue;
  WinsockStartFn WinsockStart;
  WinsockCloseFn WinsockClose;
  GetValueExFn GetValueEx;
  OidMessClearFn OidMessClear;
  SetWaitTimeFn SetWaitTime;
  StartLogFn StartLog;
  EndLogFn EndLog;
};

class PollLibraries {
 public:
  PollLibraries() = default;
  ~PollLibraries() { Free(); }
  PollLibraries(const PollLibraries&) = delete;
  PollLibraries& operator=(const PollLibraries&) = delete;

  // Loads and binds everything; false (and nothing kept) when a library or export is
  // missing. notification_library: "alertcore.dll" or "alertweb.dll".
  bool Bind(const char* notification_library);
  void Free();

  RosterExports roster{};
  CatalogExports catalog{};
  StoreExports store{};
  BrokerExports broker{};

 private:
  void* roster_module_ = nullptr;
  void* catalog_module_ = nullptr;
  void* store_module_ = nullptr;
  void* broker_module_ = nullptr;
  void* notification_module_ = nullptr;
};

// prefstore's GetAutoRefreshOnOff through a load of its own; a missing library, export or
// answer counts as switched on.
bool IsAutoRefreshOn();

// opsbridge's Get_CommunityNames through a load of its own (write first, read second).
// false when the library, the export or the names are missing.
bool ReadCommunityNames(char* write_community, char* read_community, uint32_t size);

}  // namespace pollstat
