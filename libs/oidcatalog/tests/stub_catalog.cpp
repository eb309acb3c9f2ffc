// A catalog library that lacks one export of the device binding's list
// (DeviceInfoManager_GetSendOrderOids), to show that the binding then holds nothing.
#include <cstdint>

#define STUB(name) \
  extern "C" __attribute__((visibility("default"))) int32_t name() { return 0; }

STUB(DeviceInfoManager_GetDeviceImageInfo)
STUB(DeviceInfoManager_GetDeviceStatusType)
STUB(DeviceInfoManager_GetErrStrTableType)
STUB(DeviceInfoManager_GetNumOfFirmKey)
STUB(DeviceInfoManager_GetDeviceFirmKey)
STUB(DeviceInfoManager_GetNumOfOidResource)
STUB(DeviceInfoManager_GetOidResourceIdList)
STUB(DeviceInfoManager_GetMultiPageList)
STUB(DeviceInfoManager_GetMultiResourceIdList)
STUB(DeviceInfoManager_GetNameOfHelp)
STUB(DeviceInfoManager_GetNumOfMultiPage)
STUB(DeviceInfoManager_GetNumOfMultiResource)
STUB(DeviceInfoManager_GetNumOfPage)
STUB(DeviceInfoManager_GetNumOfSelectedOid)
STUB(DeviceInfoManager_GetNumOfSelectedOidValue)
STUB(DeviceInfoManager_GetPageNumList)
STUB(DeviceInfoManager_GetSelectedOid)
STUB(DeviceInfoManager_GetSelectedOidValue)
STUB(DeviceInfoManager_GetNumOfSendOrderOids)
