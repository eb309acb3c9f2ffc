/* Exports of the notification manager alertcore.so, and the pointer types under which callers
 * bind them (PFN_<name>). Callers load the library by name ("alertcore.dll") and look each
 * function up by name. README.md beside this folder says what every export does.
 *
 * Texts are 8-bit and NUL-terminated. An index is the 0-based position of an administrator
 * (a notification recipient) in the order its file was found. Status kinds are 1..15.
 * Settings exports return 0, or -1 when the notification files cannot be loaded. */
#ifndef ALERTCORE_ALERTCORE_API_H
#define ALERTCORE_ALERTCORE_API_H

#include <stdint.h>

#include "alertcore/notification_params_record.h"

#ifdef __cplusplus
#define ALERTCORE_API extern "C" __attribute__((visibility("default")))
#else
#define ALERTCORE_API extern __attribute__((visibility("default")))
#endif

#define ALERTCORE_LIBRARY "alertcore.dll"
#define ALERTCORE_VERSION 1.56

struct MailAuthInfo; /* 1828 bytes, common/mail_auth_info.h */

/* Opaque handles of the New_/Get_Admin_ family. */
typedef void* AlertSettingsHandle;
typedef void* AlertAdminHandle;

#define ALERTCORE_DECLARE(ret, name, params) \
  ALERTCORE_API ret name params;             \
  typedef ret(*PFN_##name) params;

/* ---- settings of the recipients and of the mail server ---- */
ALERTCORE_DECLARE(int32_t, Backup_NotificationStatus, (int32_t kind))
ALERTCORE_DECLARE(int32_t, Change_SendMailMode, (int32_t index))
ALERTCORE_DECLARE(int32_t, Delete_Admin, (int32_t index))
ALERTCORE_DECLARE(int32_t, Get_FromAddress, (char* address1024))
ALERTCORE_DECLARE(int32_t, Get_NotificationEnable, (char* enabled))
ALERTCORE_DECLARE(int32_t, Get_NotificationFilterIndex, (int32_t index, int16_t* filter_index))
/* Per-kind arrays of 16 entries: kind k at position k; position 0 is left untouched. */
ALERTCORE_DECLARE(int32_t, Get_NotificationParams,
                  (int32_t index, char* name, char* mail_address, char* notify16,
                   int32_t* wait16, char* send_once16, char* notification_url,
                   char* restoration_mail, char* no_sleep_restoration, int16_t* filter_index,
                   char* filter_name, char* delete_device_notification,
                   char* ignore_errors_flag, char* ignored_errors1024))
ALERTCORE_DECLARE(int32_t, Get_NotifyAuthInfo, (struct MailAuthInfo* info))
ALERTCORE_DECLARE(int32_t, Get_SMTPServerPort, (int32_t* port))
ALERTCORE_DECLARE(int32_t, Get_SendMailMode, (int32_t index, char* mode))
ALERTCORE_DECLARE(int32_t, Get_ServerAddress, (char* address1024))
ALERTCORE_DECLARE(int32_t, Set_FromAddress, (const char* address))
ALERTCORE_DECLARE(int32_t, Set_LanguageID, (int32_t language))
/* The record's fields in record order; per-kind arrays of 15 entries (kind k at k-1); the
 * wait times may lie unaligned (they are read byte by byte). */
ALERTCORE_DECLARE(int32_t, Set_NotificationParams,
                  (int32_t index, const char* name, const char* mail_address,
                   const char* notify15, const void* wait15, const char* send_once15,
                   char notification_url, char restoration_mail, char no_sleep_restoration,
                   int32_t filter_number, char delete_device_notification,
                   char ignore_errors_flag, const char* ignored_errors))
ALERTCORE_DECLARE(int32_t, Set_NotifyAuthInfo, (const struct MailAuthInfo* info))
ALERTCORE_DECLARE(int32_t, Set_SMTPServerPort, (int32_t port))
ALERTCORE_DECLARE(int32_t, Set_SendMailMode, (int32_t index, int32_t mode))
ALERTCORE_DECLARE(int32_t, Set_ServerAddress, (const char* address))

/* ---- the notification check ---- */
ALERTCORE_DECLARE(int32_t, Check_NotificationStatus, (void))
ALERTCORE_DECLARE(int32_t, Check_NotificationStatusMultiLanguage, (int32_t language))

/* ---- mail templates ---- */
ALERTCORE_DECLARE(int32_t, Get_SubjectMessage,
                  (int32_t template_id, int32_t language, const char* message_id,
                   const char* device_key, int32_t size, char* out))
ALERTCORE_DECLARE(int32_t, Get_BodyMessage1Line,
                  (int32_t template_id, int32_t line, int32_t language, char url_flag,
                   const char* message_id, const char* device_key, int32_t size, char* out))
ALERTCORE_DECLARE(int32_t, Get_NumOfLinesInMailBody,
                  (int32_t template_id, char url_flag, const char* message_id, int32_t* count))

/* ---- settings objects handed out to the caller ---- */
ALERTCORE_DECLARE(int32_t, New_AdminList_Object, (AlertSettingsHandle* settings, int32_t* count))
ALERTCORE_DECLARE(int32_t, Free_AdminList_Object, (AlertSettingsHandle settings))
ALERTCORE_DECLARE(int32_t, Get_AdminObject,
                  (AlertSettingsHandle settings, int32_t index, AlertAdminHandle* admin))
ALERTCORE_DECLARE(int32_t, New_Admin_Object, (AlertAdminHandle* admin))
ALERTCORE_DECLARE(int32_t, Free_Admin_Object, (AlertAdminHandle admin))
ALERTCORE_DECLARE(int32_t, Get_Admin_GetIgnoreErrorsString,
                  (AlertAdminHandle admin, char* out, int32_t size))
ALERTCORE_DECLARE(int32_t, Get_Admin_GetIgnoreErrorsStringSize, (AlertAdminHandle admin, int32_t* size))
ALERTCORE_DECLARE(int32_t, Get_Admin_WaitTime, (AlertAdminHandle admin, int32_t kind, int32_t* minutes))
ALERTCORE_DECLARE(int32_t, Get_Admin_WholeInfo,
                  (AlertAdminHandle admin, const char** name, const char** mail_address,
                   char* send_mail_mode))

/* 1.56; 0. */
ALERTCORE_DECLARE(int32_t, Get_VersionInfo, (double* version))

#endif
