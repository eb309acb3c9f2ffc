/*
 * Turns the command line into ProbeOptions in one pass from left to right that stops at the first
 * bad argument. Errors are not told apart: they leave valid false, as does a missing test, device
 * id, trigger or result item. A separate, more lenient scan finds just the mail test's command
 * file, even on a line the parser rejects.
 */
#include "probe_options.h"

#include <cstdlib>

#include "common/device_record.h"
#include "common/program_start.h"

namespace probewait {
namespace {

// A positive decimal number, or 0 when the text is none.
int32_t PositiveNumber(const std::string& text) {
  // strtol would skip blanks and take a sign, so the first character must be a digit. Text after
  // the number is ignored: "12ab" gives 12.
  if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return value > 0 && value <= 0x7FFFFFFF ? static_cast<int32_t>(value) : 0;
}

bool TakeDeviceId(const std::string& arg, std::string* id) {
  const size_t bar = arg.find('|');
  if (bar == std::string::npos || arg.size() - bar - 1 != kDeviceIdLength) return false;
  *id = arg.substr(bar + 1);
  return true;
}

}  // namespace

ProbeOptions ParseProbeArguments(const std::vector<std::string>& args) {
  ProbeOptions options;
  for (const std::string& arg : args) {
    // Wins wherever it stands, even after a bad argument; valid stays false and nothing else is
    // parsed.
    if (arg == "-ver") {
      options.showVersion = true;
      return options;
    }
  }
  bool bad = false;
  const size_t count = args.size();
  for (size_t i = 0; i < count && !bad; ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < count;
    const std::string value = has_value ? args[i + 1] : std::string();
    int32_t* number = nullptr;
    if (arg == "-tid") number = &options.triggerId;
    if (arg == "-rid") number = &options.resultId;
    if (arg == "-wait_interval") number = &options.waitIntervalMs;
    if (arg == "-timeout") number = &options.timeoutSeconds;
    if (arg == "-l") number = &options.charset;
    if (number != nullptr) {
      *number = PositiveNumber(value);
      bad = !has_value || *number < 1;
      ++i;
    } else if (arg == "-wireless_search" || arg == "-mailtest") {
      const Test test = arg == "-mailtest" ? Test::kMailTest : Test::kWirelessSearch;
      // The argument after the test name must exist but is not consumed: i stays, so it is parsed
      // next as an option of its own. Repeating one test is accepted, naming both is bad.
      bad = !has_value || (options.test != Test::kNone && options.test != test);
      options.test = test;
    } else if (arg == "-in" || arg == "-out") {
      bad = !has_value || value.size() > kMaxProbeText;
      (arg == "-in" ? options.input : options.output) = value;
      ++i;
    } else if (arg == "-pro") {
      options.professional = true;
    } else if (arg.rfind("-d", 0) == 0) {
      // The result is not checked: a malformed id leaves deviceId as it was, and an empty one
      // fails the final check.
      TakeDeviceId(arg, &options.deviceId);
    } else {
      options.unknown.push_back(arg);
    }
  }
  // Files of the command line are the caller's; the wireless search's "-in" is no file.
  options.output = common::CommandLineFile(options.output);
  // Has to wait for the end of the loop, since "-mailtest" may come after "-in".
  if (options.test == Test::kMailTest) options.input = common::CommandLineFile(options.input);
  options.valid = !bad && options.test != Test::kNone && !options.deviceId.empty() &&
                  options.triggerId >= 1 && options.resultId >= 1;
  return options;
}

std::string MailCommandFileOf(const std::vector<std::string>& args) {
  bool mail_test = false;
  std::string input;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-mailtest") mail_test = true;
    // Stepping over the value keeps "-in -mailtest" from counting as a mail test; of several "-in"
    // the last wins.
    if (args[i] == "-in" && i + 1 < args.size()) input = args[++i];
  }
  return mail_test ? common::CommandLineFile(input) : std::string();
}

}  // namespace probewait
