// A small stand-in of the device data catalog with every export of the configurator's three
// catalog tables; each answers 7, so that a test tells a forwarded call (7) from an unbound
// table's -1. Built whole, and without WNCInfoManager_GetDialogVersion
// (LEAVE_OUT_DIALOG_VERSION).
#include <cstdint>

// Defines plain C functions for the table wrappers to look up by name in a shared library. EXPORT
// makes one such function, and CARD_FAMILY repeats it for the names that two families share under
// different prefixes. The functions declare no parameters and touch nothing, so a caller's output
// argument keeps its old value and only the return value shows that a call arrived. C linkage
// keeps the symbol names unmangled, and default visibility exports them even from a build that
// hides symbols.
#define EXPORT(name) \
  extern "C" __attribute__((visibility("default"))) int32_t name() { return 7; }
// The prefix is pasted in front of each suffix, so CARD_FAMILY(NICInfoManager) yields
// NICInfoManager_GetNumOfPage and the rest. A suffix added or removed here changes both families
// at once.
#define CARD_FAMILY(family)                         \
  EXPORT(family##_GetNumOfOidResource)              \
  EXPORT(family##_GetOidResourceIdList)             \
  EXPORT(family##_GetNumOfMultiResource)            \
  EXPORT(family##_GetMultiResourceIdList)           \
  EXPORT(family##_GetNumOfPage)                     \
  EXPORT(family##_GetPageNumList)                   \
  EXPORT(family##_GetNumOfMultiPage)                \
  EXPORT(family##_GetMultiPageList)                 \
  EXPORT(family##_GetNumOfSelectedOid)              \
  EXPORT(family##_GetSelectedOid)                   \
  EXPORT(family##_GetNumOfSelectedOidValue)         \
  EXPORT(family##_GetSelectedOidValue)              \
  EXPORT(family##_GetNameOfHelp)                    \
  EXPORT(family##_GetNumOfTwoDimDependSelectOid)    \
  EXPORT(family##_GetTwoDimDependSelectOid)         \
  EXPORT(family##_GetNumOfTwoDimDependSelectOidValue) \
  EXPORT(family##_GetTwoDimDependSelectOidValue)    \
  EXPORT(family##_GetNumOfThreeDimDependSelectOid)  \
  EXPORT(family##_GetThreeDimDependSelectOid)       \
  EXPORT(family##_GetNumOfThreeDimDependSelectOidValue) \
  EXPORT(family##_GetThreeDimDependSelectOidValue)  \
  EXPORT(family##_GetNumOfTwoDimDependValid)        \
  EXPORT(family##_GetTwoDimDependValidList)         \
  EXPORT(family##_GetNumOfSendOrderOids)            \
  EXPORT(family##_GetSendOrderOids)

// The device family is written out because its set differs: it has image, status, error table and
// firm key exports, and none of the TwoDim or ThreeDim ones in CARD_FAMILY.
EXPORT(DeviceInfoManager_GetDeviceImageInfo)
EXPORT(DeviceInfoManager_GetDeviceStatusType)
EXPORT(DeviceInfoManager_GetErrStrTableType)
EXPORT(DeviceInfoManager_GetNumOfFirmKey)
EXPORT(DeviceInfoManager_GetDeviceFirmKey)
EXPORT(DeviceInfoManager_GetNumOfOidResource)
EXPORT(DeviceInfoManager_GetOidResourceIdList)
EXPORT(DeviceInfoManager_GetMultiPageList)
EXPORT(DeviceInfoManager_GetMultiResourceIdList)
EXPORT(DeviceInfoManager_GetNameOfHelp)
EXPORT(DeviceInfoManager_GetNumOfMultiPage)
EXPORT(DeviceInfoManager_GetNumOfMultiResource)
EXPORT(DeviceInfoManager_GetNumOfPage)
EXPORT(DeviceInfoManager_GetNumOfSelectedOid)
EXPORT(DeviceInfoManager_GetNumOfSelectedOidValue)
EXPORT(DeviceInfoManager_GetPageNumList)
EXPORT(DeviceInfoManager_GetSelectedOid)
EXPORT(DeviceInfoManager_GetSelectedOidValue)
EXPORT(DeviceInfoManager_GetNumOfSendOrderOids)
EXPORT(DeviceInfoManager_GetSendOrderOids)

EXPORT(NICInfoManager_GetNicName)
CARD_FAMILY(NICInfoManager)

CARD_FAMILY(WNCInfoManager)
#ifndef LEAVE_OUT_DIALOG_VERSION
EXPORT(WNCInfoManager_GetDialogVersion)
#endif
