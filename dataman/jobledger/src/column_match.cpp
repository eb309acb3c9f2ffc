#include "column_match.h"

#include <unordered_map>

namespace jobledger {

namespace {
constexpr char kIdColumn[] = "ID";

bool SameNames(const std::vector<std::string>& names, const LogTableRow& row) {
  if (names.size() != row.columns.size()) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] != row.columns[i].name) return false;
  }
  return true;
}
}  // namespace

ColumnMatch::ColumnMatch(const std::vector<LogItemDef>& columns)
    : columns_(columns), is_id_(columns.size(), 0), indexes_(columns.size(), -1) {
  for (size_t c = 0; c < columns.size(); ++c) is_id_[c] = columns[c].columnName == kIdColumn;
}

void ColumnMatch::Bind(const LogTableRow& row) {
  row_ = &row;
  if (matched_ && SameNames(last_names_, row)) return;
  std::unordered_map<std::string, int> by_name;
  by_name.reserve(row.columns.size());
  last_names_.clear();
  for (size_t i = 0; i < row.columns.size(); ++i) {
    by_name.emplace(row.columns[i].name, static_cast<int>(i));
    last_names_.push_back(row.columns[i].name);
  }
  for (size_t c = 0; c < columns_.size(); ++c) {
    const auto found = is_id_[c] ? by_name.end() : by_name.find(columns_[c].columnName);
    indexes_[c] = found == by_name.end() ? -1 : found->second;
  }
  matched_ = true;
  ++shape_;
}

}  // namespace jobledger
