/* The TFTP client tftpsend.so as its callers bind it: loaded by name ("tftpsend.dll"), each
 * export looked up by name. Texts are 8-bit and NUL-terminated. README.md beside this folder
 * gives the results and the settings.
 *
 * SendFirmware: pushes one local file to a device with a TFTP write request ("octet").
 *   0 done; 2 socket error, time-out, too many retries or a remote name over 1491
 *   characters; 3 the local file cannot be opened or read; 7 the device sent an ERROR.
 * SendFirmwarePUT: the same with a cancel byte (1 cancels: result 1) and two counters the
 *   caller polls while the call runs: the file's size, and the data bytes sent so far.
 * Get_VersionInfo: writes 1.48; 0.
 * WinsockStart / WinsockClose: the socket library's start (1) and end (0). */
#ifndef TFTPSEND_TFTPSEND_API_H
#define TFTPSEND_TFTPSEND_API_H

#include <stdint.h>

#ifdef __cplusplus
#define TFTPSEND_API extern "C" __attribute__((visibility("default")))
#else
#define TFTPSEND_API extern __attribute__((visibility("default")))
#endif

#define TFTPSEND_LIBRARY "tftpsend.dll"

#define TFTPSEND_DECLARE(name, params) \
  TFTPSEND_API int32_t name params;    \
  typedef int32_t(*PFN_##name) params;

TFTPSEND_DECLARE(SendFirmware,
                 (const char* local_path, const char* address, const char* remote_name))
TFTPSEND_DECLARE(SendFirmwarePUT,
                 (const char* local_path, const char* address, const char* remote_name,
                  volatile uint8_t* cancel, int32_t* total_bytes, int32_t* sent_bytes))
TFTPSEND_DECLARE(Get_VersionInfo, (double* version))
TFTPSEND_DECLARE(WinsockStart, (void))
TFTPSEND_DECLARE(WinsockClose, (void))

/* Results of the two send exports. */
enum {
  TFTPSEND_DONE = 0,
  TFTPSEND_CANCELLED = 1,
  TFTPSEND_FAILED = 2,
  TFTPSEND_NO_FILE = 3,
  TFTPSEND_DEVICE_ERROR = 7
};

#endif
