// Starting programs and waiting for them, with Windows command-line rules.
//
// A command line is split with the Windows argv rules (quotes, backslash runs) and never
// passes through a shell. A program named "X.exe" (or "X", or a path ending in one of them)
// resolves to the program X in the program folder unless the path names an existing file.
// Exit codes are read as signed 8 bits (exit(-2) arrives as 254 and reads back as -2);
// a child that dies from signal S reports kExitKilledBase - S, below every 8-bit code.
#pragma once
#include <string>
#include <vector>

namespace plat {

constexpr int kExitKilledBase = -128;        // killed by signal S: -128 - S
constexpr int kWaitTimeout = 258;            // WAIT_TIMEOUT
constexpr int kWaitFailed = -1;

std::vector<std::string> SplitCommandLine(const std::string& command_line);
// Joins arguments into one command line that SplitCommandLine gives back unchanged.
std::string JoinCommandLine(const std::vector<std::string>& args);

// Resolves a program name as described above; empty when nothing runnable is found.
std::string ResolveProgram(const std::string& name);

struct ProcessHandle {
  int pid = 0;
  bool reaped = false;
  int exit_code = 0;
};

// Starts the program; stdin is /dev/null, stdout/stderr inherited unless quiet.
// 0, or -1 when it cannot be started (nothing to run, fork/exec failed: the child's exec
// failure is detected, never reported as a started process).
int StartProcess(const std::vector<std::string>& args, ProcessHandle* out, bool quiet = false);
int StartCommandLine(const std::string& command_line, ProcessHandle* out, bool quiet = false);
// The same with stdin reading the given text (at most 4096 bytes) and then its end, so a
// secret reaches the program without appearing on its command line.
int StartProcessWithInput(const std::vector<std::string>& args, const std::string& input,
                          ProcessHandle* out, bool quiet = false);

// Waits for the process: 0 when it ended (*exit_code set as above), kWaitTimeout,
// or kWaitFailed. timeout_ms < 0 waits without limit.
int WaitProcess(ProcessHandle* p, int timeout_ms, int* exit_code);

// Runs the program, collects what it writes on standard output (at most max_output bytes;
// the rest is read and dropped) and waits for it. 0 with *exit_code set, -1 when it cannot
// be started. Standard error stays inherited.
int RunForOutput(const std::vector<std::string>& args, std::string* output, int* exit_code,
                 size_t max_output = 65536);

// True while the process runs.
bool ProcessRunning(ProcessHandle* p);

// Gives up the handle of a process nobody will wait for (the Windows CloseHandle of a process
// that runs on): it is collected when it ends, in the background, so that it never lingers as
// a zombie of its starter. The handle is emptied. Started programs that run on their own (the
// configurator, a browser) are released so.
void ReleaseProcess(ProcessHandle* p);

// Ids of running processes whose program file name equals name (case-blind; a ".exe"
// suffix in name is ignored). The current process is included when it matches.
std::vector<int> FindProcessesByName(const std::string& name);

int CurrentProcessId();

}  // namespace plat
