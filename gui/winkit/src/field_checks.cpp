/*
 * Checks what a person typed into a field and, when it does not pass, shows a warning box before
 * returning false. The caller therefore needs no message of its own and can simply stay in the
 * dialog.
 */
#include "winkit/field_checks.h"

#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace winkit {

std::u16string IntRangeMessage(long long min, long long max) {
  return FormatText(u"Enter an integer between %d and %d.", {min, max});
}

std::u16string TextLengthMessage(size_t max_length) {
  return FormatText(u"Enter no more than %d characters.", {static_cast<long long>(max_length)});
}

bool CheckIntField(std::u16string_view text, long long min, long long max, long long* value) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long number = 0;
  bool digits = false, overflow = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    digits = true;
    // Stops accumulating before the product can overflow: the largest number still multiplied is
    // 10^17, giving at most 10^18 + 9. The scan continues, so that "999...9x" is still reported as
    // not an integer rather than as out of range.
    if (number > 100000000000000000LL) overflow = true;
    else number = number * 10 + (text[i] - u'0');
  }
  while (i < text.size() && text[i] == u' ') ++i;
  if (!digits || i != text.size()) {
    MessageBox(u"Enter an integer.", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (negative) number = -number;
  if (overflow || number < min || number > max) {
    MessageBox(IntRangeMessage(min, max), MB_OK | MB_ICONWARNING);
    return false;
  }
  // Written only on success; after a refusal the caller's value is unchanged.
  if (value != nullptr) *value = number;
  return true;
}

bool CheckTextLength(std::u16string_view text, size_t max_length) {
  if (text.size() <= max_length) return true;
  MessageBox(TextLengthMessage(max_length), MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace winkit
