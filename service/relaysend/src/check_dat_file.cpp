/*
 * Looks up a value that stands on the line after its key, in two ways. ReadValue holds a named
 * lock, scans the user file to its end and lets a later match overwrite an earlier one.
 * ReadLineAfterKey takes no lock, stops at the first match and converts the value to a number.
 * Both find the key anywhere in a line.
 */
#include "check_dat_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "common/user_folder.h"

namespace relaysend {
namespace {

constexpr auto kLockRetry = std::chrono::milliseconds(1000);

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace

LockHandle CCheckDatFile::TryLock(const char* lock_name) {
  while (true) {
    LockHandle handle = nullptr;
    bool existed = false;
    if (Create_GlobalMutex(&handle, lock_name, &existed) != 0) return nullptr;
    if (!existed) return handle;
    std::this_thread::sleep_for(kLockRetry);
  }
}

int CCheckDatFile::ReadValue(const char* key, char* value, int max_length, const char* file_name,
                             const char* lock_name) {
  if (key == nullptr || value == nullptr || max_length < 0 || file_name == nullptr) return 0;
  LockHandle lock = TryLock(lock_name);
  if (lock == nullptr) return 0;
  int found = 0;
  if (FILE* file = Get_UserFolder().Open(file_name, "rb")) {
    char line[1024];
    bool after_key = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
      const std::string text = WithoutLineEnd(line);
      // value needs max_length + 1 bytes, the last for the terminating zero; a longer line is
      // passed over.
      if (after_key && text.size() <= size_t(max_length)) {
        std::memcpy(value, text.c_str(), text.size() + 1);
        found = 1;
      }
      // Set after the value test, so a key line that follows another key line is itself taken as a
      // value.
      after_key = text.find(key) != std::string::npos;
    }
    std::fclose(file);
  }
  Release_GlobalMutex(&lock);
  return found;
}

long ReadLineAfterKey(const std::string& path, const std::string& key, long fallback) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(key) == std::string::npos) continue;
    if (!std::getline(in, line)) return fallback;
    line = WithoutLineEnd(line);
    char* end = nullptr;
    const long number = std::strtol(line.c_str(), &end, 10);
    // With no digits read, end stays at the start: "12x" gives 12, "x" gives the fallback.
    return end != line.c_str() ? number : fallback;
  }
  return fallback;
}

}  // namespace relaysend
