/*
 * Both paths are built anew on each call, so a deleted notification folder is made again; its path
 * is returned even when making it fails.
 */
#include "user_folder_paths.h"

#include "common/user_folder.h"
#include "platform/files.h"

namespace alertcore {
namespace {

constexpr char kNotificationFolderName[] = "notif";

}  // namespace

std::string UserFolderPath() { return Get_UserFolder().GetPath(); }

std::string NotificationFolder() {
  const std::string folder = UserFolderPath() + kNotificationFolderName;
  if (!plat::FolderExists(folder)) Get_UserFolder().MakeFolder(kNotificationFolderName);
  return folder + "/";
}

}  // namespace alertcore
