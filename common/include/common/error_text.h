// The error-text table "err2str.csv": device error codes (or code ranges "low-high") to
// texts, one text column per kind of error table. Read from disk at every lookup.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

inline constexpr char kErrorTextFile[] = "./err2str.csv";

// A small in-memory CSV table: every row has the cell count of the first row stored.
class CsvTable {
 public:
  CsvTable() = default;
  // Reads the whole file when the path is not empty and it opens; else an empty table.
  explicit CsvTable(const char* path);

  void ParseStream(FILE* stream);
  void ParseText(const std::string& text);
  void GetCell(std::string* out, int row, int column) const;
  bool IsEmpty() const { return column_count_ == 0 || row_count_ == 0; }
  // Each cell followed by a tab, a line feed after each row.
  std::string ToText() const;
  int ColumnCount() const { return column_count_; }
  int RowCount() const { return row_count_; }

 private:
  void EndRow(std::vector<std::string>* row);

  int column_count_ = 0;
  int row_count_ = 0;
  std::vector<std::vector<std::string>> rows_;
};

// Scope object of a lookup; it has no effect.
class ErrorCodeToString {
 public:
  virtual ~ErrorCodeToString() = default;
};

// The text of an error code from the given column of "./err2str.csv". Its length, or
// -2 (table missing or empty), -3 (column not below the column count), -5 (no row for the
// code), -4 (the text does not fit: length not below size).
int Get_ErrorCodeText(char* buffer, int size, int code, int column);
// The same over a table file of the caller's choosing.
int Get_ErrorCodeTextFrom(const char* table_path, char* buffer, int size, int code, int column);
