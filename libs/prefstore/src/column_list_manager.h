// ColumnListManager: the user's saved column lists "collist.dat" ("id,name,item,item,...")
// and their per-item values "collistX.dat" ("id,value,...", lines ended by CR LF), beside
// the built-in default list 0 made of the default items of "colitem.dat".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "column_item_table.h"

namespace prefstore {

inline constexpr char kColumnListFile[] = "collist.dat";
inline constexpr char kColumnValuesFile[] = "collistX.dat";
inline constexpr char kColumnListBackup[] = "collist_backup.dat";
inline constexpr char kColumnValuesBackup[] = "collistX_backup.dat";
inline constexpr char kColumnListLock[] = "Web_Pel_Orin_ColumnList_Access_Mutex_Object";
inline constexpr size_t kColumnListNameMax = 30;

struct ColumnList {
  int32_t id = 0;
  std::string name;
  std::vector<uint16_t> items;
};

class ColumnListManager {
 public:
  // Makes sure "collist.dat" exists.
  ColumnListManager();

  // The saved lists in file order (lines with a comma). 0 or -1.
  int LoadLists(std::vector<ColumnList>* lists);
  int LoadItems(std::vector<ColumnItem>* items) { return LoadColumnItems(items); }
  // The stored values of a list; false when the list has no line. -1 when the file is missing.
  int LoadValues(int32_t id, size_t item_count, std::vector<int16_t>* values, bool* found);

  // Stores a list; *stored_id receives the id used (0 when nothing was stored). 0 or -1.
  int AddList(int32_t id, const char* name, int32_t language, const std::vector<uint16_t>& items,
              bool replace, int32_t* stored_id);
  int StoreValues(int32_t id, const std::vector<int16_t>& values);
  int DeleteList(int32_t id);
  int Backup(int32_t mode);

  // Builds "collistX.dat" from "collist.dat" when it is missing. 0 or -1.
  int EnsureValuesFile();

  static std::string DefaultListName(int32_t language);
  static std::vector<int16_t> ValuesFromItems(const std::vector<uint16_t>& items, size_t item_count);

 private:
  int EnsureValuesFileLocked();
};

}  // namespace prefstore
