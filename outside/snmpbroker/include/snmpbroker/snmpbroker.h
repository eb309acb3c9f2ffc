/*
 * snmpbroker: the SNMP manager library every deliverable loads by name ("snmpbroker.so").
 *
 * A caller opens a session (Init/Init2), names the device (SetAddress), hands over a list of
 * OidMessEntry records (SetOidMess/SetOidMessMG), runs the request (Load/LoadMG) and reads the
 * answer back record by record (GetValueEx/GetValueExMG). SNMPv3 sessions take the 120-byte
 * settings block of the current SNMP profile (SetSNMPAuthMG). README.md beside this folder
 * lists every export with its arguments and results.
 *
 * The declarations are plain C so that C and C++ callers share them; the typedefs at the end
 * are the function-pointer types for binding the exports at run time with dlsym.
 */
#ifndef SNMPBROKER_SNMPBROKER_H
#define SNMPBROKER_SNMPBROKER_H

#include <stdint.h>

/* The library itself defines SNMPBROKER_API to export these names; callers see nothing. */
#ifndef SNMPBROKER_API
#define SNMPBROKER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* One variable binding exchanged with the manager (776 bytes, little-endian). */
typedef struct OidMessEntry {
    char    oid[512];      /* dotted decimal text, NUL-terminated */
    uint8_t value[256];    /* octet-string bytes, IP address bytes, OID text of an answer */
    int32_t number;        /* integer value, or the number of value bytes */
    int32_t type;          /* SNMP_TYPE_* below */
} OidMessEntry;

/* The SNMPv3 part of an SNMP profile (120 bytes, the profile record from its byte 34). */
typedef struct SnmpV3Settings {
    uint16_t format;                 /* 3 as the settings store writes it; not interpreted */
    char     userName[34];           /* NUL-terminated */
    uint16_t secretKind;             /* SNMPV3_SECRET_PASSPHRASE or any other value: localized keys */
    uint16_t authAlgorithm;          /* SNMPV3_AUTH_* */
    uint8_t  authSecret[20];
    uint16_t authSecretLength;
    uint16_t privacy;                /* SNMPV3_PRIV_* */
    uint8_t  privSecret[20];
    uint16_t privSecretLength;
    char     contextName[34];        /* NUL-terminated; empty is the default context */
} SnmpV3Settings;

/* One finished request of an asynchronous pool (40 bytes), or one answer of a broadcast. */
typedef struct AsyncCompletion {
    uint64_t tag;          /* the caller's tag of the request */
    int32_t  result;       /* as Load (0, 1..5, -1, -2, -3, -10, -11); engine probe: 0 answered;
                              end of a broadcast: the number of answers */
    int32_t  errorIndex;   /* the agent's error index (1-based), 0 when none */
    int32_t  count;        /* answer entries of the completion */
    int32_t  final;        /* 1: the request is over; 0: one answer of a broadcast, more may come */
    char     from[16];     /* dotted address of the answering agent; empty without an answer */
} AsyncCompletion;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(OidMessEntry) == 776, "OidMessEntry is 776 bytes");
static_assert(sizeof(SnmpV3Settings) == 120, "the SNMPv3 settings block is 120 bytes");
static_assert(sizeof(AsyncCompletion) == 40, "AsyncCompletion is 40 bytes");
#else
_Static_assert(sizeof(OidMessEntry) == 776, "OidMessEntry is 776 bytes");
_Static_assert(sizeof(SnmpV3Settings) == 120, "the SNMPv3 settings block is 120 bytes");
_Static_assert(sizeof(AsyncCompletion) == 40, "AsyncCompletion is 40 bytes");
#endif

/* Value types of an OidMessEntry (the ASN.1 tags of the SNMP syntaxes). */
enum {
    SNMP_TYPE_INTEGER = 2,
    SNMP_TYPE_OCTET_STRING = 4,
    SNMP_TYPE_NULL = 5,
    SNMP_TYPE_OBJECT_ID = 6,
    SNMP_TYPE_IPADDRESS = 64,
    SNMP_TYPE_COUNTER32 = 65,
    SNMP_TYPE_GAUGE32 = 66,
    SNMP_TYPE_TIMETICKS = 67,
    SNMP_TYPE_OPAQUE = 68,
    SNMP_TYPE_COUNTER64 = 70,
    SNMP_TYPE_NO_SUCH_OBJECT = 128,
    SNMP_TYPE_NO_SUCH_INSTANCE = 129,
    SNMP_TYPE_END_OF_MIB_VIEW = 130
};

/* Operations of a session. */
enum { SNMP_OP_GET = 0, SNMP_OP_GETNEXT = 1, SNMP_OP_SET = 3 };

/* Address families of a session. */
enum { SNMP_FAMILY_IPV4 = 2, SNMP_FAMILY_IPX = 6 };

/* Codes of the SNMPv3 settings block, fixed for the whole system. */
enum {
    SNMPV3_SECRET_PASSPHRASE = 0,   /* any other secret kind: the secrets are localized keys */
    SNMPV3_AUTH_NONE = 0,           /* 0 and 1: no authentication */
    SNMPV3_AUTH_MD5 = 2,
    SNMPV3_AUTH_SHA1 = 3,
    SNMPV3_PRIV_NONE = 0,           /* 0 and 1: no privacy */
    SNMPV3_PRIV_AES128 = 2
};

/* Results of Load, LoadMG and QuickLoad. Positive values are the agent's error status, in
 * SNMPv1 terms (SNMPv2 error codes are mapped to them). */
enum {
    SNMP_RESULT_OK = 0,
    SNMP_RESULT_TOO_BIG = 1,
    SNMP_RESULT_NO_SUCH_NAME = 2,      /* also: an SNMPv2 exception binding in the answer */
    SNMP_RESULT_BAD_VALUE = 3,
    SNMP_RESULT_READ_ONLY = 4,
    SNMP_RESULT_GEN_ERR = 5,
    SNMP_RESULT_NO_ANSWER = -1,
    SNMP_RESULT_NOT_PREPARED = -2,     /* no address, no entries, or an OID that is not numeric */
    SNMP_RESULT_SEND_FAILED = -3,      /* the request could not be sent (address, socket) */
    SNMP_RESULT_BAD_ANSWER = -10,      /* the answer could not be decoded */
    SNMP_RESULT_ANSWER_MISMATCH = -11, /* the answer does not fit the request */
    SNMP_RESULT_V3_SETTINGS = -12,     /* the SNMPv3 settings are missing or unusable */
    SNMP_RESULT_V3_UNKNOWN_USER = -21,
    SNMP_RESULT_V3_WRONG_DIGEST = -22,
    SNMP_RESULT_V3_UNKNOWN_ENGINE = -23,
    SNMP_RESULT_V3_TIME_WINDOW = -24,
    SNMP_RESULT_V3_DECRYPTION = -25,
    SNMP_RESULT_V3_SECURITY_LEVEL = -26,
    SNMP_RESULT_V3_OTHER = -27
};

/* Library start-up and clean-up: reference counted, safe to nest. */
SNMPBROKER_API int WinsockStart(void);
SNMPBROKER_API int WinsockClose(void);
SNMPBROKER_API int WinSNMPStartupMG(void);
SNMPBROKER_API int WinSNMPCleanupMG(void);

/* Sessions. A session handle is a positive number; 0 is no session. */
SNMPBROKER_API int Init(const char* community, int operation, int family, int requestNumber, int32_t* session);
SNMPBROKER_API int Init2(const char* writeCommunity, const char* readCommunity, int operation, int family,
          int requestNumber, int32_t* session);
SNMPBROKER_API int Quit(int32_t session);
SNMPBROKER_API int SetAddress(const char* address, int32_t session);
SNMPBROKER_API int SetWaitTime(int seconds, int retries, int32_t session);
SNMPBROKER_API int SetOperation(int operation, int32_t session);
SNMPBROKER_API int SetSNMPVersionMG(int version, int32_t session);
SNMPBROKER_API int SetSNMPAuthMG(const SnmpV3Settings* settings, int32_t session);
SNMPBROKER_API int SetEngineIDMG(const uint8_t* engineId, int length, int32_t session);
SNMPBROKER_API int GetEngineIDMG(uint8_t* engineId, int* length, int32_t session);

/* Request lists. */
SNMPBROKER_API int SetOidMess(const OidMessEntry* entries, int count, int32_t session);
SNMPBROKER_API int SetOidMessMG(const OidMessEntry* entries, int count, int32_t session);
SNMPBROKER_API int AddOidMessMG(const OidMessEntry* entry, int32_t session);
SNMPBROKER_API int OidMessClear(int32_t session);

/* Requests. */
SNMPBROKER_API int Load(int32_t session);
SNMPBROKER_API int LoadMG(int32_t session);
SNMPBROKER_API int QuickLoad(int32_t session);

/* Answers. */
SNMPBROKER_API int GetValue(int index, char* text, int size, int32_t session);
SNMPBROKER_API int GetValueEx(int index, OidMessEntry* entry, int32_t session);
SNMPBROKER_API int GetValuesEx(OidMessEntry* entries, int count, int32_t session);
SNMPBROKER_API int GetValueExMG(int index, OidMessEntry* entry, int32_t session);
SNMPBROKER_API int GetValuesExMG(OidMessEntry* entries, int count, int32_t session);
SNMPBROKER_API int GetError_Sts(int32_t session);
SNMPBROKER_API int GetError_Idx(int32_t session);

/* Broadcast requests: the prepared request goes to the given address and every answer that
 * arrives within the wait is kept. */
SNMPBROKER_API int BroadCastLoad(const char* address, int seconds, int32_t session);
SNMPBROKER_API int BroadCastLoadBind(const char* address, const char* localAddress, int seconds, int32_t session);
SNMPBROKER_API int GetBroadCastSize(int32_t session);
SNMPBROKER_API int GetBroadCastValue(int answer, int index, char* fromAddress, OidMessEntry* entry, int32_t session);

/* Asynchronous requests: a pool keeps up to maxInFlight requests in flight on a few sockets;
 * each gets the pool's wait (milliseconds) and retries from its sending on. AsyncGet (SNMPv1
 * or v2c GET), AsyncProbeEngine (SNMPv3 engine discovery; the engine found is kept for the
 * agent's next SNMPv3 request) and AsyncBroadcast (SNMPv1 GET to a broadcast address, every
 * answer within the wait) give 1 when the request was taken, 0 when the pool is full or an
 * argument is unusable; AsyncNext hands out the next completion (1) or none within its wait (0). */
SNMPBROKER_API int32_t AsyncOpen(int maxInFlight, int waitMilliseconds, int retries);
SNMPBROKER_API int AsyncGet(int32_t pool, const char* address, int version, const char* community,
                            const OidMessEntry* entries, int count, uint64_t tag);
SNMPBROKER_API int AsyncProbeEngine(int32_t pool, const char* address, uint64_t tag);
SNMPBROKER_API int AsyncBroadcast(int32_t pool, const char* address, const char* community,
                                  const OidMessEntry* entries, int count, uint64_t tag);
SNMPBROKER_API int AsyncNext(int32_t pool, int waitMilliseconds, AsyncCompletion* done,
                             OidMessEntry* entries, int capacity);
SNMPBROKER_API int AsyncPending(int32_t pool);
SNMPBROKER_API int AsyncClose(int32_t pool);

/* Miscellaneous. */
SNMPBROKER_API int GetMyIPAddress(char* address, int size);
SNMPBROKER_API int StartLog(const char* path);
SNMPBROKER_API int EndLog(void);

/* Function-pointer types for binding the exports by name. */
typedef int (*WinsockStartFn)(void);
typedef int (*WinsockCloseFn)(void);
typedef int (*WinSNMPStartupMGFn)(void);
typedef int (*WinSNMPCleanupMGFn)(void);
typedef int (*InitFn)(const char*, int, int, int, int32_t*);
typedef int (*Init2Fn)(const char*, const char*, int, int, int, int32_t*);
typedef int (*QuitFn)(int32_t);
typedef int (*SetAddressFn)(const char*, int32_t);
typedef int (*SetWaitTimeFn)(int, int, int32_t);
typedef int (*SetOperationFn)(int, int32_t);
typedef int (*SetSNMPVersionMGFn)(int, int32_t);
typedef int (*SetSNMPAuthMGFn)(const SnmpV3Settings*, int32_t);
typedef int (*SetEngineIDMGFn)(const uint8_t*, int, int32_t);
typedef int (*GetEngineIDMGFn)(uint8_t*, int*, int32_t);
typedef int (*SetOidMessFn)(const OidMessEntry*, int, int32_t);
typedef int (*SetOidMessMGFn)(const OidMessEntry*, int, int32_t);
typedef int (*AddOidMessMGFn)(const OidMessEntry*, int32_t);
typedef int (*OidMessClearFn)(int32_t);
typedef int (*LoadFn)(int32_t);
typedef int (*LoadMGFn)(int32_t);
typedef int (*QuickLoadFn)(int32_t);
typedef int (*GetValueFn)(int, char*, int, int32_t);
typedef int (*GetValueExFn)(int, OidMessEntry*, int32_t);
typedef int (*GetValuesExFn)(OidMessEntry*, int, int32_t);
typedef int (*GetValueExMGFn)(int, OidMessEntry*, int32_t);
typedef int (*GetValuesExMGFn)(OidMessEntry*, int, int32_t);
typedef int (*GetError_StsFn)(int32_t);
typedef int (*GetError_IdxFn)(int32_t);
typedef int (*BroadCastLoadFn)(const char*, int, int32_t);
typedef int (*BroadCastLoadBindFn)(const char*, const char*, int, int32_t);
typedef int (*GetBroadCastSizeFn)(int32_t);
typedef int (*GetBroadCastValueFn)(int, int, char*, OidMessEntry*, int32_t);
typedef int32_t (*AsyncOpenFn)(int, int, int);
typedef int (*AsyncGetFn)(int32_t, const char*, int, const char*, const OidMessEntry*, int, uint64_t);
typedef int (*AsyncProbeEngineFn)(int32_t, const char*, uint64_t);
typedef int (*AsyncBroadcastFn)(int32_t, const char*, const char*, const OidMessEntry*, int, uint64_t);
typedef int (*AsyncNextFn)(int32_t, int, AsyncCompletion*, OidMessEntry*, int);
typedef int (*AsyncPendingFn)(int32_t);
typedef int (*AsyncCloseFn)(int32_t);
typedef int (*GetMyIPAddressFn)(char*, int);
typedef int (*StartLogFn)(const char*);
typedef int (*EndLogFn)(void);

#ifdef __cplusplus
}
#endif

#endif
