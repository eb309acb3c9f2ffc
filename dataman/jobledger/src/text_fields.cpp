#include "text_fields.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/text.h"

namespace jobledger {

namespace {

// Bytes of the character that starts at text[i], never past the end.
size_t CharacterBytes(const std::string& text, size_t i, bool utf8) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t bytes = 1;
  if (utf8) {
    if (lead >= 0xC2 && lead <= 0xDF) bytes = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) bytes = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) bytes = 4;
  } else if (plat::IsLeadByte(lead)) {
    bytes = 2;
  }
  return bytes < text.size() - i ? bytes : text.size() - i;
}

}  // namespace

std::string CutCharacters(const std::string& text, size_t max_characters) {
  if (text.size() <= max_characters) return text;  // never more characters than bytes
  const bool utf8 = plat::AnsiCodePage() == plat::kCpUtf8;
  size_t end = 0;
  for (size_t count = 0; end < text.size() && count < max_characters; ++count)
    end += CharacterBytes(text, end, utf8);
  return text.substr(0, end);
}

std::string CutBytes(const std::string& text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  const bool utf8 = plat::AnsiCodePage() == plat::kCpUtf8;
  size_t end = 0;
  while (end < text.size()) {
    const size_t bytes = CharacterBytes(text, end, utf8);
    if (end + bytes > max_bytes) break;
    end += bytes;
  }
  return text.substr(0, end);
}

std::string QuoteField(const std::string& value) {
  const std::string cut = CutCharacters(value, kMaxFieldCharacters);
  std::string quoted = "\"";
  for (char c : cut) {
    if (c == '\r' || c == '\n') {
      quoted += c == '\r' ? "\"r" : "\"n";
      continue;
    }
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string OnOneLine(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return line;
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

namespace {

// A quoted field from just after its opening quote whose text differs from the line's (a
// doubled quote, a line-break mark, a stray quote), appended to value; where reading goes on.
size_t CopyQuotedField(std::string_view line, size_t i, bool line_break_marks,
                       std::string* value) {
  const size_t n = line.size();
  while (i < n) {
    // The text up to the next quotation mark goes over whole.
    const size_t quote = line.find('"', i);
    const size_t stop = quote == std::string_view::npos ? n : quote;
    value->append(line.substr(i, stop - i));
    i = stop;
    if (i == n) break;
    if (i + 1 < n && line[i + 1] == '"') {
      *value += '"';
      i += 2;
    } else if (i + 1 == n || line[i + 1] == ',') {
      return i + 1;  // the closing quote
    } else if (line_break_marks && (line[i + 1] == 'r' || line[i + 1] == 'n')) {
      *value += line[i + 1] == 'r' ? '\r' : '\n';
      i += 2;
    } else {
      *value += line[i++];  // a stray quote: kept, reading goes on
    }
  }
  return i;
}

std::vector<std::string> SplitQuotedLine(const std::string& line, bool line_break_marks) {
  std::string scratch;
  std::vector<std::string_view> views;
  SplitQuotedFields(line, line_break_marks, &scratch, &views);
  return std::vector<std::string>(views.begin(), views.end());
}

// Where c is next found from i on, n when it is not: a plain loop, as fields are short.
size_t FindFrom(std::string_view line, char c, size_t i) {
  while (i < line.size() && line[i] != c) ++i;
  return i;
}

}  // namespace

void SplitQuotedFields(std::string_view line, bool line_break_marks, std::string* scratch,
                       std::vector<std::string_view>* fields) {
  fields->clear();
  scratch->clear();
  // An unquoted field is never longer than its place in the line.
  scratch->reserve(line.size());
  const size_t n = line.size();
  if (n == 0) return;
  size_t i = 0;
  for (;;) {
    if (i < n && line[i] == '"') {
      ++i;
      const size_t quote = FindFrom(line, '"', i);
      if (quote == n) {
        fields->push_back(line.substr(i));  // no closing quote: the rest of the line
        i = n;
      } else if (quote + 1 == n || line[quote + 1] == ',') {
        fields->push_back(line.substr(i, quote - i));
        i = quote + 1;
      } else {
        const size_t start = scratch->size();
        i = CopyQuotedField(line, i, line_break_marks, scratch);
        fields->push_back(std::string_view(scratch->data() + start, scratch->size() - start));
      }
    } else {
      const size_t end = FindFrom(line, ',', i);
      fields->push_back(line.substr(i, end - i));
      i = end;
    }
    if (i >= n || line[i] != ',') return;
    ++i;  // a comma always starts one more field, also at the end of the line
  }
}

std::vector<std::string> ParseQuotedLine(const std::string& line) { return SplitQuotedLine(line, false); }

std::vector<std::string> ParseStoredLine(const std::string& line) { return SplitQuotedLine(line, true); }

int64_t ReadDecimal(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : static_cast<int64_t>(value);
}

std::string TimeText(int64_t seconds_since_1970) {
  const time_t t = static_cast<time_t>(seconds_since_1970);
  struct tm local = {};
  if (localtime_r(&t, &local) == nullptr) return std::string();
  char text[64];
  const size_t length = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return std::string(text, length);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = next;
  }
  return lines;
}

}  // namespace jobledger
