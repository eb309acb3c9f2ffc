// The request file the console hands to autoflash (lines ended by a line feed):
//   SIZE                       DOWNLOAD
//   <address of the file>      <address of the file>
//   <result file to write>     <local path of the file to make>
#pragma once

#include <cstdio>
#include <string>

namespace autoflash {

inline constexpr size_t kLongestRequestLine = 258;

// Reads the next line without its line end (LF, or CR LF). A longer line is cut at 258
// characters and its rest skipped, so that it never becomes the next line. Empty at the end
// of the file.
std::string ReadRequestLine(FILE* file);

// The local path split at its last separator ('\' or '/') into the folder, with the
// separator, and the file name. false when the path holds no separator.
bool SplitLocalPath(const std::string& path, std::string* folder, std::string* name);

}  // namespace autoflash
