// DeviceInfoManagerBinding: binding of the device data catalog "oidcatalog.dll" for the
// per-model device descriptions (status type, error-text table, firmware keys, pictures,
// setting pages, selections and send orders). Loading and binding the library are those of
// every catalog binding (CatalogLibraryBinding).
#pragma once

#include <cstdint>

#include "catalog_binding/catalog_library_binding.h"

// Unlike the card families, this binding has a single request table, so a request's position in
// that table is its slot with no offset. Some requests identify the device by a DeviceRecord
// pointer, the others by three texts and a kind. The three texts are all const char*, so
// exchanging two of them compiles without a warning from the types.
class DeviceInfoManagerBinding : public CatalogLibraryBinding {
 public:
  // Construction never reports a failed load by itself; test GetLibraryHandle() afterwards, or
  // rely on each request returning -1.
  DeviceInfoManagerBinding();

  int32_t GetDeviceImageInfo(const DeviceRecord* record, char* picture_path, char* picture_name);
  int32_t GetDeviceStatusType(const DeviceRecord* record, int32_t* type, int32_t* sub_type);
  int32_t GetErrStrTableType(const DeviceRecord* record, int32_t* number);
  // found is an output separate from the returned int32_t, so a caller has two results to look at
  // besides count. Neither output is written while the table is unbound.
  int32_t GetNumOfFirmKey(const DeviceRecord* record, int32_t* count, uint8_t* found);
  // The key buffer comes before index, and no buffer length is passed with it.
  int32_t GetDeviceFirmKey(const DeviceRecord* record, char* key, int32_t index, uint8_t* found);
  int32_t GetNumOfOidResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t* count);
  int32_t GetOidResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, int32_t max, int32_t* item_ids);
  // Where a request takes conditions, they stand between kind and card_type; the requests without
  // conditions have card_type directly after kind.
  int32_t GetMultiPageList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* rows);
  int32_t GetMultiResourceIdList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t max, int32_t* item_ids);
  // Ends in a character buffer without a length, while the list requests pass max before their
  // array.
  int32_t GetNameOfHelp(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t page, char* name);
  int32_t GetNumOfMultiPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count);
  int32_t GetNumOfMultiResource(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t row, int32_t* count);
  int32_t GetNumOfPage(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t* count);
  int32_t GetNumOfSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t* count);
  int32_t GetNumOfSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t* count);
  int32_t GetPageNumList(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const uint8_t* conditions, const char* card_type, int32_t max, int32_t* pages);
  int32_t GetSelectedOid(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t max, int32_t* item_ids);
  int32_t GetSelectedOidValue(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t item_id, int32_t max, int32_t* values);
  // group and letter are neighbouring int32_t parameters, so their order is not protected by the
  // type system.
  int32_t GetNumOfSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t* count);
  int32_t GetSendOrderOids(const char* id_text, const char* model_name, const char* firmware_text, int32_t kind, const char* card_type, int32_t group, int32_t letter, int32_t max, int32_t* item_ids);
};
