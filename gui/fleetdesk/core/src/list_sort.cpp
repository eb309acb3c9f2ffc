// The order of the device list: sort keys computed once per row, compared by the column's
// sort kind, unconfigured rows first whatever the direction.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "fleetdesk/list_view.h"
#include "list_sort.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

// Used for a cell the row does not have; it has static lifetime because RowKey keeps a pointer to
// the text.
const std::u16string kEmpty;

// A whole number as the design's wide atoi reads it: blanks, a sign, digits; an empty text
// counts as -1.
long long ReadNumber(const std::u16string& text) {
  if (text.empty()) return -1;
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Digits stop counting once the value reaches 10^15, so a result stays below 10^16 in size and
    // the subtraction in CompareKeys cannot overflow.
    if (value < 1000000000000000LL) value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

void ReadAddressParts(const std::u16string& text, long long parts[4]) {
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    parts[i] = 0;
    if (start > text.size()) continue;
    size_t dot = text.find(u'.', start);
    const std::u16string part =
        text.substr(start, dot == std::u16string::npos ? std::u16string::npos : dot - start);
    parts[i] = part.empty() ? 0 : ReadNumber(part);
    // One past the end marks the text as used up, so the remaining rounds store 0; a trailing dot
    // leaves start at the end and reads one empty part.
    start = dot == std::u16string::npos ? text.size() + 1 : dot + 1;
  }
}

int Sign(long long value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

int CompareTexts(const std::u16string& a, const std::u16string& b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Days since 1899-12-30 of a civil date.
long long DaysOf(long long y, long long m, long long d) {
  // The year is counted from March, which puts the leap day last: January and February belong to
  // the year before. For 2000-03-01, era is 5 and doe 0, giving 730485 - 719468 + 25569 = 36586.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;  // 1970-01-01 is day 25569
}

int MonthOf(const std::u16string& word) {
  static const char* kNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  // Three letters decide, so March and mar both give 3; 0 means no month.
  if (word.size() < 3) return 0;
  char lower[4] = {};
  for (int i = 0; i < 3; ++i) lower[i] = static_cast<char>(std::towlower(word[i]));
  for (int m = 0; m < 12; ++m)
    if (std::strncmp(lower, kNames[m], 3) == 0) return m + 1;
  return 0;
}

}  // namespace

// Reads texts such as Mar 5, 2024 2:30 PM, 3/5/2024 or 2024-03-05 in one pass that sorts the
// pieces into time, month name and numbers, then works out which number is which. The result is
// whole days plus the fraction of the day; on false, *days is left untouched.
bool ParseDateText(const std::u16string& text, double* days) {
  std::vector<long long> numbers;
  long long hour = 0, minute = 0, second = 0;
  int month_name = 0;
  bool has_time = false, pm = false, am = false;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      size_t j = i;
      while (j < text.size() && ((text[j] >= u'0' && text[j] <= u'9') || text[j] == u':')) ++j;
      const std::u16string token = text.substr(i, j - i);
      if (token.find(u':') != std::u16string::npos) {
        if (has_time) return false;
        long long parts[3] = {0, 0, 0};
        size_t start = 0;
        for (int k = 0; k < 3 && start <= token.size(); ++k) {
          size_t colon = token.find(u':', start);
          parts[k] = ReadNumber(token.substr(start, colon == std::u16string::npos ? std::u16string::npos : colon - start));
          if (colon == std::u16string::npos) break;
          start = colon + 1;
        }
        hour = parts[0];
        minute = parts[1];
        // ReadNumber gives -1 for an empty part: 12:30: gets second 0, while 12: keeps minute -1
        // and is refused by the range check.
        second = parts[2] < 0 ? 0 : parts[2];
        has_time = true;
      } else {
        numbers.push_back(ReadNumber(token));
      }
      i = j;
    } else if (std::iswalpha(c)) {
      size_t j = i;
      while (j < text.size() && std::iswalpha(text[j])) ++j;
      const std::u16string word = text.substr(i, j - i);
      if (word == u"PM" || word == u"pm") pm = true;
      else if (word == u"AM" || word == u"am") am = true;
      else if (int m = MonthOf(word); m != 0 && month_name == 0) month_name = m;
      else return false;
      i = j;
    } else if (c == u' ' || c == u'.' || c == u',' || c == u'/' || c == u'-') {
      ++i;
    } else {
      return false;
    }
  }
  long long year = -1, month = month_name, day = -1;
  std::vector<long long> rest;
  for (size_t k = 0; k < numbers.size(); ++k) {
    // The first number of 1000 or more is the year; 3/5/24 has none and fails, which leaves
    // CompareKeys to compare the texts.
    if (numbers[k] >= 1000 && year < 0) {
      year = numbers[k];
      if (k == 0 && month == 0 && numbers.size() >= 3) {  // year first: Y M D
        month = numbers[1];
        day = numbers[2];
        rest.clear();
        break;
      }
    } else {
      rest.push_back(numbers[k]);
    }
  }
  if (day < 0) {
    if (month != 0 && rest.size() == 1) day = rest[0];
    else if (month == 0 && rest.size() == 2) {  // M D Y
      month = rest[0];
      day = rest[1];
    } else {
      return false;
    }
  }
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // 12 PM stays 12 and 12 AM becomes 0; 2:30 PM becomes 14:30.
  if (pm && hour < 12) hour += 12;
  if (am && hour == 12) hour = 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second > 59) return false;
  *days = static_cast<double>(DaysOf(year, month, day)) +
          static_cast<double>(hour * 3600 + minute * 60 + second) / 86400.0;
  return true;
}

// The key points into the row's cell, so it must not outlive the row or a change to its cells.
RowKey MakeRowKey(const DeviceListRow& row, size_t column, uint16_t sort_kind) {
  RowKey key;
  key.unconfigured = (row.status_flags & kStatusUnconfigured) != 0;
  key.text = column < row.cells.size() ? &row.cells[column] : &kEmpty;
  switch (sort_kind) {
    case 2:
    case 1000:
      key.number = ReadNumber(*key.text);
      break;
    case 3:
      ReadAddressParts(*key.text, key.parts);
      break;
    case 5:
      key.date_ok = ParseDateText(*key.text, &key.days);
      break;
    default:
      break;
  }
  return key;
}

int CompareKeys(const RowKey& a, const RowKey& b, uint16_t sort_kind, bool ascending) {
  if (a.unconfigured || b.unconfigured) {
    // Two such rows tie, and the stable sort in list_view.cpp then keeps their order.
    if (a.unconfigured && b.unconfigured) return 0;
    return a.unconfigured ? -1 : 1;
  }
  const int direction = ascending ? 1 : -1;
  switch (sort_kind) {
    case 2:
    case 1000:
      return direction * Sign(a.number - b.number);
    case 3:
      for (int i = 0; i < 4; ++i)
        if (a.parts[i] != b.parts[i]) return direction * Sign(a.parts[i] - b.parts[i]);
      return 0;
    case 5:
      if (a.date_ok && b.date_ok) {
        // Rounded to whole seconds so that the tiny error of fractional days does not separate
        // equal times.
        const double seconds = std::round((a.days - b.days) * 86400.0);
        return direction * (seconds < 0 ? -1 : seconds > 0 ? 1 : 0);
      }
      break;
    default:
      break;
  }
  return direction * CompareTexts(*a.text, *b.text);
}

int CompareRows(const DeviceListRow& a, const DeviceListRow& b, size_t column, uint16_t sort_kind,
                bool ascending) {
  return CompareKeys(MakeRowKey(a, column, sort_kind), MakeRowKey(b, column, sort_kind),
                     sort_kind, ascending);
}

}  // namespace fleetdesk
