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
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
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

std::vector<std::string> ParseQuotedLine(const std::string& line) {
  std::vector<std::string> fields;
  const size_t n = line.size();
  if (n == 0) return fields;
  size_t i = 0;
  for (;;) {
    std::string value;
    if (i < n && line[i] == '"') {
      ++i;
      while (i < n) {
        // The text up to the next quotation mark goes over whole.
        const size_t quote = line.find('"', i);
        const size_t stop = quote == std::string::npos ? n : quote;
        value.append(line, i, stop - i);
        i = stop;
        if (i == n) break;
        if (i + 1 < n && line[i + 1] == '"') {
          value += '"';
          i += 2;
        } else if (i + 1 == n || line[i + 1] == ',') {
          ++i;  // the closing quote
          break;
        } else {
          value += line[i++];  // a stray quote: kept, reading goes on
        }
      }
    } else {
      const size_t comma = line.find(',', i);
      const size_t end = comma == std::string::npos ? n : comma;
      value = line.substr(i, end - i);
      i = end;
    }
    fields.push_back(std::move(value));
    if (i >= n || line[i] != ',') return fields;
    ++i;  // a comma always starts one more field, also at the end of the line
  }
}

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
