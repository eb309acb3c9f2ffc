// A program's whole result when it does not fit its exit code.
//
// Exit codes reach a caller as signed 8-bit numbers (docs/platform.md, "Processes"), so a
// result such as an HTTP status (200 would read back as -56) cannot travel in one. Such a
// program writes its whole result into a result file beside its request file and ends with
// kExitResultInFile; the caller hands the exit code to ReadProgramResult, which gives the
// whole result whichever way it came. Programs and their callers (the tests among them) use
// these two functions and nothing else, so the convention lives in one place.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The exit code that says "the result is in the result file". No program of the system
// returns it as a result of its own: results are 0, negative codes and HTTP statuses.
constexpr int kExitResultInFile = 120;

// The result file of a request file: "<request path>.result".
std::string ProgramResultPath(const std::string& request_path);

// The exit code a program ends with for `result`: the result itself when it fits a signed
// 8-bit exit code (and is not kExitResultInFile), after removing any result file left from
// an earlier run; otherwise kExitResultInFile, after writing the result file (one line
// "RESULT <decimal>"). When that file cannot be written the caller's read fails later.
int ExitCodeForResult(const std::string& request_path, int32_t result);

// The whole result of a program that ended with `exit_code`: the exit code itself, or, for
// kExitResultInFile, the number in the result file, which is then removed. false (and
// *result untouched) when the result file is missing or not in its form.
bool ReadProgramResult(const std::string& request_path, int exit_code, int32_t* result);

}  // namespace plat
