// The stored mail credentials: under the installation's own key in the stored form, which the
// settings file alone does not give up; the older form under the key texts still read.
#include "common/credential_cipher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/installation_key.h"
#include "common_test_support.h"
#include "platform/files.h"

namespace {

using common_test::InstallationTest;

const CredentialKeySetting& kPassword = credential_keys::kNotifySmtpPassword;

class CredentialCipherTest : public InstallationTest {};

TEST_F(CredentialCipherTest, StoredFormNeedsTheInstallationKeyFile) {
  for (size_t length : {1u, 15u, 16u, 17u, 112u, 255u}) {
    const std::string value(length, 'u');
    std::string stored;
    ASSERT_EQ(0, EncipherStoredCredential(kPassword, value, &stored)) << length;
    ASSERT_EQ(stored[0], kCredentialMark);
    EXPECT_EQ(stored.size(), 1 + 8 + 32 * ((length + 15) / 16)) << length;
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef", 1), std::string::npos);
    std::string plain;
    bool older = true;
    EXPECT_EQ(0, DecipherStoredCredential(kPassword, stored, &plain, &older)) << length;
    EXPECT_EQ(plain, value);
    EXPECT_FALSE(older);
    // Neither another credential's key nor the key text alone opens it (a wrong key may give
    // some other text in the older form, which has no check value: never the credential).
    EXPECT_EQ(kCredentialWrongKey,
              DecipherStoredCredential(credential_keys::kNotifyPopPassword, stored, &plain, &older));
    DecipherWithKeyText(Read_CredentialKeyText(kPassword), stored.substr(9), &plain);
    EXPECT_NE(plain, value);
  }
  struct stat st = {};
  ASSERT_EQ(0, stat(InstallationKeyPath().c_str(), &st));
  EXPECT_EQ(0660u, st.st_mode & 07777);  // every account of the installation needs it
  EXPECT_EQ(off_t(kInstallationKeySize), st.st_size);

  std::string stored;
  ASSERT_EQ(0, EncipherStoredCredential(kPassword, "mailtest", &stored));
  ASSERT_EQ(0, unlink(InstallationKeyPath().c_str()));
  std::string plain;
  bool older = false;
  EXPECT_EQ(kCredentialNoKey, DecipherStoredCredential(kPassword, stored, &plain, &older));
  EXPECT_EQ(plain, "");
  EXPECT_FALSE(plat::FileExists(InstallationKeyPath())) << "reading never makes a key";
  // A new key never opens what the old one closed.
  std::string again;
  ASSERT_EQ(0, EncipherStoredCredential(kPassword, "mailtest", &again));
  EXPECT_NE(again, stored);
  EXPECT_EQ(kCredentialWrongKey, DecipherStoredCredential(kPassword, stored, &plain, &older));
}

TEST_F(CredentialCipherTest, OlderFormIsReadAndReported) {
  const std::string key_text = Read_CredentialKeyText(kPassword);
  std::string hex;
  ASSERT_EQ(0, EncipherWithKeyText(key_text, "mailtest", &hex));
  EXPECT_EQ(hex.size(), 32u);
  std::string plain;
  bool older = false;
  EXPECT_EQ(0, DecipherStoredCredential(kPassword, hex, &plain, &older));
  EXPECT_EQ(plain, "mailtest");
  EXPECT_TRUE(older);
  // Digits of either case; a trailing odd digit is no byte.
  for (char& c : hex) c = char(toupper(c));
  EXPECT_EQ(0, DecipherWithKeyText(key_text, hex + "7", &plain));
  EXPECT_EQ(plain, "mailtest");
}

TEST_F(CredentialCipherTest, BadStoredTextsGiveNothing) {
  std::string hex;
  ASSERT_EQ(0, EncipherWithKeyText("YOC_KRWE_HIXOLN", "mailtest", &hex));
  struct Case {
    const char* what;
    std::string stored;
    int result;
  } cases[] = {
      {"empty", "", kCredentialEmpty},
      {"wrong key text", hex, -1},
      {"no digits", "zz" + hex.substr(2), kCredentialDamaged},
      {"over 256 bytes", std::string(514, 'a'), kCredentialTooLong},
      {"mark without digits", "*", kCredentialDamaged},
      {"mark and no check value", "*" + hex.substr(0, 8), kCredentialDamaged},
      {"mark and no key file", "*00000000" + hex, kCredentialNoKey},
  };
  for (const Case& c : cases) {
    std::string plain = "left";
    bool older = true;
    const int result = DecipherStoredCredential(credential_keys::kNotifyPopUserName, c.stored, &plain, &older);
    if (c.result == -1) {
      EXPECT_NE(0, result) << c.what;
    } else {
      EXPECT_EQ(c.result, result) << c.what;
    }
    EXPECT_EQ(plain, "") << c.what;
    EXPECT_FALSE(older) << c.what;
  }
  std::string stored = "left";
  EXPECT_NE(0, EncipherStoredCredential(kPassword, std::string(256, 'u'), &stored));
  EXPECT_EQ(stored, "");
  EXPECT_EQ(0, EncipherStoredCredential(kPassword, "", &stored));
  EXPECT_EQ(stored, "");
}

}  // namespace
