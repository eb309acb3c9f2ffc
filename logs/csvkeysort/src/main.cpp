// csvkeysort: merges a new CSV log into the record order of an old one (README.md).
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "key_reorder.h"
#include "platform/folders.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return keysort::RunKeyReorder(args, stdout);
  } catch (const std::exception&) {
    // Logs too large for memory: nothing was written.
    std::fprintf(stdout, "Not enough memory.\n");
    return keysort::kExitOutputFailed;
  }
}
