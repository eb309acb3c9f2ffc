// Small checks of what the administrator types or picks for a filter condition: duplicates
// against a list or a list box, the 255-byte limit of one stored condition item, duplicates
// among address entries, dotted IPv4 texts, and a message box that joins two catalog texts.
// Free functions without state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fleetdesk/filters/condition_texts.h"
#include "winkit/list_state.h"

namespace fleetdesk {

// Bytes of one stored condition item (8-bit text).
inline constexpr size_t kConditionItemBytes = 255;

// true when the text (cut to 255 characters, blanks trimmed at both ends) is not in the list
// (whose entries are cut and trimmed the same way); case-blind unless case_sensitive.
bool IsUniqueInList(const std::vector<std::u16string>& list, std::u16string_view text,
                    bool case_sensitive);
// The same against a list box's strings, which are compared as they stand.
bool IsNotInListBox(std::u16string_view text, const winkit::ListState& list_box,
                    bool case_sensitive);

// true when no entry of the list has all three texts (end, start, display) equal to the
// given ones, compared exactly.
bool IsUniqueRange(const std::vector<AddressConditionEntry>& entries, std::u16string_view end,
                   std::u16string_view start, std::u16string_view display);

// Cuts a text whose ANSI form has 256 bytes or more to at most 255 bytes, never inside a
// character; false when it had to cut (the text is then the cut form), true otherwise.
bool TruncateToAnsi255(std::u16string* text);

// A message box with the catalog text of the first id, or "%s : %s" with both when the
// second is given; nothing (IDOK) for an empty first id. The button pressed.
int ShowCatalogMessagePair(const char* first_id, const char* second_id, uint32_t box_style);

// true when the text is a strict dotted IPv4 address (ParseIPv4Text); it is then rewritten
// as "%d.%d.%d.%d".
bool IsValidIPv4Text(std::u16string* text);

}  // namespace fleetdesk
