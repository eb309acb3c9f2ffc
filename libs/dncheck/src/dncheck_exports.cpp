// The exports of dncheck.so: syntax checks only, no directory server is contacted.
#include <ldap.h>

#include "common/export_guard.h"
#include "user_name_check.h"

#define DNCHECK_EXPORT extern "C" __attribute__((visibility("default")))

DNCHECK_EXPORT int Get_VersionInfo(double* version) {
  return common::GuardExport(-1, [&]() -> int {
    if (version) *version = 1.38;
    return 0;
  });
}

DNCHECK_EXPORT int vk_ldap_dn_check(const char* text) {
  return common::GuardExport(0, [&]() -> int {
    if (text == nullptr) return 0;
    LDAPDN dn = nullptr;
    // Only the result code decides the answer; the parsed DN is discarded. An empty string
    // succeeds while leaving dn null, hence the null test before freeing.
    int result = ldap_str2dn(text, &dn, LDAP_DN_FORMAT_LDAPV3);
    if (dn != nullptr) ldap_dnfree(dn);
    return result == LDAP_SUCCESS ? 1 : 0;
  });
}

DNCHECK_EXPORT int vk_ldap_user_dn_check(const char* text) {
  return common::GuardExport(0, [&]() -> int {
    if (text == nullptr) return 0;
    if (vk_ldap_dn_check(text) == 1) return 1;
    if (dncheck::IsUserAtDomain(text)) return 1;
    return dncheck::IsDomainBackslashUser(text) ? 1 : 0;
  });
}
