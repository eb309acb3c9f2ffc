/*
 * Loads libraries by name and copies the addresses of their exports into tables of typed function
 * pointers. Bind fills the four tables one after another and then loads the notification library;
 * a failure at any step runs Free, which unloads what was loaded and empties the tables.
 * IsAutoRefreshOn and ReadCommunityNames each load a library for one call and release it before
 * returning, so they need no bound PollLibraries object.
 */
#include "poll_libraries.h"

#include <cstring>
#include <iterator>

#include "platform/library.h"

namespace pollstat {
namespace {

constexpr char kRosterLibrary[] = "rosterlib.dll";
constexpr char kCatalogLibrary[] = "oidcatalog.dll";
constexpr char kStoreLibrary[] = "prefstore.dll";
constexpr char kBrokerLibrary[] = "snmpbroker.dll";
constexpr char kOpsBridgeLibrary[] = "opsbridge.dll";

// The names must stand in the order of the members of the matching struct. The compile-time check
// in BindTable compares only the number of slots, so two swapped names would go unnoticed and
// calls would reach the wrong function.
const char* const kRosterNames[] = {
    "Open_ListFile", "Close_ListFile", "Get_NumOfDevices", "Update_RecordEx",
    "Get_DeviceAddressFromIpAddressMem", "Get_ConnectVersionMem", "Get_DeviceAddress",
    "Get_DeviceAddress2"};
const char* const kCatalogNames[] = {"Get_DevOidDataSize", "Get_DevOidData",
                                     "Get_NicOidDataSize", "Get_NicOidData",
                                     "Get_OidListInfo", "Get_OidList"};
const char* const kStoreNames[] = {"Set_LastUpdateTime", "Get_NetworkSettings",
                                   "SetTimeLastUpdateDeviceAll"};
const char* const kBrokerNames[] = {"Init2", "SetAddress", "Quit", "SetOidMess", "Load",
                                    "GetValue", "WinsockStart", "WinsockClose", "GetValueEx",
                                    "OidMessClear", "SetWaitTime", "StartLog", "EndLog"};

// Every table is a struct of function pointers in the order of its name list.
template <class Table, size_t N>
bool BindTable(const char* library, const char* const (&names)[N], void** module, Table* table) {
  static_assert(sizeof(Table) == N * sizeof(void*), "one slot per export name");
  *module = plat::LoadLibraryByName(library);
  if (*module == nullptr) return false;
  void* slots[N] = {};
  if (!plat::BindExports(*module, names, slots, N)) return false;
  // The table is written only after all exports were found. When one is missing, the table keeps
  // its old contents and the loaded module stays in *module for Free to unload.
  std::memcpy(static_cast<void*>(table), slots, sizeof(slots));
  return true;
}

void FreeModule(void** module) {
  if (*module != nullptr) plat::FreeLibraryModule(*module);
  *module = nullptr;
}

}  // namespace

bool PollLibraries::Bind(const char* notification_library) {
  // The chain stops at the first failure; the modules not reached are still null, which FreeModule
  // accepts.
  bool bound = BindTable(kRosterLibrary, kRosterNames, &roster_module_, &roster) &&
               BindTable(kCatalogLibrary, kCatalogNames, &catalog_module_, &catalog) &&
               BindTable(kStoreLibrary, kStoreNames, &store_module_, &store) &&
               BindTable(kBrokerLibrary, kBrokerNames, &broker_module_, &broker);
  if (bound) {
    notification_module_ = plat::LoadLibraryByName(notification_library);
    bound = notification_module_ != nullptr;
  }
  if (!bound) Free();
  return bound;
}

void PollLibraries::Free() {
  FreeModule(&notification_module_);
  FreeModule(&broker_module_);
  FreeModule(&store_module_);
  FreeModule(&catalog_module_);
  FreeModule(&roster_module_);
  // The tables are emptied as well, so no pointer into an unloaded library is left behind.
  roster = {};
  catalog = {};
  store = {};
  broker = {};
}

bool IsAutoRefreshOn() {
  void* module = plat::LoadLibraryByName(kStoreLibrary);
  if (module == nullptr) return true;
  auto get = reinterpret_cast<PFN_GetAutoRefreshOnOff>(
      plat::GetLibraryExport(module, "GetAutoRefreshOnOff"));
  bool on = true;
  unsigned char flag = 1;
  // Only a non-zero return makes the flag count: with flag 0 it switches refresh off, while a
  // return of 0 leaves it on whatever the flag holds.
  if (get != nullptr && get(&flag) != 0) on = flag != 0;
  plat::FreeLibraryModule(module);
  return on;
}

bool ReadCommunityNames(char* write_community, char* read_community, uint32_t size) {
  typedef int (*GetCommunityNamesFn)(uint32_t, char*, uint32_t, char*);
  void* module = plat::LoadLibraryByName(kOpsBridgeLibrary);
  if (module == nullptr) return false;
  auto get = reinterpret_cast<GetCommunityNamesFn>(
      plat::GetLibraryExport(module, "Get_CommunityNames"));
  bool read = get != nullptr && get(size, write_community, size, read_community) >= 0;
  plat::FreeLibraryModule(module);
  if (read) {
    // Ends both texts even if a name filled its buffer. size must be at least 1, because size - 1
    // would wrap around at 0, and each buffer must hold size bytes.
    write_community[size - 1] = '\0';
    read_community[size - 1] = '\0';
  }
  return read;
}

}  // namespace pollstat
