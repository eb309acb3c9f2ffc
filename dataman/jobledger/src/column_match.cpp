/*
 * Finds the position of each report column in a row and keeps it for the following rows. Bind and
 * BindNames both go through Match, which returns early when the names repeat in the same order and
 * otherwise rebuilds the positions and raises the shape number.
 */
#include "column_match.h"

#include <unordered_map>

namespace jobledger {

namespace {
constexpr char kIdColumn[] = "ID";
}  // namespace

// The column list is held by reference and must outlive this object.
ColumnMatch::ColumnMatch(const std::vector<LogItemDef>& columns)
    : columns_(columns), is_id_(columns.size(), 0), indexes_(columns.size(), -1) {
  for (size_t c = 0; c < columns.size(); ++c) is_id_[c] = columns[c].columnName == kIdColumn;
}

void ColumnMatch::Bind(const LogTableRow& row) {
  row_ = &row;
  Match(row.columns.size(), [&](size_t i) -> const std::string& { return row.columns[i].name; });
}

void ColumnMatch::BindNames(const std::vector<std::string>& names) {
  row_ = nullptr;
  Match(names.size(), [&](size_t i) -> const std::string& { return names[i]; });
}

template <class NameAt>
void ColumnMatch::Match(size_t count, const NameAt& name_at) {
  // Without matched_, a first row with no columns would equal the empty last_names_ and leave the
  // shape at 0.
  if (matched_ && last_names_.size() == count) {
    size_t same = 0;
    while (same < count && last_names_[same] == name_at(same)) ++same;
    if (same == count) return;
  }
  std::unordered_map<std::string, int> by_name;
  by_name.reserve(count);
  last_names_.clear();
  for (size_t i = 0; i < count; ++i) {
    // emplace keeps an existing entry: for A, B, A the name A stays at 0.
    by_name.emplace(name_at(i), static_cast<int>(i));
    last_names_.push_back(name_at(i));
  }
  for (size_t c = 0; c < columns_.size(); ++c) {
    const auto found = is_id_[c] ? by_name.end() : by_name.find(columns_[c].columnName);
    indexes_[c] = found == by_name.end() ? -1 : found->second;
  }
  matched_ = true;
  ++shape_;
}

}  // namespace jobledger
