// The installation folder (registry value "Install Dir" of the product key) and the user
// folder "user" inside it, through which every data file of the system is opened.
//
// Paths are native ('/'); a stored "Install Dir" written with '\' is converted. Every file
// and folder made here belongs to the installation's accounts (docs/platform.md, Local
// accounts): folders 02770 and files 0660 with the installation's group, secrets included,
// so the console, the scheduler service and the web edition share them whichever account
// made a file first, and no other account of the machine can read or change them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/replace_file.h"

inline constexpr char kInstallDirValue[] = "Install Dir";
inline constexpr char kWebEditionKey[] = "Software\\Quenmar\\Web Pelorin";
inline constexpr size_t kInstallPathSize = 260;   // buffers of Get_InstallPath and friends
inline constexpr size_t kUserFolderPathSize = 257;

// "Install Dir" of the product key (HKLM) into text; *size is the buffer size in bytes
// and receives the bytes stored (terminator included). 0, or -1 when the key or value
// cannot be read or does not fit.
int Read_InstallDir(char* text, uint32_t* size);
// The same from the web edition's key.
int Read_WebInstallDir(char* text, uint32_t* size);

// Fills the process-wide installation prefix: "Install Dir" + '/' (or "./" when the key
// had to be created or the value is missing or empty). 1, or 0 when the key can be neither
// opened nor created (the cache then stays empty and the next call tries again).
int Read_InstallDirCached();
// Forgets the cached prefix (tests that switch installations; a program never needs it).
void Clear_InstallDirCache();

// The installation prefix followed by name, in out (260 bytes) or, when out is null, in a
// process-wide buffer that the next call overwrites. With an empty cache the bare name.
const char* Get_InstallPath(const char* name, char* out);

class UserFolder {
 public:
  // Sets the folder to "<Install Dir>/user" (or "./user"), creating it; never fails.
  UserFolder();
  ~UserFolder();
  UserFolder(const UserFolder&) = delete;
  UserFolder& operator=(const UserFolder&) = delete;

  // Takes path (at most 256 characters, one trailing separator stripped) as the folder.
  // A missing folder is made (the installation's access) when create is 1, else the object becomes not
  // ready. 0, or -1 for a null or empty path, a folder that cannot be made, or a missing
  // folder with create not 1.
  int SetFolder(const char* path, int create);
  // The folder with a trailing '/'.
  const char* GetPath() const { return path_; }
  bool IsReady() const { return ready_ != 0; }

  // Every function here takes a name the same way: a name that begins with "." or is
  // absolute (second character ':' or first character '/') and has more than 2 characters
  // is used as it stands (a "." name relative to the current folder); any other name is a
  // path in the user folder ('\' or '/' between its parts).

  // Opens a file with a C mode string and no sharing restriction. A new file is 0660; an
  // existing one of this account (or any, for root) becomes 0660 with the installation's
  // group. Null when not ready, for a null or empty name or mode, or when it cannot be
  // opened.
  FILE* Open(const char* name, const char* mode);
  static FILE* OpenShared(const char* path, const char* mode);
  // -1 for null, else the fclose result.
  static int Close(FILE* stream);

  // Makes a folder for the installation's accounts (02770); -1 for an empty name or when it
  // cannot be made or already exists (an existing folder is narrowed all the same); else 0.
  int MakeFolder(const char* name);
  // Deletes a file. -1 for an empty name, else 0 or -1.
  int Remove(const char* name);
  // Gives a file a new name. -1 for an empty name, else 0 or -1.
  int Rename(const char* old_name, const char* new_name);
  // The installation's access for the file (0660) or folder (02770), never through a link.
  // true on success.
  static bool SetInstallationAccess(const char* path);
  // The same for a folder and every entry directly inside it. -1 for an empty name, else 0
  // (also when the folder cannot be listed).
  int SetTreeAccess(const char* name);

  // Full path of a name as every function here takes it (at most 256 characters, as Open
  // uses it).
  void ResolvePath(const char* name, char* out, size_t out_size) const;

  // The process-wide copy of the folder path, updated by every SetFolder.
  static const char* ProcessPath();

 private:
  std::string FullPath(const char* name) const;

  int32_t reserved_ = 0;
  char path_[kUserFolderPathSize] = {};
  uint8_t ready_ = 0;
};

// The program's one UserFolder, made on first use.
UserFolder& Get_UserFolder();

// The access of a file written at a full path: a file of the installation (in its program
// folder or its user folder) is the installation's (plat::FileAccess::kKeepOrShared); any
// other, which the user exports to a folder of their own, follows the user's umask
// (plat::FileAccess::kUserChoice).
plat::FileAccess AccessOfWrittenFile(const std::string& path);

// The user's documents folder + "/Quenmar/Pelorin Professional 3", created when missing.
// out holds 260 bytes. 0, or -1 with an empty text.
int Get_MyDocumentsFolder(char* out);

// The version of this module (1.0). Returns 0.
int Get_CommonVersion(double* version);
