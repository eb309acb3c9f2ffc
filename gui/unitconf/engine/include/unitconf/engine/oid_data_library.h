// The process-wide table of the catalog's nine OID-data exports, bound once at start-up
// (LoadOidDataLibrary, before any worker starts) and read by every thread afterwards, and
// the string codec library, loaded and kept without being called.
#pragma once

#include <cstdint>
#include <string>

#include "oidcatalog/oidcatalog_exports.h"

namespace unitconf {

struct OidDataFunctions {
  Get_DevOidDataSize_Fn Get_DevOidDataSize = nullptr;
  Get_DevOidData_Fn Get_DevOidData = nullptr;
  Get_NicOidDataSize_Fn Get_NicOidDataSize = nullptr;
  Get_NicOidData_Fn Get_NicOidData = nullptr;
  Get_SysOidDataSize_Fn Get_SysOidDataSize = nullptr;
  Get_SysOidData_Fn Get_SysOidData = nullptr;
  Get_OidType_Fn Get_OidType = nullptr;
  Get_SettingInfoSize_Fn Get_SettingInfoSize = nullptr;
  Get_SettingInfo_Fn Get_SettingInfo = nullptr;
};

// Always true: binds the nine exports once (all or none) and loads strcodec once.
bool LoadOidDataLibrary();
void FreeOidDataLibraries();
// The bound table; every entry null while unbound.
const OidDataFunctions& OidData();

// A setting-info text of an item (catalogue 0 device, 1 network card; selector 2 the first
// text); *result 0 when read, -1 otherwise. Binds the table when it is not bound yet.
std::string ReadSettingInfo(int32_t catalogue, int32_t item_id, int32_t selector,
                            int* result);

}  // namespace unitconf
