// NotificationParamsRecord: the 869-byte parameter file through which the console applies the
// settings of one notification recipient (an administrator). The console writes it into a
// temporary file, alertrun reads it whole and hands its fields to alertcore's
// Set_NotificationParams. Packed, little-endian; texts are 8-bit and NUL-terminated inside
// their field; the writer zero-fills the record first. Position k-1 of each per-kind array
// belongs to status kind k (1..15); the wait times are unaligned int32 values.
#ifndef ALERTCORE_NOTIFICATION_PARAMS_RECORD_H
#define ALERTCORE_NOTIFICATION_PARAMS_RECORD_H

#include <stddef.h>
#include <stdint.h>

#define NOTIFICATION_KIND_COUNT 15
#define NOTIFICATION_TEXT_SIZE 256

#pragma pack(push, 1)
typedef struct NotificationParamsRecord {
  int32_t adminIndex;                                    /*   0: -1 adds an administrator */
  char name[NOTIFICATION_TEXT_SIZE];                     /*   4: empty: nothing is done */
  char mailAddress[NOTIFICATION_TEXT_SIZE];              /* 260 */
  uint8_t notify[NOTIFICATION_KIND_COUNT];               /* 516: NotificationType, 0/1 */
  int32_t waitMinutes[NOTIFICATION_KIND_COUNT];          /* 531: WaitTime (unaligned) */
  uint8_t sendOnce[NOTIFICATION_KIND_COUNT];             /* 591: SendForOnce, 0/1 */
  uint8_t notificationUrl;                               /* 606 */
  uint8_t restorationMail;                               /* 607 */
  uint8_t noSleepRestoration;                            /* 608 */
  uint16_t filterNumber;                                 /* 609: 0 = the whole device list */
  uint8_t deleteDeviceNotification;                      /* 611 */
  uint8_t ignoreErrorsFlag;                              /* 612 */
  char ignoredErrors[NOTIFICATION_TEXT_SIZE];            /* 613: patterns, "," or line ends */
} NotificationParamsRecord;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(NotificationParamsRecord) == 869, "NotificationParamsRecord is 869 bytes");
static_assert(offsetof(NotificationParamsRecord, name) == 4, "layout");
static_assert(offsetof(NotificationParamsRecord, mailAddress) == 260, "layout");
static_assert(offsetof(NotificationParamsRecord, notify) == 516, "layout");
static_assert(offsetof(NotificationParamsRecord, waitMinutes) == 531, "layout");
static_assert(offsetof(NotificationParamsRecord, sendOnce) == 591, "layout");
static_assert(offsetof(NotificationParamsRecord, notificationUrl) == 606, "layout");
static_assert(offsetof(NotificationParamsRecord, restorationMail) == 607, "layout");
static_assert(offsetof(NotificationParamsRecord, noSleepRestoration) == 608, "layout");
static_assert(offsetof(NotificationParamsRecord, filterNumber) == 609, "layout");
static_assert(offsetof(NotificationParamsRecord, deleteDeviceNotification) == 611, "layout");
static_assert(offsetof(NotificationParamsRecord, ignoreErrorsFlag) == 612, "layout");
static_assert(offsetof(NotificationParamsRecord, ignoredErrors) == 613, "layout");
#endif

#endif
