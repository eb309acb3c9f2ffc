// Stand-in of the log collection server. It collects nothing: it appends one line
// "tallyserver <arguments> | <current folder>" to the file named by PELORIN_STUB_LOG, leaves
// the collected data a test asks for in "tally/printer.dat" of the user folder, and ends 0.
//   PELORIN_TALLY_DATA  a file to copy there; "empty" leaves an empty file; unset, none
//   PELORIN_TALLY_WAIT_MS  milliseconds to wait before ending
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/user_folder.h"
#include "platform/replace_file.h"

namespace {

void NoteStart(int argc, char** argv) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr || log[0] == '\0') return;
  std::string line = "tallyserver";
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  char folder[4096] = {};
  if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  line += std::string(" | ") + folder + "\n";
  if (FILE* f = std::fopen(log, "a")) {
    std::fputs(line.c_str(), f);
    std::fclose(f);
  }
}

void LeaveData() {
  const char* source = std::getenv("PELORIN_TALLY_DATA");
  if (source == nullptr || source[0] == '\0') return;
  std::string content;
  if (std::strcmp(source, "empty") != 0) {
    FILE* f = std::fopen(source, "rb");
    if (f == nullptr) return;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    std::fclose(f);
  }
  std::string tally = Get_UserFolder().GetPath();
  if (!tally.empty() && tally.back() != '/' && tally.back() != '\\') tally += '/';
  tally += "tally";
  // By its name in the user folder, whose path may be relative ("./user/").
  Get_UserFolder().MakeFolder("tally");  // fails harmlessly when it exists
  plat::ReplaceFileContents(tally + "/printer.dat", content);
}

}  // namespace

int main(int argc, char** argv) {
  NoteStart(argc, argv);
  LeaveData();
  if (const char* wait = std::getenv("PELORIN_TALLY_WAIT_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(wait)));
  return 0;
}
