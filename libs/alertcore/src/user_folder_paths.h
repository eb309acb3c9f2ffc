// The installation's user folder (the library's one UserFolder, made on first use) and the
// notification folder "notif" inside it.
#pragma once

#include <string>

namespace alertcore {

// The user folder with a trailing '/'.
std::string UserFolderPath();
// The notification folder with a trailing '/', made (open to everyone) when missing.
std::string NotificationFolder();

}  // namespace alertcore
