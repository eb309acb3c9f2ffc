// The CSV layouts of the report writer, its registry values and its file writing.
#include "log_report_writer.h"

#include <cstring>
#include <unordered_map>

#include "common/message_manager.h"
#include "common/spreadsheet_cell.h"
#include "common/user_folder.h"
#include "platform/registry.h"
#include "platform/replace_file.h"
#include "text_fields.h"

namespace jobledger {

namespace {

constexpr char kHistoryTitleId[] = "MES000120107";
constexpr int kHistoryTitleSize = 100;
constexpr int kCatalogColumn = 1;
constexpr char kIdColumn[] = "ID";
constexpr char kDateColumn[] = "DATE";

std::string LogKey() { return std::string(plat::kProductKey) + "\\Log"; }

std::string CatalogText(const char* id, int size) {
  MessageManager catalog;
  std::string text(static_cast<size_t>(size), '\0');
  catalog.GetMessage(id, kCatalogColumn, size, text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The row's columns by name, the first of each name winning.
std::unordered_map<std::string, const LogColumn*> ColumnsByName(const LogTableRow& row) {
  std::unordered_map<std::string, const LogColumn*> by_name;
  by_name.reserve(row.columns.size());
  for (const LogColumn& column : row.columns) by_name.emplace(column.name, &column);
  return by_name;
}

void AppendList(const std::vector<LogItemDef>& list, ReportColumns* columns) {
  columns->insert(columns->end(), list.begin(), list.end());
}

}  // namespace

std::string ReadProductVersion() {
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) return std::string();
  std::string version;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kProductVersionValue,
                         &version) != plat::kRegOk)
    return kDefaultProductVersion;
  return version;
}

std::string CsvDataField(const std::string& value) {
  // A report's records are lines (its readers, the key reorder and the SQL export, read
  // them so): a device text's line break becomes a blank here.
  return common::QuotedOutsideText(OnOneLine(CutCharacters(value, kMaxFieldCharacters)));
}

LogReportWriter::LogReportWriter() {
  const std::string key = LogKey();
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, key)) return;
  // The presence of the value switches removal on, whatever it holds.
  uint32_t type = 0;
  uint8_t flag[4] = {};
  uint32_t size = sizeof flag;
  if (plat::RegQueryValue(plat::Hive::LocalMachine, key, kRemoveConnectionErrorValue, &type,
                          flag, &size) == plat::kRegOk)
    remove_connection_errors_ = true;
  char text[10] = {};
  size = sizeof text - 1;  // the value is read as a terminated text
  if (plat::RegQueryValue(plat::Hive::LocalMachine, key, kCsvSeparatorValue, &type, text,
                          &size) != plat::kRegOk)
    return;
  if (std::strcmp(text, ",") == 0 || std::strcmp(text, ";") == 0) separator_ = text;
  if (std::strcmp(text, "\\t") == 0) separator_ = "\t";
}

void LogReportWriter::SelectAllColumns(const LogItemLists& lists, ReportColumns* columns) {
  for (int list = 0; list < 7; ++list) AppendList(lists[list], columns);
}

void LogReportWriter::SelectGroupColumns(const OutputFlags& flags, const LogItemLists& lists,
                                         ReportColumns* columns) {
  AppendList(lists[0], columns);
  for (int group = 0; group < 6; ++group)
    if (flags[group] != 0) AppendList(lists[group + 1], columns);
}

void LogReportWriter::SelectUserColumns(const LogItemLists& lists, ReportColumns* columns) {
  AppendList(lists[7], columns);
}

ReportColumns LogReportWriter::ChooseCsvColumns(const OutputFlags& flags, int form,
                                                const LogItemLists& lists) const {
  ReportColumns columns;
  if (use_user_items_) SelectUserColumns(lists, &columns);
  else if (form == 1 || form == 3) SelectGroupColumns(flags, lists, &columns);
  else SelectAllColumns(lists, &columns);
  return columns;
}

MatchedValues LogReportWriter::MatchRow(const ReportColumns& columns, const LogTableRow& row,
                                        const std::string& number) {
  const auto by_name = ColumnsByName(row);
  MatchedValues values;
  values.reserve(columns.size());
  for (const LogItemDef& column : columns) {
    if (column.columnName == kIdColumn) {
      values.push_back({number});
      continue;
    }
    const auto found = by_name.find(column.columnName);
    if (found != by_name.end()) values.push_back(found->second->values);
    else values.push_back({std::string()});
  }
  return values;
}

std::string LogReportWriter::JoinFirstValues(const MatchedValues& values) const {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += separator_;
    if (!values[i].empty()) line += values[i].front();
  }
  line += '\n';
  return line;
}

void LogReportWriter::BuildRowTable(const ReportColumns& columns, const LogTable& rows,
                                    bool local_mode, std::string* out) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) *out += separator_;
    *out += local_mode ? columns[i].localCaption : columns[i].caption;
  }
  *out += '\n';
  if (!rows.empty() && rows.front().flag != 0 && local_mode) return;  // no tally record
  int number = 0;
  for (const LogTableRow& row : rows) {
    // The number is taken before the test, so a left-out row leaves a gap.
    const std::string number_text = std::to_string(++number);
    if (!local_mode && remove_connection_errors_ && row.flag != 0) continue;
    MatchedValues values = MatchRow(columns, row, number_text);
    for (auto& list : values) {
      if (list.empty()) list.emplace_back();
      list.front() = CsvDataField(list.front());
    }
    *out += JoinFirstValues(values);
  }
}

void LogReportWriter::BuildHistoryTable(const ReportColumns& columns, const LogTable& rows,
                                        std::string* out) const {
  if (rows.empty()) return;
  const std::string title = CatalogText(kHistoryTitleId, kHistoryTitleSize);
  std::string numbering_caption;  // lasts across the rows
  for (const LogTableRow& row : rows) {
    MatchedValues values = MatchRow(columns, row, std::string());
    for (auto& list : values)
      for (std::string& value : list) value = CsvDataField(value);
    std::string identity_captions, identity_values;
    size_t first_history = columns.size();
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].columnName == kIdColumn) {
        numbering_caption = columns[c].caption;
        continue;
      }
      if (columns[c].columnName == kDateColumn) {
        first_history = c;
        break;
      }
      identity_captions += columns[c].caption + separator_;
      identity_values += (values[c].empty() ? std::string() : values[c].front()) + separator_;
    }
    *out += identity_captions + "\n" + identity_values + "\n" + title + "\n";
    // Without a DATE column the block ends here: every column was an identity column.
    if (first_history == columns.size()) continue;
    *out += numbering_caption;
    for (size_t c = first_history; c < columns.size(); ++c) {
      // An "ID" after DATE is a history column of its own.
      *out += separator_ + columns[c].caption;
    }
    *out += '\n';
    const size_t records = values[first_history].size();
    for (size_t r = 0; r < records; ++r) {
      *out += std::to_string(r + 1);
      for (size_t c = first_history; c < columns.size(); ++c) {
        // An item the stored log does not hold has one empty value: an empty field.
        *out += separator_ + (r < values[c].size() ? values[c][r] : std::string("\"\""));
      }
      *out += '\n';
    }
  }
}

std::string LogReportWriter::NetworkLogText(const OutputFlags& flags, int form,
                                            const LogItemLists& lists,
                                            const LogTable& rows) const {
  const ReportColumns columns = ChooseCsvColumns(flags, form, lists);
  std::string text;
  if (FormHasAllRecords(form)) BuildHistoryTable(columns, rows, &text);
  else BuildRowTable(columns, rows, false, &text);
  return text;
}

std::string LogReportWriter::LocalLogText(const OutputFlags& flags, int form,
                                          const LogItemLists& lists,
                                          const LogTable& rows) const {
  std::string text;
  BuildRowTable(ChooseCsvColumns(flags, form, lists), rows, true, &text);
  return text;
}

int LogReportWriter::WriteTextFile(const std::string& path, const std::string& text) {
  const std::string full = ResolveReportPath(path);
  if (full.empty()) return -1;
  plat::ReplacingFileWriter file(full);
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    file.Write(text.data() + start, end - start);
    file.Write("\r\n", 2);
    start = end + 1;
  }
  file.Write(text.data() + start, text.size() - start);
  return file.Commit() ? 0 : -1;
}

std::string ResolveReportPath(const std::string& path) {
  if (path.empty() || path.size() >= kInstallPathSize) return std::string();
  char full[kInstallPathSize * 2] = {};
  Get_UserFolder().ResolvePath(path.c_str(), full, sizeof full);
  const std::string resolved = full;
  // A path the user folder would cut is refused rather than written elsewhere.
  if (resolved.size() + 1 >= kInstallPathSize) return std::string();
  return resolved;
}

}  // namespace jobledger
