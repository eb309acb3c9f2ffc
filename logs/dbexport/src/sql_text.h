// The text rules of the SQL conversion: CSV fields, column names and SQL values.
//
// Values are written as standard SQL: a text between single quotes with every single quote
// doubled and backslash an ordinary character, a number bare. Control characters other than
// tab never reach a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sqlexport {

inline constexpr size_t kMaxFieldLength = 1023;
// NextCsvField's answer when the field it read was the last of the line.
inline constexpr size_t kLineDone = std::string_view::npos;

// Reads the field of line that begins at pos into *field and returns where the next field
// begins, or kLineDone when this one ended the line (also for pos == kLineDone, with an
// empty field). A field that opens with a double quote is read as the log writers write it:
// it runs to the next single double quote and may hold commas and line breaks (each becomes
// one blank); a doubled double quote inside it is one double quote of the value. In a field
// without the opening quote a double quote just before a comma or the line end is dropped,
// any other one is kept. Control characters other than tab are left out. A field over kMaxFieldLength
// characters keeps its first kMaxFieldLength and *cut is set; the rest of it is passed over,
// so the fields after it keep their columns.
size_t NextCsvField(std::string_view line, size_t pos, std::string* field, bool* cut);

// A double quote is dropped, except that of two in a row the second becomes "_"; letters,
// digits and commas stay; every other character becomes "_". One final "_" of a result of
// two or more characters is removed.
void SanitizeColumnName(std::string* text);
void SlashesToDashes(std::string* text);

// An optional sign, at least one digit and at most one decimal point.
bool IsPlainNumber(std::string_view value);
// A value of the given field type as it stands in a statement; empty when the value is left
// out (an empty numeric value).
std::string FormatSqlValue(std::string_view value, int32_t type);

}  // namespace sqlexport
