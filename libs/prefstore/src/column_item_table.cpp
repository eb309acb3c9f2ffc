/*
 * Reads the column item table into memory under its global lock. LoadColumnItems cuts the line end
 * off each line and gives it to ParseColumnItemLine, whose false ends the reading without an
 * error.
 */
#include "column_item_table.h"

#include <cstdio>
#include <cstring>

#include "common/locks.h"
#include "common/number_text.h"
#include "common/user_folder.h"

namespace prefstore {

bool ParseColumnItemLine(const std::string& line, ColumnItem* item) {
  const size_t end = line.find(';');
  if (end == std::string::npos) return false;
  std::vector<std::string> fields;
  size_t start = 0;
  // Takes up to five fields that end in a comma before the ";"; the text left before the ";"
  // becomes the next field. "7,A,2;" gives "7", "A" and "2", and resize adds three empty ones.
  while (fields.size() < 5) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos || comma > end) break;
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(line.substr(start, end - start));
  fields.resize(6);
  ColumnItem parsed;
  parsed.id = Parse_Number6(fields[0].c_str());
  parsed.name = fields[1];
  parsed.small_value = Parse_Number6(fields[2].c_str());
  parsed.value1 = Parse_Number11(fields[3].c_str());
  parsed.value2 = Parse_Number11(fields[4].c_str());
  parsed.flag = Parse_Number6(fields[5].c_str());
  // The whole line is searched, so a "*" after the ";" counts as well.
  parsed.is_default = line.find('*') != std::string::npos;
  *item = parsed;
  return true;
}

int LoadColumnItems(std::vector<ColumnItem>* items) {
  // Cleared before the lock is taken, so a failed load leaves no old items behind.
  items->clear();
  GlobalLockGuard lock(kColumnItemLock);
  if (!lock.held()) return -1;
  char path[kInstallPathSize];
  Get_InstallPath(kColumnItemFile, path);
  FILE* f = UserFolder::OpenShared(path, "rb");
  if (f == nullptr) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, f) != nullptr) {
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    ColumnItem item;
    if (!ParseColumnItemLine(buffer, &item)) break;
    items->push_back(item);
  }
  std::fclose(f);
  return 0;
}

}  // namespace prefstore
