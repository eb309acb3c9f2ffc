// The chosen columns of a report matched to the columns of a table row by name, the first
// row column of each name winning; the "ID" column is the report's own (the row number) and
// never a row's. The rows of one table mostly carry the same column names in the same
// order, so the match is made again only when a row's names differ from the last row's.
#pragma once

#include <string>
#include <vector>

#include "log_items.h"
#include "log_tables.h"

namespace jobledger {

class ColumnMatch {
 public:
  explicit ColumnMatch(const std::vector<LogItemDef>& columns);

  // Binds the row (kept by reference until the next Bind).
  void Bind(const LogTableRow& row);
  // Binds the column names of a row that is no table row (read from its file as it is
  // written); ValuesOf is then not to be used.
  void BindNames(const std::vector<std::string>& names);
  // Changes whenever a Bind had to match anew (another set of row column names).
  unsigned shape() const { return shape_; }
  bool IsId(size_t column) const { return is_id_[column] != 0; }
  // The bound row's values of a report column; null when the row has no such column (and
  // for the ID column).
  // The bound row's column of a report column; -1 when the row has none (and for the ID
  // column).
  int RowColumn(size_t column) const { return indexes_[column]; }
  const std::vector<std::string>* ValuesOf(size_t column) const {
    const int at = indexes_[column];
    return at < 0 ? nullptr : &row_->columns[static_cast<size_t>(at)].values;
  }

 private:
  // Matches anew unless the names are the last ones.
  template <class NameAt>
  void Match(size_t count, const NameAt& name_at);

  const std::vector<LogItemDef>& columns_;
  std::vector<char> is_id_;
  std::vector<int> indexes_;
  std::vector<std::string> last_names_;
  bool matched_ = false;
  unsigned shape_ = 0;
  const LogTableRow* row_ = nullptr;
};

}  // namespace jobledger
