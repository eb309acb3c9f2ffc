/* The firmware loader firmpush.so as its callers bind it: loaded by name ("firmpush.dll"),
 * each export looked up by name. Texts are 8-bit and NUL-terminated. README.md beside this
 * folder gives every result.
 *
 * FirmwareUpLoad: loads firmware into one device without logging in, by making it fetch the
 *   file from a server (pull flag set) or by checking the file and sending it (push).
 * FirmwareUpLoadGET: logs in to the device and makes it fetch its firmware. 0 done, 2 no
 *   answer, 5 refused, 99 a library, the community names or a session is missing.
 * FirmwareUpLoadPUT: logs in, checks the model or the file, then sends the file by TFTP
 *   while the caller watches the two counters and may set the cancel byte. 0 done, else
 *   1, 2, 3, 5, 6, 7 or 99.
 * Get_VersionInfo: writes 1.54; 0. WinsockStart / WinsockClose: 1 / 0. */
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

/* device address, pull flag, device kind, model text (firmware name or key), remote file
 * name, local file path (push) or second server text (pull), server address (pull), first
 * server text (pull), address family (2 IPv4, 6 the second address), DeviceId, check kind
 * (push: 0 the file's content, 1 the model over SNMP). */
FIRMPUSH_DECLARE(FirmwareUpLoad,
                 (const char* address, int32_t pull, int32_t device_kind, const char* model_text,
                  const char* remote_name, const char* file_path, const char* server_address,
                  const char* first_server, int32_t address_kind, const char* device_id,
                  int32_t check_kind))

/* device address, transfer kind (passed on, not used), device kind, device password,
 * second server text, server address, first server text, address family, DeviceId. */
FIRMPUSH_DECLARE(FirmwareUpLoadGET,
                 (const char* address, int32_t transfer_kind, int32_t device_kind,
                  const char* password, const char* second_server, const char* server_address,
                  const char* first_server, int32_t address_kind, const char* device_id))

/* IPv4 address, device kind, model text, device password, local file path, cancel byte
 * (non-zero cancels), out total bytes, out bytes sent, DeviceId, check kind. */
FIRMPUSH_DECLARE(FirmwareUpLoadPUT,
                 (const char* address, int32_t device_kind, const char* model_text,
                  const char* password, const char* file_path, volatile uint8_t* cancel,
                  int32_t* total_bytes, int32_t* sent_bytes, const char* device_id,
                  int32_t check_kind))

FIRMPUSH_DECLARE(Get_VersionInfo, (double* version))
FIRMPUSH_DECLARE(WinsockStart, (void))
FIRMPUSH_DECLARE(WinsockClose, (void))

#endif
