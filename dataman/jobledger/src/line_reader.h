// Reads a text file line by line in large blocks. Line ends (LF or CR LF) are removed; a
// last line without an end counts. No line is held longer than a limit, so a damaged or
// hostile file cannot make a reader grow without bound: the rest of an over-long line is
// dropped.
#pragma once

#include <functional>
#include <string>

namespace jobledger {

inline constexpr size_t kMaxLineBytes = 256 * 1024;

enum class ReadResult { kRead, kMissing, kFailed };

// Calls on_line for every line until it returns false; on_line may take the line's text
// (move it away). kMissing when the file does not exist, kFailed when it exists but cannot
// be read.
ReadResult ForEachLine(const std::string& path,
                       const std::function<bool(std::string&)>& on_line,
                       size_t max_line_bytes = kMaxLineBytes);

}  // namespace jobledger
