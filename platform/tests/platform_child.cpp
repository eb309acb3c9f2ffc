// A helper program the platform tests start as a real second process. It takes a lock,
// holds a block, posts or receives a window message, writes registry or INI values, or ends
// with a given code, as its first argument says.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/named_mutex.h"
#include "platform/profile_ini.h"
#include "platform/program_result.h"
#include "platform/registry.h"
#include "platform/replace_file.h"
#include "platform/shared_block.h"
#include "platform/window_message.h"

namespace {

long long MonotonicNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void WriteText(const std::string& path, const std::string& text) {
  std::string tmp = path + ".part";
  FILE* f = fopen(tmp.c_str(), "w");
  if (!f) exit(90);
  fputs(text.c_str(), f);
  fclose(f);
  rename(tmp.c_str(), path.c_str());  // the reader sees the whole text or nothing
}

void SleepMs(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

[[noreturn]] void SleepForever() {
  for (;;) pause();
}

plat::MutexHandle* TakeLock(const char* name, bool owned) {
  for (;;) {
    bool existed = false;
    plat::MutexHandle* h = plat::CreateNamedMutex(name, owned, &existed);
    if (h == nullptr) exit(91);
    if (!existed) return h;
    plat::CloseMutex(h);
    SleepMs(10);
  }
}

// hold-lock <name> <owned 0|1> <readyfile> <hold_ms|-1> [<released-at file>]
int HoldLock(int argc, char** argv) {
  if (argc < 6) return 99;
  plat::MutexHandle* h = TakeLock(argv[2], atoi(argv[3]) != 0);
  WriteText(argv[4], std::to_string(MonotonicNs()));
  long hold = atol(argv[5]);
  if (hold < 0) SleepForever();
  SleepMs(hold);
  if (argc > 6) WriteText(argv[6], std::to_string(MonotonicNs()));
  plat::CloseMutex(h);
  return 0;
}

// section <name> <counterfile> <loops>: increments a counter in a file inside the lock; a
// second process inside at the same time shows up as a lost increment or as the marker.
int Section(int argc, char** argv) {
  if (argc < 5) return 99;
  std::string counter = argv[3], marker = counter + ".inside";
  int loops = atoi(argv[4]);
  for (int i = 0; i < loops; ++i) {
    plat::MutexHandle* h = TakeLock(argv[2], false);
    int fd = open(marker.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) return 3;  // someone else is inside
    close(fd);
    long n = 0;
    if (FILE* f = fopen(counter.c_str(), "r")) {
      if (fscanf(f, "%ld", &n) != 1) n = 0;
      fclose(f);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    WriteText(counter, std::to_string(n + 1));
    unlink(marker.c_str());
    plat::CloseMutex(h);
  }
  return 0;
}

// hold-block <name> <size> <readyfile>: creates the block, fills it with 0xAB, waits to die.
int HoldBlock(int argc, char** argv) {
  if (argc < 5) return 99;
  bool existed = false;
  plat::SharedBlock* b = plat::CreateSharedBlock(argv[2], strtoul(argv[3], nullptr, 10), &existed);
  if (b == nullptr) return 92;
  memset(plat::BlockData(b), 0xAB, plat::BlockSize(b));
  WriteText(argv[4], existed ? "existed" : "created");
  SleepForever();
}

// read-block <name> <outfile>: writes the first byte of the block, or "none".
int ReadBlock(int argc, char** argv) {
  if (argc < 4) return 99;
  plat::SharedBlock* b = plat::OpenSharedBlock(argv[2]);
  if (b == nullptr) {
    WriteText(argv[3], "none");
    return 0;
  }
  WriteText(argv[3], std::to_string(static_cast<unsigned char*>(plat::BlockData(b))[0]));
  plat::CloseSharedBlock(b);
  return 0;
}

// library-section <library> <outfile>: attaches, reports the first 32-bit value and whether
// it was the last user when detaching.
int LibrarySectionUser(int argc, char** argv) {
  if (argc < 4) return 99;
  plat::LibrarySection s;
  if (!plat::AttachLibrarySection(argv[2], 64, &s)) return 93;
  uint32_t value;
  memcpy(&value, s.data, 4);
  bool last = plat::DetachLibrarySection(&s);
  WriteText(argv[3], std::to_string(value) + (last ? " last" : " shared"));
  return 0;
}

// window <class> <readyfile> <outfile>: opens the window and writes the first message.
int Window(int argc, char** argv) {
  if (argc < 5) return 99;
  plat::MessageWindow w;
  if (!w.Open(argv[2])) return 94;
  WriteText(argv[3], "open");
  plat::WindowMessage m;
  if (!w.Receive(&m, 10000)) return 95;
  WriteText(argv[4], std::to_string(m.msg) + " " + std::to_string(m.wparam) + " " + std::to_string(m.lparam));
  return 0;
}

// post <class> <msg> <wparam> <lparam>: 0 when delivered, 1 when there was no window.
int Post(int argc, char** argv) {
  if (argc < 6) return 99;
  return plat::PostMessageToClass(argv[2], static_cast<uint32_t>(strtoul(argv[3], nullptr, 0)),
                                  strtoull(argv[4], nullptr, 0), strtoll(argv[5], nullptr, 0))
             ? 0
             : 1;
}

// reg-write <key> <prefix> <count>
int RegWrite(int argc, char** argv) {
  if (argc < 5) return 99;
  int count = atoi(argv[4]);
  for (int i = 0; i < count; ++i) {
    std::string name = std::string(argv[3]) + std::to_string(i);
    if (plat::RegSetDword(plat::Hive::LocalMachine, argv[2], name, static_cast<uint32_t>(i)) != plat::kRegOk) {
      return 96;
    }
  }
  return 0;
}

// ini-write <file> <section> <prefix> <count>
int IniWrite(int argc, char** argv) {
  if (argc < 6) return 99;
  int count = atoi(argv[5]);
  for (int i = 0; i < count; ++i) {
    std::string key = std::string(argv[4]) + std::to_string(i);
    if (!plat::WriteProfileString(argv[3], key.c_str(), std::to_string(i).c_str(), argv[2])) return 97;
  }
  return 0;
}

// args <outfile> <arguments...>: one argument per line.
int Args(int argc, char** argv) {
  if (argc < 3) return 99;
  std::string text;
  for (int i = 3; i < argc; ++i) text += std::string(argv[i]) + "\n";
  WriteText(argv[2], text);
  return 0;
}

// hold-writer <path> <readyfile>: writes new contents of the file and, before they are
// committed, waits to be killed (a writer that dies between write and rename).
int HoldWriter(int argc, char** argv) {
  if (argc < 4) return 99;
  plat::ReplacingFileWriter writer(argv[2]);
  if (!writer.Write(std::string("unfinished"))) return 98;
  WriteText(argv[3], "ready");
  SleepForever();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 99;
  std::string mode = argv[1];
  if (mode == "exit") return argc > 2 ? atoi(argv[2]) : 0;
  // result <request file> <number>: ends with the whole result as the programs pass it on.
  if (mode == "result") return argc > 3 ? plat::ExitCodeForResult(argv[2], atoi(argv[3])) : 99;
  if (mode == "kill-self") {
    kill(getpid(), SIGKILL);
    return 0;
  }
  if (mode == "sleep") {
    SleepMs(argc > 2 ? atol(argv[2]) : 1000);
    return 0;
  }
  if (mode == "hold-lock") return HoldLock(argc, argv);
  if (mode == "section") return Section(argc, argv);
  if (mode == "hold-block") return HoldBlock(argc, argv);
  if (mode == "read-block") return ReadBlock(argc, argv);
  if (mode == "library-section") return LibrarySectionUser(argc, argv);
  if (mode == "window") return Window(argc, argv);
  if (mode == "post") return Post(argc, argv);
  if (mode == "reg-write") return RegWrite(argc, argv);
  if (mode == "ini-write") return IniWrite(argc, argv);
  if (mode == "args") return Args(argc, argv);
  if (mode == "hold-writer") return HoldWriter(argc, argv);
  return 99;
}
