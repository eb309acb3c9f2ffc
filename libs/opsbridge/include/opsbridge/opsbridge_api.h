/* Exported functions of the function bridge library opsbridge.so.
 *
 * Every deliverable loads it by name ("opsbridge.dll") and looks each function up by name;
 * PFN_<name> is the pointer type of each export. Texts are 8-bit and NUL-terminated.
 *
 * - community names and the SNMP block size for every SNMP user;
 * - firmware loading into one device of the device list (through firmpush);
 * - watching and cancelling a running device discovery or status check. */
#ifndef OPSBRIDGE_OPSBRIDGE_API_H
#define OPSBRIDGE_OPSBRIDGE_API_H

#include <stdint.h>

#ifdef __cplusplus
#define OPSBRIDGE_API extern "C" __attribute__((visibility("default")))
#else
#define OPSBRIDGE_API extern __attribute__((visibility("default")))
#endif

#define OPSBRIDGE_LIBRARY "opsbridge.dll"

#define OPSBRIDGE_DECLARE(ret, name, params) \
  OPSBRIDGE_API ret name params;             \
  typedef ret(*PFN_##name) params;

/* 1.56; 0. */
OPSBRIDGE_DECLARE(int32_t, Get_VersionInfo, (double* version))
/* The write community into the first buffer, the read community into the second; 0, or -1
 * when no name could be had. Buffers of 260 bytes always receive a name. */
OPSBRIDGE_DECLARE(int32_t, Get_CommunityNames,
                  (uint32_t write_size, char* write_community, uint32_t read_size,
                   char* read_community))
/* The most OIDs per SNMP request: the product key's DWORD "SnmpBlockSize" when it is 1..100
 * (0 gives 1), else 10. 0, or -1 when the product key cannot be opened (the output is 10). */
OPSBRIDGE_DECLARE(int32_t, Get_SnmpBlockSize, (int32_t* block_size))

/* Firmware of one device, named by its DeviceId. The pass-through texts go to firmpush as
 * they are. Load_Firmware: -1 when the device list or the catalog is missing; the other two
 * give 99 then. A negative result of the device lookup is returned unchanged. */
OPSBRIDGE_DECLARE(int32_t, Load_Firmware,
                  (const char* device_id, int32_t pull, const char* server_data,
                   const char* file_path, const char* server_address, const char* first_server))
OPSBRIDGE_DECLARE(int32_t, Load_FirmwareGET,
                  (const char* device_id, int32_t transfer_kind, const char* password,
                   const char* second_server, const char* server_address,
                   const char* first_server))
/* 3 when the file cannot be opened (firmpush is not loaded then); *total_bytes receives the
 * file's size before the transfer. */
OPSBRIDGE_DECLARE(int32_t, Load_FirmwarePUT,
                  (const char* device_id, const char* password, const char* file_path,
                   volatile uint8_t* cancel, int32_t* total_bytes, int32_t* sent_bytes))

/* Run monitors of the discovery program and of the web edition's status check. */
OPSBRIDGE_DECLARE(int32_t, Check_DiscoverProcess, (int32_t* cancel_requested, int32_t* not_running))
OPSBRIDGE_DECLARE(int32_t, Check_PollstatProcess, (int32_t* cancel_requested, int32_t* not_running))
/* X/Y of "<Discovered Method>" (Y first) and of "<IP Unicast>" (Y first). */
OPSBRIDGE_DECLARE(int32_t, Get_DiscoverProcess,
                  (int32_t* method_total, int32_t* method_done, int32_t* unicast_total,
                   int32_t* unicast_done, int32_t* not_running))
/* X/Y of "<Pollstat Device>" (Y first). */
OPSBRIDGE_DECLARE(int32_t, Get_PollstatProcess,
                  (int32_t* devices_total, int32_t* devices_done, int32_t* not_running))
OPSBRIDGE_DECLARE(int32_t, Stop_Discovery, (void))
OPSBRIDGE_DECLARE(int32_t, Stop_StatusCheck, (void))

#endif
