// tallyserver: the windowless program that looks after the print-log agents of the office's
// client PCs. Each run performs the one command of its command line and ends.
#pragma once

#include <string>

#include "name_service.h"

namespace tally {

// Held for the whole run: a second instance finds it and ends at once.
inline constexpr char kSingleInstanceLockName[] = "tallyserverMutex";

// The program's main function over its command line as one text (the arguments joined by one
// blank). The exit code: 1 after " -i", 0 in every other case.
int RunTallyServer(const std::string& command_line);

// The same with a name service of the caller's (tests).
int RunTallyServer(const std::string& command_line, NameService* names);

}  // namespace tally
