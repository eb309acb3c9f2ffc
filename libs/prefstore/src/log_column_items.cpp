/*
 * Looks up and counts the column items of a comma-separated text file. Both entry points take a
 * named global lock, open the file shared and walk it with NextLine; nothing is cached, so each
 * call reads the file again from its start.
 */
#include "log_column_items.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "column_item_table.h"
#include "common/locks.h"
#include "common/number_text.h"
#include "common/user_folder.h"

namespace prefstore {
namespace {

constexpr size_t kLinePiece = 4096;   // lines are read in pieces of at most 4095 characters

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenItemFile() {
  char path[kInstallPathSize];
  Get_InstallPath(kLogColumnItemFile, path);
  return FilePtr(UserFolder::OpenShared(path, "rb"));
}

// fgets fills at most 4095 characters, so a longer line arrives in pieces and each piece is
// treated as a line of its own.
bool NextLine(FILE* f, char* line) {
  if (std::fgets(line, int(kLinePiece), f) == nullptr) return false;
  line[std::strcspn(line, "\r\n")] = '\0';
  return true;
}

}  // namespace

int GetLogColumnItemInfo(int id, char* found, char* name13, char* flag) {
  if (found != nullptr) *found = 0;
  GlobalLockGuard lock(kLogColumnItemLock);
  if (!lock.held()) return -1;
  FilePtr f = OpenItemFile();
  if (!f) return -1;
  char line[kLinePiece];
  // A match does not end the loop: with duplicate ids the later line overwrites what the earlier
  // one stored. The line is cut in place at its commas, so "5,Pages,1;" yields id 5, name "Pages"
  // and flag 1.
  while (NextLine(f.get(), line)) {
    char* comma = std::strchr(line, ',');
    if (comma == nullptr) break;
    *comma = '\0';
    if (Parse_Number6(line) != id) continue;
    if (found != nullptr) *found = 1;
    char* name = comma + 1;
    char* second = std::strchr(name, ',');
    if (second == nullptr) continue;
    *second = '\0';
    const size_t length = std::strlen(name);
    if (name13 != nullptr) {
      // A name of 13 or more characters still delivers its first 12, terminated, before the length
      // check below returns -1.
      const size_t kept = std::min(length, kLogColumnNameMax);
      std::memcpy(name13, name, kept);
      name13[kept] = '\0';
    }
    if (length > kLogColumnNameMax) return -1;
    char* end = std::strchr(second + 1, ';');
    if (end != nullptr && flag != nullptr) {
      *end = '\0';
      *flag = Parse_Number11(second + 1) != 0 ? 1 : 0;
    }
  }
  return 0;
}

int GetNumOfLogColumnItem(int16_t* count) {
  if (count != nullptr) *count = 0;
  GlobalLockGuard lock(kColumnItemLock);
  if (!lock.held()) return -1;
  FilePtr f = OpenItemFile();
  if (!f) return -1;
  char line[kLinePiece];
  int16_t n = 0;
  while (NextLine(f.get(), line) && std::strchr(line, ';') != nullptr) ++n;
  if (count != nullptr) *count = n;
  return 0;
}

}  // namespace prefstore
