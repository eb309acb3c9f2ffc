// The user folder of the store: one object per loaded library, built when the library is
// loaded, through which every settings file is reached.
#pragma once
#include <cstdio>
#include <string>

class UserFolder;

namespace prefstore {

UserFolder& StoreFolder();
// Full native path of a name of the user folder.
std::string UserPath(const std::string& name);
// Opens a file of the user folder with a C mode string: every file of the store, its
// secrets included, is the installation's (0660 with its group, common/user_folder.h), so
// each account of the group reads and writes what another one made first.
FILE* OpenUserFile(const std::string& name, const char* mode);
// Opens a file of the user folder with a C stream mode, following no link and leaving its
// access as it is (a file it creates gets `create_mode`); a descriptor or -1.
int OpenUserFileDescriptor(const std::string& name, const char* mode, unsigned create_mode);

// Every rewrite of a settings file goes through these: the new contents replace the file in
// one step (plat::ReplaceFileContents), so a reader, or a process stopped at any moment,
// finds the old file or the new one, never a part of each; the new file is 0660 (the
// installation's accounts). 0 or -1 (the old file stays).
int ReplaceUserFile(const std::string& name, const std::string& contents);
// Puts a copy of `from` in place of `to`. -1 when `from` cannot be read.
int CopyUserFile(const std::string& from, const std::string& to);
// The whole file; false when it cannot be read.
bool ReadUserFile(const std::string& name, std::string* contents);
// Gives `from` the name `to` in one rename, replacing `to` (backups put back). 0 or -1.
int MoveUserFile(const std::string& from, const std::string& to);
int RemoveUserFile(const std::string& name);
bool UserFileExists(const std::string& name);
// A caller-named list file must stay inside the user folder.
bool IsSafeRelativeName(const char* name);

}  // namespace prefstore
