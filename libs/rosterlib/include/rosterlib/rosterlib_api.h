/* Exports of the device list store "rosterlib" (loaded by name at run time) and the
 * function-pointer types under which callers bind them. Keys are DeviceKey texts (27
 * characters) or DeviceId texts (39 characters, of which the first 27 count). The export
 * names, the spelling "Uncofigred" included, are part of the contract. */
#ifndef ROSTERLIB_ROSTERLIB_API_H
#define ROSTERLIB_ROSTERLIB_API_H

#include <stdint.h>

#include "rosterlib/snmp_value_set.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declaring these two by name is enough here, since the header handles them through pointers
   alone. A caller that makes a record or an array of them needs common/device_record.h for the
   full type. The library and its callers are built apart, so both sides must agree on the sizes
   noted here: a changed layout would shift every record after the first in an array. */
struct DeviceRecord;        /* 5580 bytes, common/device_record.h */
struct UnconfiguredDevice;  /* 16 bytes, common/device_record.h */

/* Being a plain void pointer, the handle gets no type check. DeviceList_CreateObject takes the
   address of the caller's variable and the other calls take its value; passing the address to
   those would compile as well. */
typedef void* DeviceListHandle;

/* This name carries the suffix, while the process bench asks its loader for plain "rosterlib". */
#define ROSTERLIB_LIBRARY "rosterlib.dll"
/* A double literal, matching the double that Get_VersionInfo fills. 1.64 has no exact binary form,
   so a copy kept as a float no longer compares equal to it. */
#define ROSTERLIB_VERSION 1.64

/* ---- object family: the handle is the last argument ------------------------------- */

/* Non-zero and a new object, 0 when it cannot be created. */
typedef int32_t (*DeviceList_CreateObject_fn)(DeviceListHandle* out);
/* Nothing is returned, so a caller cannot learn of a failure here. The handle comes by value, so
   the caller's own variable keeps the old pointer afterwards and has to be cleared there. */
typedef void (*DeviceList_ReleaseObject_fn)(DeviceListHandle handle);
/* owner goes in and opened comes back as a separate byte beside the return value. The matching
   close takes an owner too; the process bench gives the same number, 1, to both plain forms. */
typedef int32_t (*DeviceList_OpenListFile_fn)(int32_t owner, uint8_t* opened,
                                              DeviceListHandle handle);
/* Here owner stands third, after the two flags, whereas the open call has it first. The parameters
   are integers that convert silently, so a swapped pair still compiles. The flags are one byte
   wide: a value such as 256 arrives as 0, so pass 0 or 1. */
typedef int32_t (*DeviceList_CloseListFile_fn)(uint8_t commit, uint8_t sort, int32_t owner,
                                               DeviceListHandle handle);
/* count: in the room of records, out the number copied. */
typedef int32_t (*DeviceList_GetCheckedDeviceStatusALL_fn)(struct DeviceRecord* records,
                                                           int32_t* count,
                                                           DeviceListHandle handle);
/* n counts from 1. */
typedef int32_t (*DeviceList_GetCheckedDeviceStatusByIndex_fn)(int32_t n,
                                                               struct DeviceRecord* out,
                                                               DeviceListHandle handle);
/* text: 256 bytes. The record may be changed (status texts of an unconfigured device). */
typedef int32_t (*DeviceList_GetDataByOidInStatus_fn)(struct DeviceRecord* record,
                                                      int32_t language, uint8_t item_kind,
                                                      int32_t item_id, uint8_t* found,
                                                      char* text, DeviceListHandle handle);
/* The return value is separate from what lands in header, which the call takes as a pointer to a
   set that the caller provides. */
typedef int32_t (*DeviceList_GetDeviceInfo_fn)(int32_t request_type, struct SnmpValueSet* header,
                                               DeviceListHandle handle);
/* A key as DeviceKey text needs a buffer of 28 bytes and as DeviceId text one of 40, each with its
   terminator. Since the first 27 characters count, both forms of one device name the same record. */
typedef int32_t (*DeviceList_GetDeviceStatus_fn)(const char* key, struct DeviceRecord* out,
                                                 uint8_t* unconfigured,
                                                 DeviceListHandle handle);
/* Both aliases are the very same type as DeviceList_GetDeviceStatus_fn, so the compiler cannot
   notice when a pointer bound to one export is used for another; the name given at lookup alone
   decides. A change to the first signature reaches these two at once, but not the exports declared
   below. */
typedef DeviceList_GetDeviceStatus_fn DeviceList_GetDeviceStatus2_fn;
typedef DeviceList_GetDeviceStatus_fn DeviceList_GetDeviceStatus2NoLogCheck_fn;
typedef int32_t (*DeviceList_GetNumOfCheckedDevices_fn)(int32_t* count, DeviceListHandle handle);
/* kinds and item_ids: one element per position of the request type. */
typedef int32_t (*DeviceList_GetOidListForDeviceInfo_fn)(int32_t request_type, uint8_t* kinds,
                                                         int32_t* item_ids,
                                                         DeviceListHandle handle);
typedef int32_t (*DeviceList_GetTimeOfListFile_fn)(int32_t* time, uint8_t* valid,
                                                   DeviceListHandle handle);
/* entries: a std::vector<UnconfiguredDevice*>*; the appended entries are made with new and
 * belong to the caller (delete each). */
typedef int32_t (*DeviceList_GetUncofigredDevices_fn)(void* entries, DeviceListHandle handle);
/* The output comes first and the key second, the reverse of the other keyed calls that use a
   handle. */
typedef int32_t (*DeviceList_IsUTF8Convert_fn)(uint8_t* flag, const char* key,
                                               DeviceListHandle handle);
/* Item kind and item id together name the value to set, the same pair that
   DeviceList_GetDataByOidInStatus takes. The text is input here, while there it is the output
   buffer. */
typedef int32_t (*DeviceList_SetDeviceParameter_fn)(const char* key, uint8_t item_kind,
                                                    int32_t item_id, const char* text,
                                                    DeviceListHandle handle);

/* ---- plain exports ------------------------------------------------------------------ */

typedef int32_t (*Add_DeviceRecord_fn)(int32_t kind, const uint8_t* mac, const char* ip_text,
                                       const char* ipx_text, int32_t reference_address,
                                       int32_t use_local_address);
typedef int32_t (*Add_DeviceRecordEx_fn)(int32_t kind, const uint8_t* mac, const char* ip_text,
                                         const char* ipx_text, int32_t reference_address,
                                         int32_t use_local_address, int32_t access_kind);
/* Unlike the object form this has no sort argument, and owner comes second although Open_ListFile
   takes it first. */
typedef int32_t (*Close_ListFile_fn)(uint8_t commit, int32_t owner);
/* The process bench takes 0 as success here and for the other plain exports that it calls.
   DeviceList_CreateObject reports the opposite way, non-zero for success, so one shared check of
   results would misread one of them. */
typedef int32_t (*Open_ListFile_fn)(int32_t owner, uint8_t* opened);
typedef int32_t (*Convert_Character_fn)(uint8_t character, uint8_t* out);
typedef int32_t (*Invert_Character_fn)(uint8_t character, uint8_t* out);
/* profile: 120 bytes or null; flag pointers may be null. */
typedef int32_t (*Get_ConnectVersion_fn)(const char* key, int32_t* first_access,
                                         int32_t* fallback_access, void* profile,
                                         uint8_t* protocol_flag1, uint8_t* protocol_flag2,
                                         uint8_t caller_flag);
/* Takes a record that the caller already holds in place of the key; the remaining parameters are
   those of Get_ConnectVersion, in the same order. */
typedef int32_t (*Get_ConnectVersionMem_fn)(const struct DeviceRecord* record,
                                            int32_t* first_access, int32_t* fallback_access,
                                            void* profile, uint8_t* protocol_flag1,
                                            uint8_t* protocol_flag2, uint8_t caller_flag);
/* serial 16, mac 6, ip 16, ipx 22 bytes; each may be null. */
typedef int32_t (*Get_DeviceAddress_fn)(int32_t record_number, char* serial, uint8_t* mac,
                                        char* ip, char* ipx, uint8_t* kind);
/* device_id: 40 bytes. */
typedef int32_t (*Get_DeviceAddress2_fn)(int32_t record_number, char* serial, uint8_t* mac,
                                         char* ip, char* ipx, uint8_t* kind,
                                         uint16_t* read_access, uint16_t* second_access,
                                         char* device_id);
/* mac_text: 13 bytes. */
typedef int32_t (*Get_DeviceAddressFromID_fn)(const char* key, char* mac_text, char* ip,
                                              char* ipx, uint8_t* kind);
/* The MAC address comes as text here, 12 hex digits and a terminator, where Get_DeviceAddress
   gives 6 raw bytes. The two buffers are not interchangeable. */
typedef int32_t (*Get_DeviceAddressFromID2_fn)(const char* key, char* mac_text, char* ip,
                                               char* ipx, uint8_t* kind,
                                               struct DeviceRecord* out);
typedef int32_t (*Get_DeviceAddressFromIpAddress_fn)(const char* ip_text, char* serial,
                                                     uint8_t* mac, char* ipx, uint8_t* kind,
                                                     uint8_t* found, uint16_t* read_access,
                                                     uint16_t* second_access, char* device_id);
typedef int32_t (*Get_DeviceAddressFromIpAddressMem_fn)(const char* ip_text, char* serial,
                                                        uint8_t* mac, char* ipx, uint8_t* kind,
                                                        uint8_t* found, uint16_t* read_access,
                                                        uint16_t* second_access,
                                                        char* device_id,
                                                        struct DeviceRecord* out);
typedef int32_t (*Get_DeviceErrorInfo_fn)(const char* file_name, const char* filter_name,
                                          int32_t* count, int32_t* time_stamp);
/* The two untyped arguments accept a pointer to anything, so the compiler gives no help when they
   are swapped. */
typedef int32_t (*Get_DeviceImageInfo_fn)(const char* key, void* argument1, void* argument2);
/* Each output 319 bytes or null. */
typedef int32_t (*Get_DeviceInfo_fn)(const char* key, int32_t language, char* name,
                                     char* address, char* text16, char* text5004);
typedef int32_t (*Get_DeviceListURL_fn)(char* out);
/* size tells the call how much room out has, unlike Get_DeviceInfo and Get_DeviceURL, whose
   outputs have fixed sizes. */
typedef int32_t (*Get_DeviceStatusString_fn)(const struct DeviceRecord* record,
                                             int32_t table_type, char* out, int32_t size);
/* Each output 256 bytes. */
typedef int32_t (*Get_DeviceURL_fn)(const char* key, char* model, char* web_page,
                                    char* support_page);
typedef int32_t (*Get_LastUpdateTime_fn)(int32_t* time, uint8_t* valid);
typedef int32_t (*Get_NumOfDevices_fn)(int32_t* count);
typedef int32_t (*Get_NumOfDevicesInFilter_fn)(int32_t filter_number, int32_t* count);
/* Call this before Get_UncofigredDevices and on the same thread, because the count given here sets
   the room that the second call relies on. With a count of 10 the array takes 10 * 16 = 160 bytes. */
typedef int32_t (*Get_NumOfUncofigredDevices_fn)(int32_t* count);
/* entries: room for the count that Get_NumOfUncofigredDevices last gave this thread;
 * never more than that many entries are written. */
typedef int32_t (*Get_UncofigredDevices_fn)(struct UnconfiguredDevice* entries);
typedef int32_t (*Get_StatusByDevInfo_fn)(const char* key, int32_t language,
                                          struct SnmpValueSet* set);
typedef int32_t (*Get_VersionInfo_fn)(double* version);
typedef int32_t (*Make_CSVListFile_fn)(int32_t unused1, int32_t unused2);
typedef int32_t (*Remove_DeviceRecord_fn)(const char* key);
typedef int32_t (*Set_DeviceParameter_fn)(const char* key, uint8_t item_kind, int32_t item_id,
                                          const char* text);
/* Column 3 sorts by address, as the process bench uses it. The setting outlasts the calling
   process: the bench sets it in a run that does nothing else. */
typedef int32_t (*Set_SortColumnId_fn)(int32_t column);
typedef int32_t (*Update_Record_fn)(int32_t kind, int32_t answered, const char* serial,
                                    const uint8_t* mac, const char* ip, const char* ipx,
                                    struct SnmpValueSet* set);
/* current: the caller's record or null; list/list_count: the caller's copy of the list or
 * null; mode 1 light, 2 full, 4 all positions; debug: apply "Red3_Debug.ini". */
typedef int32_t (*Update_RecordEx_fn)(int32_t kind, int32_t answered, const char* serial,
                                      const uint8_t* mac, const char* ip, const char* ipx,
                                      struct SnmpValueSet* set, int32_t access_kind,
                                      struct DeviceRecord* current, struct DeviceRecord* list,
                                      int32_t* list_count, int32_t mode, int32_t debug);


/* ---- the exports themselves (defined by the library; callers bind them by name) ----- */
#ifndef ROSTERLIB_EXPORT
#define ROSTERLIB_EXPORT
#endif
/* C linkage keeps the names unmangled, which lookup by name depends on. These declarations and the
   pointer types above are not tied together: callers cast the address they looked up, so a
   signature changed in one place alone still compiles and then passes wrong arguments at run time.
   Change both together. ROSTERLIB_EXPORT stays empty unless it is defined before the header is
   included. */
ROSTERLIB_EXPORT int32_t DeviceList_CreateObject(DeviceListHandle* out);
ROSTERLIB_EXPORT void DeviceList_ReleaseObject(DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_OpenListFile(int32_t owner, uint8_t* opened, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_CloseListFile(uint8_t commit, uint8_t sort, int32_t owner, DeviceListHandle handle);
/* count must be set before each call, as the previous call has replaced it with the number copied.
   Room for 100 records is 558,000 bytes, which belongs on the heap rather than on the stack. */
ROSTERLIB_EXPORT int32_t DeviceList_GetCheckedDeviceStatusALL(struct DeviceRecord* records, int32_t* count, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetCheckedDeviceStatusByIndex(int32_t n, struct DeviceRecord* out, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetDataByOidInStatus(struct DeviceRecord* record, int32_t language, uint8_t item_kind, int32_t item_id, uint8_t* found, char* text, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetDeviceInfo(int32_t request_type, struct SnmpValueSet* header, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetDeviceStatus(const char* key, struct DeviceRecord* out, uint8_t* unconfigured, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetNumOfCheckedDevices(int32_t* count, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetOidListForDeviceInfo(int32_t request_type, uint8_t* kinds, int32_t* item_ids, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetTimeOfListFile(int32_t* time, uint8_t* valid, DeviceListHandle handle);
/* entries is untyped because a C header cannot name a std::vector. The library grows the caller's
   vector and the caller deletes what the library allocated, so both must be built with the same
   vector layout and share one heap. New entries are appended: a vector that is used again still
   holds its old pointers. */
ROSTERLIB_EXPORT int32_t DeviceList_GetUncofigredDevices(void* entries, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_IsUTF8Convert(uint8_t* flag, const char* key, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_SetDeviceParameter(const char* key, uint8_t item_kind, int32_t item_id, const char* text, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t Add_DeviceRecord(int32_t kind, const uint8_t* mac, const char* ip_text, const char* ipx_text, int32_t reference_address, int32_t use_local_address);
/* C linkage allows one function per name, so a wider signature gets a name of its own. Adding the
   seventh argument to Add_DeviceRecord itself would break programs that already bind it with six. */
ROSTERLIB_EXPORT int32_t Add_DeviceRecordEx(int32_t kind, const uint8_t* mac, const char* ip_text, const char* ipx_text, int32_t reference_address, int32_t use_local_address, int32_t access_kind);
ROSTERLIB_EXPORT int32_t Close_ListFile(uint8_t commit, int32_t owner);
ROSTERLIB_EXPORT int32_t Open_ListFile(int32_t owner, uint8_t* opened);
ROSTERLIB_EXPORT int32_t Convert_Character(uint8_t character, uint8_t* out);
ROSTERLIB_EXPORT int32_t Invert_Character(uint8_t character, uint8_t* out);
ROSTERLIB_EXPORT int32_t Get_ConnectVersion(const char* key, int32_t* first_access, int32_t* fallback_access, void* profile, uint8_t* protocol_flag1, uint8_t* protocol_flag2, uint8_t caller_flag);
ROSTERLIB_EXPORT int32_t Get_ConnectVersionMem(const struct DeviceRecord* record, int32_t* first_access, int32_t* fallback_access, void* profile, uint8_t* protocol_flag1, uint8_t* protocol_flag2, uint8_t caller_flag);
ROSTERLIB_EXPORT int32_t Get_DeviceAddress(int32_t record_number, char* serial, uint8_t* mac, char* ip, char* ipx, uint8_t* kind);
/* The access values are 16 bits wide here but 32 bits in Get_ConnectVersion, so a caller of both
   needs separate variables. The 40 bytes of device_id hold the 39 characters and the terminator,
   and the text can then serve as a key in the other calls. */
ROSTERLIB_EXPORT int32_t Get_DeviceAddress2(int32_t record_number, char* serial, uint8_t* mac, char* ip, char* ipx, uint8_t* kind, uint16_t* read_access, uint16_t* second_access, char* device_id);
ROSTERLIB_EXPORT int32_t Get_DeviceAddressFromID(const char* key, char* mac_text, char* ip, char* ipx, uint8_t* kind);
ROSTERLIB_EXPORT int32_t Get_DeviceAddressFromID2(const char* key, char* mac_text, char* ip, char* ipx, uint8_t* kind, struct DeviceRecord* out);
/* found is reported apart from the return value, so a caller has to look at both before using the
   other outputs. */
ROSTERLIB_EXPORT int32_t Get_DeviceAddressFromIpAddress(const char* ip_text, char* serial, uint8_t* mac, char* ipx, uint8_t* kind, uint8_t* found, uint16_t* read_access, uint16_t* second_access, char* device_id);
ROSTERLIB_EXPORT int32_t Get_DeviceAddressFromIpAddressMem(const char* ip_text, char* serial, uint8_t* mac, char* ipx, uint8_t* kind, uint8_t* found, uint16_t* read_access, uint16_t* second_access, char* device_id, struct DeviceRecord* out);
ROSTERLIB_EXPORT int32_t Get_DeviceErrorInfo(const char* file_name, const char* filter_name, int32_t* count, int32_t* time_stamp);
ROSTERLIB_EXPORT int32_t Get_DeviceImageInfo(const char* key, void* argument1, void* argument2);
ROSTERLIB_EXPORT int32_t Get_DeviceInfo(const char* key, int32_t language, char* name, char* address, char* text16, char* text5004);
ROSTERLIB_EXPORT int32_t Get_DeviceListURL(char* out);
ROSTERLIB_EXPORT int32_t Get_DeviceStatusString(const struct DeviceRecord* record, int32_t table_type, char* out, int32_t size);
ROSTERLIB_EXPORT int32_t Get_DeviceURL(const char* key, char* model, char* web_page, char* support_page);
ROSTERLIB_EXPORT int32_t Get_LastUpdateTime(int32_t* time, uint8_t* valid);
ROSTERLIB_EXPORT int32_t Get_NumOfDevices(int32_t* count);
ROSTERLIB_EXPORT int32_t Get_NumOfDevicesInFilter(int32_t filter_number, int32_t* count);
ROSTERLIB_EXPORT int32_t Get_NumOfUncofigredDevices(int32_t* count);
ROSTERLIB_EXPORT int32_t Get_UncofigredDevices(struct UnconfiguredDevice* entries);
ROSTERLIB_EXPORT int32_t Get_StatusByDevInfo(const char* key, int32_t language, struct SnmpValueSet* set);
ROSTERLIB_EXPORT int32_t Get_VersionInfo(double* version);
/* The two arguments stay in the signature because callers bind the export with this type; the
   process bench passes 0 for both. */
ROSTERLIB_EXPORT int32_t Make_CSVListFile(int32_t unused1, int32_t unused2);
ROSTERLIB_EXPORT int32_t Remove_DeviceRecord(const char* key);
ROSTERLIB_EXPORT int32_t Set_DeviceParameter(const char* key, uint8_t item_kind, int32_t item_id, const char* text);
ROSTERLIB_EXPORT int32_t Set_SortColumnId(int32_t column);
ROSTERLIB_EXPORT int32_t Update_Record(int32_t kind, int32_t answered, const char* serial, const uint8_t* mac, const char* ip, const char* ipx, struct SnmpValueSet* set);
/* The first seven parameters match Update_Record in order, and the six that follow are additions.
   list and list_count describe one array and belong together: give both or neither. */
ROSTERLIB_EXPORT int32_t Update_RecordEx(int32_t kind, int32_t answered, const char* serial, const uint8_t* mac, const char* ip, const char* ipx, struct SnmpValueSet* set, int32_t access_kind, struct DeviceRecord* current, struct DeviceRecord* list, int32_t* list_count, int32_t mode, int32_t debug);
/* Written out in full, since a function cannot be declared through the pointer aliases above. A
   change to DeviceList_GetDeviceStatus has to be repeated by hand here and in the next
   declaration. */
ROSTERLIB_EXPORT int32_t DeviceList_GetDeviceStatus2(const char* key, struct DeviceRecord* out, uint8_t* unconfigured, DeviceListHandle handle);
ROSTERLIB_EXPORT int32_t DeviceList_GetDeviceStatus2NoLogCheck(const char* key, struct DeviceRecord* out, uint8_t* unconfigured, DeviceListHandle handle);

#ifdef __cplusplus
}
#endif

#endif
