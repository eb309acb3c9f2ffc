// The conversion template in memory: SqlTemplateList holds the entries of a template file in
// file order; each SqlTemplate says which CSV log becomes which SQL script, how the CSV
// columns map to table columns and with which value type, and which text lines frame the
// script and every statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sqlexport {

// Input types.
inline constexpr int32_t kInputNone = 0;
inline constexpr int32_t kInputSingle = 1;
inline constexpr int32_t kInputMulti = 2;
// Device types.
inline constexpr int32_t kDeviceNone = 0;
inline constexpr int32_t kDeviceLocal = 1;
inline constexpr int32_t kDeviceNetworkList = 2;
// Field types; every other value is text.
inline constexpr int32_t kFieldNumeric = 2;
inline constexpr int32_t kFieldDate = 3;   // text whose slashes become dashes
// FindFieldIndex of the multi-field column.
inline constexpr int kMultiFieldIndex = 9999;
inline constexpr int kNoField = -1;
// Fields a template may declare: positions stay below kMultiFieldIndex.
inline constexpr size_t kMaxFields = kMultiFieldIndex - 1;

struct TemplateField {
  std::string name;
  int32_t type = 0;
};

class SqlTemplate {
 public:
  // Loading. Each setter replaces an earlier value; an empty text is ignored.
  void SetInputFile(std::string_view text) { SetText(&input_file, text); }
  void SetOutputFile(std::string_view text) { SetText(&output_file, text); }
  void SetDatabaseName(std::string_view text) { SetText(&database_name, text); }
  void SetTableName(std::string_view text) { SetText(&table_name, text); }
  void SetTableDataMarker(std::string_view text) { SetText(&table_data_marker, text); }
  void SetPartialMarker(std::string_view text) { SetText(&partial_marker, text); }
  void SetMultiFieldName(std::string_view text) { SetText(&multi_field_name, text); }
  void SetInputType(std::string_view line);
  void SetDeviceType(std::string_view line);
  void AddAlias(std::string_view line);
  void AddField(std::string_view line);
  void AddPartialField(std::string_view line);
  // Text lines: the first "%s" becomes the database name (database lines) or the table name
  // (the others), as far as it was given before; a non-empty line gets a line feed.
  void AddDatabaseLine(std::string_view line);
  void AddTableLine(std::string_view line);
  void AddRecordHeaderLine(std::string_view line);
  void AddRecordFooterLine(std::string_view line);

  // Reading.
  // The column name that replaces a CSV name, or none.
  const std::string* Alias(std::string_view csv_name) const;
  // The position of the first field of that name; kMultiFieldIndex when that field is also
  // the multi-field column; kNoField when no field has the name.
  int FindFieldIndex(std::string_view name) const;

  std::optional<std::string> input_file;
  std::optional<std::string> output_file;
  std::optional<std::string> database_name;
  std::optional<std::string> table_name;
  std::optional<std::string> multi_field_name;
  int32_t partial = 0;  // 1 once a "PartialTable" section was read
  int32_t input_type = kInputNone;
  int32_t device_type = kDeviceNone;
  std::optional<std::string> partial_marker;
  std::vector<TemplateField> partial_fields;
  std::optional<std::string> table_data_marker;
  std::vector<std::pair<std::string, std::string>> aliases;
  std::vector<TemplateField> fields;
  std::vector<std::string> database_lines;
  std::vector<std::string> table_lines;
  std::vector<std::string> record_header_lines;
  std::vector<std::string> record_footer_lines;

 private:
  static void SetText(std::optional<std::string>* slot, std::string_view text) {
    if (!text.empty()) *slot = std::string(text);
  }
};

// The entries of one template file, in file order.
class SqlTemplateList {
 public:
  void Append(std::unique_ptr<SqlTemplate> entry) { entries_.push_back(std::move(entry)); }
  size_t Count() const { return entries_.size(); }
  // None for a position outside the list.
  const SqlTemplate* Entry(size_t index) const {
    return index < entries_.size() ? entries_[index].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<SqlTemplate>> entries_;
};

// A field line ("FieldName" and the partial fields): the name before the first comma and the
// leading decimal number after it (the whole text's, without a comma). Empty name: ignored.
TemplateField ParseFieldLine(std::string_view line);

}  // namespace sqlexport
