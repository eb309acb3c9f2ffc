// The tally server's settings file: the key checks, the four value types as stored and read,
// files in the older form the settings store writes, the file's access, and the SMTP
// credentials enciphered with the installation's key texts (blocks recomputed with OpenSSL).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/credential_cipher.h"
#include "common/credential_keys.h"
#include "platform/registry.h"
#include "serverini/server_ini.h"
#include "serverini/tally_mail_auth.h"
#include "testsupport/case_names.h"
#include "testsupport/cipher_oracle.h"
#include "testsupport/product_installation.h"

namespace {

using testsupport::PrintTo;

// Binary mode keeps "\r\n" as it is on disk, which the line end checks need. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The structure starts zeroed, so a missing file reads as mode 0 and fails a comparison with 0660.
// The mask removes the file type bits.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own installation and
// settings file and may change the registry or remove the cipher library without touching the
// others.
class ServerIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    // Only the folder is made. The settings file itself stays absent, so tests can see whether a
    // call creates it and with which access.
    std::filesystem::create_directories(install_.UserFolder() + "tally");
  }
  std::string Ini() const { return install_.UserFolder() + "tally/server.ini"; }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a CServerIni reads it.
  void WriteIni(const std::string& text) const { std::ofstream(Ini(), std::ios::binary) << text; }

  testsupport::ProductInstallation install_;
};

struct RefusedRequest {
  const char* name;
  int key;
  int entry;
  char operation;  // r: ReadInt, b: ReadBool / WriteBool, s: WriteString, i: WriteInt, t: ReadString
};

class ServerIniRefusalTest : public ServerIniTest,
                             public ::testing::WithParamInterface<RefusedRequest> {};

// The outputs are preset to values that no table default equals, so a refused call that still
// wrote its output would show. The result starts as true, which makes an operation letter unknown
// to the switch fail the test.
TEST_P(ServerIniRefusalTest, RequestOutsideTheTableTouchesNothing) {
  const RefusedRequest& c = GetParam();
  CServerIni ini(Ini());
  int32_t number = 77;
  bool flag = true;
  std::string text = "untouched";
  bool result = true;
  switch (c.operation) {
    case 'r': result = ini.ReadInt(c.key, &number, c.entry); break;
    // Both directions are tried: the write runs only when the read was refused, and either one
    // succeeding makes the result true.
    case 'b': result = ini.ReadBool(c.key, &flag, c.entry) || ini.WriteBool(c.key, false, c.entry); break;
    case 's': result = ini.WriteString(c.key, "x", c.entry); break;
    case 'i': result = ini.WriteInt(c.key, 5, c.entry); break;
    case 't': result = ini.ReadString(c.key, &text); break;
  }
  EXPECT_FALSE(result);
  EXPECT_EQ(number, 77);
  EXPECT_TRUE(flag);
  EXPECT_EQ(text, "untouched");
  // The file was absent at the start, so a write that got past the checks would have created it.
  EXPECT_FALSE(std::filesystem::exists(Ini()));
}

// The rows cover the three parts of the check: the entry range (0 and 16 for a 15-entry key, 1 for
// a single key), the value type, and the key range on both sides. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Checks, ServerIniRefusalTest,
    ::testing::Values(RefusedRequest{"EnableEntryZero", kIniEnable, 0, 'b'},
                      RefusedRequest{"DelayIntervalEntrySixteen", kIniDelayInterval, 16, 'r'},
                      RefusedRequest{"SingleKeyWithAnEntry", kIniThreadLimit, 1, 'r'},
                      RefusedRequest{"BooleanIntoATextKey", kIniFlashUrl, 0, 'b'},
                      RefusedRequest{"TextIntoANumberKey", kIniPortNumber, 0, 's'},
                      RefusedRequest{"NumberIntoAnOnOffKey", kIniNameResolution, 0, 'i'},
                      RefusedRequest{"TextOfAFifteenEntryKey", kIniEnable, 0, 't'},
                      RefusedRequest{"KeyBeyondTheTable", kServerIniKeyCount, 0, 'r'},
                      RefusedRequest{"NegativeKey", -1, 0, 's'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerIniTest, ValuesAreStoredInTheirFormsAndReadBack) {
  CServerIni ini(Ini());
  // There is no file yet, so this first write creates it and the following ones add to it.
  ASSERT_TRUE(ini.WriteString(kIniNotificationAddress, "x"));
  ASSERT_TRUE(ini.WriteInt(kIniThreadLimit, -7));
  ASSERT_TRUE(ini.WriteBool(kIniGetLog, true));
  ASSERT_TRUE(ini.WriteBool(kIniSendOnce, false, 15));
  // The raw text is checked before reading back; otherwise a form that is wrong in the same way
  // for writer and reader would pass.
  const std::string file = ReadAll(Ini());
  EXPECT_NE(file.find("Notification Email Address=\"x\""), std::string::npos) << file;
  EXPECT_NE(file.find("Thread Limit=-7"), std::string::npos);
  EXPECT_NE(file.find("Get Log=OK"), std::string::npos);
  // The new section starts with this key, as no other key of it has been written. A file made here
  // gets plain "\n" line ends.
  EXPECT_NE(file.find("[Notification]\nSend Once 15=OFF"), std::string::npos);

  std::string text;
  int32_t number = 0;
  bool flag = false;
  ASSERT_TRUE(ini.ReadString(kIniNotificationAddress, &text));
  EXPECT_EQ(text, "x");
  ASSERT_TRUE(ini.ReadInt(kIniThreadLimit, &number));
  EXPECT_EQ(number, -7);
  ASSERT_TRUE(ini.ReadBool(kIniGetLog, &flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(ini.ReadBool(kIniSendOnce, &flag, 15));
  EXPECT_FALSE(flag);
  EXPECT_EQ(MakeServerIniKeyName(kIniSendOnce, 15), "Send Once 15");
  EXPECT_EQ(MakeServerIniKeyName(kIniThreadLimit, 0), "Thread Limit");
}

TEST_F(ServerIniTest, OnlyTheExactUpperCaseTextsReadTrueAndMissingKeysGiveTheDefaults) {
  // "Ok" and "on" differ from the true texts in case only, and "ONx" merely begins with one.
  WriteIni("[SERVER]\nGet Log=Ok\nName Resolution=on\nNotification=ON\n"
           "[Notification]\nEnable 2=ON \nEnable 3=ONx\n");
  CServerIni ini(Ini());
  bool flag = true;
  ini.ReadBool(kIniGetLog, &flag);
  EXPECT_FALSE(flag);
  // This key's default is ON, so false can only come from the stored "on". The same holds for
  // "Enable 3" below.
  ini.ReadBool(kIniNameResolution, &flag);
  EXPECT_FALSE(flag);
  ini.ReadBool(kIniNotification, &flag);
  EXPECT_TRUE(flag);
  ini.ReadBool(kIniEnable, &flag, 2);  // blanks around a value are not part of it
  EXPECT_TRUE(flag);
  ini.ReadBool(kIniEnable, &flag, 3);
  EXPECT_FALSE(flag);
  // Missing keys: the console's defaults.
  ini.ReadBool(kIniFlashAnimation, &flag);
  EXPECT_TRUE(flag);
  ini.ReadBool(kIniReport, &flag);
  EXPECT_FALSE(flag);
  int32_t number = 0;
  // The section exists but the key does not, which gives the table's default just as a missing
  // file would.
  ini.ReadInt(kIniThreadLimit, &number);
  EXPECT_EQ(number, 20);
  ini.ReadInt(kIniDiscoveryPort, &number);
  EXPECT_EQ(number, 11563);
  std::string text;
  ini.ReadString(kIniLogFile, &text);
  EXPECT_EQ(text, ".\\user\\tally\\server.log");
  ini.ReadString(kIniFromAddress, &text);
  EXPECT_EQ(text, kDefaultTallySenderAddress);
  ini.ReadString(kIniReportFormat, &text);
  EXPECT_EQ(text, "CSV");
}

TEST_F(ServerIniTest, ReadsTheOlderFormTheSettingsStoreWrites) {
  // Mixes quoted texts with plain numbers and switches, under "\r\n" line ends. The values differ
  // from the table's defaults where the reads below check them, so a default cannot pass for a
  // stored value.
  WriteIni("[SERVER]\r\nVersion=\"3.15\"\r\nGet Log=NG\r\nLog File=\".\\user\\tally\\server.log\"\r\n"
           "Port Number=12000\r\nThread Limit=9\r\nNotification=OFF\r\n"
           "Notification Email Address=\"ops@example.test\"\r\n[Notification]\r\n"
           "FlashURL=\"http://example.test/a b\"\r\nDelay Interval 4=30\r\n");
  CServerIni ini(Ini());
  std::string text;
  int32_t number = 0;
  bool flag = true;
  ini.ReadString(kIniVersion, &text);
  EXPECT_EQ(text, "3.15");
  ini.ReadString(kIniNotificationAddress, &text);
  EXPECT_EQ(text, "ops@example.test");
  // The quotes go, but the blank inside the address stays part of the value.
  ini.ReadString(kIniFlashUrl, &text);
  EXPECT_EQ(text, "http://example.test/a b");
  ini.ReadInt(kIniPortNumber, &number);
  EXPECT_EQ(number, 12000);
  ini.ReadInt(kIniDelayInterval, &number, 4);
  EXPECT_EQ(number, 30);
  ini.ReadBool(kIniNotification, &flag);
  EXPECT_FALSE(flag);
  // A write keeps the file's own line ends and every other line.
  ASSERT_TRUE(ini.WriteInt(kIniThreadLimit, 12));
  const std::string file = ReadAll(Ini());
  EXPECT_NE(file.find("Thread Limit=12\r\n"), std::string::npos);
  EXPECT_NE(file.find("Delay Interval 4=30\r\n"), std::string::npos);
}

TEST_F(ServerIniTest, FileMadeHereIsForOwnerAndGroupOnly) {
  CServerIni ini(Ini());
  // The file does not exist before this write, so the mode checked next is the one given at
  // creation.
  ASSERT_TRUE(ini.WriteBool(kIniGetLog, false));
  EXPECT_EQ(ModeOf(Ini()), 0660u);
  // A refused write (no folder) makes nothing.
  CServerIni elsewhere(install_.UserFolder() + "missing/server.ini");
  // The empty file cannot be made without its folder, so the write stops there, and the folder is
  // not created on the way.
  EXPECT_FALSE(elsewhere.WriteInt(kIniPortNumber, 1));
  EXPECT_FALSE(std::filesystem::exists(install_.UserFolder() + "missing"));
}

struct CipherCase {
  const char* name;
  std::string plain;
  // Expected length of the hex text: the plain text is filled up to whole 16-byte blocks, and each
  // byte takes two digits. 17 characters make 2 blocks, 32 bytes and 64 digits.
  size_t digits;
};

class CredentialCipherTest : public ServerIniTest, public ::testing::WithParamInterface<CipherCase> {};

// The agents' form: under the key text alone.
TEST_P(CredentialCipherTest, BlocksAreZeroPaddedAndWrittenInLowerCaseHex) {
  const CipherCase& c = GetParam();
  std::string hex;
  EXPECT_EQ(0, EncipherWithKeyText("QARN_VELOSK", c.plain, &hex));
  EXPECT_EQ(hex.size(), c.digits);
  // The oracle enciphers independently of the code under test, so an error shared by both
  // directions cannot hide in the round trip below.
  EXPECT_EQ(hex, testsupport::OracleEncrypt(c.plain, "QARN_VELOSK"));
  std::string plain;
  // Deciphering an empty text reports kCredentialEmpty instead of 0, and the output is empty as
  // well.
  EXPECT_EQ(c.plain.empty() ? kCredentialEmpty : 0, DecipherWithKeyText("QARN_VELOSK", hex, &plain));
  EXPECT_EQ(plain, c.plain);
}

// 16 characters fill one block exactly and get no extra one, while the 17th opens a second. The
// longest case has 255 characters, the most a record field holds beside its terminator: 256 bytes
// after padding, so 512 digits.
INSTANTIATE_TEST_SUITE_P(
    Lengths, CredentialCipherTest,
    ::testing::Values(CipherCase{"Empty", "", 0}, CipherCase{"OneCharacter", "a", 32},
                      CipherCase{"SixteenCharacters", "abcdefghijklmnop", 32},
                      CipherCase{"SeventeenCharacters", "abcdefghijklmnopq", 64},
                      CipherCase{"LongestField", std::string(255, 'u'), 512}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerIniTest, DecryptionTakesWholePairsAndRefusesOtherDigits) {
  std::string hex;
  ASSERT_EQ(0, EncipherWithKeyText("DRIL_KOFMUNTA", "mailer", &hex));
  std::string plain;
  // "mailer" gives 32 digits; the odd 33rd one has no partner and is ignored.
  EXPECT_EQ(0, DecipherWithKeyText("DRIL_KOFMUNTA", hex + "7", &plain));
  EXPECT_EQ(plain, "mailer");
  // The length is right again, 30 digits plus 2, but the last pair is not hex. The output still
  // holds "mailer" from the call before, so the check after this shows that a refusal empties it.
  EXPECT_NE(0, DecipherWithKeyText("DRIL_KOFMUNTA", hex.substr(0, 30) + "zz", &plain));
  EXPECT_EQ(plain, "");
  // Far more digits than any field holds: refused, as by every reader of stored credentials.
  EXPECT_EQ(kCredentialTooLong, DecipherWithKeyText("DRIL_KOFMUNTA", hex + std::string(4000, '0'), &plain));
  EXPECT_EQ(plain, "");
}

// Fields not named here are zero. The texts are copied without a length check, so each must fit
// its field with the terminator.
MailAuthInfo Record(const char* user, const char* password, const char* domain) {
  MailAuthInfo info;
  std::memset(&info, 0, sizeof info);
  info.authenticationType = 1;
  std::strcpy(info.smtpUser, user);
  std::strcpy(info.smtpPassword, password);
  std::strcpy(info.ntlmDomain, domain);
  // Neither 0 nor 1, so that a stored 1 proves the flag was reduced to yes or no.
  info.useNtlm = 5;
  info.smtpEncryption = 2;
  info.smtpCertificateCheck = 1;
  return info;
}

TEST_F(ServerIniTest, MailAuthIsStoredEncipheredUnderTheInstallationsKey) {
  StoreTallyMailAuth(Ini(), Record("tally-user", "s3cret", "OFFICE"));
  CServerIni ini(Ini());
  std::string user, password, domain;
  ini.ReadString(kIniSmtpUserName, &user);
  ini.ReadString(kIniSmtpPassword, &password);
  ini.ReadString(kIniSmtpDomainName, &domain);
  // Not the form the key texts alone give: the file without the key file gives nothing away.
  ASSERT_FALSE(user.empty());
  EXPECT_EQ(user[0], kCredentialMark);
  // One mark character, 8 more characters, and 32 hex digits for the single block that the 10
  // characters of "tally-user" fill: 41 in all.
  EXPECT_EQ(user.size(), 1u + 8 + 32);
  // A search instead of a comparison: the form under the key text alone must not occur anywhere in
  // the stored value, not even behind the mark.
  EXPECT_EQ(user.find(testsupport::OracleEncrypt("tally-user", "QARN_VELOSK")), std::string::npos);
  EXPECT_EQ(password.find(testsupport::OracleEncrypt("s3cret", "DRIL_KOFMUNTA")), std::string::npos);
  // The agents still get the form they read.
  EXPECT_EQ(TallyCredentialForAgents(&ini, kIniSmtpUserName),
            testsupport::OracleEncrypt("tally-user", "QARN_VELOSK"));
  EXPECT_EQ(TallyCredentialForAgents(&ini, kIniSmtpPassword),
            testsupport::OracleEncrypt("s3cret", "DRIL_KOFMUNTA"));
  EXPECT_EQ(domain, "OFFICE");
  const std::string file = ReadAll(Ini());
  EXPECT_EQ(file.find("s3cret"), std::string::npos);
  EXPECT_NE(file.find("SMTP UseNTML=1"), std::string::npos);  // any non-zero flag is stored as 1
  EXPECT_NE(file.find("SMTP EncryptionType=2"), std::string::npos);
  EXPECT_EQ(ModeOf(Ini()), 0660u);

  MailAuthInfo loaded;
  // A fill pattern instead of zeros shows which bytes the load writes: fields it sets lose the
  // pattern, the others keep it.
  std::memset(&loaded, 0x5A, sizeof loaded);
  LoadTallyMailAuth(Ini(), &loaded);
  EXPECT_STREQ(loaded.smtpUser, "tally-user");
  EXPECT_STREQ(loaded.smtpPassword, "s3cret");
  EXPECT_STREQ(loaded.ntlmDomain, "OFFICE");
  EXPECT_EQ(loaded.authenticationType, 1);
  EXPECT_EQ(loaded.useNtlm, 1);
  EXPECT_EQ(loaded.smtpEncryption, 2);
  EXPECT_EQ(loaded.smtpCertificateCheck, 1);
  // The other fields are not touched.
  EXPECT_EQ(loaded.smtpPort, 0x5A5A5A5A);
  EXPECT_EQ(static_cast<unsigned char>(loaded.popServer[0]), 0x5A);

  // The installation's own key text replaces the built-in one for writer and reader alike.
  const std::string key = std::string(plat::kProductKey) + "\\" + kCredentialKeysSubkey;
  // From here on the password has another key text. The value already stored was enciphered under
  // the built-in one, so the record is stored anew before it is read.
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, key,
                               credential_keys::kTallySmtpPassword.valueName, "site password key"),
            plat::kRegOk);
  StoreTallyMailAuth(Ini(), Record("tally-user", "s3cret", ""));
  EXPECT_EQ(TallyCredentialForAgents(&ini, kIniSmtpPassword),
            testsupport::OracleEncrypt("s3cret", "site password key"));
  // Cleared so that the password found afterwards comes from this load and not from the earlier
  // one.
  std::memset(&loaded, 0, sizeof loaded);
  LoadTallyMailAuth(Ini(), &loaded);
  EXPECT_STREQ(loaded.smtpPassword, "s3cret");
}

TEST_F(ServerIniTest, CredentialsOfAnOlderFileAreReadOnceAndStoredAgain) {
  CServerIni ini(Ini());
  // WriteString stores the text as given, which puts the older form into the file without going
  // through the enciphering of StoreTallyMailAuth.
  ASSERT_TRUE(ini.WriteString(kIniSmtpUserName, testsupport::OracleEncrypt("old-user", "QARN_VELOSK")));
  ASSERT_TRUE(ini.WriteString(kIniSmtpPassword, testsupport::OracleEncrypt("old-pw", "DRIL_KOFMUNTA")));
  MailAuthInfo loaded;
  std::memset(&loaded, 0, sizeof loaded);
  // The load has a side effect on the file: LoadCredential deciphers the older value into the
  // field and then writes it back in the current form.
  LoadTallyMailAuth(Ini(), &loaded);
  EXPECT_STREQ(loaded.smtpUser, "old-user");
  EXPECT_STREQ(loaded.smtpPassword, "old-pw");
  std::string user, password;
  ini.ReadString(kIniSmtpUserName, &user);
  ini.ReadString(kIniSmtpPassword, &password);
  EXPECT_EQ(user.substr(0, 1), "*");
  EXPECT_EQ(password.substr(0, 1), "*");
  // The second load starts from an empty record and now reads the current form, which proves that
  // the value stored again still holds the same password.
  std::memset(&loaded, 0, sizeof loaded);
  LoadTallyMailAuth(Ini(), &loaded);
  EXPECT_STREQ(loaded.smtpPassword, "old-pw");

  // The tally server's first read, for its agents, stores them again the same way.
  const std::string older = testsupport::OracleEncrypt("agent-pw", "DRIL_KOFMUNTA");
  ASSERT_TRUE(ini.WriteString(kIniSmtpPassword, older));
  // For a value in the older form the stored text itself is returned, since that is already what
  // the agents read; the file is changed in the same call.
  EXPECT_EQ(TallyCredentialForAgents(&ini, kIniSmtpPassword), older);
  ini.ReadString(kIniSmtpPassword, &password);
  EXPECT_EQ(password.substr(0, 1), "*");
  // Now the value is deciphered and enciphered again under the key text alone. The same text
  // results, so agents notice no change.
  EXPECT_EQ(TallyCredentialForAgents(&ini, kIniSmtpPassword), older);
}

TEST_F(ServerIniTest, WithoutTheCipherLibraryCredentialsAreNeitherStoredNorChanged) {
  // Has to run while the cipher library is still there; it supplies the stored values that must
  // survive the failed attempt.
  ASSERT_TRUE(StoreTallyMailAuth(Ini(), Record("before", "pw", "")));
  const std::string stored = ReadAll(Ini());
  std::filesystem::remove(install_.folder() + "cipherkit.so");
  // Both credentials are enciphered before the first write, so the failure leaves the whole file
  // as it was, including the domain, which needs no cipher.
  EXPECT_FALSE(StoreTallyMailAuth(Ini(), Record("after", "pw2", "OTHER")));
  EXPECT_EQ(ReadAll(Ini()), stored);
  // Stored values that cannot be deciphered leave the record's fields as they were, and one in
  // the older form stays as it is (it cannot be stored again).
  CServerIni ini(Ini());
  const std::string older = testsupport::OracleEncrypt("before", "QARN_VELOSK");
  ASSERT_TRUE(ini.WriteString(kIniSmtpUserName, older));
  ASSERT_TRUE(ini.WriteString(kIniSmtpPassword, ""));
  MailAuthInfo loaded = Record("kept", "kept too", "");
  // The user name cannot be deciphered, so LoadCredential returns before copying anything and
  // "kept" remains. The empty password never reaches the cipher: the field is simply emptied.
  LoadTallyMailAuth(Ini(), &loaded);
  EXPECT_STREQ(loaded.smtpUser, "kept");
  EXPECT_STREQ(loaded.smtpPassword, "");  // an empty stored value reads as empty
  std::string user;
  ini.ReadString(kIniSmtpUserName, &user);
  // Storing again happens only after a successful deciphering, so the older value is not replaced
  // by an empty or partial one.
  EXPECT_EQ(user, older);
}

}  // namespace
