/* Exported functions of addrassign.so, which gives an unconfigured device (named by its MAC
 * address) an IPv4 address, subnet mask and gateway: through an agent on a nearby PC (a
 * 20-byte TCP message), or by an SNMP SET sent as a broadcast from every IPv4 address of
 * this workstation, which the device with that MAC takes as its configuration.
 *
 * Callers load it by name ("addrassign.dll") and look each export up by name. Address texts
 * are dotted IPv4 texts; the MAC text is 12 hexadecimal digits. */
#ifndef ADDRASSIGN_ADDRASSIGN_API_H
#define ADDRASSIGN_ADDRASSIGN_API_H

#include <stdint.h>

#ifdef __cplusplus
#define ADDRASSIGN_API extern "C" __attribute__((visibility("default")))
#else
#define ADDRASSIGN_API extern __attribute__((visibility("default")))
#endif

#define ADDRASSIGN_LIBRARY "addrassign.dll"

#define ADDRASSIGN_DECLARE(ret, name, params) \
  ADDRASSIGN_API ret name params;             \
  typedef ret(*PFN_##name) params;

/* 1.52; 0. */
ADDRASSIGN_DECLARE(int32_t, Get_VersionInfo, (double* version))
/* The socket layer, for callers of the agent path: 1 / the stop result (0). */
ADDRASSIGN_DECLARE(int32_t, WinsockStart, (void))
ADDRASSIGN_DECLARE(int32_t, WinsockClose, (void))
/* address, mask, gateway, MAC, the agent's address (broadcast clear) or the address the SET
 * is sent to (broadcast set), broadcast flag. 0; -1 when the agent cannot be reached or the
 * broadcast cannot be sent; -2 when the settings store has SNMPv1/v2c switched off. */
ADDRASSIGN_DECLARE(int32_t, addrassign,
                   (const char* address, const char* mask, const char* gateway, const char* mac,
                    const char* target, int32_t broadcast))
/* The same, with the setting type (its low 16 bits) the broadcast SET carries instead of 7. */
ADDRASSIGN_DECLARE(int32_t, addrassignEx,
                   (const char* address, const char* mask, const char* gateway, const char* mac,
                    const char* target, int32_t broadcast, int32_t type))

#endif
