#include "tally_paths.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/installation_access.h"

namespace tally {

namespace {

constexpr char kPlainUserFolder[] = ".\\user";
constexpr char kPlainTallyFolder[] = ".\\user\\tally\\";

}  // namespace

TallyPaths::TallyPaths(PathMode mode, UserFolder* user_folder)
    : mode_(mode), user_folder_(user_folder) {
  if (mode_ == PathMode::kUserFolder) {
    // The user folder's "tally"; its path is relative ("./user/") in an installation without
    // "Install Dir".
    user_folder_->MakeFolder(names::kTallyFolder);
    folder_ = std::string(user_folder_->GetPath()) + names::kTallyFolder + "/";
  } else {
    // The installation folder's own user folder: the same rule as every folder of it, since
    // whoever can change the agent list receives the mail credentials sent to its agents.
    plat::EnsureInstallationFolder(plat::NativePath(kPlainUserFolder));
    plat::EnsureInstallationFolder(plat::NativePath(kPlainTallyFolder));
    folder_ = kPlainTallyFolder;
  }
}

bool TallyPaths::FolderMade() const { return plat::FolderExists(plat::NativePath(folder_)); }

const char* TallyPaths::MergedLogName() const {
  return mode_ == PathMode::kUserFolder ? kUserFolderLogName : kPlainLogName;
}

FILE* TallyPaths::Open(const std::string& name, const char* mode) const {
  return OpenPath(Path(name), mode);
}

FILE* TallyPaths::OpenPath(const std::string& path, const char* mode) const {
  if (mode_ == PathMode::kUserFolder) return user_folder_->Open(path.c_str(), mode);
  return std::fopen(plat::NativePath(path).c_str(), mode);
}

bool TallyPaths::Exists(const std::string& name) const {
  return plat::FileExists(plat::NativePath(Path(name)));
}

int TallyPaths::Remove(const std::string& name) const {
  return std::remove(plat::NativePath(Path(name)).c_str());
}

int TallyPaths::Rename(const std::string& from, const std::string& to) const {
  return std::rename(plat::NativePath(Path(from)).c_str(), plat::NativePath(Path(to)).c_str());
}

plat::FileAccess TallyPaths::WriteAccess() const {
  return mode_ == PathMode::kUserFolder ? plat::FileAccess::kShared : plat::FileAccess::kKeepOrShared;
}

}  // namespace tally
