// A test double of the notification runner, copied into the test installation in place of
// the real one: it does no notification work but appends one line "alertrun <arguments
// separated by blanks>" to the file named by PELORIN_STUB_LOG, so that the tests see that and
// how pollstat started it, and ends with 0. "-ver" prints the double's version instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/folders.h"

namespace {

constexpr char kStubVersion[] = "0.0";

void NoteStart(int argc, char** argv) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr || log[0] == '\0') return;
  std::string line = "alertrun";
  for (int i = 1; i < argc; ++i) {
    line += ' ';
    line += argv[i];
  }
  line += '\n';
  if (FILE* f = std::fopen(log, "a")) {
    std::fputs(line.c_str(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-ver") == 0) {
      std::printf("%s\n", kStubVersion);
      return 0;
    }
  }
  NoteStart(argc, argv);
  return 0;
}
