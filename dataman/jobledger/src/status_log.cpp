#include "status_log.h"

#include "text_fields.h"

namespace jobledger {

namespace {

constexpr size_t kNoMoreFields = std::string::npos;

// A quoted field of the older layout starting at *pos (at its opening quote): it ends at the
// first quote followed by a comma; *pos moves past that comma, or to kNoMoreFields when the
// line ends first.
std::string TakeOldQuoted(const std::string& line, size_t* pos) {
  size_t start = *pos;
  if (start < line.size() && line[start] == '"') ++start;
  const size_t end = line.find("\",", start);
  if (end == std::string::npos) {
    *pos = kNoMoreFields;
    std::string rest = line.substr(start);
    if (!rest.empty() && rest.back() == '"') rest.pop_back();
    return rest;
  }
  *pos = end + 2;
  return line.substr(start, end - start);
}

std::string TakeUnquoted(const std::string& line, size_t* pos) {
  const size_t start = *pos;
  const size_t comma = line.find(',', start);
  *pos = comma == std::string::npos ? kNoMoreFields : comma + 1;
  return line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

std::vector<std::string> ParseOldLayout(const std::string& line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  fields.push_back(TakeOldQuoted(line, &pos));
  if (pos != kNoMoreFields) fields.push_back(TakeUnquoted(line, &pos));
  for (int quoted = 0; quoted < 2 && pos != kNoMoreFields; ++quoted)
    fields.push_back(TakeOldQuoted(line, &pos));
  while (pos != kNoMoreFields) fields.push_back(TakeUnquoted(line, &pos));
  return fields;
}

}  // namespace

std::vector<std::string> ParseStatusLine(const std::string& line) {
  if (line.empty()) return {};
  if (line.back() == '"') return ParseStoredLine(line);
  return ParseOldLayout(line);
}

std::string FormatStatusLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < kStatusLogFieldCount; ++i) {
    if (i > 0) line += ',';
    line += QuoteField(i < fields.size() ? fields[i] : std::string());
  }
  return line;
}

}  // namespace jobledger
