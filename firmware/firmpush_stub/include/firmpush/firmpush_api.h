/* The firmware loader firmpush.so as its callers bind it: loaded by name ("firmpush.dll"),
 * each export looked up by name. Texts are 8-bit and NUL-terminated.
 *
 * FirmwareUpLoad: loads firmware into one device, by making it fetch the file from a server
 *   (pull flag set) or by checking the file and sending it (push). 0 on success.
 * FirmwareUpLoadGET: logs in to the device and makes it fetch its firmware. 0 done, 2 no
 *   answer, 5 refused, 99 a library is missing.
 * FirmwareUpLoadPUT: logs in, checks device, model and file, then sends the file by TFTP
 *   while the caller watches the two counters and may set the cancel byte. 0 done, else
 *   1, 2, 3, 5, 6, 7 or 99. */
#ifndef FIRMPUSH_FIRMPUSH_API_H
#define FIRMPUSH_FIRMPUSH_API_H

#include <stdint.h>

#ifdef __cplusplus
#define FIRMPUSH_API extern "C" __attribute__((visibility("default")))
#else
#define FIRMPUSH_API extern __attribute__((visibility("default")))
#endif

#define FIRMPUSH_LIBRARY "firmpush.dll"

#define FIRMPUSH_DECLARE(name, params) \
  FIRMPUSH_API int32_t name params;    \
  typedef int32_t(*PFN_##name) params;

/* address, pull flag, device model number, firmware name or key, remote file name or server
 * data, local file path, server address, first server text, address family (2 IPv4, 6 the
 * second address), DeviceId, check kind (1: the name came from a description file). */
FIRMPUSH_DECLARE(FirmwareUpLoad,
                 (const char* address, int32_t pull, int32_t model_number, const char* firmware,
                  const char* server_data, const char* file_path, const char* server_address,
                  const char* first_server, int32_t address_kind, const char* device_id,
                  int32_t check_kind))

/* address, transfer kind (passed on, not used), device model number, device password,
 * second server text, server address, first server text, address family, DeviceId. */
FIRMPUSH_DECLARE(FirmwareUpLoadGET,
                 (const char* address, int32_t transfer_kind, int32_t model_number,
                  const char* password, const char* second_server, const char* server_address,
                  const char* first_server, int32_t address_kind, const char* device_id))

/* IPv4 address, device model number, firmware name or key, device password, local file
 * path, cancel byte (non-zero cancels), out total bytes, out bytes sent, DeviceId, check
 * kind. */
FIRMPUSH_DECLARE(FirmwareUpLoadPUT,
                 (const char* address, int32_t model_number, const char* firmware,
                  const char* password, const char* file_path, volatile uint8_t* cancel,
                  int32_t* total_bytes, int32_t* sent_bytes, const char* device_id,
                  int32_t check_kind))

#endif
