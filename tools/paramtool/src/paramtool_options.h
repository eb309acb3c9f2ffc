// The command-line state of one paramtool run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace paramtool {

enum class RunMode { kNone, kRead, kWrite };

// Which catalog the page's items come from.
enum CatalogState { kDevicePage = 0, kNicPage = 1, kWirelessPage = 2 };

// Where the "-p" community secret comes from. It is never taken from the command line
// itself, which every user of the machine can read.
enum class SecretSource { kNone, kFile, kStandardInput, kRefusedInline };

inline constexpr size_t kMaxAddressText = 256;
inline constexpr size_t kMaxCacheFileName = 511;
inline constexpr size_t kMaxParameterFileName = 512;

struct ParamtoolOptions {
  bool showVersion = false;
  RunMode mode = RunMode::kNone;
  int catalogState = kDevicePage;
  int32_t page = 0;
  bool resourceList = true;
  std::string ipv4;
  std::string ipx;
  uint8_t deviceKind = 1;
  SecretSource secretSource = SecretSource::kNone;
  std::string secretFile;   // "-p @name": a file of the user folder (or the caller's) holding
                            // the hex text
  uint8_t charset = 1;
  bool professional = false;
  std::string deviceId;
  // "-f": the name, and whether it is created empty (a "-g" came before it on the line).
  bool parameterFileGiven = false;
  std::string parameterFile;
  bool createParameterFile = false;
  bool parameterFileNameTooLong = false;
  std::string cacheFile;
  bool cacheFileGiven = false;
  std::vector<std::string> unknown;  // arguments that are no option (ignored)
};

// Reads the arguments (without the program name). Options are compared exactly; an option
// that needs a value and stands last is ignored, and so is any other argument (listed in
// `unknown`). File names are the caller's (common::CommandLineFile).
ParamtoolOptions ParseParamtoolArguments(const std::vector<std::string>& args);

}  // namespace paramtool
