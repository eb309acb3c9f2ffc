// Small text helpers of the log files: cutting values, quoting and splitting CSV lines,
// numbers and times as the files write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jobledger {

// Longest value of a stored field, in characters of the ANSI code page.
inline constexpr size_t kMaxFieldCharacters = 255;

// The text cut after max_characters characters; a multi-byte character is never split.
std::string CutCharacters(const std::string& text, size_t max_characters);

// The text cut to at most max_bytes bytes; a multi-byte character is never split.
std::string CutBytes(const std::string& text, size_t max_bytes);

// A value of the status and MIB logs: cut to 255 characters, inner double quotes doubled,
// enclosed in quotes. A line break of the value (a device's location, contact or error
// history may hold one) is written as a quote followed by "r" (CR) or "n" (LF), which the
// writers never write otherwise, so every record stays one line; ParseStoredLine gives the
// value back.
std::string QuoteField(const std::string& value);

// The text with each line break (CR LF, CR or LF) written as one blank: for files whose
// records are lines and that have no way to hold a break.
std::string OnOneLine(const std::string& text);

// Splits at every separator; an empty piece after a trailing separator counts as a field.
std::vector<std::string> SplitText(const std::string& text, char separator);

// The fields of a line of quoted values: a field starts at its opening quote and ends at the
// first quote followed by "," or by the end of the line; a doubled quote inside stands for
// one quote. A stray quote is kept as it stands and an unquoted field ends at the next comma,
// so the reader always moves on. An empty line has no fields.
std::vector<std::string> ParseQuotedLine(const std::string& line);

// ParseQuotedLine for the lines QuoteField wrote: a quote followed by "r" or "n" inside a
// field is the line break it stands for.
std::vector<std::string> ParseStoredLine(const std::string& line);

// The fields of ParseQuotedLine (line_break_marks false) or ParseStoredLine (true) as views:
// into the line where a field is its text as it stands, else into *scratch, which never
// holds more than the line's size, so that no view moves. Valid while line and scratch are.
void SplitQuotedFields(std::string_view line, bool line_break_marks, std::string* scratch,
                       std::vector<std::string_view>* fields);

// A decimal integer with an optional sign, read as far as it goes ("12abc" is 12); text that
// is no number gives 0. Values beyond 64 bits stop at the limit.
int64_t ReadDecimal(const std::string& text);

// The local time in the form "Wed Jan 02 02:03:55 1980" (24 characters, no line end).
std::string TimeText(int64_t seconds_since_1970);

// Lines of a text, without their CR LF or LF ends; a last line without an end counts.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace jobledger
