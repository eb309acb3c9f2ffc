// csvkeysort: merges a new CSV log into the record order of an old one (README.md).
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "csvkeysort/exit_codes.h"
#include "key_reorder.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  std::vector<std::string> args(argv + 1, argv + argc);
  // The three logs: from the caller's folder when started from a shell elsewhere.
  for (size_t i = 0; i < args.size() && i < 3; ++i) {
    if (args[i] != "-ver") args[i] = common::CommandLineFile(args[i]);
  }
  try {
    return keysort::RunKeyReorder(args, stdout);
  } catch (const std::exception&) {
    // Logs too large for memory: nothing was written.
    std::fprintf(stdout, "Not enough memory.\n");
    return keysort::kExitOutputFailed;
  }
}
