// How every settings export runs: under the notification files' lock, build and load a
// settings object, act, and write back what the act changed; no C++ exception leaves the
// library (common::GuardExport).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "common/export_guard.h"
#include "files_lock.h"
#include "notification_settings.h"

namespace alertcore {

inline constexpr int32_t kFailed = -1;

// Loads the settings under the lock and runs act(settings); the load result when it fails,
// else act's result. The mail settings are written when act changed them; a change that
// cannot be written (a credential that cannot be deciphered or enciphered) fails the call.
template <class Act>
int32_t WithSettings(Act&& act) {
  FilesLock lock;
  NotificationSettings settings;
  const int loaded = settings.Load();
  if (loaded != 0) return loaded;
  const int32_t result = act(settings);
  if (settings.WriteMailSettingsIfChanged() != 0) return kFailed;
  return result;
}

template <class Body>
int32_t Guarded(Body&& body) {
  return common::GuardExport<int32_t>(kFailed, std::forward<Body>(body));
}

// The automatic refresh of the device list stays on while mails are on: when at least one
// recipient's mails are on, the settings store's flag is switched on.
void ApplyAutoRefreshRule(bool mails_on);

// Copies a text into a caller's buffer of size bytes (terminator included).
inline void CopyOut(char* out, size_t size, const std::string& text) {
  if (out == nullptr || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace alertcore
