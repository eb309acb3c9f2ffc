#include "log_history_file.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <utility>

#include "common/damaged_file.h"
#include "line_reader.h"
#include "platform/replace_file.h"
#include "text_fields.h"
#include "trace.h"

namespace jobledger {

namespace {

// A file of this many lines (header included) or more is cut back to the history limit.
constexpr size_t kTrimAtLines = 200;

// The header as Append writes it: the item names (ASCII words of the collection) joined by
// ",", without a quote.
bool IsHeaderLine(const std::string& line) {
  for (unsigned char c : line) {
    if (c == '"' || c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// A record as Append writes it: quoted values joined by ",", inner quotes doubled and line
// breaks written as the marks "r and "n.
bool IsRecordLine(const std::string& line) {
  const size_t n = line.size();
  size_t i = 0;
  while (true) {
    if (i >= n || line[i] != '"') return false;  // every value opens with a quote
    ++i;
    while (true) {
      if (i >= n) return false;                  // a value without its closing quote
      if (line[i] != '"') {
        ++i;
        continue;
      }
      if (i + 1 == n) return true;               // the closing quote of the last value
      const char next = line[i + 1];
      if (next == ',') break;
      if (next != '"' && next != 'r' && next != 'n') return false;
      i += 2;                                    // a doubled quote or a line-break mark
    }
    i += 2;                                      // past the closing quote and the comma
  }
}

}  // namespace

int LogHistoryFile::ReadLines(const std::string& path, size_t keep, bool* exists, Lines* lines) {
  const bool sound_only = lines->soundOnly;
  *lines = Lines();
  lines->soundOnly = sound_only;
  std::deque<std::string> newest;
  bool have_header = false;
  // One byte more than a line may hold: a longer line is seen as damage, not cut silently.
  const ReadResult result = ForEachLine(path, [&](std::string& line) {
    if (line.empty()) return true;  // blank lines hold no record
    if (line.size() > kMaxLineBytes) {
      lines->damaged = true;
      if (sound_only) return true;
      line.resize(kMaxLineBytes);
    }
    if (!have_header) {
      lines->header = line;
      have_header = true;
      if (!IsHeaderLine(line)) lines->damaged = true;
      return true;
    }
    if (!IsRecordLine(line)) {
      lines->damaged = true;
      if (lines->soundOnly) return true;
    }
    ++lines->recordCount;
    newest.push_back(std::move(line));
    if (newest.size() > keep) newest.pop_front();
    return true;
  }, kMaxLineBytes + 1);
  *exists = result != ReadResult::kMissing;
  if (result == ReadResult::kFailed) return -1;
  lines->newest.assign(std::make_move_iterator(newest.begin()),
                       std::make_move_iterator(newest.end()));
  return 0;
}

// A damaged MIB log is never rewritten without a copy of what it held: the file keeps its
// bytes under a name of its own beside it, and the rewrite keeps its sound records only.
bool LogHistoryFile::KeepDamagedCopy(const std::string& path) {
  const std::string aside = KeepDamagedFileAside(path);
  if (aside.empty()) {
    LEDGER_TRACE_ERROR("MIB log %s is damaged and cannot be kept aside: left as it is\n", path.c_str());
    return false;
  }
  LEDGER_TRACE_ERROR("MIB log %s was damaged and was kept as %s; its sound records stay\n", path.c_str(),
                     aside.c_str());
  return true;
}

int LogHistoryFile::Append(const std::string& path, const std::vector<std::string>& names,
                           const std::vector<std::string>& values) const {
  // Below 200 lines every old record stays; from 200 lines on the newest `limit` stay.
  const size_t keep_before_trim = kTrimAtLines - 2;
  bool exists = false;
  Lines old;
  old.soundOnly = true;
  if (ReadLines(path, std::max(keep_before_trim, Limit()), &exists, &old) != 0) return -1;
  if (old.damaged && !KeepDamagedCopy(path)) return -1;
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
