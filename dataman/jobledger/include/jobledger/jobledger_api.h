/* Exports of the print log manager "jobledger" (loaded by name at run time) and the pointer
 * types their callers bind. Every export returns a result code and never lets a failure of
 * its own cross the library boundary. Texts are 8-bit texts in the ANSI code page. */
#ifndef JOBLEDGER_JOBLEDGER_API_H
#define JOBLEDGER_JOBLEDGER_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <vector>
#endif

#include "common/mail_auth_info.h"

/* Callers bind each export by name at run time, so no linker compares these pointer types with the
   definitions. A parameter changed on one side only still compiles and then passes wrong
   arguments. */
#define JOBLEDGER_LIBRARY "jobledger.dll"

/* One identifier of the C forms: a DeviceId with its terminating zero in 40 bytes. */
#define LOG_DEVICE_ENTRY_SIZE 40
/* Most entries the C forms take. */
#define LOG_DEVICE_ENTRY_MAX 65535

#ifdef __cplusplus
struct LogDeviceEntry {
  char deviceId[LOG_DEVICE_ENTRY_SIZE];
};
/* The C forms step through the caller's array by this size: entry 2 starts at byte 80. Any added
   field or padding would shift every later identifier for callers built with 40 bytes. */
static_assert(sizeof(LogDeviceEntry) == 40);

/* The identifier list of the non-C forms. */
typedef std::vector<char*> LogDeviceIdList;

extern "C" {
#endif

/* Points to a manager object that lives until it is released. The order is LogCheck_CreateObject,
   Check_GetLogDeviceAll to load the list, any number of Check_DeviceIsInLogList calls, then
   LogCheck_ReleaseObject. */
typedef void* LogCheckHandle;

/* ---- Log device list ---- */
typedef int32_t (*Add_LogDevice_fn)(LogDeviceIdList* ids);
/* The entries are not const because the export writes a zero into the last byte of each one. A
   count above 65535, or a positive count without entries, gives -1. */
typedef int32_t (*Add_LogDevice_C_fn)(int32_t count, struct LogDeviceEntry* entries);
/* A change that fails gives -1 and is not saved; otherwise the result is that of saving. The last
   argument is ignored. */
typedef int32_t (*Change_LogDevice_fn)(const char* target_mac, const char* new_device_id,
                                       const char* node_name, const char* model_name,
                                       const char* location, const char* contact,
                                       const char* serial, const char* ip_text,
                                       const char* unused);
/* Answers 0 on failure too, so a caller cannot tell "no old data" from a list that could not be
   loaded. */
typedef char (*CheckOldLogDataExist_fn)(void);
/* A null handle gives -1, which is neither of the lookup's own answers to rely on: test for it
   before treating the result as true. */
typedef int32_t (*Check_DeviceIsInLogList_fn)(const char* device_id, LogCheckHandle handle);
typedef int32_t (*Check_GetLogDeviceAll_fn)(LogCheckHandle handle);
/* Builds a manager and loads the list for this one question. For many identifiers the handle calls
   load it once. */
typedef int32_t (*Check_LogDevice_fn)(const char* device_id);
typedef int32_t (*Clear_AllLogDevice_fn)(void);
/* Has no result, so a failure stays unknown to the caller. */
typedef void (*DeleteOldTallyFile_fn)(void);
typedef int32_t (*Delete_AllLogDevice_fn)(void);
/* The result tells whether the list and settings were saved, not whether each identifier was found
   and deleted. */
typedef int32_t (*Delete_LogDevice_fn)(LogDeviceIdList* ids);
typedef int32_t (*Delete_LogDevice_C_fn)(int32_t count, const struct LogDeviceEntry* entries);
/* False can still leave a manager in out, namely when it was created but could not be opened; it
   has to be released all the same. */
typedef bool (*LogCheck_CreateObject_fn)(LogCheckHandle* out);
typedef void (*LogCheck_ReleaseObject_fn)(LogCheckHandle handle);
typedef int32_t (*Get_PrintLogNumber_fn)(void);
/* A text too long for the buffer is cut, not refused, and a null buffer gives 0. The text is
   "--:--:--" while no refresh time is stored. */
typedef int32_t (*Get_PrintLogDate_fn)(char* buffer, int32_t size);

/* ---- Log runs and log files ---- */
typedef int32_t (*Refresh_AllLogDevice_fn)(void);
/* Behaves exactly as Refresh_AllLogDevice, to which it forwards. */
typedef int32_t (*Refresh_AllLogDeviceP3_fn)(void);
typedef int32_t (*Refresh_LocalLogDevice_fn)(void);
/* The style is not just for this call: it is stored in the log settings before the file is
   written. */
typedef int32_t (*Download_Log_fn)(const char* path, LogDeviceIdList* ids, int32_t style);
/* A count of zero or less acts like a null list in Download_Log. */
typedef int32_t (*Download_Log_C_fn)(const char* path, int32_t count,
                                     struct LogDeviceEntry* entries, int32_t style);
typedef int32_t (*Download_OldVer_Log_fn)(const char* path);
/* A null or empty path leaves the manager's own report path in force. */
typedef int32_t (*Rewrite_NetworkLogfile_fn)(const char* path);
typedef int32_t (*Rewrite_TallyLogfile_fn)(const char* path);
/* This and the next two give -1 when the path and its terminating zero do not fit; a null buffer
   gives 0. */
typedef int32_t (*Get_ViewSelectedDeviceLogURL_fn)(char* buffer, int32_t size);
typedef int32_t (*Get_PrintLogURL_fn)(char* buffer, int32_t size);
typedef int32_t (*Get_QMTallywayLogURL_fn)(char* buffer, int32_t size);
typedef int32_t (*Get_QMTallywaySchedule_fn)(char* buffer, int32_t size);

/* ---- Log and mail settings ---- */
typedef int32_t (*Get_LogAuthInfo_fn)(struct MailAuthInfo* info);
typedef int32_t (*Set_LogAuthInfo_fn)(const struct MailAuthInfo* info);
/* Fills single bytes, whereas the setter below takes 32-bit values; variables for the one cannot
   be handed by address to the other without conversion. */
typedef int32_t (*Get_LogColumnParams_Port_fn)(uint8_t* st, uint8_t* pc, uint8_t* crd,
                                               uint8_t* crc, uint8_t* jc, uint8_t* eh);
typedef int32_t (*Set_LogColumnParams_Port_fn)(int32_t st, int32_t pc, int32_t crd, int32_t crc,
                                               int32_t jc, int32_t eh);
typedef int32_t (*Get_LogParams_FormatTab_fn)(uint8_t* reflect_style, uint8_t* reflect_column,
                                              int32_t* output_style, int32_t* output_column,
                                              uint8_t* user_items);
/* The output column comes first here but after the two reflect values in
   Get_LogParams_FormatTab_fn, so argument lists cannot be copied between them. */
typedef int32_t (*Get_LogParams_Port_fn)(int32_t* output_column, uint8_t* reflect_style,
                                         uint8_t* reflect_column);
/* Each text buffer holds at least 257 bytes. */
typedef int32_t (*Get_LogParams_SendTab_fn)(int32_t* smtp_port, char* mail_address_csv,
                                            char* smtp_server, char* from_address,
                                            uint8_t* network_log_csv, uint8_t* local_log_csv,
                                            uint8_t* network_list_csv, uint8_t* network_log_xml,
                                            uint8_t* local_log_xml, char* mail_address_xml);
typedef int32_t (*Set_LogParams_Port_fn)(int32_t output_style, const char* mail_address_csv,
                                         const char* smtp_server, int32_t smtp_port,
                                         const char* from_address, int32_t mail_max_records,
                                         int32_t network_log_csv, int32_t local_log_csv,
                                         int32_t network_list_csv, int32_t reflect_style,
                                         int32_t reflect_column, int32_t output_column,
                                         int32_t network_log_xml, int32_t local_log_xml,
                                         const char* mail_address_xml);
typedef int32_t (*Get_LogSMTPServerPort_fn)(int32_t* port);
typedef int32_t (*Get_LogSendMaxRecord_fn)(int32_t* records);
typedef int32_t (*Get_OutputLogStyle_fn)(int32_t* style);
typedef int32_t (*Get_SendLocalDevicesLogReport_fn)(char* on);
typedef int32_t (*Get_SendNetworkDevicesListReport_fn)(char* on);
typedef int32_t (*Get_SendNetworkDevicesLogReport_fn)(char* on);

/* ---- Constants ---- */
typedef int32_t (*Get_LogInputType_fn)(int32_t* type);
typedef int32_t (*Get_OutputLogType_fn)(int32_t* type);
typedef int32_t (*Get_LogSendMailMode_fn)(char* mode);
/* Returns 1 when the text was written and 0 when the buffer is null or too small, the reverse of
   the exports where 0 means success. */
typedef int32_t (*Get_LogVersion_fn)(char* buffer, int32_t size);
typedef int32_t (*Get_VersionInfo_fn)(double* version);

#ifdef __cplusplus
}
#endif

#endif
