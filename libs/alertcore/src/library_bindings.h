// The libraries a settings object works with, bound by name in a fixed order: mailkit,
// cipherkit, rosterlib, prefstore. Binding stops at the first library that cannot be loaded;
// an entry point that is missing stays null, and the operation that needs it is skipped.
#pragma once

#include <cstdint>

#include "cipherkit_api.h"
#include "mailkit/mailkit.h"
#include "rosterlib/rosterlib_api.h"

namespace alertcore {

// prefstore's exports used here.
typedef int (*GetNetworkSettingsFn)(int32_t* seconds);
typedef int (*GetFilterIndexFn)(const char* name, char* found, int16_t* number);
typedef int (*IsFilterExistFn)(const char* name, char* found);
typedef int (*GetFilterNameFn)(int32_t filter, char* name);

struct MailLibrary {
  MailkitOpenSMTPConnectionFn openConnection = nullptr;
  MailkitSendMailSingleFn sendSingle = nullptr;
  MailkitCloseSMTPConnectionFn closeConnection = nullptr;
  MailkitCheckMailServerExFn checkServer = nullptr;
  MailkitWinsockStartFn winsockStart = nullptr;
  MailkitWinsockCloseFn winsockClose = nullptr;
};

// Bound in the construction order (binding stops at the first library missing); the
// credentials themselves go through the one cipher (common/credential_cipher.h).
struct CipherLibrary {
  CipherKitAesEcbFn encrypt = nullptr;
  CipherKitAesEcbFn decrypt = nullptr;
};

struct ListLibrary {
  Get_DeviceAddressFromID_fn getAddress = nullptr;
  Get_DeviceErrorInfo_fn getErrorInfo = nullptr;
  DeviceList_CreateObject_fn createObject = nullptr;
  DeviceList_ReleaseObject_fn releaseObject = nullptr;
  DeviceList_GetDeviceStatus2_fn getDeviceStatus = nullptr;
  DeviceList_GetDataByOidInStatus_fn getDataByOid = nullptr;
  Get_ConnectVersion_fn getConnectVersion = nullptr;
};

struct StoreLibrary {
  GetNetworkSettingsFn getNetworkSettings = nullptr;
  GetFilterIndexFn getFilterIndex = nullptr;
  IsFilterExistFn isFilterExist = nullptr;
  GetFilterNameFn getFilterName = nullptr;
};

class LibraryBindings {
 public:
  LibraryBindings();
  ~LibraryBindings();
  LibraryBindings(const LibraryBindings&) = delete;
  LibraryBindings& operator=(const LibraryBindings&) = delete;

  MailLibrary mail;
  CipherLibrary cipher;
  ListLibrary list;
  StoreLibrary store;

  // The settings store's network time-out as an SNMP wait in seconds: 0 or above 60 (or no
  // answer) give 1.
  int SnmpWaitSeconds() const;
  // Whether a filter of that name exists; true when it cannot be asked (nothing is switched
  // off on a guess).
  bool FilterExists(const char* name) const;

 private:
  void* modules_[4] = {};
};

}  // namespace alertcore
