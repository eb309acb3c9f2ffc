// The notification run that follows a whole-list or listed-devices check: alertrun with
// "-pro" from the installation folder, started without a window and without waiting.
#pragma once

namespace pollstat {

// true when alertrun was started.
bool StartNotificationRun();

}  // namespace pollstat
