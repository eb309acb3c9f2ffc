// RunSqlExport: the dbexport program. Converts the CSV logs a conversion template lists into
// SQL scripts and, on request, mails each script written (README.md).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace sqlexport {

// The name of the single-instance lock (created not owned; "Global\" in front).
inline constexpr char kInstanceLock[] = "dbexport";
// The folder of the user folder that scripts are usually written to.
inline constexpr char kScriptFolder[] = "sql";

struct RunStreams {
  std::FILE* input;     // a password asked for with "-password -"
  std::FILE* output;    // "-ver"
  std::FILE* messages;  // what went wrong
};

// args: the command line without the program name. The exit code.
int RunSqlExport(const std::vector<std::string>& args, const RunStreams& streams);

}  // namespace sqlexport
