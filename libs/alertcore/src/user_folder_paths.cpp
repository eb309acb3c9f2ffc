#include "user_folder_paths.h"

#include <memory>

#include "common/user_folder.h"
#include "platform/files.h"

namespace alertcore {
namespace {

constexpr char kNotificationFolderName[] = "notif";

struct LoadedUserFolder {
  LoadedUserFolder() {
    Clear_InstallDirCache();
    folder = std::make_unique<UserFolder>();
  }
  std::unique_ptr<UserFolder> folder;
};

LoadedUserFolder& Loaded() {
  static LoadedUserFolder loaded;
  return loaded;
}

[[maybe_unused]] const bool kFolderReadyAtLoad = (Loaded(), true);

}  // namespace

std::string UserFolderPath() { return Loaded().folder->GetPath(); }

std::string NotificationFolder() {
  const std::string folder = UserFolderPath() + kNotificationFolderName;
  if (!plat::FolderExists(folder)) Loaded().folder->MakeFolder(kNotificationFolderName);
  return folder + "/";
}

}  // namespace alertcore
