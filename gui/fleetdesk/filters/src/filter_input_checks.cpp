/*
 * Helpers for the filter dialogs: duplicate tests for text items and address ranges, a cut to the
 * byte limit, and a message made of two catalog texts. The text comparisons share CutAndTrim and
 * SameText, so they agree on length, blanks and case.
 */
#include "fleetdesk/filters/filter_input_checks.h"

#include <cwctype>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/filters/filter_model.h"
#include "platform/text.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr size_t kItemCharacters = 255;

std::u16string CutAndTrim(std::u16string_view text) {
  // The cut comes before the trim, so texts that differ only after character 255 compare as equal.
  text = text.substr(0, kItemCharacters);
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  const size_t last = text.find_last_not_of(u' ');
  return std::u16string(text.substr(first, last - first + 1));
}

char16_t FoldCase(char16_t c) {
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

// Case is folded one UTF-16 unit at a time, so texts of different length can never match.
bool SameText(std::u16string_view a, std::u16string_view b, bool case_sensitive) {
  if (a.size() != b.size()) return false;
  if (case_sensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsUniqueInList(const std::vector<std::u16string>& list, std::u16string_view text,
                    bool case_sensitive) {
  if (list.empty()) return true;
  const std::u16string candidate = CutAndTrim(text);
  for (const std::u16string& entry : list) {
    if (SameText(CutAndTrim(entry), candidate, case_sensitive)) return false;
  }
  return true;
}

// Only the candidate is cut and trimmed; the lines of the list box are compared as they stand.
bool IsNotInListBox(std::u16string_view text, const winkit::ListState& list_box,
                    bool case_sensitive) {
  if (list_box.items.empty()) return true;
  const std::u16string candidate = CutAndTrim(text);
  for (size_t i = 0; i < list_box.items.size(); ++i) {
    if (SameText(list_box.Text(static_cast<int>(i), 0), candidate, case_sensitive)) return false;
  }
  return true;
}

bool IsUniqueRange(const std::vector<AddressConditionEntry>& entries, std::u16string_view end,
                   std::u16string_view start, std::u16string_view display) {
  for (const AddressConditionEntry& entry : entries) {
    if (entry.end == end && entry.start == start && entry.display == display) return false;
  }
  return true;
}

// Returns true if the text already fits and false if it had to be shortened; the limit counts
// bytes, not characters.
bool TruncateToAnsi255(std::u16string* text) {
  if (plat::FromUtf16(*text).size() <= kConditionItemBytes) return true;
  // The last character boundary at or before byte 255: a two-byte (or, in UTF-8, longer)
  // character that would end past the limit goes entirely.
  *text = plat::ToUtf16(AnsiPrefix(*text, kConditionItemBytes));
  return false;
}

int ShowCatalogMessagePair(const char* first_id, const char* second_id, uint32_t box_style) {
  // Without a first id no box appears and the caller gets the same answer as for OK.
  if (first_id == nullptr || *first_id == '\0') return winkit::IDOK;
  std::u16string text = winkit::GetCatalogString(first_id);
  if (second_id != nullptr && *second_id != '\0') {
    text = winkit::FormatText(u"%s : %s", {text, winkit::GetCatalogString(second_id)});
  }
  return winkit::ShowTextMessage(text, box_style, first_id);
}

bool IsValidIPv4Text(std::u16string* text) { return ParseIPv4Text(text) != kNoAddress; }

}  // namespace fleetdesk
