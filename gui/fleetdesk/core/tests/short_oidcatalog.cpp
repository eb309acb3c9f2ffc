// A device data catalog short of one of the nine OID-data exports (Get_SettingInfo), for
// the start-up test that must refuse it. Never staged.
#include <cstdint>

#define SHORT_EXPORT extern "C" __attribute__((visibility("default")))

SHORT_EXPORT int32_t Get_DevOidDataSize(int32_t, int32_t*) { return -1; }
SHORT_EXPORT int32_t Get_DevOidData(int32_t, void*) { return -1; }
SHORT_EXPORT int32_t Get_NicOidDataSize(int32_t, int32_t*) { return -1; }
SHORT_EXPORT int32_t Get_NicOidData(int32_t, void*) { return -1; }
SHORT_EXPORT int32_t Get_SysOidDataSize(int32_t, int32_t*) { return -1; }
SHORT_EXPORT int32_t Get_SysOidData(int32_t, void*) { return -1; }
SHORT_EXPORT int32_t Get_OidType(int32_t, int32_t, void*) { return -1; }
SHORT_EXPORT int32_t Get_SettingInfoSize(int32_t, int32_t*) { return -1; }
