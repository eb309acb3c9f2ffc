#include "common/error_text.h"

#include <cstdlib>
#include <cstring>

#include "platform/folders.h"

namespace {

// Reads one decimal number (optional sign) filling the whole text.
bool ReadWholeNumber(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str() && *end == '\0';
}

// A key is one code ("%d") or a range of codes ("%d-%d", both ends included).
bool KeyMatches(const std::string& key, int code) {
  size_t dash = key.find('-', 1);  // a leading '-' is a sign, not the range dash
  long low = 0, high = 0;
  if (dash == std::string::npos) return ReadWholeNumber(key, &low) && low == code;
  if (!ReadWholeNumber(key.substr(0, dash), &low) || !ReadWholeNumber(key.substr(dash + 1), &high))
    return false;
  return low <= code && code <= high;
}

// Feeds characters to the cell/row state machine of the table file.
class CsvReader {
 public:
  explicit CsvReader(const std::string& text) : text_(text) {}

  template <class RowSink>
  void Run(RowSink&& end_row) {
    std::vector<std::string> row;
    std::string cell;
    bool cell_started = false;  // a character of the cell has been read
    bool quoted = false;
    size_t i = 0;
    auto end_cell = [&] {
      row.push_back(cell);
      cell.clear();
      cell_started = false;
      quoted = false;
    };
    while (i < text_.size()) {
      char c = text_[i++];
      if (quoted) {
        if (c != '"') {
          cell += c;
          continue;
        }
        // A quote inside a quoted section.
        if (i >= text_.size()) break;
        char next = text_[i++];
        if (next == '"') {
          cell += '"';
        } else if (next == ',') {
          end_cell();
        } else if (next == '\r' || next == '\n') {
          end_cell();
          end_row(&row);
        } else {
          cell += next;  // the quote is dropped, the section goes on
        }
        continue;
      }
      if (c == '"') {
        if (!cell_started) {
          quoted = true;
          cell_started = true;
          continue;
        }
        if (i < text_.size() && text_[i] == '"') {
          cell += '"';
          ++i;
        }
        continue;  // otherwise the quote is dropped
      }
      if (c == ',') {
        end_cell();
      } else if (c == '\r' || c == '\n') {
        end_cell();
        end_row(&row);
      } else {
        cell += c;
        cell_started = true;
      }
    }
    // A last row without line end.
    if (cell_started || !cell.empty() || !row.empty()) {
      end_cell();
      final_row_ = row;
      has_final_row_ = true;
    }
  }

  bool has_final_row_ = false;
  std::vector<std::string> final_row_;

 private:
  const std::string& text_;
};

}  // namespace

CsvTable::CsvTable(const char* path) {
  if (path == nullptr || *path == '\0') return;
  FILE* stream = std::fopen(plat::NativePath(path).c_str(), "rb");
  if (stream == nullptr) return;
  ParseStream(stream);
  std::fclose(stream);
}

void CsvTable::ParseStream(FILE* stream) {
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, n);
  ParseText(text);
}

void CsvTable::EndRow(std::vector<std::string>* row) {
  bool empty_line = row->size() == 1 && (*row)[0].empty();
  if (!empty_line) {
    if (rows_.empty()) column_count_ = static_cast<int>(row->size());
    if (static_cast<int>(row->size()) == column_count_) rows_.push_back(*row);
  }
  row->clear();
}

void CsvTable::ParseText(const std::string& text) {
  rows_.clear();
  column_count_ = 0;
  CsvReader reader(text);
  reader.Run([this](std::vector<std::string>* row) { EndRow(row); });
  // A last row without line end counts only when it matches the rows already stored.
  if (reader.has_final_row_ && !rows_.empty() &&
      static_cast<int>(reader.final_row_.size()) == column_count_)
    rows_.push_back(reader.final_row_);
  if (rows_.empty()) column_count_ = 0;
  row_count_ = static_cast<int>(rows_.size());
}

void CsvTable::GetCell(std::string* out, int row, int column) const {
  if (out == nullptr) return;
  out->clear();
  if (row < 0 || row >= row_count_ || column < 0 || column >= column_count_) return;
  *out = rows_[row][column];
}

std::string CsvTable::ToText() const {
  std::string text;
  for (const auto& row : rows_) {
    for (const auto& cell : row) {
      text += cell;
      text += '\t';
    }
    text += '\n';
  }
  return text;
}

int Get_ErrorCodeTextFrom(const char* table_path, char* buffer, int size, int code, int column) {
  ErrorCodeToString scope;
  CsvTable table(table_path);
  if (table.IsEmpty()) return -2;
  if (column < 0 || column >= table.ColumnCount()) return -3;
  std::string key, text;
  for (int row = 0; row < table.RowCount(); ++row) {
    table.GetCell(&key, row, 0);
    if (!KeyMatches(key, code)) continue;
    table.GetCell(&text, row, column);
    if (buffer == nullptr || static_cast<int>(text.size()) >= size) return -4;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
  }
  return -5;
}

int Get_ErrorCodeText(char* buffer, int size, int code, int column) {
  return Get_ErrorCodeTextFrom(kErrorTextFile, buffer, size, code, column);
}
