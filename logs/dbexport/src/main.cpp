// dbexport: turns CSV logs into SQL scripts and mails them (README.md).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "platform/folders.h"
#include "sql_export_run.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return sqlexport::RunSqlExport(args, {stdin, stdout, stderr});
  } catch (const std::exception&) {
    // Out of memory: the script in work was dropped, earlier ones stand.
    std::fprintf(stderr, "dbexport: not enough memory\n");
    return sqlexport::kExitScriptNotWritten;
  }
}
