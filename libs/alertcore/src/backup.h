// The backup of the notification files, taken while the console's notification settings
// dialog is open: the "*.dat" and "*.not" files of the notification folder copied into its
// folder "backup", restored or discarded when the dialog ends.
#pragma once

#include <cstdint>
#include <string>

namespace alertcore {

inline constexpr int32_t kTakeBackup = 1;
inline constexpr int32_t kRestoreBackup = 2;
inline constexpr int32_t kDiscardBackup = 3;

// 0; -1 for a restore without a backup (nothing changes then).
int32_t BackupNotificationFiles(int32_t kind, const std::string& folder);

}  // namespace alertcore
