// The mode argument of the store's Backup_FilterData, Backup_ColumnList and Backup_Schedule:
// the dialogs that let Cancel undo their changes make a backup first and then drop or restore it.
#pragma once
#include <cstdint>

namespace prefstore {

enum BackupMode : int32_t { kDropBackup = 0, kMakeBackup = 1, kRestoreBackup = 2 };

}  // namespace prefstore
