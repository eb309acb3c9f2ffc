/*
 * Produces display text for a device's status and escapes text for HTML. BuildStatusText fetches
 * the table text for the status code, removes any colour marks in it and appends marks for the
 * supplies whose stored state matches the one the code stands for. The first supply set is always
 * considered, the second only from level 2 on. HtmlEscapeText is independent of this and works on
 * any NUL-terminated text.
 */
#include "status_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog_link.h"
#include "common/error_text.h"

namespace {

constexpr const char* kColourMarks[4] = {"(BK)", "(C)", "(M)", "(Y)"};

// State number of a status code for the first supply set (0 = none).
int FirstSetState(int32_t code) {
  // The result is compared with supplyStates: code 40310 gives 3, so with black and yellow in
  // state 3 AppendMarks adds " (BK)(Y)".
  if (code == 10006 || (code >= 10209 && code <= 10212)) return 2;
  if (code == 40038 || (code >= 40309 && code <= 40312) || code == 70053 || code == 70058 ||
      code == 70059 || (code >= 70064 && code <= 70067)) {
    return 3;
  }
  if (code == 40010 || (code >= 40409 && code <= 40412)) return 4;
  if (code == 62121) return 5;
  if (code == 60163) return 6;
  if (code == 70055) return 7;
  return 0;
}

int SecondSetState(int32_t code) {
  if (code == 62003 || (code >= 10205 && code <= 10208)) return 2;
  if (code == 60160 || code == 62119 || (code >= 10305 && code <= 10308)) return 3;
  if (code >= 40405 && code <= 40408) return 4;
  if (code >= 40305 && code <= 40308) return 6;
  return 0;
}

// Appends " (BK)(C)..." for the slots (black, cyan, magenta, yellow from first_slot) whose
// state equals the state number, when the whole still fits.
void AppendMarks(const DeviceRecord& record, int first_slot, int state, char* out, int size) {
  // Holds the blank and all four marks: 14 characters and a NUL.
  char marks[20] = " ";
  for (int i = 0; i < 4; ++i) {
    if (record.supplyStates[first_slot + i] == state) std::strcat(marks, kColourMarks[i]);
  }
  // The marks are added all together or not at all, so none is cut in half.
  if (std::strlen(out) + std::strlen(marks) < static_cast<size_t>(size)) std::strcat(out, marks);
}

}  // namespace

bool BuildStatusText(const DeviceRecord* record, int32_t table_type, char* out, int size,
                     int level) {
  if (record == nullptr || out == nullptr || size < 1) return false;
  // Only -1 asks for the table type; any other value is used as given. These early returns leave
  // out untouched, unlike a failed text lookup, which empties it.
  if (table_type == -1 && AskErrorTableType(*record, &table_type) != 0) return false;
  if (table_type == 0) return false;
  if (Get_ErrorCodeText(out, size, record->statusCode, table_type) <= 0) {
    out[0] = '\0';
    return false;
  }
  // Marks already in the table's text are cut and built again from the supply slots.
  size_t cut = std::strlen(out);
  // Finds the earliest mark of any colour: "Text (C)(Y)" is cut at 5, and the trailing blank then
  // goes too, because AppendMarks brings its own.
  for (const char* mark : kColourMarks) {
    const char* at = std::strstr(out, mark);
    if (at != nullptr && static_cast<size_t>(at - out) < cut) cut = at - out;
  }
  out[cut] = '\0';
  while (cut > 0 && out[cut - 1] == ' ') out[--cut] = '\0';
  int first = FirstSetState(record->statusCode);
  if (first != 0) AppendMarks(*record, kSupplyFirstBlack, first, out, size);
  if (level >= 2) {
    int second = SecondSetState(record->statusCode);
    if (second != 0) AppendMarks(*record, kSupplySecondBlack, second, out, size);
  }
  return out[0] != '\0';
}

int HtmlEscapeText(const char* text, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  // Zeroing the whole buffer supplies the terminator for every later return; text must therefore
  // not overlap out.
  std::memset(out, 0, static_cast<size_t>(size));
  if (text == nullptr) return 0;
  size_t length = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    char single[2] = {*p, '\0'};
    const char* piece = single;
    switch (*p) {
      case '\n': piece = " "; break;
      case ' ': piece = "&nbsp;"; break;
      case '"': piece = "&quot;"; break;
      // Numeric references pass through, so "&#233;" stays as it is, while "&lt;" becomes
      // "&amp;lt;".
      case '&': piece = p[1] == '#' ? "&" : "&amp;"; break;
      case '<': piece = "&lt;"; break;
      case '>': piece = "&gt;"; break;
    }
    size_t n = std::strlen(piece);
    // Stops at the first piece that does not fit whole, so an entity is never split.
    if (length + n >= static_cast<size_t>(size - 1)) break;
    std::memcpy(out + length, piece, n);
    length += n;
  }
  return static_cast<int>(length);
}
