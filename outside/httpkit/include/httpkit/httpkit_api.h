/* The HTTP client library httpkit.so as its callers bind it: loaded by name ("httpkit.dll"),
 * each export looked up by name. Texts are 8-bit and NUL-terminated. README.md beside this
 * folder gives the settings (proxy, trusted certificates) and every result.
 *
 * GetHttpDataSizeWithAuthEx: the size of the file at the address (a HEAD request).
 * GetHttpDataWithAuthEx: downloads the file at the address into folder + file name.
 * GetHttpDataWithAuth: the same with credentials: mode 0 none, 1 proxy credentials,
 *   2 server credentials; bit 0 of *flags takes the proxy of the settings store. On return
 *   *flags holds the answer flags: bit 0 when a 401 or 407 named a way of authentication
 *   that a user name and password can answer (other bits 0).
 * Each returns the HTTP status of the answer (200, 301, 401, 404, 407, ...) or one of the
 * negative codes below. A download writes the progress block "Qm_Http_Download_Progress_Info_Pro"
 * when its creator made one, stops when the creator sets abort there, and leaves its file
 * under its name only when it is complete. */
#ifndef HTTPKIT_HTTPKIT_API_H
#define HTTPKIT_HTTPKIT_API_H

#include <stdint.h>

#ifdef __cplusplus
#define HTTPKIT_API extern "C" __attribute__((visibility("default")))
#else
#define HTTPKIT_API extern __attribute__((visibility("default")))
#endif

#define HTTPKIT_LIBRARY "httpkit.dll"

#define HTTPKIT_DECLARE(name, params) \
  HTTPKIT_API int32_t name params;    \
  typedef int32_t(*PFN_##name) params;

HTTPKIT_DECLARE(GetHttpDataSizeWithAuthEx, (const char* url, int32_t* size))
HTTPKIT_DECLARE(GetHttpDataWithAuthEx,
                (const char* url, int32_t reserved, const char* folder, const char* file_name))
HTTPKIT_DECLARE(GetHttpDataWithAuth,
                (const char* url, int32_t reserved, const char* folder, const char* file_name,
                 const char* user, const char* password, int32_t mode, int32_t* flags))
HTTPKIT_DECLARE(WinsockStart, (void))
HTTPKIT_DECLARE(WinsockClose, (void))

/* Credential modes of GetHttpDataWithAuth, and its flag. */
enum {
  HTTPKIT_NO_CREDENTIALS = 0,
  HTTPKIT_PROXY_CREDENTIALS = 1,
  HTTPKIT_SERVER_CREDENTIALS = 2,
  HTTPKIT_FLAG_SETTINGS_PROXY = 1,
  HTTPKIT_ANSWER_CREDENTIALS = 1
};

/* Results below 0. */
enum {
  HTTPKIT_E_UNREACHABLE = -1,   /* no connection: name, address, refused, TLS or certificate */
  HTTPKIT_E_TRANSFER = -2,      /* the answer broke off or stalled */
  HTTPKIT_E_LOCAL_FILE = -3,    /* the file could not be written (missing folder, no room) */
  HTTPKIT_E_ABORTED = -4,       /* stopped through the progress block's abort */
  HTTPKIT_E_ARGUMENT = -5,      /* no address, no folder, a file name with a folder in it,
                                   or an address that is not http:// or https:// */
  HTTPKIT_E_LIBRARY = -6        /* the HTTP engine could not be started */
};

#endif
