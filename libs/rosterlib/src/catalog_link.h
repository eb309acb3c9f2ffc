// What the device list store asks of the device data catalog "oidcatalog". Every function
// answers -1 when the catalog library or one of its exports is missing.
#pragma once

#include <cstdint>

#include "common/device_record.h"

// True when the device data catalog can be loaded with its device exports.
bool CatalogAvailable();

// The error-table type of the device's model (0 = none). 0 or -1.
int AskErrorTableType(const DeviceRecord& record, int32_t* table_type);

// The network-card name of the device in the language (text: 256 bytes). The catalog's
// answer (negative: no name for this device); -1 and *catalog_missing when the catalog
// cannot be had.
int AskNicName(const DeviceRecord& record, int32_t language, char* text, bool* catalog_missing);

// One network-card binding of the catalog for a run over many devices (the CSV export):
// while it lives, AskNicName on this thread asks through it instead of loading and binding
// the catalog for every device.
class HeldNicCatalog {
 public:
  HeldNicCatalog();
  ~HeldNicCatalog();
  HeldNicCatalog(const HeldNicCatalog&) = delete;
  HeldNicCatalog& operator=(const HeldNicCatalog&) = delete;

 private:
  bool holds_;
};

// DeviceInfoManager_GetDeviceStatusType(record, type out, null). 0/-1 or the answer.
int AskDeviceStatusType(const DeviceRecord& record, int32_t* type);

// DeviceInfoManager_GetDeviceImageInfo(record, argument1, argument2): its answer, or -1.
int AskDeviceImageInfo(const DeviceRecord& record, void* argument1, void* argument2);
