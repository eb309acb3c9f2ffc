// The installation's table of device-list column items "colitem.dat": per line the id, the
// title's message id, the item kind, the item id within the kind, the colour flag and the
// default width ("id,name,small,value,value,flag;"); a line holding "*" marks a default item.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace prefstore {

inline constexpr char kColumnItemFile[] = "colitem.dat";
inline constexpr char kColumnItemLock[] = "Web_Pel_Orin_ColumnItem_Access_Mutex_Object";

struct ColumnItem {
  int32_t id = 0;
  std::string name;
  int32_t small_value = 0;
  int64_t value1 = 0;
  int64_t value2 = 0;
  int32_t flag = 0;
  bool is_default = false;
};

// Reads the table up to its first line without ";". 0 or -1.
int LoadColumnItems(std::vector<ColumnItem>* items);
// Parses one line; false when it holds no ";" (the end of the table).
bool ParseColumnItemLine(const std::string& line, ColumnItem* item);

}  // namespace prefstore
