// The configurator's function tables over the device data catalog "oidcatalog" and the
// device list store "rosterlib". Each loads its library by file name and binds its exports,
// all or none (the device list's DeviceList_GetDeviceStatus2NoLogCheck alone may be missing);
// each forwarder passes its arguments unchanged and returns the export's result, or -1
// without a call while the table is unbound. They are the common bindings
// (common/bindings/catalog, common/bindings/devicelist) under the configurator's names, with
// the test the configurator makes of them.
//
// DeviceInfoManagerWrapper and DeviceListWrapper are built where needed, for one operation,
// and belong to the thread that built them. One network-card and one wireless table exist
// per process (ProcessCatalogTables), built before the application object and only read
// afterwards.
#pragma once

#include "catalog_binding/device_info_manager_binding.h"
#include "catalog_binding/nic_info_manager_binding.h"
#include "catalog_binding/wnc_info_manager_binding.h"
#include "devicelist/device_list_binding.h"

namespace unitconf {

// Device model descriptions: 20 exports "DeviceInfoManager_...".
class DeviceInfoManagerWrapper : public DeviceInfoManagerBinding {
 public:
  // True when the table is bound (its module handle is set).
  bool IsLoaded() const { return GetLibraryHandle() != nullptr; }
};

// Network-card descriptions: 26 exports "NICInfoManager_...".
class NICInfoManagerWrapper : public NICInfoManagerBinding {
 public:
  bool IsLoaded() const { return GetLibraryHandle() != nullptr; }
};

// Wireless-settings descriptions: 26 exports "WNCInfoManager_...", GetDialogVersion among
// them; a catalog without it leaves this table alone unbound.
class WNCInfoManagerWrapper : public WNCInfoManagerBinding {
 public:
  bool IsLoaded() const { return GetLibraryHandle() != nullptr; }
};

// The device list object of rosterlib: DeviceList_CreateObject and 17 exports; the list
// handle is the last argument of every forwarder. Calling order of a list update: construct,
// OpenListFile, SetDeviceParameter (one or more), CloseListFile, destroy.
class DeviceListWrapper : public DeviceListBinding {
 public:
  bool IsLoaded() const { return GetLibraryHandle() != nullptr; }
};

// The process-wide network-card and wireless tables.
class ProcessCatalogTables {
 public:
  // Builds both tables (again); the program calls it first thing, before its application
  // object, while no other thread exists.
  static void Build();
  // Frees both (at the end of the program).
  static void Release();
  // The tables; built on first use when Build was not called.
  static NICInfoManagerWrapper& Nic();
  static WNCInfoManagerWrapper& Wnc();
};

}  // namespace unitconf
