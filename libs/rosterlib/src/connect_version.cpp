// The SNMP access choice for a device: which access (1 community with SNMPv1/v2c,
// 3 SNMPv3, 0 none) to try first and which as fallback. The choice itself belongs to the
// SNMP manager binding; the exports answer -1 whenever the SNMP manager or the settings store
// cannot be bound or read.
#include <cstring>

#include "exports.h"
#include "snmp_access_link.h"

namespace {

// The outputs cleared, the request completed with the caller's profile and flags, the choice.
int32_t Choose(SnmpAccessRequest request, int32_t* first_access, int32_t* fallback_access,
               void* profile, uint8_t* protocol_flag1, uint8_t* protocol_flag2,
               uint8_t caller_flag) {
  if (first_access != nullptr) *first_access = 0;
  if (fallback_access != nullptr) *fallback_access = 0;
  request.profile = profile;
  request.flag1 = protocol_flag1;
  request.flag2 = protocol_flag2;
  request.caller_flag = caller_flag;
  return ChooseSnmpAccess(request, first_access, fallback_access);
}

}  // namespace

extern "C" {

int32_t Get_ConnectVersion(const char* key, int32_t* first_access, int32_t* fallback_access,
                           void* profile, uint8_t* protocol_flag1, uint8_t* protocol_flag2,
                           uint8_t caller_flag) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    SnmpAccessRequest request;
    request.key = key;
    return Choose(request, first_access, fallback_access, profile, protocol_flag1,
                  protocol_flag2, caller_flag);
  });
}

int32_t Get_ConnectVersionMem(const DeviceRecord* record, int32_t* first_access,
                              int32_t* fallback_access, void* profile, uint8_t* protocol_flag1,
                              uint8_t* protocol_flag2, uint8_t caller_flag) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    SnmpAccessRequest request;
    request.record = record;
    return Choose(request, first_access, fallback_access, profile, protocol_flag1,
                  protocol_flag2, caller_flag);
  });
}

}  // extern "C"
