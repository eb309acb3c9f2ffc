// Numbers of the console's commands, timers, view hints and window messages: the ids that
// menus, toolbars, accelerators, the context menu and the controllers share.
#pragma once

#include "common/shared_names.h"

namespace fleetdesk {

// Commands (menu resource 128 and the context menu).
enum Command : int {
  kCmdSelectAll = 32772,
  kCmdExportDeviceList = 32773,
  kCmdInvertSelection = 32775,
  kCmdAddDevices = 32776,
  kCmdDeleteDevice = 32777,
  kCmdViewAll = 32778,
  kCmdViewReady = 32779,
  kCmdViewCritical = 32780,
  kCmdSearchDevices = 32781,
  kCmdRefreshAll = 32782,
  kCmdSetupUnconfigured = 32783,
  kCmdConfigureDevice = 32784,
  kCmdDeviceHomePage = 32786,
  kCmdEditAddressBook = 32788,
  kCmdSendFile = 32789,
  kCmdLoadFirmware = 32790,
  kCmdSupportSite = 32792,
  kCmdViewNonCritical = 32797,
  kCmdViewCommunication = 32798,
  kCmdViewUnconfigured = 32799,
  kCmdColumnSettings = 32804,
  kCmdFilterSettings = 32805,
  kCmdDiscoverySettings = 32806,
  kCmdNotificationSettings = 32807,
  kCmdLogSettings = 32808,
  kCmdViewLocalDevicesLog = 32809,
  kCmdPreferences = 32810,
  kCmdToggleMainToolbar = 32811,
  kCmdToggleFilterColumnBar = 32812,
  kCmdViewNetworkDevicesLog = 32813,
  kCmdLogRefresh = 32815,
  kCmdResetLog = 32816,
  kCmdAddLoggingDevice = 32817,
  kCmdViewDeviceLog = 32819,
  kCmdDeleteLoggingDevice = 32820,
  kCmdDownloadAddressBook = 32823,
  kCmdUploadAddressBook = 32825,
  kCmdCheckForUpdates = 32827,
  kCmdAutoFirmwareLoad = 32828,
  kCmdRefreshAllHidden = 32829,   // no menu entry
  kCmdRefreshSelected = 32830,
  kCmdKdxEnable = 32833,
  kCmdImportSettings = 32867,
  kCmdExportSettings = 32869,
  kCmdToggleStatusBar = 59393,
  kCmdAbout = 57664,
  kCmdExit = 57665,
  kCmdHelpTopics = 57667,
  kCmdHelp = 57670,
};

// Selector combo boxes of the filter/column bar.
inline constexpr int kComboFilter = 32793;
inline constexpr int kComboColumnSet = 32794;
inline constexpr int kComboStatus = 32821;

// Status-check requests (wParam of WM_STATUSCHECK_REQUEST).
inline constexpr int kRequestRefreshListed = 32830;
inline constexpr int kRequestCheckAdded = 32831;
inline constexpr int kRequestCheckWholeList = 32832;

// Timers of the main frame.
inline constexpr int kTimerSearchProgress = 101;
inline constexpr int kTimerStatusProgress = 102;
inline constexpr int kTimerWatch = 103;
inline constexpr int kTimerSchedule = 104;

// Hints from the document to its views.
inline constexpr int kHintDevicesDeleted = 101;
inline constexpr int kHintStart = 104;
inline constexpr int kHintColumnSetChanged = 105;
inline constexpr int kHintFilterChanged = 106;
inline constexpr int kHintReloaded = 108;

// Window messages (the values in common/shared_names.h).
inline constexpr unsigned WM_DEVICELIST_RELOAD = names::kDeviceListReloadMessage;
inline constexpr unsigned WM_STATUSCHECK_REQUEST = 0x8000 + 30;
inline constexpr unsigned kWmConsoleRestore = names::kConsoleRestoreMessage;

}  // namespace fleetdesk
