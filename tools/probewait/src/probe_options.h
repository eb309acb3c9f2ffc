// The command line of probewait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace probewait {

enum class Test { kNone, kMailTest, kWirelessSearch };

inline constexpr size_t kMaxProbeText = 260;
inline constexpr char kProbewaitVersion[] = "1.45";

struct ProbeOptions {
  bool showVersion = false;
  bool valid = false;          // every required option given, no value out of range
  std::string deviceId;        // "-d|" followed by exactly 39 characters
  int32_t triggerId = 0;       // "-tid"
  int32_t resultId = 0;        // "-rid"
  Test test = Test::kNone;
  std::string input;           // "-in": mail test command file, or the result columns "a|b|c"
  std::string output;          // "-out"
  int32_t waitIntervalMs = 500;
  int32_t timeoutSeconds = 60;
  int32_t charset = 1;         // "-l", handed to paramtool
  bool professional = false;
  std::vector<std::string> unknown;  // arguments that are no option (ignored)
};

// The file names of "-out" and of the mail test's "-in" are the caller's
// (common::CommandLineFile).
ProbeOptions ParseProbeArguments(const std::vector<std::string>& args);

// The mail test's command file a command line names: the value of "-in" when "-mailtest"
// stands anywhere on the line (whatever else is wrong with it); empty otherwise.
std::string MailCommandFileOf(const std::vector<std::string>& args);

}  // namespace probewait
