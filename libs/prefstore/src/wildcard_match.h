// The filters' wildcard match: the whole text against the whole pattern, "*" any run (also
// empty), "?" exactly one character. Runs in O(text x pattern) steps for every pattern.
#pragma once
#include <string_view>

namespace prefstore {

bool WildcardMatch(std::string_view text, std::string_view pattern, bool ignore_case);

}  // namespace prefstore
