// Who may use an installation's machine-wide objects: the registry's machine hive and the
// runtime folder with its locks, shared blocks and windows. On Windows these were open to
// every account of the machine; here they belong to the installation's own account (the
// owner of the program folder), the installation's group (the program folder's group, for
// a service and a console that run under different accounts) and root. Nobody else may
// write them, and an object that someone else could have written is not used.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace plat {

inline constexpr mode_t kInstallationFolderMode = 02770;  // new entries take the group
inline constexpr mode_t kInstallationFileMode = 0660;

struct InstallationAccount {
  uid_t owner = 0;
  gid_t group = 0;
};

// The owner and group of the program folder.
InstallationAccount InstallationAccountOf();

// True for root, the calling account, the installation's account and members of the
// installation's group.
bool IsTrustedAccount(uid_t uid);

// True when the entry (as lstat gave it) could only have been written by the accounts of
// the installation: a trusted owner, no write access for others, and group write access
// only for the installation's group.
bool IsInstallationOnly(const struct stat& st);

// Creates the folder (and missing parents) for the installation only, or checks an existing
// one, narrowing an older, wider mode where this account may (its owner, or root). false
// when it is a link or no folder, belongs to an account outside the installation, or stays
// writable by others.
bool EnsureInstallationFolder(const std::string& path);

// The same for an open file of such a folder: narrows the mode (and sets the group) of a
// file this account may change; false when the file is not a regular file (or socket) or
// could have been written by someone outside the installation.
bool SecureInstallationFile(int fd);

// A folder outside the program folder is used for the installation's data only when it
// belongs to a trusted account (IsTrustedAccount); a folder inside it always may be.
bool IsUsableDataFolder(const std::string& path);

// True when the calling process is one of the installation's accounts by its own
// credentials: root, the installation's account, or a process with the installation's group
// among its groups. A desktop user outside that group cannot use the installation's locks,
// shared blocks and settings; one added to the group gets it at the next login.
bool CallerBelongsToInstallation();

// The name of the installation's group, or its number when the system has no name for it.
std::string InstallationGroupName();
// The name of an account, or its number when the system has no name for it.
std::string AccountName(uid_t uid);

}  // namespace plat
