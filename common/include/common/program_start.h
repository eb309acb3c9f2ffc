// What every program does first, as a shell user expects it of a command: "--help" or "-h"
// prints the usage and ends before anything else, and a file named on the command line is
// the file the caller meant in the folder it started the program from, although the
// program then works in its program folder.
#pragma once

#include <string>

namespace common {

// True when an argument is "--help" or "-h": the usage (text) was written on standard
// output, and the program ends with 0 having touched nothing.
bool PrintUsageWhenAsked(int argc, char** argv, const char* text);

// Remembers the current folder (the caller's), then enters the program folder
// (plat::EnterProgramFolder, whose result is returned).
int EnterProgramFolderFromCaller();

// A file name of the command line as the caller meant it. Started from a folder other than
// the program folder (a person at a shell), a relative name becomes that folder's file.
// Started in the program folder, as the programs of the installation start each other, and
// for absolute or empty names, the name is returned as given, so that the program's own rule
// for it (a file of the user folder, for instance) stays what its callers rely on.
std::string CommandLineFile(const std::string& name);

// The path a program looks at for a file name it opens through the user folder (a name of
// the command line after CommandLineFile, or a name of its own): the name as the user folder
// resolves it, made absolute against the current folder. Messages name this path.
std::string UserFolderPathOf(const std::string& name);

// The one line a failed run writes on standard error: "<program>: <what>", where `what` says
// what failed and which file or value. The exit code stays the caller's to choose.
void TellFailure(const char* program, const std::string& what);

// The one line an argument that is no option of the program gets on standard error, while
// the run goes on without it: "<program>: unknown option <argument> ignored".
void TellUnknownOption(const char* program, const std::string& argument);

}  // namespace common
