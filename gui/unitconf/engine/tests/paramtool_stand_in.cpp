// A stand-in for paramtool that ends the way a test asks (PELORIN_TEST_PARAMTOOL):
// a number ends with that exit code; "kill" dies from SIGKILL; "drop" removes the parameter
// file and ends with 0. It notes its arguments, one a line, and what it read on standard
// input into PELORIN_TEST_PARAMTOOL_LOG, and appends PELORIN_TEST_PARAMTOOL_LINES to the
// parameter file of a read. With PELORIN_TEST_PARAMTOOL_STATUS a send rewrites every line
// of its command file with that status, as paramtool reports what the device did.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "common/user_folder.h"

int main(int argc, char** argv) {
  std::string file;
  bool read = false, secret_on_input = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc) file = argv[i + 1];
    if (std::strcmp(argv[i], "-g") == 0) read = true;
    if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc && std::strcmp(argv[i + 1], "-") == 0) {
      secret_on_input = true;
    }
  }
  if (const char* log_path = std::getenv("PELORIN_TEST_PARAMTOOL_LOG")) {
    if (FILE* log = std::fopen(log_path, "w")) {
      for (int i = 1; i < argc; ++i) std::fprintf(log, "%s\n", argv[i]);
      std::string secret;
      if (secret_on_input) std::getline(std::cin, secret);
      std::fprintf(log, "stdin:%s\n", secret.c_str());
      std::fclose(log);
    }
  }
  UserFolder folder;
  const char* lines = std::getenv("PELORIN_TEST_PARAMTOOL_LINES");
  if (read && lines != nullptr && !file.empty()) {
    if (FILE* out = folder.Open(file.c_str(), "ab")) {
      std::fputs(lines, out);
      std::fclose(out);
    }
  }
  const char* status = std::getenv("PELORIN_TEST_PARAMTOOL_STATUS");
  if (!read && status != nullptr && !file.empty()) {
    std::string rewritten;
    if (FILE* in = folder.Open(file.c_str(), "rb")) {
      char line[4096];
      while (std::fgets(line, sizeof line, in) != nullptr) {
        const char* first = std::strchr(line, ',');
        const char* second = first != nullptr ? std::strchr(first + 1, ',') : nullptr;
        if (second == nullptr) continue;
        rewritten += std::string(static_cast<const char*>(line), first + 1) + status + second;
      }
      std::fclose(in);
    }
    if (FILE* out = folder.Open(file.c_str(), "wb")) {
      std::fputs(rewritten.c_str(), out);
      std::fclose(out);
    }
  }
  const char* how = std::getenv("PELORIN_TEST_PARAMTOOL");
  const std::string end = how != nullptr ? how : "0";
  if (end == "kill") std::raise(SIGKILL);
  if (end == "drop") {
    folder.Remove(file.c_str());
    return 0;
  }
  return std::atoi(end.c_str());
}
