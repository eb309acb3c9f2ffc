/*
 * Reads CSV fields for the statement writer and turns names and values into SQL text. A caller
 * starts NextCsvField at 0 and feeds each returned position back until kLineDone comes back.
 * FormatSqlValue then picks the form by field type, with QuotedText doubling single quotes so that
 * a value cannot end its own literal. The functions keep no state between calls.
 */
#include "sql_text.h"

#include "sql_template.h"

namespace sqlexport {

namespace {

bool IsDroppedControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string QuotedText(std::string_view value) {
  std::string text = "'";
  for (char c : value) {
    text += c;
    if (c == '\'') text += '\'';
  }
  return text + "'";
}

}  // namespace

size_t NextCsvField(std::string_view line, size_t pos, std::string* field, bool* cut) {
  field->clear();
  *cut = false;
  if (pos == kLineDone) return kLineDone;
  auto keep = [&](char c) {
    // The cast matters where char is signed: a byte from 0x80 up would be negative, count as below
    // 0x20 and be dropped, which would damage UTF-8 text.
    if (IsDroppedControl(static_cast<unsigned char>(c))) return;
    if (field->size() < kMaxFieldLength) field->push_back(c);
    else *cut = true;
  };
  size_t i = pos;
  if (i < line.size() && line[i] == '"') {
    // A quoted field as the log writers write it: a doubled quote is one quote of the value,
    // a line break (the record then runs over lines) one blank; the next single quote ends it.
    for (++i; i < line.size(); ++i) {
      if (line[i] == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          keep('"');
          ++i;
          continue;
        }
        break;
      }
      if (line[i] == '\n') keep(' ');
      else keep(line[i]);
    }
    // A quote that is never closed takes the rest of the line, commas included, as this one field.
    if (i >= line.size()) return kLineDone;
    ++i;   // past the closing quote
  }
  // Text between a closing quote and the next comma still joins the value: "ab"c, gives abc.
  for (; i < line.size(); ++i) {
    const char c = line[i];
    // After a final comma this equals line.size(); the next call then yields one empty field and
    // kLineDone.
    if (c == ',') return i + 1;
    if (c == '"') {
      if (i + 1 == line.size()) return kLineDone;
      if (line[i + 1] == ',') return i + 2;
    }
    keep(c);
  }
  return kLineDone;
}

void SanitizeColumnName(std::string* text) {
  std::string result;
  bool after_dropped_quote = false;
  for (char c : *text) {
    if (c == '"') {
      if (after_dropped_quote) {
        result += '_';
        after_dropped_quote = false;
      } else {
        after_dropped_quote = true;
      }
      continue;
    }
    after_dropped_quote = false;
    result += IsAsciiLetterOrDigit(c) || c == ',' ? c : '_';
  }
  // Page Count (Total) becomes Page_Count__Total_ and here Page_Count__Total.
  if (result.size() >= 2 && result.back() == '_') result.pop_back();
  *text = std::move(result);
}

void SlashesToDashes(std::string* text) {
  for (char& c : *text) {
    if (c == '/') c = '-';
  }
}

bool IsPlainNumber(std::string_view value) {
  size_t i = 0;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < value.size(); ++i) {
    if (value[i] >= '0' && value[i] <= '9') {
      digit = true;
    } else if (value[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

std::string FormatSqlValue(std::string_view value, int32_t type) {
  if (type == kFieldNumeric) {
    if (value.empty()) return std::string();
    // Text such as 1e5 or 12a in a numeric field is quoted, so it never stands bare in the
    // statement.
    return IsPlainNumber(value) ? std::string(value) : QuotedText(value);
  }
  if (type == kFieldDate) {
    std::string dashed(value);
    SlashesToDashes(&dashed);
    return QuotedText(dashed);
  }
  return QuotedText(value);
}

}  // namespace sqlexport
