// Where a program lives and where its machine-wide objects live.
#pragma once
#include <string>

namespace plat {

// The program folder, with a trailing '/': $PELORIN_PROGRAM_DIR when set, else the folder of
// the file this code lies in: the running executable's for a program, the library's own for a
// shared library (which a program outside the installation may have loaded). Every program
// and shared library of an installation lies here.
std::string ProgramFolder();

// The full path of the running executable; empty when the system cannot tell.
std::string ExecutablePath();

// Makes the program folder the current folder; every program calls this first.
// 0, or -1 when it cannot.
int EnterProgramFolder();

// The folder of named locks, shared blocks and message endpoints, with a trailing '/':
// $PELORIN_RUNTIME_DIR when set, else /dev/shm/pelorin-<hash of the program folder>
// (/tmp when /dev/shm is missing). Created on first use.
std::string RuntimeFolder();

// Paths in the system's own texts use '\'; this turns them into native paths ('/').
std::string NativePath(const std::string& path);

}  // namespace plat
