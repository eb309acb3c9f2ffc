// tallyserver: collects the print logs of PC-connected printers from their agents (see
// README.md).
#include <string>

#include "platform/folders.h"
#include "tally_server.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  return tally::RunTallyServer(command_line);
}
