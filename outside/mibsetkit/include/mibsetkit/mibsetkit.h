/*
 * mibsetkit: the OEM MIB library ("mibsetkit.so"). Its nine entry points have the names,
 * arguments and results of the snmpbroker entry points of the same names, and it sends its
 * requests through snmpbroker.so, which it loads from its own folder.
 */
#ifndef MIBSETKIT_MIBSETKIT_H
#define MIBSETKIT_MIBSETKIT_H

#include "snmpbroker/snmpbroker.h"

#ifndef MIBSETKIT_API
#define MIBSETKIT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

MIBSETKIT_API int WinsockStart(void);
MIBSETKIT_API int WinsockClose(void);
MIBSETKIT_API int Init(const char* community, int operation, int family, int requestNumber, int32_t* session);
MIBSETKIT_API int SetAddress(const char* address, int32_t session);
MIBSETKIT_API int SetWaitTime(int seconds, int retries, int32_t session);
MIBSETKIT_API int SetOidMess(const OidMessEntry* entries, int count, int32_t session);
MIBSETKIT_API int Load(int32_t session);
MIBSETKIT_API int OidMessClear(int32_t session);
MIBSETKIT_API int Quit(int32_t session);

#ifdef __cplusplus
}
#endif

#endif
