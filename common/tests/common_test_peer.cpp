// A second process for the tests: it runs the common code against the same installation
// as the test (the environment and current folder are inherited) and reports through
// small files in a folder the test names.
//
//   common_test_peer catalog <column> <id> <dir>   init, look up, report "init";
//                                                  on <dir>/go look up again, report
//                                                  "after"; end on <dir>/end
//   common_test_peer init <column>                 init and exit (exit code 0 or 1)
//   common_test_peer refill <column> <a> <b> <n>   n times: put catalog a, then b, in
//                                                  place of "string.csv" and fill the
//                                                  block from each (exit code 0 or 1)
//   common_test_peer section <lock> <dir> <count>  <count> exclusive sections, logging
//                                                  enter/leave lines to <dir>/log
//   common_test_peer hold <lock> <dir>             Lock_GlobalMutex, report "held",
//                                                  release on <dir>/release
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/locks.h"
#include "common/message_manager.h"
#include "common/user_folder.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void WaitFor(const std::string& path) {
  for (int i = 0; i < 3000 && !Exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Written under a temporary name and renamed, so the test never reads half a report.
void Report(const std::string& dir, const std::string& name, const std::string& text) {
  std::string temporary = dir + "/." + name;
  {
    std::ofstream out(temporary);
    out << text;
  }
  std::rename(temporary.c_str(), (dir + "/" + name).c_str());
}

std::string Lookup(const char* id, int column) {
  char text[4096];
  int rc = MessageManager_GetMessage(id, column, sizeof text, text);
  return std::to_string(rc) + " " + text;
}

int Catalog(int column, const char* id, const std::string& dir) {
  int rc = MessageManager_Init(column);
  Report(dir, "init", std::to_string(rc) + "\n" + Lookup(id, column));
  WaitFor(dir + "/go");
  Report(dir, "after", Lookup(id, column));
  WaitFor(dir + "/end");
  MessageManager_Exit();
  return 0;
}

// Puts a catalog in place of "string.csv" in one rename, so that a reader of the file
// meets the old catalog or the new one.
bool PutCatalog(const std::string& from) {
  std::ifstream in(from, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string target = Get_InstallPath(kMessageCatalogFile, nullptr);
  const std::string temporary = target + ".peer";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
  }
  return std::rename(temporary.c_str(), target.c_str()) == 0;
}

int Refill(int column, const std::string& a, const std::string& b, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    for (const std::string* catalog : {&a, &b}) {
      if (!PutCatalog(*catalog)) return 1;
      MessageManager manager;
      if (manager.Init(column) != 0) return 1;
    }
  }
  return 0;
}

int Section(const char* lock, const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    LockHandle handle = Acquire_GlobalLock(lock);
    if (handle == nullptr) return 2;
    {
      std::ofstream log(dir + "/log", std::ios::app);
      log << "enter " << getpid() << "\n";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
      std::ofstream log(dir + "/log", std::ios::app);
      log << "leave " << getpid() << "\n";
    }
    Release_GlobalMutex(&handle);
  }
  return 0;
}

int Hold(const char* lock, const std::string& dir) {
  LockHandle handle = Lock_GlobalMutex(lock);
  if (handle == nullptr) return 2;
  Report(dir, "held", "1");
  WaitFor(dir + "/release");
  Release_GlobalMutex(&handle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "catalog" && argc == 5) return Catalog(std::atoi(argv[2]), argv[3], argv[4]);
  if (command == "init" && argc == 3) {
    int rc = MessageManager_Init(std::atoi(argv[2]));
    MessageManager_Exit();
    return rc == 0 ? 0 : 1;
  }
  if (command == "refill" && argc == 6)
    return Refill(std::atoi(argv[2]), argv[3], argv[4], std::atoi(argv[5]));
  if (command == "section" && argc == 5) return Section(argv[2], argv[3], std::atoi(argv[4]));
  if (command == "hold" && argc == 4) return Hold(argv[2], argv[3]);
  std::fprintf(stderr, "usage: common_test_peer catalog|init|section|hold ...\n");
  return 64;
}
