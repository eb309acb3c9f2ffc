// Layouts of the OID catalogue: the records kept in the shared block
// "SHARED_COIDMANAGER_RED3" and the two records the catalogue hands to its callers.
// Every size here is stored or exchanged, so each one is pinned by a static_assert.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define OIDCATALOG_OID_TEXT_SIZE 512
#define OIDCATALOG_SETTING_TEXT_SIZE 2048
#define OIDCATALOG_FIELD7_SIZE 256
#define OIDCATALOG_ELEMENT_VALUE_SIZE 256
#define OIDCATALOG_ELEMENT_LABEL_SIZE 13

#pragma pack(push, 1)

// Type record of one catalogue item (Get_OidType). The 16-bit members are the low 16 bits
// of the catalogue's numbers.
typedef struct OidTypeInfo {
  uint32_t itemId;
  int16_t firstNumber;    // value kind
  int16_t secondNumber;   // index levels (instance count)
  int16_t valueType;      // GUI type
  int16_t fourthNumber;   // maximum length
  uint32_t fifthNumber;   // flags
} OidTypeInfo;

// One element of an item's value list (Get_ListOfElement).
typedef struct OidElementEntry {
  int32_t value;                                     // decimal value of valueText
  char valueText[OIDCATALOG_ELEMENT_VALUE_SIZE];     // at most 255 characters
  char label[OIDCATALOG_ELEMENT_LABEL_SIZE];         // at most 12 characters
  uint8_t padding[3];
} OidElementEntry;

// Head of one area (device or network card) of the shared catalogue block.
typedef struct OidAreaHeader {
  uint32_t stamp;        // length of the catalogue file in bytes + 1
  int32_t count;         // lines of the file that contain "<OID>"
  int32_t zero;          // always 0
  int32_t idTableOffset; // always 16
} OidAreaHeader;

// One parsed catalogue entry; all texts NUL-terminated.
typedef struct OidRecord {
  char oidText[OIDCATALOG_OID_TEXT_SIZE];             // field 1
  int32_t firstNumber;                                // field 2
  int32_t secondNumber;                               // field 3
  int32_t valueType;                                  // field 4
  int32_t fourthNumber;                               // field 5
  int32_t fifthNumber;                                // field 6
  char settingText0[OIDCATALOG_SETTING_TEXT_SIZE];    // the entry line + CR LF
  char field7[OIDCATALOG_FIELD7_SIZE];                // field 7
  char settingText1[OIDCATALOG_SETTING_TEXT_SIZE];    // second line + CR LF, or CR LF alone
  char settingText2[OIDCATALOG_SETTING_TEXT_SIZE];    // third line + CR LF, or CR LF alone
} OidRecord;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(OidTypeInfo) == 16, "OidTypeInfo is 16 bytes");
static_assert(offsetof(OidTypeInfo, firstNumber) == 4, "OidTypeInfo layout");
static_assert(offsetof(OidTypeInfo, fifthNumber) == 12, "OidTypeInfo layout");
static_assert(sizeof(OidElementEntry) == 276, "OidElementEntry is 276 bytes");
static_assert(offsetof(OidElementEntry, valueText) == 4, "OidElementEntry layout");
static_assert(offsetof(OidElementEntry, label) == 260, "OidElementEntry layout");
static_assert(sizeof(OidAreaHeader) == 16, "OidAreaHeader is 16 bytes");
static_assert(sizeof(OidRecord) == 6932, "OidRecord is 6932 bytes");
static_assert(offsetof(OidRecord, firstNumber) == 512, "OidRecord layout");
static_assert(offsetof(OidRecord, settingText0) == 532, "OidRecord layout");
static_assert(offsetof(OidRecord, field7) == 2580, "OidRecord layout");
static_assert(offsetof(OidRecord, settingText1) == 2836, "OidRecord layout");
static_assert(offsetof(OidRecord, settingText2) == 4884, "OidRecord layout");
#endif

// Names of the shared catalogue block and of the lock that guards its building.
#define OIDCATALOG_SHARED_BLOCK_NAME "SHARED_COIDMANAGER_RED3"
#define OIDCATALOG_SHARED_MUTEX_NAME "MUTEX_COIDMANAGER_RED3"

// Bytes one area of the block takes for count entries: header, id table, records.
#define OIDCATALOG_AREA_SIZE(count) \
  (sizeof(OidAreaHeader) + (size_t)(count) * (sizeof(int32_t) + sizeof(OidRecord)))
