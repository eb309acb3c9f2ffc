// The stored form of the log manager's credentials, computed independently of the library
// under test (testsupport/cipher_oracle.h), under the built-in key texts.
#pragma once

#include "common/credential_keys.h"
#include "testsupport/cipher_oracle.h"

namespace ledger_test {

using testsupport::OracleEncrypt;

inline constexpr const char* kUserKey = credential_keys::kLogSmtpUserName.builtIn;
inline constexpr const char* kPasswordKey = credential_keys::kLogSmtpPassword.builtIn;
inline constexpr const char* kDomainKey = credential_keys::kLogSmtpDomainName.builtIn;

}  // namespace ledger_test
