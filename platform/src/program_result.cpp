// Whole results of programs beside their request files.
#include "platform/program_result.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/folders.h"
#include "platform/replace_file.h"

namespace plat {

namespace {

// Carries a 32-bit result from a program to its starter, although an exit status holds just eight
// bits. ExitCodeForResult gives the code to exit with: the result itself when it fits, otherwise
// the marker kExitResultInFile, with the number going to a file beside the request.
// ReadProgramResult turns that exit code and the same request path back into the result.
constexpr char kResultSuffix[] = ".result";
constexpr char kResultTag[] = "RESULT ";
constexpr size_t kLongestResultFile = 64;   // "RESULT -2147483648\n" and room to spare

// WaitProcess reads status 255 as -1, so -128 to 127 survive an exit. A result equal to the marker
// must use the file, or it would be mistaken for it.
bool FitsExitCode(int32_t result) {
  return result >= -128 && result <= 127 && result != kExitResultInFile;
}

// The number of a result file's one line; false when the text is not "RESULT <decimal>\n".
bool ParseResultLine(const std::string& text, int32_t* result) {
  const size_t tag = sizeof kResultTag - 1;
  if (text.size() <= tag || text.compare(0, tag, kResultTag) != 0) return false;
  const std::string number = text.substr(tag);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(number.c_str(), &end, 10);
  if (end == number.c_str() || errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  if (std::strcmp(end, "\n") != 0 && *end != '\0') return false;
  *result = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::string ProgramResultPath(const std::string& request_path) {
  return NativePath(request_path) + kResultSuffix;
}

int ExitCodeForResult(const std::string& request_path, int32_t result) {
  const std::string path = ProgramResultPath(request_path);
  if (FitsExitCode(result)) {
    std::remove(path.c_str());
    return result;
  }
  ReplaceFileContents(path, std::string(kResultTag) + std::to_string(result) + "\n");
  return kExitResultInFile;
}

bool ReadProgramResult(const std::string& request_path, int exit_code, int32_t* result) {
  if (result == nullptr) return false;
  if (exit_code != kExitResultInFile) {
    *result = exit_code;
    return true;
  }
  const std::string path = ProgramResultPath(request_path);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[kLongestResultFile + 1] = {};
  // Asking for one byte above the limit exposes an overlong file: 65 bytes read means refusal.
  const size_t read = std::fread(buffer, 1, kLongestResultFile + 1, file);
  std::fclose(file);
  // Removed even when unreadable as a result, so each file is consumed once.
  std::remove(path.c_str());
  if (read == 0 || read > kLongestResultFile) return false;
  return ParseResultLine(std::string(buffer, read), result);
}

}  // namespace plat
