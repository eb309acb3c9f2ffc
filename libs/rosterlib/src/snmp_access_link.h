// The SNMP access choice through the SNMP manager binding (snmpbroker with the settings
// store's SNMP profile functions and opsbridge's community names).
#pragma once

#include <cstdint>

#include "common/device_record.h"

struct SnmpAccessRequest {
  const char* key = nullptr;              // read the record from "list.dat" by key
  const DeviceRecord* record = nullptr;   // or use this record (its serial number is the key)
  void* profile = nullptr;                // 120-byte SNMPv3 part replacing the current one
  uint8_t* flag1 = nullptr;               // SNMPv1/v2c enabled; null: the settings store's
  uint8_t* flag2 = nullptr;               // SNMPv3 enabled; null: the settings store's
  uint8_t caller_flag = 0;                // prefer the access that worked at the last update
};

// Sets both accesses (0 first). 0 when an access was chosen; -1 when no protocol is enabled,
// or when the SNMP manager binding cannot be loaded or the settings it needs cannot be read.
int ChooseSnmpAccess(const SnmpAccessRequest& request, int32_t* first_access,
                     int32_t* fallback_access);
