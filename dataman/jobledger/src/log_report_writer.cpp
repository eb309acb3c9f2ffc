// The CSV layouts of the report writer, its registry values and its file writing.
#include "log_report_writer.h"

#include <algorithm>
#include <cstring>

#include "column_match.h"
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
constexpr char kDateColumn[] = "DATE";

std::string LogKey() { return std::string(plat::kProductKey) + "\\Log"; }

std::string CatalogText(const char* id, int size) {
  MessageManager catalog;
  std::string text(static_cast<size_t>(size), '\0');
  catalog.GetMessage(id, kCatalogColumn, size, text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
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
  std::string field;
  AppendCsvDataField(value, &field);
  return field;
}

void AppendCsvDataField(const std::string& value, std::string* out) {
  // A value that fits is quoted where it is; only a longer one is cut first.
  if (value.size() <= kMaxFieldCharacters) common::AppendQuotedOutsideText(value, out);
  else common::AppendQuotedOutsideText(CutCharacters(value, kMaxFieldCharacters), out);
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

void LogReportWriter::BuildRowTable(const ReportColumns& columns, const LogTable& rows,
                                    bool local_mode, std::string* out) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) *out += separator_;
    *out += local_mode ? columns[i].localCaption : columns[i].caption;
  }
  *out += '\n';
  if (!rows.empty() && rows.front().flag != 0 && local_mode) return;  // no tally record
  const std::string empty_field = CsvDataField(std::string());
  // Room for every row with its empty fields at least: the text is not moved as it grows.
  out->reserve(out->size() + rows.size() * (columns.size() * (separator_.size() + 2) + 1));
  ColumnMatch match(columns);
  // The line of a set of row columns: the separators and the empty fields of the columns
  // the rows lack run together into one text before each field that has a value.
  struct Step {
    std::string before;
    size_t column;
  };
  std::vector<Step> steps;
  std::string line_end;
  unsigned planned_shape = 0;
  int number = 0;
  for (const LogTableRow& row : rows) {
    // The number is taken before the test, so a left-out row leaves a gap.
    const std::string number_text = std::to_string(++number);
    if (!local_mode && remove_connection_errors_ && row.flag != 0) continue;
    match.Bind(row);
    if (planned_shape != match.shape()) {
      steps.clear();
      std::string before;
      for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) before += separator_;
        if (!match.IsId(c) && match.ValuesOf(c) == nullptr) {
          before += empty_field;
          continue;
        }
        steps.push_back({before, c});
        before.clear();
      }
      line_end = before + '\n';
      planned_shape = match.shape();
    }
    // Each field is the column's first value, an empty field without one.
    for (const Step& step : steps) {
      *out += step.before;
      const std::vector<std::string>* values = match.ValuesOf(step.column);
      if (match.IsId(step.column)) AppendCsvDataField(number_text, out);
      else if (values->empty()) *out += empty_field;
      else AppendCsvDataField(values->front(), out);
    }
    *out += line_end;
  }
}

void LogReportWriter::BuildHistoryTable(const ReportColumns& columns, const LogTable& rows,
                                        std::string* out) const {
  if (rows.empty()) return;
  const std::string title = CatalogText(kHistoryTitleId, kHistoryTitleSize);
  const std::string empty_field = CsvDataField(std::string());
  std::string numbering_caption;  // lasts across the rows
  // Room for every record line with its empty fields at least: the text is not moved as it
  // grows.
  size_t lines = 0;
  for (const LogTableRow& row : rows) {
    size_t records = 1;
    for (const LogColumn& column : row.columns) records = std::max(records, column.values.size());
    lines += records + 4;
  }
  out->reserve(out->size() + lines * (columns.size() * (separator_.size() + 2) + 4));
  ColumnMatch match(columns);
  for (const LogTableRow& row : rows) {
    match.Bind(row);
    // The ID column and a column the row lacks hold one empty value.
    auto record_count = [&](size_t c) -> size_t {
      const std::vector<std::string>* values = match.ValuesOf(c);
      return values == nullptr ? 1 : values->size();
    };
    auto append_value = [&](size_t c, size_t r) {
      const std::vector<std::string>* values = match.ValuesOf(c);
      if (values == nullptr) *out += r == 0 ? empty_field : std::string("\"\"");
      else if (r < values->size()) AppendCsvDataField((*values)[r], out);
      // An item the stored log does not hold has one empty value: an empty field.
      else *out += "\"\"";
    };
    std::string identity_captions;
    size_t first_history = columns.size();
    for (size_t c = 0; c < columns.size(); ++c) {
      if (match.IsId(c)) {
        numbering_caption = columns[c].caption;
        continue;
      }
      if (columns[c].columnName == kDateColumn) {
        first_history = c;
        break;
      }
      identity_captions += columns[c].caption + separator_;
    }
    *out += identity_captions;
    *out += '\n';
    for (size_t c = 0; c < first_history; ++c) {
      if (match.IsId(c)) continue;
      if (record_count(c) > 0) append_value(c, 0);
      *out += separator_;
    }
    *out += '\n';
    *out += title;
    *out += '\n';
    // Without a DATE column the block ends here: every column was an identity column.
    if (first_history == columns.size()) continue;
    *out += numbering_caption;
    for (size_t c = first_history; c < columns.size(); ++c) {
      // An "ID" after DATE is a history column of its own.
      *out += separator_;
      *out += columns[c].caption;
    }
    *out += '\n';
    const size_t records = record_count(first_history);
    for (size_t r = 0; r < records; ++r) {
      *out += std::to_string(r + 1);
      for (size_t c = first_history; c < columns.size(); ++c) {
        *out += separator_;
        append_value(c, r);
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
