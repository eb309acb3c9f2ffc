#include "log_history_file.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <utility>

#include "line_reader.h"
#include "platform/replace_file.h"
#include "text_fields.h"

namespace jobledger {

namespace {

// A file of this many lines (header included) or more is cut back to the history limit.
constexpr size_t kTrimAtLines = 200;

}  // namespace

int LogHistoryFile::ReadLines(const std::string& path, size_t keep, bool* exists, Lines* lines) {
  *lines = Lines();
  std::deque<std::string> newest;
  bool have_header = false;
  const ReadResult result = ForEachLine(path, [&](std::string& line) {
    if (line.empty()) return true;  // blank lines hold no record
    if (!have_header) {
      lines->header = line;
      have_header = true;
      return true;
    }
    ++lines->recordCount;
    newest.push_back(std::move(line));
    if (newest.size() > keep) newest.pop_front();
    return true;
  });
  *exists = result != ReadResult::kMissing;
  if (result == ReadResult::kFailed) return -1;
  lines->newest.assign(std::make_move_iterator(newest.begin()),
                       std::make_move_iterator(newest.end()));
  return 0;
}

int LogHistoryFile::Append(const std::string& path, const std::vector<std::string>& names,
                           const std::vector<std::string>& values) const {
  // Below 200 lines every old record stays; from 200 lines on the newest `limit` stay.
  const size_t keep_before_trim = kTrimAtLines - 2;
  bool exists = false;
  Lines old;
  if (ReadLines(path, std::max(keep_before_trim, Limit()), &exists, &old) != 0) return -1;
  const size_t old_lines = old.recordCount + (old.header.empty() ? 0 : 1);
  size_t first_kept = 0;
  if (old_lines >= kTrimAtLines && old.newest.size() > Limit())
    first_kept = old.newest.size() - Limit();

  // Streamed into the replacement: header, kept records, new record.
  plat::ReplacingFileWriter writer(path);
  std::string line;
  for (size_t i = 0; i < names.size(); ++i) (line += i > 0 ? "," : "") += names[i];
  writer.Write(line += "\r\n");
  for (size_t i = first_kept; i < old.newest.size(); ++i) {
    writer.Write(old.newest[i]);
    writer.Write("\r\n", 2);
  }
  line.clear();
  for (size_t i = 0; i < values.size(); ++i) (line += i > 0 ? "," : "") += QuoteField(values[i]);
  writer.Write(line += "\r\n");
  return writer.Commit() ? 0 : -1;
}

int LogHistoryFile::ReadAll(const std::string& path, std::vector<std::string>* names,
                            std::vector<std::vector<std::string>>* records) const {
  records->clear();
  std::vector<std::string> lines;
  if (ReadRecordLines(path, names, &lines) != 0) return -1;
  for (const std::string& line : lines) records->push_back(ParseStoredLine(line));
  return 0;
}

int LogHistoryFile::ReadRecordLines(const std::string& path, std::vector<std::string>* names,
                                    std::vector<std::string>* record_lines) const {
  names->clear();
  record_lines->clear();
  bool exists = false;
  Lines lines;
  if (ReadLines(path, Limit(), &exists, &lines) != 0) return -1;
  if (!lines.header.empty()) *names = SplitText(lines.header, ',');
  *record_lines = std::move(lines.newest);
  return 0;
}

int LogHistoryFile::ReadLast(const std::string& path, std::vector<std::string>* names,
                             std::vector<std::string>* values) const {
  names->clear();
  values->clear();
  bool exists = false;
  Lines lines;
  if (ReadLines(path, 1, &exists, &lines) != 0) return -1;
  if (!lines.header.empty()) *names = SplitText(lines.header, ',');
  if (!lines.newest.empty()) *values = ParseStoredLine(lines.newest.back());
  return 0;
}

}  // namespace jobledger
