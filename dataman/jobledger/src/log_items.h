// The log item definitions: the columns the reports can show, read from the installation's
// "logitem.csv", or from "logitem_user.csv" beside it when that file exists and is not empty.
// Lines of four comma-separated texts (no quoting): item code, column name, caption in the
// network reports, caption in the local-device reports.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace jobledger {

inline constexpr char kLogItemFile[] = "logitem.csv";
inline constexpr char kUserLogItemFile[] = "logitem_user.csv";

struct LogItemDef {
  std::string itemCode;
  std::string columnName;
  std::string caption;
  std::string localCaption;
};

// Lists 1 to 7 (indexes 0 to 6): the items whose code holds "CM", "ST", "PC", "CRD", "CRC",
// "JC" and "EH"; list 8 (index 7): every line of the user table.
inline constexpr int kLogItemListCount = 8;
using LogItemLists = std::array<std::vector<LogItemDef>, kLogItemListCount>;

// Reads one table.
class LGM_LogItem {
 public:
  explicit LGM_LogItem(bool user_table) : user_table_(user_table) {}
  virtual ~LGM_LogItem() = default;

  // 0 read, 1 the file does not open, 2 reading failed. The lists are emptied first. With the
  // installation table each line goes to the first list whose group code its item code holds,
  // tried in the order CM, ST, PC, CRD, CRC, JC, EH (other lines are skipped); with the user
  // table every line goes to list 8. Missing fields of a short line are empty texts.
  int Load(const std::string& path, LogItemLists* lists) const;

 private:
  bool user_table_;
};

// True when the user table exists, opens and is not empty.
bool UsesUserLogItems(const std::string& user_table_path);

}  // namespace jobledger
