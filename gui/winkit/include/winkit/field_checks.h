// Range-checked and length-limited fields with the framework's standard messages, shown
// through the program's Interaction: a dialog's OnOk reads its fields through these and
// stays open when one says no.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace winkit {

// The text as a whole number from min to max. Anything else shows "Enter an integer." or
// "Enter an integer between <min> and <max>." and returns false.
bool CheckIntField(std::u16string_view text, long long min, long long max, long long* value);
// At most max_length characters; a longer text shows "Enter no more than <n> characters."
// and returns false.
bool CheckTextLength(std::u16string_view text, size_t max_length);

// The two standard texts, for views that limit input themselves.
std::u16string IntRangeMessage(long long min, long long max);
std::u16string TextLengthMessage(size_t max_length);

}  // namespace winkit
