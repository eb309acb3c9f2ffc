#include "user_name_check.h"

#include <cstring>

namespace dncheck {

namespace {

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Characters no user part may hold.
bool IsForbiddenUserCharacter(char c) { return std::strchr("\"+,/:;<=>?@[\\]|", c) != nullptr; }

bool IsValidUserPart(const char* begin, const char* end) {
  if (begin >= end) return false;
  for (const char* p = begin; p < end; ++p)
    if (IsForbiddenUserCharacter(*p)) return false;
  return true;
}

bool IsNetbiosDomainCharacter(char c) {
  // strchr also matches the terminating NUL, so NUL is excluded first; this ends the scan in
  // IsDomainBackslashUser when a text has no backslash.
  return IsLetterOrDigit(c) || (c != '\0' && std::strchr("@{!#$%&'()-.^_}~", c) != nullptr);
}

}  // namespace

bool IsUserAtDomain(const char* text) {
  if (text == nullptr || text[0] == '@') return false;
  // Splitting at the last at sign leaves an earlier one in the user part, where it is forbidden.
  const char* at = std::strrchr(text, '@');
  if (at == nullptr) return false;
  const char* domain = at + 1;
  size_t length = std::strlen(domain);
  if (length == 0 || domain[length - 1] == '.') return false;
  for (size_t i = 0; i < length; ++i) {
    char c = domain[i];
    if (c == '.') {
      if (i == 0 || domain[i - 1] == '.') return false;
    } else if (!IsLetterOrDigit(c) && c != '-' && c != '_') {
      return false;
    }
  }
  return IsValidUserPart(text, at);
}

bool IsDomainBackslashUser(const char* text) {
  if (text == nullptr || text[0] == '\\') return false;
  size_t i = 0;
  for (; text[i] != '\\'; ++i) {
    if (i == 15) return false;  // the sixteenth character must be the backslash
    if (!IsNetbiosDomainCharacter(text[i])) return false;
  }
  const char* user = text + i + 1;
  return IsValidUserPart(user, user + std::strlen(user));
}

}  // namespace dncheck
