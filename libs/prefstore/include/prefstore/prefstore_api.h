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
/* Declares the flat function interface of the settings store for C and C++ callers, with a
   prototype and a matching pointer type made from one signature. Results come back through pointer
   parameters, while the return value reports success or failure. Lists are typically read by
   asking for the count and then for entries by index. Functions on a filtered list share a handle:
   create it, build the list, read from it, then release it. The type names below differ in meaning
   by language, and the filter and filter-group part exists for C++ only. */
typedef prefstore::SnmpProfile PrefSnmpProfile;
/* For C++ this is the real packed struct of 524 bytes, three 32-bit numbers and 512 value bytes.
   Get_MakerFlag takes a pointer and a count, so caller and library must agree on the size of one
   entry: the second entry starts at byte 524 and the third at byte 1048. A changed field would
   shift all entries after the first for a caller built with the old header. */
typedef prefstore::MakerAnswerEntry PrefMakerAnswerEntry;
/* This alias names a C++ class with a std::string member and a virtual destructor, not a plain
   record. Set_AgentStatus receives a pair of pointers to such objects, so the caller and the
   library read the same objects in memory and need the same class definition and a compatible
   standard library. Adding a member to the class changes the object size, and with it the step
   from one array element to the next, so both sides have to be rebuilt together. */
typedef CAgentData PrefAgentData;
/* C linkage keeps the symbol name equal to the function name, which lookup by name depends on; a
   mangled C++ name would not be found under the plain text. Default visibility keeps the symbol
   exported even if the library is built with hidden visibility. C linkage also rules out
   overloads, so a variant with other parameters needs its own name:
   Get_IPListNumOfDeviceStringAddress2 takes an extra file argument. The symbol carries no
   parameter types, so a changed signature is not noticed when it is looked up. */
#define PREFSTORE_API extern "C" __attribute__((visibility("default")))
#else
/* In C this is an incomplete type, so C code can keep and pass a pointer to a profile but cannot
   declare one, take its size or index an array of them. That matters for GetAllSnmpProfile and
   SetAllSnmpProfile, which work on several profiles through one pointer: a C caller has to get
   that memory from code that knows the real layout. Giving the struct a body here would create a
   second definition to be kept equal to the C++ one. */
typedef struct PrefSnmpProfile PrefSnmpProfile;
/* Also incomplete in C, although the entry itself is plain data. A C caller of Get_MakerFlag has
   to lay the bytes out as the C++ struct does: kind at 0, unused at 4, number at 8 and value from
   12 to 523, with the next entry following directly. The numbers are 32-bit and there is no
   padding between entries. */
typedef struct PrefMakerAnswerEntry PrefMakerAnswerEntry;
/* C code cannot build this object, since behind the name stands a C++ class with a constructor and
   a virtual destructor. It can only pass on pointers that C++ code gave it, so Set_AgentStatus is
   of little direct use from C. Set_AgentDeviceAddressesEx takes an address, an enabled value and a
   status as ordinary parameters, which C can supply without the class. */
typedef struct PrefAgentData PrefAgentData;
/* C does not mangle names, so plain extern yields the same symbol as the C++ branch and both kinds
   of caller look up the same text. The two definitions must stay in step: a calling convention or
   attribute that affects the call, added to one branch only, would make C and C++ callers disagree
   about the same function. The visibility attribute does not change how a function is called. */
#define PREFSTORE_API extern __attribute__((visibility("default")))
#endif

/* A named-lock handle as the common lock functions hand it out (LockHandle). */
#ifdef __cplusplus
namespace plat { struct MutexHandle; }
/* The forward declaration above is enough for a pointer, so this header needs no platform header
   and its users cannot look inside the lock. Parameters take the address of such a pointer, which
   lets a callee read or change the caller's variable. Pass the same variable to InitSetupSnmp and
   ExitSetupSnmp. The ConfigFileManager_ functions take one as held, while Get_ProxySettings offers
   the same five outputs as ConfigFileManager_GetProxySettings without it. */
typedef plat::MutexHandle* PrefLockHandle;
#else
/* C cannot name a type inside a namespace, so it gets a struct tag of its own that is left
   incomplete. Both spellings are pointers to a struct and the exported symbols carry no type, so
   the same library function serves both languages. C code should treat the value as opaque: store
   it, pass its address on, and neither dereference nor free it. */
typedef struct PrefMutexHandle* PrefLockHandle;
#endif

/* Writes the prototype and the pointer type from one parameter list, so the two cannot drift
   apart. For Get_ServerAgentPort it gives the function and PFN_Get_ServerAgentPort, a pointer to a
   function that takes uint16_t* and returns int. The parameter list needs its own parentheses,
   which make it a single macro argument despite its commas. The typedef ends with a semicolon, so
   uses add none. An empty list is written (void), because empty parentheses in older C leave the
   parameters unchecked. Numbers that end parameter names, as in server256, give the buffer size in
   bytes where no size is passed. */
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

/* ---- Agent control and status check ---- */
PREFSTORE_DECLARE(int, Change_AgentList, (const char* old_address, const char* new_address))
PREFSTORE_DECLARE(int, Check_AgentStatus, (const char* address))
PREFSTORE_DECLARE(int, Set_AgentDeviceAddresses, (const char* address))
PREFSTORE_DECLARE(int, Set_AnotherAgentSettings, (int32_t enabled, const char* address, int32_t port))
PREFSTORE_DECLARE(int, Set_ServerAgentPort, (int32_t port))
PREFSTORE_DECLARE(int, Set_ServerAgentPortRed3, (int32_t port))

/* ---- Schedules "ovpschdl.dat" (records and requests: prefstore/schedule_record.h) ---- */
PREFSTORE_DECLARE(int, Backup_Schedule, (int32_t mode))
PREFSTORE_DECLARE(int, Delete_Schedule, (int32_t task_kind, int32_t n))
PREFSTORE_DECLARE(int, Edit_Schedule, (int32_t n, const void* request48))
PREFSTORE_DECLARE(int, Get_QMTallywaySchedule, (char* text4096))
PREFSTORE_DECLARE(int, Get_ScheduleRecovery, (char* flag))
PREFSTORE_DECLARE(int, Set_Schedule, (const void* request48))
PREFSTORE_DECLARE(int, Set_ScheduleRecovery, (int32_t flag))
PREFSTORE_DECLARE(int, TimerManager_GetExplainOfSetting, (int32_t lock_flag, int32_t record_number, int32_t* task_kind, char* text256))
PREFSTORE_DECLARE(int, TimerManager_GetNumOfSchedule, (int32_t lock_flag, uint32_t* count))
PREFSTORE_DECLARE(int, TimerManager_GetScheduleData, (int32_t lock_flag, int32_t task_kind, int32_t n, void* record80))

/* ---- Print-log column items ("logcolitem.dat" of the installation) ---- */
PREFSTORE_DECLARE(int, LogColumnListManager_GetItemInfo, (int32_t item_id, char* found, char* name13, char* flag))
PREFSTORE_DECLARE(int, LogColumnListManager_GetNumOfItem, (int16_t* count))

/* ---- Tally server settings subset ".\user\tally\server.ini" ---- */
PREFSTORE_DECLARE(int, SetServerIni, (int32_t port, int32_t notification, const char* mail_address, const char* smtp_server, int32_t smtp_port, int32_t resolved_mail, int32_t ignore_sleep, int32_t animation, const char* animation_address, const int32_t* enable15, const int32_t* delay15, const int32_t* send_once15))

/* ---- Option judges and remaining exports ---- */
PREFSTORE_DECLARE(int, Get_LocalDeviceNumber, (void))
PREFSTORE_DECLARE(int, Judge_Checked, (int32_t page, int32_t sub_page, int32_t value, int32_t index, const char* option, char* answer))
PREFSTORE_DECLARE(int, Judge_Selected, (int32_t page, int32_t sub_page, int32_t value, int32_t index, const char* option, char* answer))
PREFSTORE_DECLARE(int, Judge_Wildcard, (void))
PREFSTORE_DECLARE(int, Make_ZWQR, (const char* text, int32_t length, char* out))
PREFSTORE_DECLARE(int, PrefstoreTest, (void))
PREFSTORE_DECLARE(int, Set_UnconfiguredDevice, (const char* address, const char* mask, const char* gateway, const char* mac, const char* target, int32_t broadcast))
PREFSTORE_DECLARE(int, Set_UnconfiguredDeviceEx, (const char* address, const char* mask, const char* gateway, const char* mac, const char* target, int32_t broadcast, int32_t type))

#ifdef __cplusplus
#include "prefstore/filter_layout.h"

/* ---- Filters and filtered device lists "filter.dat" (layouts: prefstore/filter_layout.h).
 * A FilterList is held by a 32-bit handle; the list exports take it as their last
 * argument. Device records (5580 bytes) are passed as void*. ---- */
typedef uint32_t PrefFilterListHandle;
/* FilterData holds a std::vector, so this call needs the same vector layout on both sides;
   FilterData2 carries the addresses as one text instead, for example two entries as "A", a line
   feed and "B". In both, conditions points to seven texts, where an unused kind can be an empty
   string, as the benchmark passes it. The list functions that follow work in order:
   FilterList_CreateObject fills in the handle, FilterList_GetDeviceList builds the list, the count
   and index functions read it, and FilterList_ReleaseObject ends the use of the handle and returns
   nothing. */
PREFSTORE_DECLARE(int, Add_FilterData, (const FilterData* data, int32_t language))
PREFSTORE_DECLARE(int, Add_FilterData2, (const FilterData2* data, int32_t language))
PREFSTORE_DECLARE(int, Backup_FilterData, (int32_t mode))
PREFSTORE_DECLARE(int, Delete_FilterData, (int32_t filter))
PREFSTORE_DECLARE(int, FilterList_CreateObject, (PrefFilterListHandle* handle))
PREFSTORE_DECLARE(void, FilterList_ReleaseObject, (PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetNumOfFilters, (int16_t* count, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetDeviceList, (int32_t filter, int32_t language, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetDeviceListFromName, (const char* filter_name, int32_t language, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetDeviceStatusByIndex, (int32_t index, void* device_record, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetNumOfDevices, (int32_t* count, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetTimestamp, (int32_t* time, char* valid, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetDeviceId, (int32_t index, int32_t size, char* device_id, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetFilterName, (int32_t filter, int32_t language, char* found, char* name256, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetFilterConditionSize, (int32_t filter, int32_t ignored, const char* kind_name, int32_t* size, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetFilterCondition, (int32_t filter, int32_t ignored, const char* kind_name, int32_t size, char* text, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetFilterHeader, (int32_t filter, void* header320, int32_t* address_count, void* condition_block72, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_IsExistDevice, (const char* device_key, char* found, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_GetDeviceStatus, (const char* device_key, void* device_record, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, FilterList_IsNeedFilterPassword, (int32_t filter, char* flag, PrefFilterListHandle handle))
PREFSTORE_DECLARE(int, Get_FilterIndex, (const char* name, char* found, int16_t* number))
PREFSTORE_DECLARE(int, Get_FilterName, (int32_t filter, char* name))
PREFSTORE_DECLARE(int, Is_FilterExist, (const char* name, char* found))

/* ---- Filter groups "fgroup.dat". Number lists are vectors shared with the caller; the
 * names of FilterGroup_GetFilters are 256-byte texts allocated with new char[256], which
 * the caller frees with delete[]. ---- */
PREFSTORE_DECLARE(int, FilterGroup_AddFilterGroup, (int32_t language, const char* name, std::vector<int32_t>* numbers))
PREFSTORE_DECLARE(int, FilterGroup_DeleteFilterGroup1, (const char* name))
PREFSTORE_DECLARE(int, FilterGroup_DeleteFilterGroup2, (int32_t index))
PREFSTORE_DECLARE(int, FilterGroup_GetNumOfFilterGroup, (int16_t* count))
PREFSTORE_DECLARE(int, FilterGroup_GetFilterGroupName, (int32_t index, int32_t language, char* found, char* name256))
PREFSTORE_DECLARE(int, FilterGroup_SetFilters, (int32_t index, int32_t language, const char* name, std::vector<int32_t>* numbers))
PREFSTORE_DECLARE(int, FilterGroup_GetFilters, (int32_t index, int32_t language, std::vector<int32_t>* numbers, std::vector<char*>* names))
/* The same functions under their second names. */
PREFSTORE_DECLARE(int, Add_FilterGroup, (int32_t language, const char* name, std::vector<int32_t>* numbers))
PREFSTORE_DECLARE(int, Delete_FilterGroupByName, (const char* name))
PREFSTORE_DECLARE(int, Delete_FilterGroupByIndex, (int32_t index))
PREFSTORE_DECLARE(int, Set_Filters, (int32_t index, int32_t language, const char* name, std::vector<int32_t>* numbers))
PREFSTORE_DECLARE(int, Get_FilterIndexFromFGroup, (int32_t language, int32_t index, int16_t* first_filter))
PREFSTORE_DECLARE(int, Get_GroupFilters, (int32_t language, int32_t index, int32_t* numbers, char (*names)[256]))
PREFSTORE_DECLARE(int, Get_NumOfFilterGroupIndex, (int32_t language, int32_t index, int32_t* count))
#endif

#endif /* PREFSTORE_PREFSTORE_API_H */
