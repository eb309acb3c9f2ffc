// The CSV layouts of the report writer, its registry values and its file writing.
#include "log_report_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "column_match.h"
#include "common/message_manager.h"
#include "common/spreadsheet_cell.h"
#include "common/user_folder.h"
#include "plain_fields.h"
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

// A plain scan: a search for either of two characters looks for each of them at every
// place, and most values are a few characters long.
bool HasLineBreak(std::string_view text) {
  for (char c : text)
    if (c == '\r' || c == '\n') return true;
  return false;
}

// The decimal text of a number into buffer, which holds any int.
std::string_view NumberText(size_t number, char (&buffer)[24]) {
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  return std::string_view(buffer, static_cast<size_t>(end - buffer));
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

std::string CsvDataField(std::string_view value) {
  std::string field;
  AppendCsvDataField(value, &field);
  return field;
}

void AppendCsvDataField(std::string_view value, std::string* out) {
  // A report's records are lines (its readers, the key reorder and the SQL export, read
  // them so): a device text's line break becomes a blank here. A value that fits and holds
  // no break is quoted where it is; only others are copied first.
  if (value.size() <= kMaxFieldCharacters && !HasLineBreak(value))
    common::AppendQuotedOutsideText(value, out);
  else
    common::AppendQuotedOutsideText(
        OnOneLine(CutCharacters(std::string(value), kMaxFieldCharacters)), out);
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

namespace {

constexpr std::string_view kEmptyField = "\"\"";
constexpr size_t kNoField = SIZE_MAX;

// The line of a set of row columns: the separators and the empty fields of the columns the
// row lacks run together into one text before each field that has a value.
struct RowPlan {
  struct Step {
    std::string before;
    size_t column;
  };
  // The steps over a plain line (FieldsWrittenAsTheyStand): the fields that follow each other
  // in the line and in the report, joined by the line's own comma, go over as one piece.
  struct FieldRun {
    std::string before;
    size_t step;   // the step the run starts at
    size_t field;  // its first field in the line; kNoField: the step's value is no line field
    size_t count;
  };
  std::vector<Step> steps;
  std::vector<FieldRun> runs;
  size_t runsFrom = kNoField;  // the row column of the line's first field
  std::string tail;  // before the line end
  unsigned shape = 0;
};

// The runs of the plan's steps; the line's fields are the row columns from first_line_column
// on, and a step before them (an identity value, the row number) is a run of its own.
void PlanFieldRuns(const ColumnMatch& match, size_t first_line_column,
                   const std::string& separator, RowPlan* plan) {
  plan->runs.clear();
  plan->runsFrom = first_line_column;
  for (size_t s = 0; s < plan->steps.size(); ++s) {
    const RowPlan::Step& step = plan->steps[s];
    const int at = match.RowColumn(step.column);
    if (at < 0 || static_cast<size_t>(at) < first_line_column) {
      plan->runs.push_back({step.before, s, kNoField, 0});
      continue;
    }
    const size_t field = static_cast<size_t>(at) - first_line_column;
    RowPlan::FieldRun* last = plan->runs.empty() ? nullptr : &plan->runs.back();
    if (last != nullptr && last->field != kNoField && separator == "," &&
        step.before == separator && field == last->field + last->count) {
      ++last->count;
      continue;
    }
    plan->runs.push_back({step.before, s, field, 1});
  }
}

// The fields of a plain line (starts from FieldsWrittenAsTheyStand) by the plan's runs;
// other(column) appends the value of a step that is no line field. A field the line lacks
// is empty.
template <class OtherValue>
void AppendFieldRuns(const RowPlan& plan, std::string_view line, const std::vector<size_t>& starts,
                     const std::string& separator, const OtherValue& other, std::string* out) {
  const size_t fields = starts.size() - 1;
  for (const RowPlan::FieldRun& run : plan.runs) {
    out->append(run.before);
    if (run.field == kNoField) {
      other(plan.steps[run.step].column);
      continue;
    }
    const size_t have = run.field < fields ? std::min(run.count, fields - run.field) : 0;
    if (have > 0) {
      const size_t from = starts[run.field];
      out->append(line.data() + from, starts[run.field + have] - 1 - from);
    }
    for (size_t k = have; k < run.count; ++k) {
      if (k > 0) out->append(separator);
      out->append(kEmptyField);
    }
  }
}

// The plan of the columns first to end; the ID column is the row number's (row layout) or an
// empty field (history records), and every field follows a separator when separator_first.
void PlanColumns(const ColumnMatch& match, size_t first, size_t end, const std::string& separator,
                 bool id_is_number, bool separator_first, RowPlan* plan) {
  plan->steps.clear();
  std::string before;
  for (size_t c = first; c < end; ++c) {
    if (c > first || separator_first) before += separator;
    if (!(id_is_number && match.IsId(c)) && match.RowColumn(c) < 0) {
      before += kEmptyField;
      continue;
    }
    plan->steps.push_back({before, c});
    before.clear();
  }
  plan->tail = before;
  plan->shape = match.shape();
}

void PlanRow(const ColumnMatch& match, size_t column_count, const std::string& separator,
             RowPlan* plan) {
  PlanColumns(match, 0, column_count, separator, true, false, plan);
}

// One data line of the row layout: each field the first value of its row column
// (first_value(row column), empty when it has none), the ID column's the row number.
template <class FirstValue>
void AppendRowLine(const RowPlan& plan, const ColumnMatch& match, std::string_view number,
                   const FirstValue& first_value, ReportText* text) {
  std::string* const out = &text->text();
  for (const RowPlan::Step& step : plan.steps) {
    *out += step.before;
    if (match.IsId(step.column)) AppendCsvDataField(number, out);
    else AppendCsvDataField(first_value(match.RowColumn(step.column)), out);
  }
  *out += plan.tail;
  text->EndLine();
}

// The values of a table row: values.Count(row column) and values.At(row column, record).
class TableRowValues {
 public:
  explicit TableRowValues(const LogTableRow& row) : row_(row) {}
  size_t Count(int column) const { return row_.columns[static_cast<size_t>(column)].values.size(); }
  std::string_view At(int column, size_t record) const {
    return row_.columns[static_cast<size_t>(column)].values[record];
  }
  // A table row holds values, no lines: its records are written value by value.
  size_t FirstLineColumn() const { return kNoField; }
  template <class OtherValue>
  bool AppendPlainRecord(size_t, const RowPlan&, const std::string&, const OtherValue&,
                         std::string*) {
    return false;
  }

 private:
  const LogTableRow& row_;
};

// The values of a device's stored log: an identity column has one value; a record line is
// split when its values are first asked for, and a field it lacks is empty.
class StoredLogValues {
 public:
  explicit StoredLogValues(const StoredDeviceLog& log) : log_(log) {}
  size_t Count(int column) const {
    return static_cast<size_t>(column) < log_.identity.size() ? 1 : log_.records.size();
  }
  std::string_view At(int column, size_t record) {
    const size_t c = static_cast<size_t>(column);
    if (c < log_.identity.size()) return log_.identity[c];
    if (record != split_record_) {
      SplitQuotedFields(log_.records[record], true, &scratch_, &fields_);
      split_record_ = record;
    }
    const size_t field = c - log_.identity.size();
    return field < fields_.size() ? fields_[field] : std::string_view();
  }
  // The row column of a record line's first field.
  size_t FirstLineColumn() const { return log_.identity.size(); }
  // The record's fields by the plan's runs when the report writes its line as it stands;
  // false, and nothing appended, for any other line.
  template <class OtherValue>
  bool AppendPlainRecord(size_t record, const RowPlan& plan, const std::string& separator,
                         const OtherValue& other, std::string* out) {
    const std::string_view line = log_.records[record];
    if (!FieldsWrittenAsTheyStand(line, &starts_)) return false;
    AppendFieldRuns(plan, line, starts_, separator, other, out);
    return true;
  }

 private:
  const StoredDeviceLog& log_;
  size_t split_record_ = SIZE_MAX;
  std::string scratch_;
  FieldViews fields_;
  std::vector<size_t> starts_;
};

// One device's block of the history layout (values: TableRowValues or StoredLogValues);
// records is the plan of its record fields, made anew when the match changed.
template <class Values>
void AppendHistoryBlock(const ReportColumns& columns, const ColumnMatch& match, Values& values,
                        const std::string& separator, const std::string& title,
                        std::string* numbering_caption, RowPlan* records_plan,
                        ReportText* text) {
  std::string* const out = &text->text();
  // The ID column and a column the row lacks hold one empty value.
  auto record_count = [&](size_t c) -> size_t {
    const int at = match.RowColumn(c);
    return at < 0 ? 1 : values.Count(at);
  };
  // An item the stored log does not hold has one empty value: an empty field.
  auto append_value = [&](size_t c, size_t r) {
    const int at = match.RowColumn(c);
    if (at >= 0 && r < values.Count(at)) AppendCsvDataField(values.At(at, r), out);
    else *out += kEmptyField;
  };
  std::string identity_captions;
  size_t first_history = columns.size();
  for (size_t c = 0; c < columns.size(); ++c) {
    if (match.IsId(c)) {
      *numbering_caption = columns[c].caption;
      continue;
    }
    if (columns[c].columnName == kDateColumn) {
      first_history = c;
      break;
    }
    identity_captions += columns[c].caption + separator;
  }
  text->AppendLines(identity_captions);
  text->EndLine();
  for (size_t c = 0; c < first_history; ++c) {
    if (match.IsId(c)) continue;
    if (record_count(c) > 0) append_value(c, 0);
    *out += separator;
  }
  text->EndLine();
  text->AppendLines(title);
  text->EndLine();
  // Without a DATE column the block ends here: every column was an identity column.
  if (first_history == columns.size()) return;
  std::string caption_line = *numbering_caption;
  for (size_t c = first_history; c < columns.size(); ++c) {
    // An "ID" after DATE is a history column of its own.
    caption_line += separator;
    caption_line += columns[c].caption;
  }
  text->AppendLines(caption_line);
  text->EndLine();
  if (records_plan->shape != match.shape() || records_plan->runsFrom != values.FirstLineColumn()) {
    PlanColumns(match, first_history, columns.size(), separator, false, true, records_plan);
    PlanFieldRuns(match, values.FirstLineColumn(), separator, records_plan);
  }
  const size_t records = record_count(first_history);
  for (size_t r = 0; r < records; ++r) {
    char number[24];
    out->append(NumberText(r + 1, number));
    if (!values.AppendPlainRecord(r, *records_plan, separator,
                                  [&](size_t c) { append_value(c, r); }, out)) {
      for (const RowPlan::Step& step : records_plan->steps) {
        *out += step.before;
        append_value(step.column, r);
      }
    }
    *out += records_plan->tail;
    text->EndLine();
  }
}

}  // namespace

void LogReportWriter::AppendCaptionLine(const ReportColumns& columns, bool local_mode,
                                        ReportText* text) const {
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += separator_;
    line += local_mode ? columns[i].localCaption : columns[i].caption;
  }
  text->AppendLines(line);
  text->EndLine();
}

void LogReportWriter::BuildRowTable(const ReportColumns& columns, const LogTable& rows,
                                    bool local_mode, ReportText* text) const {
  AppendCaptionLine(columns, local_mode, text);
  if (!rows.empty() && rows.front().flag != 0 && local_mode) return;  // no tally record
  // Room for every row with its empty fields at least: the text is not moved as it grows.
  text->Expect(rows.size() * (columns.size() * (separator_.size() + 2) + 1));
  ColumnMatch match(columns);
  RowPlan plan;
  int number = 0;
  for (const LogTableRow& row : rows) {
    // The number is taken before the test, so a left-out row leaves a gap.
    const std::string number_text = std::to_string(++number);
    if (!local_mode && remove_connection_errors_ && row.flag != 0) continue;
    match.Bind(row);
    if (plan.shape != match.shape()) PlanRow(match, columns.size(), separator_, &plan);
    AppendRowLine(plan, match, number_text, [&](int at) -> std::string_view {
      const std::vector<std::string>& values = row.columns[static_cast<size_t>(at)].values;
      return values.empty() ? std::string_view() : std::string_view(values.front());
    }, text);
  }
}

void LogReportWriter::BuildHistoryTable(const ReportColumns& columns, const LogTable& rows,
                                        ReportText* text) const {
  if (rows.empty()) return;
  const std::string title = CatalogText(kHistoryTitleId, kHistoryTitleSize);
  std::string numbering_caption;  // lasts across the rows
  // Room for every record line with its empty fields at least: the text is not moved as it
  // grows.
  size_t lines = 0;
  for (const LogTableRow& row : rows) {
    size_t records = 1;
    for (const LogColumn& column : row.columns) records = std::max(records, column.values.size());
    lines += records + 4;
  }
  text->Expect(lines * (columns.size() * (separator_.size() + 2) + 4));
  ColumnMatch match(columns);
  RowPlan records_plan;
  for (const LogTableRow& row : rows) {
    match.Bind(row);
    TableRowValues values(row);
    AppendHistoryBlock(columns, match, values, separator_, title, &numbering_caption,
                       &records_plan, text);
  }
}

void LogReportWriter::AppendNetworkLog(const OutputFlags& flags, int form,
                                       const LogItemLists& lists, const LogTable& rows,
                                       ReportText* out) const {
  const ReportColumns columns = ChooseCsvColumns(flags, form, lists);
  if (FormHasAllRecords(form)) BuildHistoryTable(columns, rows, out);
  else BuildRowTable(columns, rows, false, out);
}

void LogReportWriter::AppendLocalLog(const OutputFlags& flags, int form,
                                     const LogItemLists& lists, const LogTable& rows,
                                     ReportText* out) const {
  BuildRowTable(ChooseCsvColumns(flags, form, lists), rows, true, out);
}

std::string LogReportWriter::NetworkLogText(const OutputFlags& flags, int form,
                                            const LogItemLists& lists,
                                            const LogTable& rows) const {
  std::string text;
  ReportText out(&text);
  AppendNetworkLog(flags, form, lists, rows, &out);
  return text;
}

std::string LogReportWriter::LocalLogText(const OutputFlags& flags, int form,
                                          const LogItemLists& lists,
                                          const LogTable& rows) const {
  std::string text;
  ReportText out(&text);
  AppendLocalLog(flags, form, lists, rows, &out);
  return text;
}

namespace {

// Replaces the file with the text append_text makes, passed on as it is made; -1 and the file
// left as it was when append_text returns false.
template <class AppendText>
int WriteReportFile(const std::string& path, const AppendText& append_text) {
  const std::string full = ResolveReportPath(path);
  if (full.empty()) return -1;
  // A report the user saves in a folder of their own follows their umask.
  plat::ReplacingFileWriter file(full, AccessOfWrittenFile(full));
  ReportText text(&file);
  // A text that could not be made leaves the file as it was.
  if (!append_text(&text)) return -1;
  return text.PassOn() && file.Commit() ? 0 : -1;
}

}  // namespace

int LogReportWriter::WriteNetworkLogFile(
    const std::string& path, const OutputFlags& flags, int form, const LogItemLists& lists,
    const std::function<int(LogTable*)>& next_part) const {
  const ReportColumns columns = ChooseCsvColumns(flags, form, lists);
  return WriteReportFile(path, [&](ReportText* out) {
    // The row layout numbers the rows of the whole table.
    LogTable rows, part;
    int got = 0;
    while ((got = next_part(&part)) == 1) std::move(part.begin(), part.end(), std::back_inserter(rows));
    if (got != 0 || rows.empty()) return false;
    BuildRowTable(columns, rows, false, out);
    return true;
  });
}

int LogReportWriter::WriteNetworkHistoryFile(const std::string& path, const OutputFlags& flags,
                                             int form, const LogItemLists& lists,
                                             const StoredLogReader& read_devices) const {
  const ReportColumns columns = ChooseCsvColumns(flags, form, lists);
  return WriteReportFile(path, [&](ReportText* out) {
    out->Expect(0);
    const std::string title = CatalogText(kHistoryTitleId, kHistoryTitleSize);
    std::string numbering_caption;  // lasts across the devices
    ColumnMatch match(columns);
    RowPlan records_plan;
    bool any_device = false;
    const bool read = read_devices([&](const StoredDeviceLog& device) {
      any_device = true;
      match.BindNames(device.names);
      StoredLogValues values(device);
      AppendHistoryBlock(columns, match, values, separator_, title, &numbering_caption,
                         &records_plan, out);
    });
    return read && any_device;
  });
}

int LogReportWriter::WriteLocalLogFile(const std::string& path, const OutputFlags& flags,
                                       int form, const LogItemLists& lists,
                                       const LocalRowReader& read_rows) const {
  const ReportColumns columns = ChooseCsvColumns(flags, form, lists);
  return WriteReportFile(path, [&](ReportText* out) {
    out->Expect(0);
    // The captions, then the rows numbered from 1: the layout of the whole table (without
    // data lines, the captions alone).
    AppendCaptionLine(columns, true, out);
    ColumnMatch match(columns);
    RowPlan plan;
    std::vector<std::string> names;
    size_t number = 0;
    char number_text[24];
    std::vector<size_t> starts;
    std::string scratch;
    FieldViews fields;
    return read_rows(&names, [&](std::string_view line) {
      // Every row has the header's columns.
      if (plan.shape == 0) {
        match.BindNames(names);
        PlanRow(match, columns.size(), separator_, &plan);
        PlanFieldRuns(match, 0, separator_, &plan);
      }
      const std::string_view row_number = NumberText(++number, number_text);
      if (FieldsWrittenAsTheyStand(line, &starts)) {
        std::string* const text = &out->text();
        AppendFieldRuns(plan, line, starts, separator_,
                        [&](size_t) { AppendCsvDataField(row_number, text); }, text);
        *text += plan.tail;
        out->EndLine();
        return;
      }
      SplitLocalRow(line, &scratch, &fields);
      AppendRowLine(plan, match, row_number,
                    [&](int at) {
                      const size_t c = static_cast<size_t>(at);
                      return c < fields.size() ? fields[c] : std::string_view();
                    },
                    out);
    });
  });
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
