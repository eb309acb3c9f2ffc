/*
 * Keeps the user's column lists and their per-item values in two text files whose lines are tied
 * together by the list id. Changes read a whole file, build the new lines in memory and replace
 * the file, all under one global lock. EnsureValuesFile takes that lock itself, so AddList and
 * Backup call it before taking their own. AddList writes the list line alone; StoreValues writes
 * the values line for an id.
 */
#include "column_list_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/locks.h"
#include "common/message_manager.h"
#include "settings_text_file.h"
#include "store_folder.h"

namespace prefstore {
namespace {

constexpr int kMaxListId = 65535;

std::vector<std::string> ReadLines(const char* file, bool* opened) {
  std::vector<std::string> lines;
  FILE* f = OpenUserFile(file, "rb");
  *opened = f != nullptr;
  if (f == nullptr) return lines;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, f) != nullptr) {
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    lines.emplace_back(buffer);
  }
  std::fclose(f);
  return lines;
}

// Replaces the file with the lines, each ended by line_end.
int WriteLines(const char* file, const std::vector<std::string>& lines, const char* line_end) {
  std::string text;
  for (const std::string& line : lines) text += line + line_end;
  return ReplaceUserFile(file, text);
}

// A line that does not start with a digit gets -1. Without this test atoi would return 0 for it,
// which is the id of the default list.
int32_t LineId(const std::string& line) {
  if (line.empty() || line[0] < '0' || line[0] > '9') return -1;
  return std::atoi(line.c_str());
}

// "3,Main,5,8" gives id 3, name "Main" and items 5 and 8. A line with a single comma has a name
// and no items.
bool ParseListLine(const std::string& line, ColumnList* list) {
  const size_t first = line.find(',');
  if (first == std::string::npos) return false;
  list->id = LineId(line);
  const size_t second = line.find(',', first + 1);
  list->name = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  list->items.clear();
  for (size_t pos = second; pos != std::string::npos; pos = line.find(',', pos + 1)) {
    // Skips the empty item after a comma at the end of the line.
    if (pos + 1 < line.size()) list->items.push_back(uint16_t(std::atoi(line.c_str() + pos + 1)));
  }
  return true;
}

std::string FormatListLine(int32_t id, const std::string& name, const std::vector<uint16_t>& items) {
  std::string line = std::to_string(id) + "," + name.substr(0, kColumnListNameMax);
  for (uint16_t item : items) line += "," + std::to_string(item);
  return line;
}

std::string FormatValuesLine(int32_t id, const std::vector<int16_t>& values) {
  std::string line = std::to_string(id);
  for (int16_t v : values) line += "," + std::to_string(v);
  return line;
}

}  // namespace

ColumnListManager::ColumnListManager() {
  // The file is opened for appending, so one that another process creates after this check keeps
  // its content.
  if (UserFileExists(kColumnListFile)) return;
  GlobalLockGuard lock(kColumnListLock);
  if (FILE* f = OpenUserFile(kColumnListFile, "ab")) std::fclose(f);
}

std::string ColumnListManager::DefaultListName(int32_t language) {
  return Get_MessageText("MES000001000", language).substr(0, kColumnListNameMax);
}

// One value per table position k: k + 1 when the item is listed, -(k + 1) when it is not. Counting
// from 1 gives the first position a sign too. Items 0 and 2 of 4 become 1, -2, 3, -4.
std::vector<int16_t> ColumnListManager::ValuesFromItems(const std::vector<uint16_t>& items,
                                                        size_t item_count) {
  std::vector<int16_t> values;
  for (size_t k = 0; k < item_count; ++k) {
    const bool listed = std::find(items.begin(), items.end(), uint16_t(k)) != items.end();
    values.push_back(int16_t(listed ? int(k) + 1 : -(int(k) + 1)));
  }
  return values;
}

int ColumnListManager::LoadLists(std::vector<ColumnList>* lists) {
  lists->clear();
  GlobalLockGuard lock(kColumnListLock);
  if (!lock.held()) return -1;
  bool opened = false;
  for (const std::string& line : ReadLines(kColumnListFile, &opened)) {
    ColumnList list;
    if (ParseListLine(line, &list)) lists->push_back(list);
  }
  // An empty file is a success with no lists; a file that did not open is the error.
  return opened ? 0 : -1;
}

int ColumnListManager::LoadValues(int32_t id, size_t item_count, std::vector<int16_t>* values,
                                  bool* found) {
  *found = false;
  values->clear();
  GlobalLockGuard lock(kColumnListLock);
  if (!lock.held()) return -1;
  bool opened = false;
  const std::vector<std::string> lines = ReadLines(kColumnValuesFile, &opened);
  if (!opened) return -1;
  for (const std::string& line : lines) {
    // The first line with the id wins, which matches StoreValues replacing the first one.
    if (line.find(',') == std::string::npos || LineId(line) != id) continue;
    size_t pos = line.find(',');
    for (size_t k = 0; k < item_count; ++k) {
      if (pos != std::string::npos) {
        values->push_back(int16_t(std::atoi(line.c_str() + pos + 1)));
        pos = line.find(',', pos + 1);
      } else {
        // Positions beyond the stored values count as not listed, in the form ValuesFromItems
        // uses. With item_count 4 the line "3,1,-2" yields 1, -2, -3, -4.
        values->push_back(int16_t(-(int(k) + 1)));
      }
    }
    *found = true;
    break;
  }
  return 0;
}

int ColumnListManager::EnsureValuesFile() {
  if (UserFileExists(kColumnValuesFile)) return 0;
  std::vector<ColumnItem> items;
  // The item table has its own lock, taken and released here before the list lock, so the two are
  // not held together.
  if (LoadItems(&items) != 0) return -1;
  GlobalLockGuard lock(kColumnListLock);
  if (!lock.held()) return -1;
  // Checked again under the lock, because another process may have built the file since the first
  // check.
  if (UserFileExists(kColumnValuesFile)) return 0;
  bool opened = false;
  const std::vector<std::string> lines = ReadLines(kColumnListFile, &opened);
  if (!opened) return -1;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    ColumnList list;
    if (LineId(line) < 0 || !ParseListLine(line, &list)) continue;
    // One bad list stops the build before anything is written, so no partial values file is left
    // that later calls would take as complete.
    if (list.id < 1 || list.id > kMaxListId) return -1;
    for (uint16_t item : list.items) {
      // Items are positions in the table: with 12 items, 0 to 11 are valid and 12 is refused.
      if (item >= items.size()) return -1;
    }
    out.push_back(FormatValuesLine(list.id, ValuesFromItems(list.items, items.size())));
  }
  return WriteLines(kColumnValuesFile, out, "\r\n");
}

// Returns 0 with *stored_id 0 when the name is empty or already taken, so callers must look at
// *stored_id and not just at the result. The same happens when replace is set and no line has the
// id; the file is then rewritten with its old lines.
int ColumnListManager::AddList(int32_t id, const char* name, int32_t language,
                               const std::vector<uint16_t>& items, bool replace, int32_t* stored_id) {
  *stored_id = 0;
  EnsureValuesFile();
  if (name == nullptr || name[0] == '\0') return 0;
  if (items.empty()) return -1;   // a stored list needs at least one item
  // Names are stored cut to this length, so the comparisons below must use the cut form; otherwise
  // two long names could become equal in the file.
  const std::string wanted = std::string(name).substr(0, kColumnListNameMax);
  const std::string default_name = DefaultListName(language);

  GlobalLockGuard lock(kColumnListLock);
  if (!lock.held()) return -1;
  // The default list's name is reserved: it is accepted just when list 0 itself is being replaced.
  if (!(replace && id == 0) && wanted == default_name) return 0;
  bool opened = false;
  const std::vector<std::string> lines = ReadLines(kColumnListFile, &opened);
  if (!opened) return -1;
  for (const std::string& line : lines) {
    ColumnList list;
    if (!ParseListLine(line, &list)) continue;
    // The list being replaced may keep its own name.
    if (replace && list.id == id) continue;
    if (list.name.substr(0, kColumnListNameMax) == wanted) return 0;
  }

  std::vector<std::string> out;
  int32_t used = 0;
  if (replace) {
    for (const std::string& line : lines) {
      if (line.find(',') != std::string::npos && LineId(line) == id) {
        out.push_back(FormatListLine(id, wanted, items));
        used = id;
      } else {
        out.push_back(line);
      }
    }
  } else {
    // Looks for the first gap in the ids, relying on lines in ascending order. With ids 1, 2, 4
    // expected reaches 3, differs from 4, and the new list goes in as 3 before that line. Without
    // a gap it is appended with the last id plus one.
    int32_t expected = 1;
    for (const std::string& line : lines) {
      // Lines without a comma or a leading digit take no part in the numbering but are copied
      // through.
      const int32_t line_id = line.find(',') != std::string::npos ? LineId(line) : -1;
      if (used == 0 && line_id >= 0 && line_id != expected) {
        out.push_back(FormatListLine(expected, wanted, items));
        used = expected;
      }
      if (line_id >= 0 && used == 0) expected = line_id + 1;
      out.push_back(line);
    }
    if (used == 0) {
      // This return comes before the write, so a full id range leaves the file as it was.
      if (expected > kMaxListId) return -1;
      out.push_back(FormatListLine(expected, wanted, items));
      used = expected;
    }
  }
  if (WriteLines(kColumnListFile, out, "\n") != 0) return -1;
  *stored_id = used;
  return 0;
}

int ColumnListManager::StoreValues(int32_t id, const std::vector<int16_t>& values) {
  GlobalLockGuard lock(kColumnListLock);
  if (!lock.held()) return -1;
  bool opened = false;
  // The opened flag is not tested: a file that did not open yields no lines, and the new line
  // becomes the whole content.
  const std::vector<std::string> lines = ReadLines(kColumnValuesFile, &opened);
  std::vector<std::string> out;
  bool replaced = false;
  for (const std::string& line : lines) {
    if (!replaced && line.find(',') != std::string::npos && LineId(line) == id) {
      out.push_back(FormatValuesLine(id, values));
      replaced = true;
    } else {
      out.push_back(line);
    }
  }
  if (!replaced) out.push_back(FormatValuesLine(id, values));
  return WriteLines(kColumnValuesFile, out, "\r\n");
}

// Id 0 is the built-in list and is not deleted. Lines without a comma are kept in both files.
int ColumnListManager::DeleteList(int32_t id) {
  if (id == 0) return 0;
  GlobalLockGuard lock(kColumnListLock);
  if (!lock.held()) return -1;
  auto without_id = [id](const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
      if (line.find(',') == std::string::npos || LineId(line) != id) kept.push_back(line);
    }
    return kept;
  };
  // Values go first: if the second write fails, a list without values remains, which LoadValues
  // reports as not found. In the other order, values could stay behind and be picked up by a new
  // list, since AddList gives freed ids out again.
  bool opened = false;
  const std::vector<std::string> values = ReadLines(kColumnValuesFile, &opened);
  if (opened && WriteLines(kColumnValuesFile, without_id(values), "\r\n") != 0) {
    return -1;
  }
  const std::vector<std::string> lists = ReadLines(kColumnListFile, &opened);
  if (!opened) return -1;
  return WriteLines(kColumnListFile, without_id(lists), "\n");
}

// Mode 0 drops the backup, 1 makes one, 2 restores it, and other modes do nothing. The values file
// is built first so that mode 1 finds both files to copy.
int ColumnListManager::Backup(int32_t mode) {
  EnsureValuesFile();
  GlobalLockGuard lock(kColumnListLock);
  if (!lock.held()) return -1;
  switch (mode) {
    case 0:
      RemoveUserFile(kColumnListBackup);
      RemoveUserFile(kColumnValuesBackup);
      return 0;
    case 1: {
      if (!UserFileExists(kColumnListFile) || !UserFileExists(kColumnValuesFile) ||
          CopyUserFile(kColumnListFile, kColumnListBackup) != 0 ||
          CopyUserFile(kColumnValuesFile, kColumnValuesBackup) != 0) {
        // Both copies go if one fails, so that lists and values from different moments are not
        // restored together.
        RemoveUserFile(kColumnListBackup);
        RemoveUserFile(kColumnValuesBackup);
        return -1;
      }
      return 0;
    }
    case 2: {
      // Both parts must exist before the first move, since the files belong together. Moving uses
      // the backup up, so another restore needs a new backup.
      if (!UserFileExists(kColumnListBackup) || !UserFileExists(kColumnValuesBackup)) return -1;
      if (MoveUserFile(kColumnListBackup, kColumnListFile) != 0) return -1;
      return MoveUserFile(kColumnValuesBackup, kColumnValuesFile);
    }
    default:
      return 0;
  }
}

}  // namespace prefstore
