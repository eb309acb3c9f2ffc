// The SNMP access choice through the SNMP manager binding (snmpbroker with the settings
// store's SNMP profile functions and opsbridge's community names).
#pragma once

#include <cstdint>

#include "common/device_record.h"

struct SnmpAccessRequest {
  const char* key = nullptr;              // read the record from "list.dat" by key
  const DeviceRecord* record = nullptr;   // or use this record
  void* profile = nullptr;                // 120-byte profile replacing the current one
  uint8_t* flag1 = nullptr;
  uint8_t* flag2 = nullptr;
  uint8_t caller_flag = 0;
};

// 0 with both accesses set, or -1 when the SNMP manager binding cannot be had.
int ChooseSnmpAccess(const SnmpAccessRequest& request, int32_t* first_access,
                     int32_t* fallback_access);
