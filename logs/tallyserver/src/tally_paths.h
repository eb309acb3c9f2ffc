// Where a run of the tally server keeps its files: the tally folder in one of two path modes,
// chosen once at start. In user-folder mode ("-b3") the folder is "tally" of the user folder
// and files are opened through the user-folder helper; in plain mode it is ".\user\tally\" of
// the current folder (the installation folder), opened with the run-time library.
#pragma once

#include <cstdio>
#include <string>

#include "common/shared_names.h"
#include "common/user_folder.h"
#include "platform/replace_file.h"

namespace tally {

enum class PathMode { kPlain, kUserFolder };

inline constexpr const char* kServerIniName = names::kTallySettingsFile;
inline constexpr char kServerLogName[] = "server.log";
inline constexpr const char* kAgentListName = names::kTallyAgentListFile;
inline constexpr char kCollectionName[] = "servertmp.dat";
inline constexpr char kWorkerFileFormat[] = "servertmp_%d.dat";
inline constexpr char kNewLogName[] = "new_printer.log";
inline constexpr char kPreviousLogName[] = "pre_printer.log";
inline constexpr const char* kUserFolderLogName = names::kTallyLogFile;
inline constexpr char kPlainLogName[] = "printer.log";

class TallyPaths {
 public:
  // Chooses the folder and creates it (no error when it exists).
  TallyPaths(PathMode mode, UserFolder* user_folder);

  PathMode mode() const { return mode_; }
  // The tally folder with a trailing separator, as the system spells it in this mode.
  const std::string& folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + name; }
  // Whether the folder is there (it could be made or was).
  bool FolderMade() const;
  // The merged tally log of the mode: "printer.dat" or "printer.log".
  const char* MergedLogName() const;

  // Opens a file of the tally folder (a file made in user-folder mode gets open access).
  FILE* Open(const std::string& name, const char* mode) const;
  // Opens a path as given (a trace file, a file of agents) the same way.
  FILE* OpenPath(const std::string& path, const char* mode) const;
  bool Exists(const std::string& name) const;
  int Remove(const std::string& name) const;
  int Rename(const std::string& from, const std::string& to) const;
  // How a replaced file of the folder is given its access in this mode.
  plat::FileAccess WriteAccess() const;

 private:
  PathMode mode_;
  UserFolder* user_folder_;
  std::string folder_;
};

}  // namespace tally
