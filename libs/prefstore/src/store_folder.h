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
// Opens a file of the user folder that holds no secret (open access for every user).
FILE* OpenUserFile(const std::string& name, const char* mode);
// Replaces target by source (both in the user folder) in one step. 0 or -1.
int ReplaceUserFile(const std::string& source, const std::string& target);
int RemoveUserFile(const std::string& name);
bool UserFileExists(const std::string& name);
// A caller-named list file must stay inside the user folder.
bool IsSafeRelativeName(const char* name);

}  // namespace prefstore
