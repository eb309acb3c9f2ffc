// The device data catalog "oidcatalog" as paramtool and probewait use it: the OID of an item
// with its value kind and index levels, the request lists that identify a device, and a
// page's item ids and send orders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oidcatalog/oidcatalog_exports.h"

namespace paramtool {

struct ItemCatalog {
  void* module = nullptr;
  Get_DevOidDataSize_Fn Get_DevOidDataSize = nullptr;
  Get_DevOidData_Fn Get_DevOidData = nullptr;
  Get_NicOidDataSize_Fn Get_NicOidDataSize = nullptr;
  Get_NicOidData_Fn Get_NicOidData = nullptr;
  Get_NumOfDevOidResource_Fn Get_NumOfDevOidResource = nullptr;
  Get_DevOidResourceIdList_Fn Get_DevOidResourceIdList = nullptr;
  Get_NumOfNicOidResource_Fn Get_NumOfNicOidResource = nullptr;
  Get_NicOidResourceIdList_Fn Get_NicOidResourceIdList = nullptr;
  Get_NumOfWncOidResource_Fn Get_NumOfWncOidResource = nullptr;
  Get_WncOidResourceIdList_Fn Get_WncOidResourceIdList = nullptr;
  Get_NumOfDevSendOrderOids_Fn Get_NumOfDevSendOrderOids = nullptr;
  Get_DevSendOrderOids_Fn Get_DevSendOrderOids = nullptr;
  Get_NumOfNicSendOrderOids_Fn Get_NumOfNicSendOrderOids = nullptr;
  Get_NicSendOrderOids_Fn Get_NicSendOrderOids = nullptr;
  Get_NumOfWncSendOrderOids_Fn Get_NumOfWncSendOrderOids = nullptr;
  Get_WncSendOrderOids_Fn Get_WncSendOrderOids = nullptr;
  Get_OidListInfo_Fn Get_OidListInfo = nullptr;
  Get_OidList_Fn Get_OidList = nullptr;
  Get_IsUTF8Convert_Fn Get_IsUTF8Convert = nullptr;

  // Loads "oidcatalog.dll" and looks the entry points up; false when the library is missing.
  bool LoadLibrary();
  // The four OID-data entry points (probewait needs them all).
  bool hasOidData() const;
  void Unload();
};

// What the catalog says of one item.
struct ItemInfo {
  std::string oid;
  int32_t valueKind = 0;
  int32_t indexLevels = 0;
};

// The catalog an item is looked up in: device items, or network-card items (catalog states
// 1 and 2, item kinds 1 and 2).
enum class ItemArea { kDevice, kNic };

// false when the item is unknown, its OID text would need more than 256 bytes, or the entry
// points are missing. An item may come back with an empty OID text.
bool LookUpItem(const ItemCatalog& catalog, ItemArea area, int32_t item_id, ItemInfo* info);

// The page's item ids, or the send-first (selector 66) / send-last (65) ids, of the catalog
// state. Empty when the count call fails or gives no items; counts above 4096 are refused.
std::vector<int32_t> PageItemIds(const ItemCatalog& catalog, int state, const SnmpValueSet* list,
                                 int32_t device_kind, int32_t page, bool* failed);
std::vector<int32_t> SendOrderIds(const ItemCatalog& catalog, int state, const SnmpValueSet* list,
                                  int32_t device_kind, int32_t page, int32_t selector);

inline constexpr int32_t kSendFirstSelector = 66;
inline constexpr int32_t kSendLastSelector = 65;

}  // namespace paramtool
