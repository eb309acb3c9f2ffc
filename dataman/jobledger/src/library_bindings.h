// The outside libraries the log manager binds, once per process: what LogDeviceManager::Open
// needs (snmpbroker's socket start and stop, the common SNMP manager binding, cipherkit's AES)
// and what a LogDevice asks of the device list store and the device data catalog. The first
// call binds under a lock; later calls find everything bound and cost one test, so that a
// manager built for a single list check stays cheap. Everything is freed when the library is
// unloaded.
#pragma once

#include "cipherkit_api.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "rosterlib/rosterlib_api.h"
#include "snmp_binding/snmp_manager_binding.h"

namespace jobledger {

struct OpenedLibraries {
  WinsockStartFn winsockStart = nullptr;
  WinsockCloseFn winsockClose = nullptr;
  SnmpManagerBinding* snmp = nullptr;  // loaded, with protocol settings and current profile
  // Bound so that Open fails without cipherkit, as the library's start needs it; the
  // credentials themselves go through the one cipher (common/credential_cipher.h).
  CipherKitAesEcbFn encryptAes = nullptr;
  CipherKitAesEcbFn decryptAes = nullptr;
};

// 0 when every library and step of Open is bound; -1 otherwise (the next call tries again).
int BindOpenLibraries();
// The bound libraries; valid once BindOpenLibraries returned 0.
const OpenedLibraries& OpenLibraries();

struct DeviceLookups {
  Get_DeviceAddressFromID2_fn deviceAddressFromId = nullptr;
  Get_StatusByDevInfo_fn statusByDevInfo = nullptr;
  Get_OidListInfo_Fn oidListInfo = nullptr;
  Get_OidList_Fn oidList = nullptr;
  DeviceInfoManager_GetErrStrTableType_Fn errorTableType = nullptr;  // may be missing
};

// 0 when the device list store and the device data catalog are bound; -1 otherwise.
int BindDeviceLookups();
// Valid once BindDeviceLookups returned 0.
const DeviceLookups& DeviceLookupFunctions();

}  // namespace jobledger
