/*
 * Answers requests about log column items from a text file that is read afresh on each call. Each
 * request waits for a named global lock, scans the file line by line and releases the lock on
 * every path once it is held. A line has the form id, name, flag, with commas between them and a
 * semicolon at the end.
 */
#include "oidcatalog/log_column_items.h"

#include <cstring>
#include <string>
#include <thread>

#include "catalog_file.h"
#include "common/locks.h"
#include "common/number_text.h"
#include "common/user_folder.h"

namespace {

constexpr size_t kNameChars = 12;

// The exclusive section of a data file: one attempt every 10 ms while the lock is busy.
int TakeLock(const char* name, LockHandle* handle) {
  // There is no time limit: the wait ends only when the mutex did not exist before or its creation
  // fails.
  while (true) {
    bool existed = false;
    int result = Create_GlobalMutex(handle, name, &existed);
    if (result < 0) return result;
    if (!existed) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string ItemFilePath() {
  char path[kInstallPathSize] = {};
  Get_InstallPath(kLogColumnItemFile, path);
  return path;
}

}  // namespace

int GetLogColumnItemInfo(uint16_t item_id, uint8_t* found, char* name, uint8_t* flag) {
  if (found) *found = 0;
  LockHandle lock = nullptr;
  int result = TakeLock(kLogColumnItemLock, &lock);
  if (result < 0) return result;
  catalog::CatalogFile file(ItemFilePath());
  if (!file.is_open()) {
    Release_GlobalMutex(&lock);
    return -1;
  }
  std::string line;
  while (result == 0 && file.ReadLine(&line)) {
    size_t first = line.find(',');
    if (first == std::string::npos) break;
    // The scan goes on after a match, so a later line with the same id overwrites the name.
    if (Parse_Number6(line.c_str()) != item_id) continue;
    if (found) *found = 1;
    size_t second = line.find(',', first + 1);
    if (second == std::string::npos) continue;
    // For "12,Name,1;" the commas are at 2 and 7, so this takes 4 characters from 3, "Name", and
    // the flag text is "1".
    std::string item_name = line.substr(first + 1, second - first - 1);
    if (item_name.size() > kNameChars) {
      item_name.resize(kNameChars);
      // An overlong name is still delivered, cut to 12 characters, but the call returns -1 and
      // leaves the flag unset.
      result = -1;
    }
    // The extra byte is the terminator, so name needs room for 13 characters.
    if (name) std::memcpy(name, item_name.c_str(), item_name.size() + 1);
    if (result < 0) break;
    size_t end = line.find(';', second + 1);
    if (end != std::string::npos && flag) {
      *flag = Parse_Number11(line.substr(second + 1, end - second - 1).c_str()) != 0 ? 1 : 0;
    }
  }
  Release_GlobalMutex(&lock);
  return result;
}

int GetNumOfLogColumnItem(uint16_t* count) {
  if (count) *count = 0;
  LockHandle lock = nullptr;
  int result = TakeLock(kColumnItemLock, &lock);
  if (result < 0) return result;
  catalog::CatalogFile file(ItemFilePath());
  if (!file.is_open()) {
    Release_GlobalMutex(&lock);
    return -1;
  }
  // Counting stops at the first line without a semicolon, even if more items follow it.
  uint16_t counted = 0;
  std::string line;
  while (file.ReadLine(&line) && line.find(';') != std::string::npos) ++counted;
  if (count) *count = counted;
  Release_GlobalMutex(&lock);
  return 0;
}
