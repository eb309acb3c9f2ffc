/*
 * Checks how the key text for a stored credential is chosen: each setting has a built-in text, and
 * a value in the registry replaces it for that setting alone. The registry writes go to the
 * fixture's throw-away installation.
 */
#include <gtest/gtest.h>

#include "common/credential_keys.h"
#include "common_test_support.h"
#include "platform/registry.h"

namespace {

using common_test::InstallationTest;

class CredentialKeysTest : public InstallationTest {};

TEST_F(CredentialKeysTest, InstallationValueReplacesTheBuiltInTextOnlyWhenSet) {
  const CredentialKeySetting& setting = credential_keys::kLogSmtpPassword;
  EXPECT_EQ(Read_CredentialKeyText(setting), "QAV_KRWE_ZINTEBAC");
  const std::string key = std::string(plat::kProductKey) + "\\" + kCredentialKeysSubkey;
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, key, setting.valueName, ""), plat::kRegOk);
  EXPECT_EQ(Read_CredentialKeyText(setting), "QAV_KRWE_ZINTEBAC");
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, key, setting.valueName, "site key"),
            plat::kRegOk);
  // The new text must show in the very next read, so the reader cannot keep an earlier result.
  EXPECT_EQ(Read_CredentialKeyText(setting), "site key");
  // The other settings keep their own texts.
  EXPECT_EQ(Read_CredentialKeyText(credential_keys::kLogSmtpUserName), "QAV_KRWE_HIXOLN");
  EXPECT_EQ(Read_CredentialKeyText(credential_keys::kLogSmtpDomainName), "QAV_KRWE_FUBLEZ");
}

}  // namespace
