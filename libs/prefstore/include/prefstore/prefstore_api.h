/* Exported functions of the settings store prefstore.so.
 *
 * Callers load the library by name ("prefstore.dll") and look every function up by name;
 * PFN_<name> is the pointer type of each export. Exports whose names hold an underscore give
 * 0 on success and -1 (or another negative value) on failure; the SNMP-profile and refresh
 * family without an underscore gives 1 on success and 0 on failure.
 * Texts are 8-bit and NUL-terminated; integers are 32-bit unless the type says otherwise. */
#ifndef PREFSTORE_PREFSTORE_API_H
#define PREFSTORE_PREFSTORE_API_H

#include <stdint.h>

#ifdef __cplusplus
#include <vector>
#include "prefstore/agent_data.h"
#include "prefstore/maker_answer_entry.h"
#include "prefstore/snmp_profile.h"
typedef prefstore::SnmpProfile PrefSnmpProfile;
typedef prefstore::MakerAnswerEntry PrefMakerAnswerEntry;
typedef CAgentData PrefAgentData;
#define PREFSTORE_API extern "C" __attribute__((visibility("default")))
#else
typedef struct PrefSnmpProfile PrefSnmpProfile;
typedef struct PrefMakerAnswerEntry PrefMakerAnswerEntry;
typedef struct PrefAgentData PrefAgentData;
#define PREFSTORE_API extern __attribute__((visibility("default")))
#endif

/* A named-lock handle as the common lock functions hand it out (LockHandle). */
#ifdef __cplusplus
namespace plat { struct MutexHandle; }
typedef plat::MutexHandle* PrefLockHandle;
#else
typedef struct PrefMutexHandle* PrefLockHandle;
#endif

#define PREFSTORE_DECLARE(ret, name, params) \
  PREFSTORE_API ret name params;             \
  typedef ret(*PFN_##name) params;

/* ---- Main settings record "ovp.dat" ---- */
PREFSTORE_DECLARE(int, ConfigFileManager_GetAdmPassRequest, (PrefLockHandle* held, int32_t mask, unsigned char* needed))
PREFSTORE_DECLARE(int, ConfigFileManager_GetAnotherQMAgentSettings, (PrefLockHandle* held, uint16_t* port, char* address16, unsigned char* enabled))
PREFSTORE_DECLARE(int, ConfigFileManager_GetDiscoveryType, (PrefLockHandle* held, int32_t* type))
PREFSTORE_DECLARE(int, ConfigFileManager_GetLastUpdateTime, (PrefLockHandle* held, int32_t* time))
PREFSTORE_DECLARE(int, ConfigFileManager_GetNetworkSettings, (PrefLockHandle* held, int32_t* seconds))
PREFSTORE_DECLARE(int, ConfigFileManager_GetProxySettings, (PrefLockHandle* held, unsigned char* use, char* server256, uint16_t* port, char* user256, char* password256))
PREFSTORE_DECLARE(int, ConfigFileManager_GetSortColumnId, (PrefLockHandle* held, unsigned char* id))
PREFSTORE_DECLARE(int, ConfigFileManager_SetLastUpdateTime, (PrefLockHandle* held, int32_t time))
PREFSTORE_DECLARE(int, ConfigFileManager_SetSortColumnId, (PrefLockHandle* held, int32_t id))
PREFSTORE_DECLARE(int, GetAutoRefreshOnOff, (unsigned char* on))
PREFSTORE_DECLARE(int, GetRefreshOnStartUp, (unsigned char* on))
PREFSTORE_DECLARE(int, GetTimeLastUpdateDeviceAll, (int32_t* time))
PREFSTORE_DECLARE(int, Get_AnotherAgentSettings, (unsigned char* enabled, char* address16, uint16_t* port))
PREFSTORE_DECLARE(int, Get_NetworkSettings, (int32_t* seconds))
PREFSTORE_DECLARE(int, Get_ProxySettings, (unsigned char* use, char* server256, uint16_t* port, char* user256, char* password256))
PREFSTORE_DECLARE(int, Get_ServerAgentPort, (uint16_t* port))
PREFSTORE_DECLARE(int, SetAutoRefreshOnOff, (int32_t on))
PREFSTORE_DECLARE(int, SetRefreshOnStartUp, (int32_t on))
PREFSTORE_DECLARE(int, SetTimeLastUpdateDeviceAll, (int32_t time))
PREFSTORE_DECLARE(int, Set_AdminPassRequest, (int32_t mask))
PREFSTORE_DECLARE(int, Set_LastUpdateTime, (int32_t time))
PREFSTORE_DECLARE(int, Set_NetworkSettings, (int32_t seconds))
PREFSTORE_DECLARE(int, Set_ProxySettings, (int32_t use, const char* server, int32_t port, const char* user, const char* password))
PREFSTORE_DECLARE(int, Set_ViewOnlyModeSettings, (int32_t value))
PREFSTORE_DECLARE(int, UpdateConfigFileToOVPVer130, (const char* version, const char* path))

/* ---- SNMP profiles "comdata.dat" (1 / 0) ---- */
PREFSTORE_DECLARE(int, CheckSnmpSettingName, (void))
PREFSTORE_DECLARE(int, ExitSetupSnmp, (PrefLockHandle* handle))
PREFSTORE_DECLARE(int, GetAllSnmpProfile, (int32_t* count, PrefSnmpProfile* profiles))
PREFSTORE_DECLARE(int, GetNumOfSnmpProfile, (int16_t* count))
PREFSTORE_DECLARE(int, GetSnmpCurrentProfile, (uint16_t* index))
PREFSTORE_DECLARE(int, GetSnmpProfile, (int32_t index, PrefSnmpProfile* profile))
PREFSTORE_DECLARE(int, GetSnmpProtocol, (unsigned char* v1v2c, unsigned char* v3))
PREFSTORE_DECLARE(int, InitSetupSnmp, (int32_t wait_ms, PrefLockHandle* handle))
PREFSTORE_DECLARE(int, SetAllSnmpProfile, (int32_t* count, const PrefSnmpProfile* profiles))
PREFSTORE_DECLARE(int, SetSnmpCurrentProfile, (int32_t index))
PREFSTORE_DECLARE(int, SetSnmpProtocol, (int32_t v1v2c, int32_t v3))

/* ---- Passwords and device password block ---- */
PREFSTORE_DECLARE(int, Is_NeedDiscoverPassword, (const char* password, const unsigned char* token16, const char* first_text, const char* second_text, unsigned char* out_token16, int32_t* proved, int32_t* needed))
PREFSTORE_DECLARE(int, Is_NeedPassword, (int32_t request_mask, int32_t check_filter, int32_t filter_number, const char* filter_password, const char* admin_password, const unsigned char* filter_token16, const unsigned char* admin_token16, const char* first_text, const char* second_text, unsigned char* out_filter_token16, unsigned char* out_admin_token16, int32_t* filter_proved, int32_t* admin_proved, int32_t* needed))
PREFSTORE_DECLARE(int, Make_EncryptedPassword, (const char* ipv4, const char* ipv6, const char* password, const char* key_text, unsigned char* out_block64))
PREFSTORE_DECLARE(int, Make_MD5, (const char* text, unsigned char* out_digest16))
PREFSTORE_DECLARE(int, Set_DiscoverPassEnable, (int32_t on))
PREFSTORE_DECLARE(int, Set_DiscoverPassword, (const char* new_password, int32_t* changed))
PREFSTORE_DECLARE(int, Set_NewPassword, (const char* old_password, const char* new_password, int32_t* changed))

/* ---- Discovery settings and address lists ---- */
PREFSTORE_DECLARE(int, Delete_IPBroadcastDeviceAddress, (const char* address))
PREFSTORE_DECLARE(int, Delete_IPListDeviceAddress, (const char* entry))
PREFSTORE_DECLARE(int, Delete_IPXBroadcastDeviceAddress, (const char* network))
PREFSTORE_DECLARE(int, Edit_IPBroadcastDeviceAddresses, (const char* old_address, const char* new_address))
PREFSTORE_DECLARE(int, Edit_IPListDeviceAddresses, (const char* old_entry, const char* new_entry))
PREFSTORE_DECLARE(int, Edit_IPXBroadcastAddresses, (const char* old_network, const char* new_network))
PREFSTORE_DECLARE(int, Get_DiscoveryMethod, (int32_t ignored, int32_t* method))
PREFSTORE_DECLARE(int, Get_DiscoveryOidId, (int32_t type, int32_t ignored, int32_t** ids4))
PREFSTORE_DECLARE(int, Get_IPBroadcastDeviceAddress, (int32_t index, char* out, int32_t size))
PREFSTORE_DECLARE(int, Get_IPBroadcastMode, (unsigned char* on))
PREFSTORE_DECLARE(int, Get_IPBroadcastNumOfDeviceAddress, (int32_t* count))
PREFSTORE_DECLARE(int, Get_IPListDeviceAddress, (int32_t index, char* out16, int32_t size))
PREFSTORE_DECLARE(int, Get_IPListDeviceStringAddress, (int32_t index, char* out, int32_t size))
PREFSTORE_DECLARE(int, Get_IPListDeviceStringAddress2, (int32_t index, char* out, const char* file, int32_t size))
PREFSTORE_DECLARE(int, Get_IPListNumOfDeviceAddress, (int32_t* count))
PREFSTORE_DECLARE(int, Get_IPListNumOfDeviceStringAddress, (int32_t* count))
PREFSTORE_DECLARE(int, Get_IPListNumOfDeviceStringAddress2, (int32_t* count, const char* file))
PREFSTORE_DECLARE(int, Get_IPXBroadcastDeviceAddress, (int32_t index, char* out, int32_t size))
PREFSTORE_DECLARE(int, Get_IPXBroadcastDeviceAddress2, (int32_t index, char* out, const char* file, int32_t size))
PREFSTORE_DECLARE(int, Get_IPXBroadcastMode, (unsigned char* on))
PREFSTORE_DECLARE(int, Get_IPXBroadcastNumOfDeviceAddress, (int32_t* count))
PREFSTORE_DECLARE(int, Get_IPXBroadcastNumOfDeviceAddress2, (int32_t* count, const char* file))
PREFSTORE_DECLARE(int, Get_MakerFlag, (int32_t answer_kind, int32_t count, const PrefMakerAnswerEntry* entries, unsigned char* flag))
PREFSTORE_DECLARE(int, Get_NumOfDeviceAddress, (int32_t ignored, int32_t* count))
PREFSTORE_DECLARE(int, Get_NumOfDiscoveryOid, (int32_t ignored, int32_t* count))
PREFSTORE_DECLARE(int, Get_NumOfDiscoveryType, (int32_t* count))
PREFSTORE_DECLARE(int, Set_DiscoveryMethod, (int32_t ignored, int32_t method))
PREFSTORE_DECLARE(int, Set_IPBroadcastDeviceAddresses, (const char* address))
PREFSTORE_DECLARE(int, Set_IPBroadcastMode, (int32_t on))
PREFSTORE_DECLARE(int, Set_IPListDeviceAddress, (const char* address))
PREFSTORE_DECLARE(int, Set_IPListDeviceAddresses, (const char* first, const char* last))
PREFSTORE_DECLARE(int, Set_IPXBroadcastAddresses, (const char* network))
PREFSTORE_DECLARE(int, Set_IPXBroadcastMode, (int32_t on))

/* ---- Agent lists "tnega.txt" and "wentnega.txt" ---- */
PREFSTORE_DECLARE(int, Change_AgentEnable, (const char* address))
PREFSTORE_DECLARE(int, Copy_AgentList, (char* const* first, char* const* last, int32_t all))
PREFSTORE_DECLARE(int, Delete_AgentDeviceAddress, (const char* address))
PREFSTORE_DECLARE(int, Delete_ConfigAgentDeviceAddress, (const char* address))
PREFSTORE_DECLARE(int, Get_AddressOfAgentAllClient, (int32_t index, char* out16))
PREFSTORE_DECLARE(int, Get_AddressOfAgentClient, (int32_t index, char* out16))
PREFSTORE_DECLARE(int, Get_AddressOfAgentClient2, (int32_t index, char* out16, int32_t selection))
PREFSTORE_DECLARE(int, Get_AgentData, (int32_t index, char* out, int32_t size))
PREFSTORE_DECLARE(int, Get_AgentIndex, (int32_t* index, const char* address))
PREFSTORE_DECLARE(int, Get_InfoOfAgentAllClient, (int32_t index, char* address16, unsigned char* enabled, int32_t* status))
PREFSTORE_DECLARE(int, Get_NumOfAgent, (int32_t* count))
PREFSTORE_DECLARE(int, Get_NumOfAgentAllClient, (int32_t* count))
PREFSTORE_DECLARE(int, Get_NumOfAgentClient, (int32_t* count))
PREFSTORE_DECLARE(int, Get_NumOfAgentClientByType, (int32_t ignored, int32_t selection))
PREFSTORE_DECLARE(int, Set_AgentDeviceAddressesEx, (const char* address, int32_t enabled, int32_t status))
PREFSTORE_DECLARE(int, Set_AgentStatus, (const PrefAgentData* first, const PrefAgentData* last))
PREFSTORE_DECLARE(int, Set_ConfigAgentDeviceAddresses, (const char* address))

/* ---- Column sets ---- */
PREFSTORE_DECLARE(int, Add_ColumnList, (int32_t list_id, const char* name, int32_t language, int32_t item_count, const uint16_t* item_ids, int32_t replace))
PREFSTORE_DECLARE(int, Add_ColumnListExt, (int32_t list_id, const char* name, int32_t language, int32_t item_count, const uint16_t* item_ids, int32_t replace, const int16_t* values))
PREFSTORE_DECLARE(int, Backup_ColumnList, (int32_t mode))
PREFSTORE_DECLARE(int, ColumnListManager_GetColumnsListName, (int32_t list_id, int32_t language, int32_t size, int32_t* found, char* name))
PREFSTORE_DECLARE(int, ColumnListManager_GetDefaultItemsInItemList, (int32_t capacity, uint16_t* item_ids))
PREFSTORE_DECLARE(int, ColumnListManager_GetItemInfo, (int32_t item_id, int32_t* found, char* name13, unsigned char* small_value, int32_t* value1, int32_t* value2, int16_t* flag))
PREFSTORE_DECLARE(int, ColumnListManager_GetItemsInColumnList, (int32_t list_id, int32_t capacity, int32_t* found, uint16_t* item_ids))
PREFSTORE_DECLARE(int, ColumnListManager_GetItemsInColumnList2, (int32_t list_id, int32_t capacity, int32_t* found, uint16_t* item_ids, int16_t* values))
PREFSTORE_DECLARE(int, ColumnListManager_GetNumOfColumnList, (uint16_t* count))
PREFSTORE_DECLARE(int, ColumnListManager_GetNumOfColumnsInList, (int32_t list_id, int32_t* found, int16_t* count))
PREFSTORE_DECLARE(int, ColumnListManager_GetNumOfItem, (uint16_t* item_count, int16_t* default_count))
PREFSTORE_DECLARE(int, ColumnListManager_GetSizeOfColumnsListName, (int32_t list_id, int32_t language, int32_t* size, int32_t* found))
PREFSTORE_DECLARE(int, Delete_ColumnList, (int32_t list_id))

/* ---- Version ---- */
PREFSTORE_DECLARE(int, Get_VersionInfo, (double* version))

#ifdef __cplusplus
/* ---- Families completed with the filters, filter groups, schedules and log column items.
 * Declared here so that the bindings share one signature per export. ---- */
typedef uint32_t PrefFilterListHandle;   /* 32-bit handle of a FilterList object */
typedef int (*PFN_FilterGroup_AddFilterGroup)(int32_t language, const char* name, std::vector<int32_t>* numbers);
typedef int (*PFN_FilterGroup_DeleteFilterGroup1)(const char* name);
typedef int (*PFN_FilterGroup_DeleteFilterGroup2)(int32_t index);
typedef int (*PFN_FilterGroup_GetNumOfFilterGroup)(int16_t* count);
typedef int (*PFN_FilterGroup_GetFilterGroupName)(int32_t index, int32_t language, char* found, char* name256);
typedef int (*PFN_FilterGroup_SetFilters)(int32_t index, int32_t language, const char* name, std::vector<int32_t>* numbers);
typedef int (*PFN_FilterGroup_GetFilters)(int32_t index, int32_t language, std::vector<int32_t>* numbers, std::vector<char*>* names);

typedef int (*PFN_FilterList_CreateObject)(PrefFilterListHandle* handle);
typedef void (*PFN_FilterList_ReleaseObject)(PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetNumOfFilters)(int32_t* count, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetDeviceList)(int32_t filter, int32_t language, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetDeviceListFromName)(const char* filter_name, int32_t language, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetDeviceStatusByIndex)(int32_t index, void* device_record, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetNumOfDevices)(int32_t* count, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetTimestamp)(int32_t* time, int32_t* valid, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetDeviceId)(int32_t index, int32_t size, char* device_id, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetFilterName)(int32_t filter, int32_t language, int32_t* found, char* name, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetFilterConditionSize)(int32_t filter, int32_t ignored, const char* kind_name, int32_t* size, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetFilterCondition)(int32_t filter, int32_t ignored, const char* kind_name, int32_t size, char* text, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetFilterHeader)(int32_t filter, void* header, int32_t* address_count, void* condition_block, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_IsExistDevice)(const char* device_key, int32_t* found, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_GetDeviceStatus)(const char* device_key, void* device_record, PrefFilterListHandle handle);
typedef int (*PFN_FilterList_IsNeedFilterPassword)(int32_t filter, int32_t* flag, PrefFilterListHandle handle);

typedef int (*PFN_LogColumnListManager_GetNumOfItem)(int32_t* count);
typedef int (*PFN_LogColumnListManager_GetItemInfo)(int32_t item_id, int32_t* found, char* name, int32_t* flag);

typedef int (*PFN_TimerManager_GetNumOfSchedule)(int32_t lock_flag, uint32_t* count);
typedef int (*PFN_TimerManager_GetScheduleData)(int32_t lock_flag, int32_t task_kind, int32_t n, void* record80);
typedef int (*PFN_TimerManager_GetExplainOfSetting)(int32_t lock_flag, int32_t record_number, int32_t* task_kind, char* text);
#endif

#endif /* PREFSTORE_PREFSTORE_API_H */
