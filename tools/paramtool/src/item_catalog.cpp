/*
 * Binds the exports of oidcatalog.dll to function pointers and wraps them in lookups that return
 * C++ values. LoadLibrary has to come first, and Unload ends the use of the pointers. Each lookup
 * picks the functions for its area or page state, checks that they are present, asks for a size or
 * count, tests it against a limit, and only then has the library fill a buffer of that size.
 */
#include "item_catalog.h"

#include "paramtool_options.h"
#include "platform/library.h"

namespace paramtool {
namespace {

// The limits are tested before a number from the library is used as a buffer size or allocates
// memory.
constexpr int32_t kMaxOidDataSize = 256;
constexpr int32_t kMaxPageItems = 4096;

// The cast takes its type from the slot, so nothing here checks the declared signature against the
// real export; a change in the library's interface must be made in the pointer's type by hand.
template <class Fn>
void Bind(void* module, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(plat::GetLibraryExport(module, name));
}

}  // namespace

bool ItemCatalog::LoadLibrary() {
  module = plat::LoadLibraryByName("oidcatalog.dll");
  if (module == nullptr) return false;
  Bind(module, "Get_DevOidDataSize", &Get_DevOidDataSize);
  Bind(module, "Get_DevOidData", &Get_DevOidData);
  Bind(module, "Get_NicOidDataSize", &Get_NicOidDataSize);
  Bind(module, "Get_NicOidData", &Get_NicOidData);
  Bind(module, "Get_NumOfDevOidResource", &Get_NumOfDevOidResource);
  Bind(module, "Get_DevOidResourceIdList", &Get_DevOidResourceIdList);
  Bind(module, "Get_NumOfNicOidResource", &Get_NumOfNicOidResource);
  Bind(module, "Get_NicOidResourceIdList", &Get_NicOidResourceIdList);
  Bind(module, "Get_NumOfWncOidResource", &Get_NumOfWncOidResource);
  Bind(module, "Get_WncOidResourceIdList", &Get_WncOidResourceIdList);
  Bind(module, "Get_NumOfDevSendOrderOids", &Get_NumOfDevSendOrderOids);
  Bind(module, "Get_DevSendOrderOids", &Get_DevSendOrderOids);
  Bind(module, "Get_NumOfNicSendOrderOids", &Get_NumOfNicSendOrderOids);
  Bind(module, "Get_NicSendOrderOids", &Get_NicSendOrderOids);
  Bind(module, "Get_NumOfWncSendOrderOids", &Get_NumOfWncSendOrderOids);
  Bind(module, "Get_WncSendOrderOids", &Get_WncSendOrderOids);
  Bind(module, "Get_OidListInfo", &Get_OidListInfo);
  Bind(module, "Get_OidList", &Get_OidList);
  Bind(module, "Get_IsUTF8Convert", &Get_IsUTF8Convert);
  // True means that the module was loaded, not that each export was found. The pointers are tested
  // where they are used, the four for OID data also by hasOidData.
  return true;
}

bool ItemCatalog::hasOidData() const {
  return Get_DevOidDataSize && Get_DevOidData && Get_NicOidDataSize && Get_NicOidData;
}

void ItemCatalog::Unload() {
  // The module is freed first, since the reset that follows clears its handle along with the
  // function pointers.
  if (module != nullptr) plat::FreeLibraryModule(module);
  *this = ItemCatalog();
}

// Fills info only after both library calls have succeeded; on false it is left as the caller
// passed it.
bool LookUpItem(const ItemCatalog& catalog, ItemArea area, int32_t item_id, ItemInfo* info) {
  const bool device = area == ItemArea::kDevice;
  auto size_of = device ? catalog.Get_DevOidDataSize : catalog.Get_NicOidDataSize;
  auto data_of = device ? catalog.Get_DevOidData : catalog.Get_NicOidData;
  if (!size_of || !data_of) return false;
  int32_t size = 0;
  if (size_of(item_id, &size) != 0 || size <= 0 || size > kMaxOidDataSize) return false;
  // One byte more than the largest size passed on, so that a text of 256 characters still has its
  // closing zero.
  char text[kMaxOidDataSize + 1] = {};
  // The call needs a place for gui_type, but the value is not handed on.
  int32_t kind = 0, levels = 0, gui_type = 0;
  if (data_of(item_id, size, text, &kind, &levels, &gui_type) != 0) return false;
  text[kMaxOidDataSize] = 0;
  info->oid = text;
  info->valueKind = kind;
  info->indexLevels = levels;
  return true;
}

std::vector<int32_t> PageItemIds(const ItemCatalog& c, int state, const SnmpValueSet* list,
                                 int32_t device_kind, int32_t page, bool* failed) {
  // States other than the device and wireless pages use the network card functions; the chain for
  // list_of must make the same choice, or count and list would describe different pages.
  auto count_of = state == kDevicePage     ? c.Get_NumOfDevOidResource
                  : state == kWirelessPage ? c.Get_NumOfWncOidResource
                                           : c.Get_NumOfNicOidResource;
  auto list_of = state == kDevicePage     ? c.Get_DevOidResourceIdList
                 : state == kWirelessPage ? c.Get_WncOidResourceIdList
                                          : c.Get_NicOidResourceIdList;
  *failed = true;
  int32_t count = 0;
  // A missing function or a failed count leaves failed set, which tells the caller an error from a
  // page without items.
  if (!count_of || !list_of || count_of(list, device_kind, page, &count) != 0) return {};
  *failed = false;
  // A count of 0 or less, or above 4096, gives an empty list that is not reported as a failure.
  if (count <= 0 || count > kMaxPageItems) return {};
  std::vector<int32_t> ids(static_cast<size_t>(count), 0);
  if (list_of(list, device_kind, page, count, ids.data()) != 0) {
    *failed = true;
    // Ids the library may have written before it failed are not returned.
    return {};
  }
  return ids;
}

// Takes the same steps as PageItemIds but has no failure flag: a missing function, a library error
// and an empty order all come back as an empty list.
std::vector<int32_t> SendOrderIds(const ItemCatalog& c, int state, const SnmpValueSet* list,
                                  int32_t device_kind, int32_t page, int32_t selector) {
  auto count_of = state == kDevicePage     ? c.Get_NumOfDevSendOrderOids
                  : state == kWirelessPage ? c.Get_NumOfWncSendOrderOids
                                           : c.Get_NumOfNicSendOrderOids;
  auto list_of = state == kDevicePage     ? c.Get_DevSendOrderOids
                 : state == kWirelessPage ? c.Get_WncSendOrderOids
                                          : c.Get_NicSendOrderOids;
  int32_t count = 0;
  if (!count_of || !list_of || count_of(list, device_kind, page, selector, &count) != 0) return {};
  if (count <= 0 || count > kMaxPageItems) return {};
  std::vector<int32_t> ids(static_cast<size_t>(count), 0);
  // The selector goes to this call as well as to the count, so that the buffer size fits the list
  // being fetched.
  if (list_of(list, device_kind, page, selector, count, ids.data()) != 0) return {};
  return ids;
}

}  // namespace paramtool
