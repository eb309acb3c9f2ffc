// The installation's user folder and the notification folder "notif" inside it, taken when
// the library is loaded (a process may load the library again for another installation).
#pragma once

#include <string>

namespace alertcore {

// The user folder with a trailing '/'.
std::string UserFolderPath();
// The notification folder with a trailing '/', made (open to everyone) when missing.
std::string NotificationFolder();

}  // namespace alertcore
