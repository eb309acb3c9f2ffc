// Exports: objects, opening and committing the list, the sort column, the version.
#include <cstring>

#include "exports.h"
#include "list_open.h"
#include "platform/process.h"
#include "settings_link.h"

extern "C" {

// Returns 1 for success and 0 for failure, unlike the 0 and -1 of the exports below; the guard's
// fallback is 0 to match. On success the caller owns the object and must hand it to
// DeviceList_ReleaseObject.
int32_t DeviceList_CreateObject(DeviceListHandle* out) {
  return common::GuardExport<int32_t>(0, [&]() -> int32_t {
    if (out == nullptr) return 0;
    *out = CreateDeviceListObject();
    return *out != nullptr ? 1 : 0;
  });
}

void DeviceList_ReleaseObject(DeviceListHandle handle) {
  common::GuardExportVoid([&] { ReleaseDeviceListObject(AsObject(handle)); });
}

int32_t DeviceList_OpenListFile(int32_t owner, uint8_t* opened, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (handle == nullptr) return -1;
    return OpenDeviceList(AsObject(handle), owner, opened);
  });
}

// Commit and sort are separate choices here, while Close_ListFile derives both from its one flag.
int32_t DeviceList_CloseListFile(uint8_t commit, uint8_t sort, int32_t owner,
                                 DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (handle == nullptr) return -1;
    return CloseDeviceList(AsObject(handle), commit != 0, sort != 0, owner);
  });
}

int32_t Open_ListFile(int32_t owner, uint8_t* opened) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    ScopedDeviceList list;
    if (!list) return -1;
    return OpenDeviceList(list.get(), owner, opened);
  });
}

// Works on a fresh temporary object, not on the one Open_ListFile used, so no fields of that
// object carry over. A commit always asks for a sort too.
int32_t Close_ListFile(uint8_t commit, int32_t owner) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    ScopedDeviceList list;
    if (!list) return -1;
    return CloseDeviceList(list.get(), commit != 0, commit != 0, owner);
  });
}

// The column is stored first, then the list is opened and committed with sorting so that it takes
// up the new order. If the open fails, the call returns -1 but the new column stays stored.
int32_t Set_SortColumnId(int32_t column) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (StoreSortColumn(column) != 0) return -1;
    ScopedDeviceList list;
    if (!list) return -1;
    uint8_t opened = 0;
    int32_t owner = plat::CurrentProcessId();
    if (OpenDeviceList(list.get(), owner, &opened) != 0) return -1;
    return CloseDeviceList(list.get(), true, true, owner);
  });
}

int32_t Get_VersionInfo(double* version) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (version != nullptr) *version = ROSTERLIB_VERSION;
    return 0;
  });
}

int32_t Get_DeviceListURL(char* out) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    static const char kListUrl[] = "user/list.csv";
    // sizeof counts the terminator, so out must hold at least 14 bytes.
    if (out != nullptr) std::memcpy(out, kListUrl, sizeof kListUrl);
    return 0;
  });
}

}  // extern "C"
