// MatchWildcard: the test of a device's status text against an ignored-error pattern.
#pragma once

#include <string_view>

namespace alertcore {

// True when the pattern matches the whole text: "*" any run of characters (also none), "?"
// exactly one character, the letters A-Z and a-z regardless of case, every other character
// itself. A pattern of at least two characters in double quotes is used without the quotes.
bool MatchWildcard(std::string_view text, std::string_view pattern);

}  // namespace alertcore
