// The three ways of loading firmware into one device; the exports of firmpush.so are thin
// guarded wrappers around these. Each call loads the libraries it needs and frees them
// before it returns; nothing is kept between calls.
#pragma once

#include <cstdint>

namespace firmpush {

struct PullOrder {
  const char* server_address;
  const char* first_text;
  const char* second_text;
};

// FirmwareUpLoad with the pull flag: the pull request without login, over each access in
// turn until one returns 0. The manager's result of the last SET, or kMissing.
int32_t PullWithoutLogin(const char* address, int32_t device_kind, const PullOrder& order,
                         int32_t family, const char* device_id);

// FirmwareUpLoad without the pull flag: the check, then SendFirmware. The TFTP result, or
// kPushRefused when tftpsend is missing or the check refuses.
int32_t PushWithCheck(const char* address, int32_t device_kind, const char* model_text,
                      const char* remote_name, const char* file_path, const char* device_id,
                      int32_t check_kind);

// FirmwareUpLoadGET: login, then the pull request through the access that logged in.
int32_t PullAfterLogin(const char* address, int32_t device_kind, const char* password,
                       const PullOrder& order, int32_t family, const char* device_id);

struct PushWatchPointers {
  volatile uint8_t* cancel;
  int32_t* total;
  int32_t* sent;
};

// FirmwareUpLoadPUT: login over IPv4, the check, then SendFirmwarePUT with the password as
// the remote file name (the devices take it so).
int32_t PushAfterLogin(const char* address, int32_t device_kind, const char* model_text,
                       const char* password, const char* file_path, const PushWatchPointers& watch,
                       const char* device_id, int32_t check_kind);

}  // namespace firmpush
