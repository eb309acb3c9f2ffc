// RunKeyReorder: the csvkeysort program. Writes the old log's header, then, for each record
// of the old log in its order, the first record of the new log with the same key, then the
// records of the new log whose key the old log does not have (README.md).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "log_record.h"

namespace keysort {

inline constexpr char kVersion[] = "1.46";

// Reads the key columns from the arguments after "-k" (1-based numbers; 0-based positions
// out). A word that is not a number, or a number below 1, is said on messages and ends the
// list; the keys read before it count. messages may be null.
KeyColumns ParseKeyColumns(const std::vector<std::string>& numbers, std::FILE* messages);

// args: the command line without the program name; messages: standard output. The exit code.
int RunKeyReorder(const std::vector<std::string>& args, std::FILE* messages);

}  // namespace keysort
