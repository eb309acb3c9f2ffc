// Exports of the OID catalogue: the process's OidManager answers them; the size exports
// report the buffer size a text needs (its length + 1, 0 for a missing item).
#include "export_guard.h"
#include "library_state.h"
#include "oid_manager.h"
#include "oidcatalog/oidcatalog_exports.h"

using catalog::Guard;
using catalog::OidManager;
using catalog::ProcessOidManager;

namespace {

// Runs a request on the manager shared by the process, in contrast to the card and model exports,
// which build one per call. When no manager can be had, the request is not run and the caller's
// outputs stay untouched. The lookup of the manager stands inside Guard too, so an exception there
// also ends as -1.
template <class Request>
int32_t WithManager(Request&& request) {
  return Guard([&]() -> int32_t {
    OidManager* manager = ProcessOidManager();
    return manager ? request(*manager) : -1;
  });
}

// The size of a text including its terminator: 0 when the item is missing (length -1).
int32_t SizeFromLength(int result, int32_t length, int32_t* size) {
  // Adding 1 turns a length of 11 into 12 and the missing marker -1 into 0, so an empty text (1)
  // stays distinct from a missing item (0). A null size is skipped and the result is still
  // returned.
  if (size) *size = length + 1;
  return result;
}

}  // namespace

extern "C" {

int32_t Get_DevOidDataSize(int32_t item_id, int32_t* size) {
  return WithManager([&](OidManager& m) {
    // Starting at -1 makes the reported size 0 if the manager returns without setting a length.
    // The size is written whatever the result is.
    int32_t length = -1;
    int result = m.GetOidDataSize(catalog::kDeviceArea, item_id, &length);
    return SizeFromLength(result, length, size);
  });
}

int32_t Get_DevOidData(int32_t item_id, int32_t size, char* oid_text, int32_t* first,
                       int32_t* second, int32_t* type) {
  return WithManager([&](OidManager& m) {
    return m.GetOidData(catalog::kDeviceArea, item_id, size, oid_text, first, second, type);
  });
}

int32_t Get_NicOidDataSize(int32_t item_id, int32_t* size) {
  return WithManager([&](OidManager& m) {
    int32_t length = -1;
    int result = m.GetOidDataSize(catalog::kNicArea, item_id, &length);
    return SizeFromLength(result, length, size);
  });
}

int32_t Get_NicOidData(int32_t item_id, int32_t size, char* oid_text, int32_t* first,
                       int32_t* second, int32_t* type) {
  return WithManager([&](OidManager& m) {
    return m.GetOidData(catalog::kNicArea, item_id, size, oid_text, first, second, type);
  });
}

// System items have their own manager methods, so no area is passed.
int32_t Get_SysOidDataSize(int32_t item_id, int32_t* size) {
  return WithManager([&](OidManager& m) {
    int32_t length = -1;
    int result = m.GetSysOidDataSize(item_id, &length);
    return SizeFromLength(result, length, size);
  });
}

int32_t Get_SysOidData(int32_t item_id, int32_t size, char* oid_text, int32_t* number) {
  return WithManager([&](OidManager& m) { return m.GetSysOidData(item_id, size, oid_text, number); });
}

int32_t Get_OidType(int32_t area, int32_t item_id, OidTypeInfo* info) {
  return WithManager([&](OidManager& m) { return m.GetOidType(area, item_id, info); });
}

// The manager writes size directly; SizeFromLength adds nothing here.
int32_t Get_SettingInfoSize(int32_t area, int32_t item_id, int32_t selector, int32_t* size) {
  return WithManager(
      [&](OidManager& m) { return m.GetSettingInfoSize(area, item_id, selector, size); });
}

int32_t Get_SettingInfo(int32_t area, int32_t item_id, int32_t selector, int32_t size,
                        char* text) {
  return WithManager(
      [&](OidManager& m) { return m.GetSettingInfo(area, item_id, selector, size, text); });
}

int32_t Get_NumOfElement(int32_t area, int32_t item_id, int32_t* count) {
  return WithManager([&](OidManager& m) { return m.GetNumOfElement(area, item_id, count); });
}

// No maximum is passed, so the array must already have room for the count from Get_NumOfElement.
int32_t Get_ListOfElement(int32_t area, int32_t item_id, OidElementEntry* elements) {
  return WithManager([&](OidManager& m) { return m.GetListOfElement(area, item_id, elements); });
}

// Needs no manager, so it answers 0 even where the other exports here would give -1; a null
// version is accepted.
int32_t Get_VersionInfo(double* version) {
  return Guard([&] {
    if (version) *version = 1.58;
    return 0;
  });
}

}  // extern "C"
