/* The exported interface of the device data catalog library "oidcatalog.dll"
 * (oidcatalog.so here). Callers load the library by name and look every export up by
 * name; each export has a function-pointer typedef <export>_Fn for that.
 *
 * Conventions: texts are 8-bit and NUL-terminated; a model identity is the model
 * identification text, model name, firmware version text (may be null), device kind and
 * card type text; a network-card identity is the description text, card text, card version
 * text (may be null) and device kind. Every function returns 0 on success and -1 (or another
 * negative value passed on) on failure unless noted. A count request comes first; its count
 * is the max of the matching list request. */
#ifndef OIDCATALOG_OIDCATALOG_EXPORTS_H
#define OIDCATALOG_OIDCATALOG_EXPORTS_H

#include <stdint.h>

#include "oidcatalog/oid_layouts.h"

#ifdef __cplusplus
extern "C" {
#endif

struct DeviceRecord;
/* The answers of one device poll (the device list store's SnmpValueSet): two int32 (count,
 * value-buffer size) followed by five pointers (lengths, error bytes, requested kinds, item
 * ids, value buffers). */
struct SnmpValueSet;

#if defined(OIDCATALOG_BUILDING)
#define OIDCATALOG_API __attribute__((visibility("default")))
#else
#define OIDCATALOG_API
#endif

#define OIDCATALOG_EXPORT(name, params) \
  OIDCATALOG_API int32_t name params;   \
  typedef int32_t(*name##_Fn) params;

/* Model identity arguments. */
#define OIDCATALOG_MODEL_ID \
  const char *idText, const char *modelName, const char *firmwareText, int32_t kind
/* Network-card identity arguments. */
#define OIDCATALOG_NIC_ID \
  const char *description, const char *cardText, const char *versionText, int32_t kind

/* ---- Device model requests (20) ---- */
OIDCATALOG_EXPORT(DeviceInfoManager_GetDeviceFirmKey,
                  (const struct DeviceRecord *record, char *key, int32_t index, uint8_t *found))
OIDCATALOG_EXPORT(DeviceInfoManager_GetDeviceImageInfo,
                  (const struct DeviceRecord *record, char *picturePath, char *pictureName))
OIDCATALOG_EXPORT(DeviceInfoManager_GetDeviceStatusType,
                  (const struct DeviceRecord *record, int32_t *type, int32_t *subType))
/* The return value carries nothing; the number is the result. */
OIDCATALOG_EXPORT(DeviceInfoManager_GetErrStrTableType,
                  (const struct DeviceRecord *record, int32_t *number))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfFirmKey,
                  (const struct DeviceRecord *record, int32_t *count, uint8_t *found))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfPage,
                  (OIDCATALOG_MODEL_ID, const uint8_t *conditions, const char *cardType,
                   int32_t *count))
OIDCATALOG_EXPORT(DeviceInfoManager_GetPageNumList,
                  (OIDCATALOG_MODEL_ID, const uint8_t *conditions, const char *cardType,
                   int32_t max, int32_t *pages))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfOidResource,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t page, int32_t *count))
OIDCATALOG_EXPORT(DeviceInfoManager_GetOidResourceIdList,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t page, int32_t max,
                   int32_t *itemIds))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfMultiPage,
                  (OIDCATALOG_MODEL_ID, const uint8_t *conditions, const char *cardType,
                   int32_t *count))
OIDCATALOG_EXPORT(DeviceInfoManager_GetMultiPageList,
                  (OIDCATALOG_MODEL_ID, const uint8_t *conditions, const char *cardType,
                   int32_t max, int32_t *rows))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfMultiResource,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t row, int32_t *count))
OIDCATALOG_EXPORT(DeviceInfoManager_GetMultiResourceIdList,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t row, int32_t max,
                   int32_t *itemIds))
/* name holds 256 bytes. */
OIDCATALOG_EXPORT(DeviceInfoManager_GetNameOfHelp,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t page, char *name))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfSelectedOid,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t *count))
OIDCATALOG_EXPORT(DeviceInfoManager_GetSelectedOid,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t max, int32_t *itemIds))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfSelectedOidValue,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t itemId, int32_t *count))
OIDCATALOG_EXPORT(DeviceInfoManager_GetSelectedOidValue,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t itemId, int32_t max,
                   int32_t *values))
OIDCATALOG_EXPORT(DeviceInfoManager_GetNumOfSendOrderOids,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t group, int32_t letter,
                   int32_t *count))
OIDCATALOG_EXPORT(DeviceInfoManager_GetSendOrderOids,
                  (OIDCATALOG_MODEL_ID, const char *cardType, int32_t group, int32_t letter,
                   int32_t max, int32_t *itemIds))

/* The requests both card families (network card, wireless settings) answer with the same
 * parameters, declared under the family's prefix: family_GetNumOfPage, _GetPageNumList,
 * _GetNumOfMultiPage, _GetMultiPageList, _GetNameOfHelp, _GetNumOfSelectedOid,
 * _GetSelectedOid, _GetNumOfSelectedOidValue, _GetSelectedOidValue, _GetNumOfSendOrderOids,
 * _GetSendOrderOids and the dependent selections and validity lists
 * _GetNumOfTwoDimDependSelectOid, _GetTwoDimDependSelectOid,
 * _GetNumOfTwoDimDependSelectOidValue, _GetTwoDimDependSelectOidValue,
 * _GetNumOfThreeDimDependSelectOid, _GetThreeDimDependSelectOid,
 * _GetNumOfThreeDimDependSelectOidValue, _GetThreeDimDependSelectOidValue,
 * _GetNumOfTwoDimDependValid, _GetTwoDimDependValidList (21). */
#define OIDCATALOG_CARD_FAMILY_EXPORTS(family)                                                \
  OIDCATALOG_EXPORT(family##_GetNumOfPage,                                                    \
                    (OIDCATALOG_NIC_ID, const uint8_t *conditions, int32_t *count))           \
  OIDCATALOG_EXPORT(family##_GetPageNumList,                                                  \
                    (OIDCATALOG_NIC_ID, const uint8_t *conditions, int32_t max,               \
                     int32_t *pages))                                                         \
  OIDCATALOG_EXPORT(family##_GetNumOfMultiPage,                                               \
                    (OIDCATALOG_NIC_ID, const uint8_t *conditions, int32_t *count))           \
  OIDCATALOG_EXPORT(family##_GetMultiPageList,                                                \
                    (OIDCATALOG_NIC_ID, const uint8_t *conditions, int32_t max,               \
                     int32_t *rows))                                                          \
  OIDCATALOG_EXPORT(family##_GetNameOfHelp, (OIDCATALOG_NIC_ID, int32_t page, char *name))    \
  OIDCATALOG_EXPORT(family##_GetNumOfSelectedOid, (OIDCATALOG_NIC_ID, int32_t *count))        \
  OIDCATALOG_EXPORT(family##_GetSelectedOid,                                                  \
                    (OIDCATALOG_NIC_ID, int32_t max, int32_t *itemIds))                       \
  OIDCATALOG_EXPORT(family##_GetNumOfSelectedOidValue,                                        \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t *count))                      \
  OIDCATALOG_EXPORT(family##_GetSelectedOidValue,                                             \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t max, int32_t *values))        \
  OIDCATALOG_EXPORT(family##_GetNumOfSendOrderOids,                                           \
                    (OIDCATALOG_NIC_ID, int32_t group, int32_t letter, int32_t *count))       \
  OIDCATALOG_EXPORT(family##_GetSendOrderOids,                                                \
                    (OIDCATALOG_NIC_ID, int32_t group, int32_t letter, int32_t max,           \
                     int32_t *itemIds))                                                       \
  OIDCATALOG_EXPORT(family##_GetNumOfTwoDimDependSelectOid,                                   \
                    (OIDCATALOG_NIC_ID, int32_t *count))                                      \
  OIDCATALOG_EXPORT(family##_GetTwoDimDependSelectOid,                                        \
                    (OIDCATALOG_NIC_ID, int32_t max, int32_t *itemIds, int32_t *parentIds))   \
  OIDCATALOG_EXPORT(family##_GetNumOfTwoDimDependSelectOidValue,                              \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t parentValue,                  \
                     int32_t parentId, int32_t *count))                                       \
  OIDCATALOG_EXPORT(family##_GetTwoDimDependSelectOidValue,                                   \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t parentValue,                  \
                     int32_t parentId, int32_t max, int32_t *values))                         \
  OIDCATALOG_EXPORT(family##_GetNumOfThreeDimDependSelectOid,                                 \
                    (OIDCATALOG_NIC_ID, int32_t *count))                                      \
  OIDCATALOG_EXPORT(family##_GetThreeDimDependSelectOid,                                      \
                    (OIDCATALOG_NIC_ID, int32_t max, int32_t *itemIds,                        \
                     int32_t *firstParentIds, int32_t *secondParentIds))                      \
  OIDCATALOG_EXPORT(family##_GetNumOfThreeDimDependSelectOidValue,                            \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t firstParentValue,             \
                     int32_t firstParentId, int32_t secondParentValue,                        \
                     int32_t secondParentId, int32_t *count))                                 \
  OIDCATALOG_EXPORT(family##_GetThreeDimDependSelectOidValue,                                 \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t firstParentValue,             \
                     int32_t firstParentId, int32_t secondParentValue,                        \
                     int32_t secondParentId, int32_t max, int32_t *values))                   \
  OIDCATALOG_EXPORT(family##_GetNumOfTwoDimDependValid,                                       \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t parentId, int32_t *count))    \
  OIDCATALOG_EXPORT(family##_GetTwoDimDependValidList,                                        \
                    (OIDCATALOG_NIC_ID, int32_t itemId, int32_t parentId, int32_t max,        \
                     int32_t *values))

/* ---- Network-card requests (26) ---- */
/* name holds 256 bytes; language is a message-catalog column 1..12. */
OIDCATALOG_EXPORT(NICInfoManager_GetNicName,
                  (int32_t kind, const char *description, const char *cardText,
                   const char *modelName, int32_t language, char *name))
/* capabilities: 255 bytes of type-length-value entries. */
OIDCATALOG_EXPORT(NICInfoManager_GetNumOfOidResource,
                  (OIDCATALOG_NIC_ID, const uint8_t *capabilities, int32_t page, int32_t *count))
OIDCATALOG_EXPORT(NICInfoManager_GetOidResourceIdList,
                  (OIDCATALOG_NIC_ID, const uint8_t *capabilities, int32_t page, int32_t max,
                   int32_t *itemIds))
OIDCATALOG_EXPORT(NICInfoManager_GetNumOfMultiResource,
                  (OIDCATALOG_NIC_ID, const uint8_t *capabilities, int32_t row, int32_t *count))
OIDCATALOG_EXPORT(NICInfoManager_GetMultiResourceIdList,
                  (OIDCATALOG_NIC_ID, const uint8_t *capabilities, int32_t row, int32_t max,
                   int32_t *itemIds))
/* NICInfoManager_GetNameOfHelp: name holds 256 bytes. */
OIDCATALOG_CARD_FAMILY_EXPORTS(NICInfoManager)

/* ---- Wireless-settings requests (26) ---- */
OIDCATALOG_EXPORT(WNCInfoManager_GetDialogVersion, (OIDCATALOG_NIC_ID, int32_t *version))
OIDCATALOG_EXPORT(WNCInfoManager_GetNumOfOidResource,
                  (OIDCATALOG_NIC_ID, int32_t page, int32_t *count))
OIDCATALOG_EXPORT(WNCInfoManager_GetOidResourceIdList,
                  (OIDCATALOG_NIC_ID, int32_t page, int32_t max, int32_t *itemIds))
OIDCATALOG_EXPORT(WNCInfoManager_GetNumOfMultiResource,
                  (OIDCATALOG_NIC_ID, int32_t row, int32_t *count))
OIDCATALOG_EXPORT(WNCInfoManager_GetMultiResourceIdList,
                  (OIDCATALOG_NIC_ID, int32_t row, int32_t max, int32_t *itemIds))
/* WNCInfoManager_GetNameOfHelp: name holds 261 bytes. */
OIDCATALOG_CARD_FAMILY_EXPORTS(WNCInfoManager)

/* ---- OID catalogue (11); area 0 = device items, 1 = network-card items ---- */
/* size = length of the OID text + 1 (0 when the item is missing). */
OIDCATALOG_EXPORT(Get_DevOidDataSize, (int32_t itemId, int32_t *size))
OIDCATALOG_EXPORT(Get_DevOidData,
                  (int32_t itemId, int32_t size, char *oidText, int32_t *firstNumber,
                   int32_t *secondNumber, int32_t *valueType))
OIDCATALOG_EXPORT(Get_NicOidDataSize, (int32_t itemId, int32_t *size))
OIDCATALOG_EXPORT(Get_NicOidData,
                  (int32_t itemId, int32_t size, char *oidText, int32_t *firstNumber,
                   int32_t *secondNumber, int32_t *valueType))
OIDCATALOG_EXPORT(Get_SysOidDataSize, (int32_t itemId, int32_t *size))
OIDCATALOG_EXPORT(Get_SysOidData,
                  (int32_t itemId, int32_t size, char *oidText, int32_t *number))
OIDCATALOG_EXPORT(Get_OidType, (int32_t area, int32_t itemId, OidTypeInfo *info))
/* selector 0/1: the entry line, 2/3: second setting text, 4..7: third setting text. */
OIDCATALOG_EXPORT(Get_SettingInfoSize,
                  (int32_t area, int32_t itemId, int32_t selector, int32_t *size))
OIDCATALOG_EXPORT(Get_SettingInfo,
                  (int32_t area, int32_t itemId, int32_t selector, int32_t size, char *text))
OIDCATALOG_EXPORT(Get_NumOfElement, (int32_t area, int32_t itemId, int32_t *count))
/* With a null array: the element count; with an array: 0 after filling it. */
OIDCATALOG_EXPORT(Get_ListOfElement, (int32_t area, int32_t itemId, OidElementEntry *elements))

/* ---- Shortcuts on a device's answers (12): values 0..4 carry the identity texts ---- */
OIDCATALOG_EXPORT(Get_NumOfDevOidResource,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t page, int32_t *count))
OIDCATALOG_EXPORT(Get_DevOidResourceIdList,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t page, int32_t max,
                   int32_t *itemIds))
OIDCATALOG_EXPORT(Get_NumOfDevSendOrderOids,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t group, int32_t letter,
                   int32_t *count))
OIDCATALOG_EXPORT(Get_DevSendOrderOids,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t group, int32_t letter,
                   int32_t max, int32_t *itemIds))
OIDCATALOG_EXPORT(Get_NumOfNicOidResource,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t page, int32_t *count))
OIDCATALOG_EXPORT(Get_NicOidResourceIdList,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t page, int32_t max,
                   int32_t *itemIds))
OIDCATALOG_EXPORT(Get_NumOfNicSendOrderOids,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t group, int32_t letter,
                   int32_t *count))
OIDCATALOG_EXPORT(Get_NicSendOrderOids,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t group, int32_t letter,
                   int32_t max, int32_t *itemIds))
OIDCATALOG_EXPORT(Get_NumOfWncOidResource,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t page, int32_t *count))
OIDCATALOG_EXPORT(Get_WncOidResourceIdList,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t page, int32_t max,
                   int32_t *itemIds))
OIDCATALOG_EXPORT(Get_NumOfWncSendOrderOids,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t group, int32_t letter,
                   int32_t *count))
OIDCATALOG_EXPORT(Get_WncSendOrderOids,
                  (const struct SnmpValueSet *values, int32_t kind, int32_t group, int32_t letter,
                   int32_t max, int32_t *itemIds))

/* ---- Passed on to the device list store "rosterlib" (3); -1 when it cannot be bound ---- */
/* Fills the count and value size of a request type and clears the pointers. */
OIDCATALOG_EXPORT(Get_OidListInfo, (struct SnmpValueSet *info, int32_t requestType))
/* The (kind, item id) pairs of a request type: one kind byte and one id per position. */
OIDCATALOG_EXPORT(Get_OidList, (uint8_t *kinds, int32_t *itemIds, int32_t requestType))
/* flag: non-zero when the device's texts are UTF-8; deviceId: a DeviceId or DeviceKey. */
OIDCATALOG_EXPORT(Get_IsUTF8Convert, (uint8_t *flag, const char *deviceId))

/* ---- Version: writes 1.58 ---- */
OIDCATALOG_API int32_t Get_VersionInfo(double *version);
typedef int32_t (*Get_VersionInfo_Fn)(double *version);

#define OIDCATALOG_EXPORT_COUNT 99

#ifdef __cplusplus
}
#endif

#endif /* OIDCATALOG_OIDCATALOG_EXPORTS_H */
