#include "statement_writer.h"

#include "sql_text.h"

namespace sqlexport {

namespace {

constexpr std::string_view kItemEnd = ",\n";
constexpr std::string_view kValuesOpen = ")\n VALUES (\n";

bool HasComma(std::string_view line) { return line.find(',') != std::string_view::npos; }

// One statement's column list and value list, built item by item.
struct Statement {
  std::string columns;
  std::string values;

  void Add(std::string_view column, std::string_view value) {
    columns.append(column).append(kItemEnd);
    values.append(value).append(kItemEnd);
  }
  bool empty() const { return columns.empty(); }
};

// The last item of a list ends with a line feed alone.
void EndList(std::string* list) {
  if (list->size() >= kItemEnd.size() && list->compare(list->size() - 2, 2, kItemEnd) == 0) {
    list->erase(list->size() - 2, 1);
  }
}

void WriteLines(const std::vector<std::string>& lines, ScriptSink* output) {
  for (const std::string& line : lines) output->Write(line);
}

// The lines that open the script: the database lines and, when asked, the table lines, each
// group followed by an empty line.
void WriteScriptHead(const SqlTemplate& entry, bool table_lines, ScriptSink* output) {
  WriteLines(entry.database_lines, output);
  output->Write("\n");
  if (!table_lines) return;
  WriteLines(entry.table_lines, output);
  output->Write("\n");
}

// Turns the fields of one data line into statement items, as the mapped header says.
class RecordConverter {
 public:
  RecordConverter(const SqlTemplate& entry, const std::vector<int>& indices,
                  const DataLineReader& input, ConversionReport* report)
      : entry_(entry), indices_(indices), input_(input), report_(report) {}

  void Convert(std::string_view line, Statement* statement) {
    size_t pos = 0;
    std::string field;
    for (size_t column = 0; column < indices_.size() && pos != kLineDone; ++column) {
      pos = Next(line, pos, &field);
      const int index = indices_[column];
      if (index == kNoField) continue;
      if (index == kMultiFieldIndex) {
        ConvertPairs(line, pos, field, statement);
        return;
      }
      const TemplateField& target = entry_.fields[static_cast<size_t>(index)];
      std::string value = FormatSqlValue(field, target.type);
      if (!value.empty()) statement->Add(target.name, value);
    }
  }

 private:
  size_t Next(std::string_view line, size_t pos, std::string* field) {
    bool cut = false;
    size_t next = NextCsvField(line, pos, field, &cut);
    if (cut) report_->Say(input_.line_number(), "a field longer than 1023 characters is cut to its first 1023");
    return next;
  }

  // The multi-field column and every field after it are pairs of a name and a number. The
  // name, put after the multi-field name and "_", must be a declared field; the value of a
  // name that is not is passed over with it.
  void ConvertPairs(std::string_view line, size_t pos, std::string name_field, Statement* statement) {
    std::string value;
    for (;;) {
      std::string name = entry_.multi_field_name.value_or(std::string()) + "_" + name_field;
      if (const std::string* alias = entry_.Alias(name)) name = *alias;
      else SanitizeColumnName(&name);
      if (pos == kLineDone) return;
      pos = Next(line, pos, &value);
      if (entry_.FindFieldIndex(name) != kNoField) {
        std::string formatted = FormatSqlValue(value, kFieldNumeric);
        if (!formatted.empty()) statement->Add(name, formatted);
      }
      if (pos == kLineDone) return;
      pos = Next(line, pos, &name_field);
    }
  }

  const SqlTemplate& entry_;
  const std::vector<int>& indices_;
  const DataLineReader& input_;
  ConversionReport* report_;
};

// Writes the statement; a record without any item is reported instead (a statement with
// empty lists is no SQL). true when written.
bool WriteStatement(const SqlTemplate& entry, Statement* statement, ScriptSink* output,
                    const DataLineReader& input, ConversionReport* report) {
  if (statement->empty()) {
    report->Say(input.line_number(), "the record has no value to write and is not converted");
    return false;
  }
  EndList(&statement->columns);
  EndList(&statement->values);
  WriteLines(entry.record_header_lines, output);
  output->Write(statement->columns);
  output->Write(kValuesOpen);
  output->Write(statement->values);
  WriteLines(entry.record_footer_lines, output);
  output->Write("\n");
  return true;
}

// The partial values of a block, each formatted as its field's type; partial fields without
// a value in the line keep the empty value of their type.
std::vector<std::string> ReadPartialValues(const SqlTemplate& entry, std::string_view line,
                                           const DataLineReader& input, ConversionReport* report) {
  std::vector<std::string> values;
  for (const TemplateField& field : entry.partial_fields) values.push_back(FormatSqlValue("", field.type));
  std::string text;
  size_t pos = 0;
  for (size_t n = 0; pos != kLineDone; ++n) {
    bool cut = false;
    pos = NextCsvField(line, pos, &text, &cut);
    if (cut) report->Say(input.line_number(), "a field longer than 1023 characters is cut to its first 1023");
    if (n < values.size()) values[n] = FormatSqlValue(text, entry.partial_fields[n].type);
  }
  return values;
}

}  // namespace

int MapHeaderColumns(const SqlTemplate& entry, std::string_view header, std::vector<int>* indices) {
  indices->clear();
  std::string line;
  for (char c : header) {
    if (c != '"') line += c;
  }
  size_t start = 0;
  for (;;) {
    size_t comma = line.find(',', start);
    std::string name = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (indices->size() == kMaxHeaderColumns) break;
    if (const std::string* alias = entry.Alias(name)) name = *alias;
    else SanitizeColumnName(&name);
    indices->push_back(entry.FindFieldIndex(name));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return static_cast<int>(indices->size());
}

int WriteInsertStatements(DataLineReader* input, ScriptSink* output, const SqlTemplateList& list,
                          size_t entry_index, bool table_lines, ConversionReport* report) {
  const SqlTemplate* entry = list.Entry(entry_index);
  if (entry == nullptr) return -1;
  std::string line;
  if (!input->ReadDataLine(&line)) return -1;
  if (!HasComma(line)) {  // a title line: the header follows it
    output->Write("\n");
    if (!input->ReadDataLine(&line)) return -1;
  }
  std::vector<int> indices;
  MapHeaderColumns(*entry, line, &indices);
  WriteScriptHead(*entry, table_lines, output);

  RecordConverter converter(*entry, indices, *input, report);
  int statements = 0;
  while (input->ReadDataLine(&line)) {
    if (line.empty()) continue;
    Statement statement;
    converter.Convert(line, &statement);
    if (WriteStatement(*entry, &statement, output, *input, report)) ++statements;
  }
  return statements > 0 ? 0 : -1;
}

int WritePartialInsertStatements(DataLineReader* input, ScriptSink* output,
                                 const SqlTemplateList& list, size_t entry_index,
                                 bool table_lines, ConversionReport* report) {
  const SqlTemplate* entry = list.Entry(entry_index);
  if (entry == nullptr || !entry->partial_marker) return -1;
  const std::string& partial_marker = *entry->partial_marker;
  std::string line;
  do {
    if (!input->ReadDataLine(&line)) return -1;
  } while (line != partial_marker);
  if (!input->ReadDataLine(&line)) return -1;
  std::vector<std::string> partial_values = ReadPartialValues(*entry, line, *input, report);
  WriteScriptHead(*entry, table_lines, output);

  int statements = 0;
  std::vector<int> indices;
  for (;;) {
    // A block's table: the table-data marker, the header, the data lines up to a line
    // without a comma.
    bool at_table = false;
    while (!at_table && input->ReadDataLine(&line)) {
      at_table = !line.empty() && entry->table_data_marker && line == *entry->table_data_marker;
    }
    if (!at_table || !input->ReadDataLine(&line)) break;
    if (HasComma(line)) {
      MapHeaderColumns(*entry, line, &indices);
      RecordConverter converter(*entry, indices, *input, report);
      bool in_table = true;
      while (in_table) {
        if (!input->ReadDataLine(&line)) return statements > 0 ? 0 : -1;
        if (line.empty()) continue;
        in_table = HasComma(line);
        if (!in_table) break;
        Statement statement;
        for (size_t n = 0; n < partial_values.size(); ++n) {
          if (!partial_values[n].empty()) statement.Add(entry->partial_fields[n].name, partial_values[n]);
        }
        converter.Convert(line, &statement);
        if (WriteStatement(*entry, &statement, output, *input, report)) ++statements;
      }
    }
    // The next block begins at the next partial marker line, from the line in hand on.
    bool at_marker = line == partial_marker;
    while (!at_marker && input->ReadDataLine(&line)) at_marker = line == partial_marker;
    if (!at_marker || !input->ReadDataLine(&line)) break;
    partial_values = ReadPartialValues(*entry, line, *input, report);
  }
  return statements > 0 ? 0 : -1;
}

}  // namespace sqlexport
