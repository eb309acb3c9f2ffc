// Every one of the store's 171 export names binds, and the two-named functions are one.
#include "store_fixture.h"

namespace {

// Loads nothing itself: the fixture supplies the open module, and this table supplies the names to
// look up in it. The test resolves the whole table in one call, which shows that the names exist,
// and then compares the addresses of four pairs of names to show that both names of a pair lead to
// one function. Signatures are not checked here, since a lookup by name yields a bare address. The
// names stand in byte order, capitals before the underscore and the underscore before small
// letters, so a new one has a definite place and a name entered twice would stand next to itself.
const char* const kExportNames[] = {
    "Add_ColumnList", "Add_ColumnListExt", "Add_FilterData", "Add_FilterData2", "Add_FilterGroup",
    "Backup_ColumnList", "Backup_FilterData", "Backup_Schedule", "Change_AgentEnable", "Change_AgentList",
    "CheckSnmpSettingName", "Check_AgentStatus", "ColumnListManager_GetColumnsListName",
    "ColumnListManager_GetDefaultItemsInItemList", "ColumnListManager_GetItemInfo",
    "ColumnListManager_GetItemsInColumnList", "ColumnListManager_GetItemsInColumnList2",
    "ColumnListManager_GetNumOfColumnList", "ColumnListManager_GetNumOfColumnsInList",
    "ColumnListManager_GetNumOfItem", "ColumnListManager_GetSizeOfColumnsListName",
    "ConfigFileManager_GetAdmPassRequest", "ConfigFileManager_GetAnotherQMAgentSettings",
    "ConfigFileManager_GetDiscoveryType", "ConfigFileManager_GetLastUpdateTime",
    "ConfigFileManager_GetNetworkSettings", "ConfigFileManager_GetProxySettings",
    "ConfigFileManager_GetSortColumnId", "ConfigFileManager_SetLastUpdateTime",
    "ConfigFileManager_SetSortColumnId", "Copy_AgentList", "Delete_AgentDeviceAddress", "Delete_ColumnList",
    "Delete_ConfigAgentDeviceAddress", "Delete_FilterData", "Delete_FilterGroupByIndex",
    "Delete_FilterGroupByName", "Delete_IPBroadcastDeviceAddress", "Delete_IPListDeviceAddress",
    "Delete_IPXBroadcastDeviceAddress", "Delete_Schedule", "Edit_IPBroadcastDeviceAddresses",
    "Edit_IPListDeviceAddresses", "Edit_IPXBroadcastAddresses", "Edit_Schedule", "ExitSetupSnmp",
    "FilterGroup_AddFilterGroup", "FilterGroup_DeleteFilterGroup1", "FilterGroup_DeleteFilterGroup2",
    "FilterGroup_GetFilterGroupName", "FilterGroup_GetFilters", "FilterGroup_GetNumOfFilterGroup",
    "FilterGroup_SetFilters", "FilterList_CreateObject", "FilterList_GetDeviceId", "FilterList_GetDeviceList",
    "FilterList_GetDeviceListFromName", "FilterList_GetDeviceStatus", "FilterList_GetDeviceStatusByIndex",
    "FilterList_GetFilterCondition", "FilterList_GetFilterConditionSize", "FilterList_GetFilterHeader",
    "FilterList_GetFilterName", "FilterList_GetNumOfDevices", "FilterList_GetNumOfFilters",
    "FilterList_GetTimestamp", "FilterList_IsExistDevice", "FilterList_IsNeedFilterPassword",
    "FilterList_ReleaseObject", "GetAllSnmpProfile", "GetAutoRefreshOnOff", "GetNumOfSnmpProfile",
    "GetRefreshOnStartUp", "GetSnmpCurrentProfile", "GetSnmpProfile", "GetSnmpProtocol",
    "GetTimeLastUpdateDeviceAll", "Get_AddressOfAgentAllClient", "Get_AddressOfAgentClient",
    "Get_AddressOfAgentClient2", "Get_AgentData", "Get_AgentIndex", "Get_AnotherAgentSettings",
    "Get_DiscoveryMethod", "Get_DiscoveryOidId", "Get_FilterIndex", "Get_FilterIndexFromFGroup",
    "Get_FilterName", "Get_GroupFilters", "Get_IPBroadcastDeviceAddress", "Get_IPBroadcastMode",
    "Get_IPBroadcastNumOfDeviceAddress", "Get_IPListDeviceAddress", "Get_IPListDeviceStringAddress",
    "Get_IPListDeviceStringAddress2", "Get_IPListNumOfDeviceAddress", "Get_IPListNumOfDeviceStringAddress",
    "Get_IPListNumOfDeviceStringAddress2", "Get_IPXBroadcastDeviceAddress", "Get_IPXBroadcastDeviceAddress2",
    "Get_IPXBroadcastMode", "Get_IPXBroadcastNumOfDeviceAddress", "Get_IPXBroadcastNumOfDeviceAddress2",
    "Get_InfoOfAgentAllClient", "Get_LocalDeviceNumber", "Get_MakerFlag", "Get_NetworkSettings",
    "Get_NumOfAgent", "Get_NumOfAgentAllClient", "Get_NumOfAgentClient", "Get_NumOfAgentClientByType",
    "Get_NumOfDeviceAddress", "Get_NumOfDiscoveryOid", "Get_NumOfDiscoveryType", "Get_NumOfFilterGroupIndex",
    "Get_ProxySettings", "Get_QMTallywaySchedule", "Get_ScheduleRecovery", "Get_ServerAgentPort",
    "Get_VersionInfo", "InitSetupSnmp", "Is_FilterExist", "Is_NeedDiscoverPassword", "Is_NeedPassword",
    "Judge_Checked", "Judge_Selected", "Judge_Wildcard", "LogColumnListManager_GetItemInfo",
    "LogColumnListManager_GetNumOfItem", "Make_EncryptedPassword", "Make_MD5", "Make_ZWQR", "PrefstoreTest",
    "SetAllSnmpProfile", "SetAutoRefreshOnOff", "SetRefreshOnStartUp", "SetServerIni",
    "SetSnmpCurrentProfile", "SetSnmpProtocol", "SetTimeLastUpdateDeviceAll", "Set_AdminPassRequest",
    "Set_AgentDeviceAddresses", "Set_AgentDeviceAddressesEx", "Set_AgentStatus", "Set_AnotherAgentSettings",
    "Set_ConfigAgentDeviceAddresses", "Set_DiscoverPassEnable", "Set_DiscoverPassword", "Set_DiscoveryMethod",
    "Set_Filters", "Set_IPBroadcastDeviceAddresses", "Set_IPBroadcastMode", "Set_IPListDeviceAddress",
    "Set_IPListDeviceAddresses", "Set_IPXBroadcastAddresses", "Set_IPXBroadcastMode", "Set_LastUpdateTime",
    "Set_NetworkSettings", "Set_NewPassword", "Set_ProxySettings", "Set_Schedule", "Set_ScheduleRecovery",
    "Set_ServerAgentPort", "Set_ServerAgentPortRed3", "Set_UnconfiguredDevice", "Set_UnconfiguredDeviceEx",
    "Set_ViewOnlyModeSettings", "TimerManager_GetExplainOfSetting", "TimerManager_GetNumOfSchedule",
    "TimerManager_GetScheduleData", "UpdateConfigFileToOVPVer130",
};

// Works in two stages that depend on each other. The bulk lookup proves that the names resolve,
// and the pair comparisons then rely on that, because two failed lookups giving null would also
// compare equal. The eight names compared below are all in the table, so the first stage covers
// them.
TEST_F(StoreTest, EveryExportNameBinds) {
  // One slot for each name, sized from the table itself, so adding a name cannot leave the array
  // too short for the bulk lookup. The addresses stored here are not called or examined
  // afterwards; the result of the lookup is what counts.
  std::vector<void*> slots(std::size(kExportNames));
  // Guards against a name dropped from the table, which would otherwise just shrink the test
  // without a failure. When an export is added or removed, this number has to change together with
  // the table. The count does not notice a name replaced by a second copy of another.
  ASSERT_EQ(std::size(kExportNames), 171u);
  // An ASSERT rather than an EXPECT, so that the test stops here if the lookup fails, with the
  // library's error text in the message, and the comparisons below do not run on unresolved names.
  ASSERT_TRUE(plat::BindExports(module_, kExportNames, slots.data(), slots.size())) << plat::LastLibraryError();
  // Equal addresses mean one function behind two names, not two functions that behave alike.
  // Callers may use either name, so both must stay exported.
  EXPECT_EQ(plat::GetLibraryExport(module_, "Add_FilterGroup"),
            plat::GetLibraryExport(module_, "FilterGroup_AddFilterGroup"));
  EXPECT_EQ(plat::GetLibraryExport(module_, "Set_Filters"), plat::GetLibraryExport(module_, "FilterGroup_SetFilters"));
  // The suffix 1 goes with deletion by name and the suffix 2 below with deletion by index.
  // Swapping the two would still let every name bind, and just these comparisons would show it.
  EXPECT_EQ(plat::GetLibraryExport(module_, "Delete_FilterGroupByName"),
            plat::GetLibraryExport(module_, "FilterGroup_DeleteFilterGroup1"));
  EXPECT_EQ(plat::GetLibraryExport(module_, "Delete_FilterGroupByIndex"),
            plat::GetLibraryExport(module_, "FilterGroup_DeleteFilterGroup2"));
}

}  // namespace
