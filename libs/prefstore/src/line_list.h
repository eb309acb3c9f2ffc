// CBaseDiscoveryConfig: a list file of the user folder with one entry per line, compared as
// whole lines. The file's name is also the name of its lock. A rewrite replaces the file in
// one step through a temporary file of its own (store_folder.h), so lists never meet on
// one temporary file.
#pragma once
#include <functional>
#include <string>
#include <vector>

class CBaseDiscoveryConfig {
 public:
  CBaseDiscoveryConfig() = default;
  virtual ~CBaseDiscoveryConfig();

  // A list's own rule on its lines as a change would leave them; false refuses the change.
  using LinesCheck = std::function<bool(const std::vector<std::string>& lines)>;

  // Appends the line unless an equal line exists (-1, nothing written) or the check refuses
  // the lines with it (-2, nothing written). 0, -1 or -2.
  int AddLine(const std::string& line, const char* file, const LinesCheck& allowed = {});
  // Drops every equal line: 1 when one was dropped, 0 when none matched, -1 on failure.
  int RemoveLine(const std::string& line, const char* file);
  // As RemoveLine; 0 also when none matched.
  int DeleteLine(const std::string& line, const char* file);
  // Puts new_line in place of every line equal to old_line; -1 (no change) when new_line
  // is listed already or a write fails, -2 (no change) when the check refuses the result.
  int ReplaceLine(const std::string& old_line, const std::string& new_line, const char* file,
                  const LinesCheck& allowed = {});
  // Line index (from 0), cut to size-1 characters. 0 or -1.
  int ReadLineAt(int index, const char* file, char* out, int size);
  // The number of lines, or -1.
  int CountLines(const char* file);

  // Reads the file into lines_ (no lock; callers hold it); the count or -1.
  int LoadLines(const char* file);
  // Moves a list left in the installation folder by an older version into the user folder.
  static void MoveFromInstallFolder(const char* file);
  // Replaces the file with the lines. 0 or -1.
  static int RewriteLines(const char* file, const std::vector<std::string>& lines);

 protected:
  std::vector<std::string> lines_;
};
