/*
 * Binds the "DeviceInfoManager" exports from one table of names and forwards each method to the
 * slot of its name. The table does two jobs: the base constructor binds its entries in order, and
 * SlotOf searches the same array at compile time, so a slot number can't drift from the export
 * bound there. To add a request, add its name to the table and a forwarder with the export's exact
 * parameters; since binding is all or none, a name the library lacks leaves every request
 * answering -1.
 */
#include "catalog_binding/device_info_manager_binding.h"

#include "export_slots.h"

namespace {

// The binding's requests in slot order.
constexpr const char* kRequests[] = {
    "GetDeviceImageInfo",
    "GetDeviceStatusType",
    "GetErrStrTableType",
    "GetNumOfFirmKey",
    "GetDeviceFirmKey",
    "GetNumOfOidResource",
    "GetOidResourceIdList",
    "GetMultiPageList",
    "GetMultiResourceIdList",
    "GetNameOfHelp",
    "GetNumOfMultiPage",
    "GetNumOfMultiResource",
    "GetNumOfPage",
    "GetNumOfSelectedOid",
    "GetNumOfSelectedOidValue",
    "GetPageNumList",
    "GetSelectedOid",
    "GetSelectedOidValue",
    "GetNumOfSendOrderOids",
    "GetSendOrderOids",
};

}  // namespace

// The prefix is given without an underscore, which the base adds: the first entry is bound as
// "DeviceInfoManager_GetDeviceImageInfo". The table is a static array, so the span passed here
// needs no lifetime care.
DeviceInfoManagerBinding::DeviceInfoManagerBinding()
    : CatalogLibraryBinding("DeviceInfoManager", kRequests) {}

// SlotOf yields 0 here, as the name is first in the table. record and both text buffers go through
// as raw pointers; the binding neither checks nor keeps them, and the buffers have no length
// beside them.
int32_t DeviceInfoManagerBinding::GetDeviceImageInfo(const DeviceRecord* record, char* picture_path, char* picture_name) {
  return Forward(SlotOf(kRequests, "GetDeviceImageInfo"), record, picture_path, picture_name);
}

// Two outputs of the same type, type before sub_type. Neither is touched while the table is
// unbound, so values set by the caller beforehand remain.
int32_t DeviceInfoManagerBinding::GetDeviceStatusType(const DeviceRecord* record, int32_t* type, int32_t* sub_type) {
  return Forward(SlotOf(kRequests, "GetDeviceStatusType"), record, type, sub_type);
}

int32_t DeviceInfoManagerBinding::GetErrStrTableType(const DeviceRecord* record, int32_t* number) {
  return Forward(SlotOf(kRequests, "GetErrStrTableType"), record, number);
}

// count and found differ in width: found points to a single byte, not to an int32_t or a bool, and
// the function type depends on that.
int32_t DeviceInfoManagerBinding::GetNumOfFirmKey(const DeviceRecord* record, int32_t* count, uint8_t* found) {
  return Forward(SlotOf(kRequests, "GetNumOfFirmKey"), record, count, found);
}

// The output buffer key precedes the input index, the reverse of the usual inputs-first order in
// this table.
int32_t DeviceInfoManagerBinding::GetDeviceFirmKey(const DeviceRecord* record, char* key, int32_t index, uint8_t* found) {
  return Forward(SlotOf(kRequests, "GetDeviceFirmKey"), record, key, index, found);
}

// Slot 5, the first request that names the device by texts instead of a record. card_type follows
// kind directly.
int32_t DeviceInfoManagerBinding::GetNumOfOidResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t* count) {
  return Forward(SlotOf(kRequests, "GetNumOfOidResource"), id_text, model_name, firmware_text, kind, card_type, page, count);
}

int32_t DeviceInfoManagerBinding::GetOidResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kRequests, "GetOidResourceIdList"), id_text, model_name, firmware_text, kind, card_type, page, max, item_ids);
}

// conditions and then card_type follow kind. The two are pointers to different types, so
// exchanging them is rejected by the compiler when the declared parameters are used.
int32_t DeviceInfoManagerBinding::GetMultiPageList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* rows) {
  return Forward(SlotOf(kRequests, "GetMultiPageList"), id_text, model_name, firmware_text, kind, conditions, card_type, max, rows);
}

// Takes row where GetOidResourceIdList takes page. Both are int32_t and the signatures are
// otherwise equal, so the name in SlotOf alone picks the right export.
int32_t DeviceInfoManagerBinding::GetMultiResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kRequests, "GetMultiResourceIdList"), id_text, model_name, firmware_text, kind, card_type, row, max, item_ids);
}

// page is an input by value, and name the only output; no capacity is sent with it.
int32_t DeviceInfoManagerBinding::GetNameOfHelp(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, char* name) {
  return Forward(SlotOf(kRequests, "GetNameOfHelp"), id_text, model_name, firmware_text, kind, card_type, page, name);
}

// Slot 10, while its list counterpart has slot 7: the table does not keep such pairs together, and
// the lookup by name makes that harmless.
int32_t DeviceInfoManagerBinding::GetNumOfMultiPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count) {
  return Forward(SlotOf(kRequests, "GetNumOfMultiPage"), id_text, model_name, firmware_text, kind, conditions, card_type, count);
}

int32_t DeviceInfoManagerBinding::GetNumOfMultiResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t* count) {
  return Forward(SlotOf(kRequests, "GetNumOfMultiResource"), id_text, model_name, firmware_text, kind, card_type, row, count);
}

// Same parameter types as GetNumOfMultiPage, so a mistaken name would compile and return the other
// count.
int32_t DeviceInfoManagerBinding::GetNumOfPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count) {
  return Forward(SlotOf(kRequests, "GetNumOfPage"), id_text, model_name, firmware_text, kind, conditions, card_type, count);
}

int32_t DeviceInfoManagerBinding::GetNumOfSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t* count) {
  return Forward(SlotOf(kRequests, "GetNumOfSelectedOid"), id_text, model_name, firmware_text, kind, card_type, count);
}

// item_id comes after card_type and before the output.
int32_t DeviceInfoManagerBinding::GetNumOfSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t* count) {
  return Forward(SlotOf(kRequests, "GetNumOfSelectedOidValue"), id_text, model_name, firmware_text, kind, card_type, item_id, count);
}

// Slot 15, three after GetNumOfPage at 12. The inputs are the same up to card_type, then max and
// pages replace count.
int32_t DeviceInfoManagerBinding::GetPageNumList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* pages) {
  return Forward(SlotOf(kRequests, "GetPageNumList"), id_text, model_name, firmware_text, kind, conditions, card_type, max, pages);
}

int32_t DeviceInfoManagerBinding::GetSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kRequests, "GetSelectedOid"), id_text, model_name, firmware_text, kind, card_type, max, item_ids);
}

// item_id and max are adjacent int32_t values; item_id must come first.
int32_t DeviceInfoManagerBinding::GetSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t max, int32_t* values) {
  return Forward(SlotOf(kRequests, "GetSelectedOidValue"), id_text, model_name, firmware_text, kind, card_type, item_id, max, values);
}

// card_type precedes group and letter, which the card families pass directly after kind.
int32_t DeviceInfoManagerBinding::GetNumOfSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t* count) {
  return Forward(SlotOf(kRequests, "GetNumOfSendOrderOids"), id_text, model_name, firmware_text, kind, card_type, group, letter, count);
}

// The last of the 20 names, at slot 19. Three int32_t values in a row, group, letter and max,
// depend on their order alone.
int32_t DeviceInfoManagerBinding::GetSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kRequests, "GetSendOrderOids"), id_text, model_name, firmware_text, kind, card_type, group, letter, max, item_ids);
}
