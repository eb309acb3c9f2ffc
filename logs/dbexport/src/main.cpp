// dbexport: turns CSV logs into SQL scripts and mails them (README.md).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "sql_export_run.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return sqlexport::RunSqlExport(args, {stdin, stdout, stderr});
  } catch (const std::exception&) {
    // Out of memory: the script in work was dropped, earlier ones stand.
    std::fprintf(stderr, "dbexport: not enough memory\n");
    return sqlexport::kExitScriptNotWritten;
  }
}
