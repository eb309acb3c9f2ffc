/*
 * Turns the text of range lines into numeric bounds. Versions are compared as decimal fractions,
 * not part by part, so 1.10 lies below 1.9.
 */
#include "version_range.h"

#include <cctype>
#include <charconv>

namespace catalog {

double LeadingVersion(const char* text) {
  if (!text || !std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
  const char* end = text;
  while (std::isdigit(static_cast<unsigned char>(*end))) ++end;
  // A point without a digit behind it is left out, so "2." reads as 2.
  if (*end == '.' && std::isdigit(static_cast<unsigned char>(end[1]))) {
    ++end;
    while (std::isdigit(static_cast<unsigned char>(*end))) ++end;
  }
  double value = 0;
  // from_chars ignores the locale, so the point is always the decimal separator.
  std::from_chars(text, end, value);
  return value;
}

VersionRange VersionRange::Parse(const std::string& line) {
  VersionRange range;
  if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) return range;
  range.valid = true;
  range.lower = LeadingVersion(line.c_str());
  size_t comma = line.find(',');
  if (comma == std::string::npos) return range;
  range.has_upper = true;
  const char* after = line.c_str() + comma + 1;
  range.upper = std::isdigit(static_cast<unsigned char>(*after)) ? LeadingVersion(after)
                                                                  : range.lower;
  return range;
}

}  // namespace catalog
