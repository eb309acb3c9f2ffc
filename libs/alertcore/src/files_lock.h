// The lock of the notification files of an installation: every export holds it from loading
// the settings to saving them, so that a call in one process never undoes what a call or a
// check in another process has just stored. A check holds it for its load and for its save,
// not while it reads devices and sends mail.
#pragma once

#include "common/locks.h"

namespace alertcore {

inline constexpr char kNotificationFilesLock[] = "PLN-Notification-Files_Mutex_Object";

class FilesLock {
 public:
  FilesLock() : guard_(kNotificationFilesLock) {}
  bool held() const { return guard_.held(); }

 private:
  GlobalLockGuard guard_;
};

}  // namespace alertcore
