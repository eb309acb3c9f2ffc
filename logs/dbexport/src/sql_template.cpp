/*
 * Fills one template entry from the text of its lines and answers lookups in it. Database and
 * table names have to be set before the lines that use them are added, because "%s" is replaced at
 * that moment and not when the script is written. Both lookups go through their list from the
 * front, so the first of several equal names counts.
 */
#include "sql_template.h"

#include <cstdlib>
#include <climits>

namespace sqlexport {

namespace {

// The C library's reading of a leading decimal number: blanks, a sign, digits; 0 without.
int32_t LeadingNumber(std::string_view text) {
  // strtol needs a terminated string, which a view does not promise. Only the first 31 characters
  // count.
  std::string copy(text.substr(0, 31));
  long value = std::strtol(copy.c_str(), nullptr, 10);
  // Where long has 64 bits a value can exceed the field: "7000000000" becomes 2147483647.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

std::string WithName(std::string_view line, const std::optional<std::string>& name) {
  std::string text(line);
  // With the table name "log", "INSERT INTO %s (" becomes "INSERT INTO log (" and a line feed.
  // Without a name the "%s" is removed. A text that ends up empty is still stored, without a line
  // feed.
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name ? *name : std::string());
  if (!text.empty()) text += '\n';
  return text;
}

}  // namespace

TemplateField ParseFieldLine(std::string_view line) {
  size_t comma = line.find(',');
  // "Price,2" gives the name "Price" and type 2; "Price" alone gives type 0.
  if (comma == std::string_view::npos) return {std::string(line), LeadingNumber(line)};
  return {std::string(line.substr(0, comma)), LeadingNumber(line.substr(comma + 1))};
}

void SqlTemplate::SetInputType(std::string_view line) {
  if (line == "Single") input_type = kInputSingle;
  else if (line == "Multi") input_type = kInputMulti;
  else input_type = kInputNone;
}

void SqlTemplate::SetDeviceType(std::string_view line) {
  // Compares only the start of the line, unlike SetInputType, which wants the whole line equal.
  if (line.rfind("LocalDevices", 0) == 0) device_type = kDeviceLocal;
  else if (line.rfind("NetworkDeviceList", 0) == 0) device_type = kDeviceNetworkList;
  else device_type = kDeviceNone;
}

void SqlTemplate::AddAlias(std::string_view line) {
  size_t comma = line.find(',');
  std::string_view csv_name = comma == std::string_view::npos ? line : line.substr(0, comma);
  // A line without a comma maps the name to itself; "Name," maps it to an empty column name.
  std::string_view column = comma == std::string_view::npos ? line : line.substr(comma + 1);
  if (csv_name.empty()) return;
  aliases.emplace_back(std::string(csv_name), std::string(column));
}

void SqlTemplate::AddField(std::string_view line) {
  TemplateField field = ParseFieldLine(line);
  // Fields past kMaxFields are dropped silently, so the highest position is 9997 and cannot be
  // mistaken for kMultiFieldIndex.
  if (!field.name.empty() && fields.size() < kMaxFields) fields.push_back(std::move(field));
}

void SqlTemplate::AddPartialField(std::string_view line) {
  TemplateField field = ParseFieldLine(line);
  if (!field.name.empty()) partial_fields.push_back(std::move(field));
}

void SqlTemplate::AddDatabaseLine(std::string_view line) {
  database_lines.push_back(WithName(line, database_name));
}
void SqlTemplate::AddTableLine(std::string_view line) {
  table_lines.push_back(WithName(line, table_name));
}
void SqlTemplate::AddRecordHeaderLine(std::string_view line) {
  record_header_lines.push_back(WithName(line, table_name));
}
void SqlTemplate::AddRecordFooterLine(std::string_view line) {
  record_footer_lines.push_back(WithName(line, table_name));
}

const std::string* SqlTemplate::Alias(std::string_view csv_name) const {
  for (const auto& [name, column] : aliases) {
    if (name == csv_name) return &column;
  }
  return nullptr;
}

int SqlTemplate::FindFieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name != name) continue;
    // Only a name that is also among the fields gets here, so a multi-field name that was not
    // declared as a field gives kNoField.
    if (multi_field_name && *multi_field_name == name) return kMultiFieldIndex;
    return static_cast<int>(i);
  }
  return kNoField;
}

}  // namespace sqlexport
