// The exports of firmpush.so: guarded wrappers around the three ways of loading firmware.
#include "common/export_guard.h"
#include "firmpush/firmpush_api.h"
#include "firmware_uploads.h"
#include "upload_codes.h"

namespace {
constexpr double kVersion = 1.54;
}

// One export serves two modes, and each ignores part of the arguments: a pull never looks at
// model_text, remote_name or check_kind, a push never at the two server texts or address_kind.
FIRMPUSH_API int32_t FirmwareUpLoad(const char* address, int32_t pull, int32_t device_kind,
                                    const char* model_text, const char* remote_name,
                                    const char* file_path, const char* server_address,
                                    const char* first_server, int32_t address_kind,
                                    const char* device_id, int32_t check_kind) {
  if (pull != 0) {
    // In pull mode the sixth argument is the second server text.
    return common::GuardExport<int32_t>(firmpush::kMissing, [&] {
      // The braces fill PullOrder by position (server address, first text, second text), so
      // reordering its fields would silently swap the texts sent to the device.
      return firmpush::PullWithoutLogin(address, device_kind,
                                        {server_address, first_server, file_path}, address_kind,
                                        device_id);
    });
  }
  // The guard gets -1 here and not 99, the same value PushWithCheck returns for its own refusals,
  // so push callers see one failure code from the loader.
  return common::GuardExport<int32_t>(firmpush::kPushRefused, [&] {
    return firmpush::PushWithCheck(address, device_kind, model_text, remote_name, file_path,
                                   device_id, check_kind);
  });
}

// The second server text comes before the server address in this signature, unlike in PullOrder;
// the call below puts them back in the struct's order.
FIRMPUSH_API int32_t FirmwareUpLoadGET(const char* address, int32_t /*transfer_kind*/,
                                       int32_t device_kind, const char* password,
                                       const char* second_server, const char* server_address,
                                       const char* first_server, int32_t address_kind,
                                       const char* device_id) {
  return common::GuardExport<int32_t>(firmpush::kMissing, [&] {
    return firmpush::PullAfterLogin(address, device_kind, password,
                                    {server_address, first_server, second_server},
                                    address_kind, device_id);
  });
}

// There is no address kind to pass, because PushAfterLogin logs in over IPv4 only. The three watch
// pointers go on to the transfer unread, so they must stay valid until the call returns.
FIRMPUSH_API int32_t FirmwareUpLoadPUT(const char* address, int32_t device_kind,
                                       const char* model_text, const char* password,
                                       const char* file_path, volatile uint8_t* cancel,
                                       int32_t* total_bytes, int32_t* sent_bytes,
                                       const char* device_id, int32_t check_kind) {
  return common::GuardExport<int32_t>(firmpush::kMissing, [&] {
    return firmpush::PushAfterLogin(address, device_kind, model_text, password, file_path,
                                    {cancel, total_bytes, sent_bytes}, device_id, check_kind);
  });
}

FIRMPUSH_API int32_t Get_VersionInfo(double* version) {
  // A null pointer is accepted and still gives 0.
  if (version != nullptr) *version = kVersion;
  return 0;
}

// Sockets need no start or end on this platform; the pair keeps the callers' order of calls.
FIRMPUSH_API int32_t WinsockStart(void) { return 1; }
// The pair differs in its results: the start gives 1 and the end gives 0, so a caller cannot test
// both the same way.
FIRMPUSH_API int32_t WinsockClose(void) { return 0; }
