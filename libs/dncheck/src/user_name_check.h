// The two user-name forms that are not distinguished names.
#pragma once

namespace dncheck {

// user@domain: the domain of letters, digits, '-', '_' and '.', without empty labels.
bool IsUserAtDomain(const char* text);
// DOMAIN\user: a domain of 1 to 15 NetBIOS characters.
bool IsDomainBackslashUser(const char* text);

}  // namespace dncheck
