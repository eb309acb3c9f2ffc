// The update of a device's record from the answers of one poll.
#pragma once

#include <cstdint>

#include "common/device_record.h"
#include "rosterlib/snmp_value_set.h"

struct UpdateRequest {
  uint8_t kind = kKindUnknown;
  bool answered = false;
  const char* serial = nullptr;   // 16-byte text, may be null
  const uint8_t* mac = nullptr;   // 6 bytes, may be null
  const char* ip = nullptr;       // 16-byte text, may be null
  const char* ipx = nullptr;      // 22-byte text, may be null
  SnmpValueSet* set = nullptr;
  uint16_t access_kind = kAccessCommunity;
  DeviceRecord* current = nullptr;
  DeviceRecord* list = nullptr;
  int32_t* list_count = nullptr;
  uint8_t mode = 1;
  bool debug = false;
};

// 0 or -1.
int UpdateRecord(const UpdateRequest& request);
