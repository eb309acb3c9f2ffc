// Starting other programs of the installation and looking at running ones.
#pragma once

// Starts the command line without a window and waits for it without limit.
// 0 when the wait ended (the exit code is not read), -1 when it cannot be started or the
// wait fails.
int Run_CommandLine(const char* command_line);

// Sets *found when a process other than skip_pid runs one of the polling tools
// "paramtool.exe", "pollstat.exe" or "discover.exe" (case-blind). 0, or -1 when the process
// list cannot be had (found stays false then).
int Check_ToolProcess(int skip_pid, bool* found);

// The current process id; returns 0.
int Get_ProcessId(int* pid);
