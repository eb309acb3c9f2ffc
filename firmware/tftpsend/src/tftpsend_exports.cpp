// The exports of tftpsend.so: thin, guarded wrappers; the transfer is FirmwarePush.
#include "common/export_guard.h"
#include "firmware_push.h"
#include "tftpsend/tftpsend_api.h"

namespace {
constexpr double kVersion = 1.48;
}

TFTPSEND_API int32_t SendFirmware(const char* local_path, const char* address,
                                  const char* remote_name) {
  return common::GuardExport<int32_t>(TFTPSEND_FAILED, [&] {
    return tftpsend::FirmwarePush(local_path, address, remote_name, tftpsend::PushWatch{});
  });
}

TFTPSEND_API int32_t SendFirmwarePUT(const char* local_path, const char* address,
                                     const char* remote_name, volatile uint8_t* cancel,
                                     int32_t* total_bytes, int32_t* sent_bytes) {
  return common::GuardExport<int32_t>(TFTPSEND_FAILED, [&] {
    return tftpsend::FirmwarePush(local_path, address, remote_name,
                                  tftpsend::PushWatch{cancel, total_bytes, sent_bytes});
  });
}

TFTPSEND_API int32_t Get_VersionInfo(double* version) {
  if (version != nullptr) *version = kVersion;
  return 0;
}

// Sockets need no start or end on this platform; the pair keeps the callers' order of calls.
TFTPSEND_API int32_t WinsockStart(void) { return 1; }
TFTPSEND_API int32_t WinsockClose(void) { return 0; }
