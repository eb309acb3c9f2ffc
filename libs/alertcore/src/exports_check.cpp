// Exports of the notification check. The files' lock is held while the settings are loaded
// and while they are saved, not while devices are read and mails sent.
#include <optional>

#include "alertcore/alertcore_api.h"
#include "check_run.h"
#include "export_frame.h"

using namespace alertcore;

namespace {

// language: the language asked for, or none for the stored one.
int32_t RunNotificationCheck(std::optional<int32_t> language) {
  NotificationSettings settings;
  {
    FilesLock lock;
    if (settings.Load() != 0) return kFailed;
  }
  if (language.has_value()) {
    const int32_t chosen = settings.registry().languageOverride != 0 ? settings.registry().languageOverride
                                                                     : *language;
    settings.SetLanguage(chosen);
  }
  RunCheck(&settings);
  FilesLock lock;
  settings.SaveAdmins(true);
  settings.WriteMailSettingsIfChanged();
  return 0;
}

}  // namespace

ALERTCORE_API int32_t Check_NotificationStatus() {
  return Guarded([] { return RunNotificationCheck(std::nullopt); });
}

ALERTCORE_API int32_t Check_NotificationStatusMultiLanguage(int32_t language) {
  return Guarded([&] { return RunNotificationCheck(language); });
}
