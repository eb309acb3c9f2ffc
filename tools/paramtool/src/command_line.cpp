/*
 * Fills a ParamtoolOptions from the argument list, walking it from left to right. An option with a
 * value takes the next argument as it stands and steps over it, so "-i -g" makes "-g" the address.
 * Some options look at the run mode set so far, which makes their place after "-g" or "-s" matter.
 * Wrong input does not stop the walk: unknown arguments are collected, and limits are applied to
 * each value as it is stored.
 */
#include <cstdlib>

#include "common/program_start.h"
#include "paramtool_options.h"

namespace paramtool {
namespace {

// The low 8 bits of a decimal text, or the default for an empty text.
uint8_t LowByteOf(const std::string& text, uint8_t fallback) {
  if (text.empty()) return fallback;
  // Text "300" gives 44, "-1" gives 255, and text that does not start with a number gives 0.
  return static_cast<uint8_t>(std::atoi(text.c_str()) & 0xFF);
}

// Sorts the "-p" value by its form: "-" is standard input, "@name" a file. A lone "@" has no name
// and is refused like an inline value, which is not stored in the options.
void TakeSecretOption(const std::string& value, ParamtoolOptions* options) {
  if (value == "-") {
    options->secretSource = SecretSource::kStandardInput;
  } else if (value.size() > 1 && value[0] == '@') {
    options->secretSource = SecretSource::kFile;
    options->secretFile = common::CommandLineFile(value.substr(1));
  } else {
    options->secretSource = SecretSource::kRefusedInline;
  }
}

// Must stay in step with the branches of the parser: an option missing here lands in the unknown
// list before its own branch is reached.
bool TakesValue(const std::string& arg) {
  for (const char* option :
       {"-x", "-f", "-dp", "-np", "-wp", "-i", "-ix", "-m", "-p", "-l", "-id"}) {
    if (arg == option) return true;
  }
  return false;
}

}  // namespace

ParamtoolOptions ParseParamtoolArguments(const std::vector<std::string>& args) {
  ParamtoolOptions options;
  for (const std::string& arg : args) {
    if (arg == "-ver") {
      options.showVersion = true;
      return options;
    }
  }
  const size_t count = args.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < count;
    const std::string value = hasValue ? args[i + 1] : std::string();
    if (arg == "-g") {
      options.mode = RunMode::kRead;
    } else if (arg == "-s") {
      options.mode = RunMode::kWrite;
    } else if (arg == "-ncn" || arg == "-ncd") {
      options.catalogState = arg == "-ncn" ? kNicPage : kDevicePage;
      // Judged by the mode set so far: after "-g" the flag keeps its value, after "-s" it is
      // cleared.
      if (options.mode != RunMode::kRead) options.resourceList = false;
    } else if (arg == "-fx") {
      options.deviceKind = 2;
    } else if (arg == "-pro") {
      options.professional = true;
    } else if (!TakesValue(arg)) {
      options.unknown.push_back(arg);
    } else if (!hasValue) {
      continue;  // an option that needs a value but stands last
    } else if (arg == "-x") {
      options.cacheFileGiven = true;
      // A name that is too long becomes empty while cacheFileGiven stays true, so the case can
      // still be told from a run without "-x".
      options.cacheFile =
          value.size() <= kMaxCacheFileName ? common::CommandLineFile(value) : std::string();
      ++i;
    } else if (arg == "-f") {
      options.parameterFileGiven = true;
      options.parameterFileNameTooLong = value.size() > kMaxParameterFileName;
      options.parameterFile = common::CommandLineFile(value);
      // Also fixed at this point: "-g -f name" sets it, "-s -f name" does not, and a later mode
      // option leaves it alone.
      options.createParameterFile = options.mode == RunMode::kRead;
      ++i;
    } else if (arg == "-dp" || arg == "-np" || arg == "-wp") {
      options.catalogState = arg == "-dp" ? kDevicePage : arg == "-np" ? kNicPage : kWirelessPage;
      options.page = std::atoi(value.c_str());
      ++i;
    } else if (arg == "-i") {
      options.ipv4 = value.substr(0, kMaxAddressText);
      ++i;
    } else if (arg == "-ix") {
      options.ipx = value.substr(0, kMaxAddressText);
      ++i;
    } else if (arg == "-m") {
      // The fallback is the current value, so an empty text after "-fx" leaves the kind at 2.
      options.deviceKind = LowByteOf(value, options.deviceKind);
      ++i;
    } else if (arg == "-p") {
      TakeSecretOption(value, &options);
      ++i;
    } else if (arg == "-l") {
      options.charset = LowByteOf(value, options.charset);
      ++i;
    } else if (arg == "-id") {
      options.deviceId = value;
      ++i;
    }
  }
  return options;
}

}  // namespace paramtool
