// Exit codes of discover. Callers rely on 0 (the run finished, also when it was stopped by a
// cancel request) and -1 (a status check was running, nothing was searched); every other
// failure has a code of its own so that a trace or a caller can tell them apart.
#pragma once

namespace discover {

inline constexpr int kExitFinished = 0;
inline constexpr int kExitStatusCheckRunning = -1;
inline constexpr int kExitBadCommandLine = 1;
inline constexpr int kExitSettingsStoreMissing = 2;
inline constexpr int kExitSnmpManagerMissing = 3;
inline constexpr int kExitDeviceListUnavailable = 4;
inline constexpr int kExitProgressBlockFailed = 5;
inline constexpr int kExitAlreadyRunning = 6;
inline constexpr int kExitAddedFileFailed = 7;
inline constexpr int kExitRequestFileUnreadable = 8;
inline constexpr int kExitDeviceNotFound = 9;
// The stored search ran, but lines of the stored unicast list could not be searched
// ("ADDERROR.TXT" says which and why).
inline constexpr int kExitStoredLinesNotSearched = 10;
// The running lock cannot be made at all (the runtime folder is not the installation's own,
// for instance): no discovery is running, and none was started.
inline constexpr int kExitRunningLockFailed = 11;

}  // namespace discover
