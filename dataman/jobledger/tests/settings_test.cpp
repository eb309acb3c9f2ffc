// The log and mail settings through the exports: "LogSetting.ini" as a new file, the setters
// and getters, and the SMTP credentials, which the file holds only encrypted.
#include <cstddef>
#include <cstring>

#include "cipher_oracle.h"
#include "common/credential_keys.h"
#include "ledger_fixture.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"

namespace ledger_test {
namespace {

// Drives the settings exports of the library and checks each result from two sides: what the
// getters hand back, and what the settings file, its key file and the trace hold afterwards.
// Credentials go in through SetAuth, which makes the library encrypt and store them, and come back
// through GetAuth, which makes it read and decrypt. The stored text is compared with a form
// computed separately by the cipher oracle. Several tests edit the file directly between two
// calls, so they also rely on the library reading it again on the next call.
class SettingsTest : public LedgerTest {
 protected:
  std::string Ini() const { return Devlog("LogSetting.ini"); }
  // Gives "<missing>" for a key that is absent, so a test can tell that from a key stored with an
  // empty value.
  std::string Stored(const char* key) const {
    return plat::GetProfileString("EmailServerSetting", key, "<missing>", Ini());
  }
  // The stored form under this installation's key.
  std::string Oracle(const std::string& plain, const std::string& key_text) const {
    // The key file is read at the moment of the call, so a save that creates it has to come first.
    return testsupport::OracleStored(plain, key_text, ReadFile(User("ovpkey.dat")));
  }

  // Zeroes the whole structure first, so the members not set here, such as the POP part, go in as
  // zeros. The strings are copied without a length check and must fit their fields.
  MailAuthInfo Auth(const char* user, const char* password, const char* domain) {
    MailAuthInfo info;
    std::memset(&info, 0, sizeof info);
    info.authenticationType = 1;
    std::strcpy(info.smtpServer, "smtp.example.test");
    info.smtpPort = 587;
    std::strcpy(info.smtpUser, user);
    std::strcpy(info.smtpPassword, password);
    std::strcpy(info.ntlmDomain, domain);
    // Neither 0 nor 1 on purpose, so that a getter returning 1 proves the value was normalised.
    info.useNtlm = 5;
    info.smtpEncryption = 2;
    info.smtpCertificateCheck = 1;
    return info;
  }

  int SetAuth(const MailAuthInfo& info) { return Fn<Set_LogAuthInfo_fn>("Set_LogAuthInfo")(&info); }
  MailAuthInfo GetAuth() {
    MailAuthInfo info;
    // A non-zero fill makes any byte the export leaves untouched visible; the checks for zeroed
    // members mean something only because of it.
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(Fn<Get_LogAuthInfo_fn>("Get_LogAuthInfo")(&info), 0);
    return info;
  }
  // Collects from the whole trace so far, so a test that expects one new error compares the count
  // before and after its call.
  std::vector<std::string> DecryptErrors() const {
    std::vector<std::string> out;
    for (const std::string& line : TraceLines())
      if (line.find("Decrypt Error") != std::string::npos) out.push_back(line);
    return out;
  }
};

TEST_F(SettingsTest, FirstLoadWritesEveryKeyWithItsDefaultInFileOrderForTheInstallation) {
  int32_t style = 0;
  // On a fresh installation even this getter creates the settings file, which the checks below
  // then read.
  ASSERT_EQ(Fn<Get_OutputLogStyle_fn>("Get_OutputLogStyle")(&style), 0);
  EXPECT_EQ(style, 2);
  EXPECT_EQ(ModeOf(Ini()), 0660u);
  const std::string expected =
      "[LogSetting]\nLogOutputStyle=2\nLogOutputColumn=1\nMailMaxRecords=200\nLogHistoryMax=100\n"
      "FromAddress=\nMailAddressInCSV=\nMailAddressInXML=\nReflectLogStyle=1\n"
      "ReflectLogColumn=0\nOutputST=1\nOutputPC=1\nOutputCRD=1\nOutputCRC=1\nOutputJC=1\n"
      "OutputEH=1\nSendNetworkDevicesLogReportInCSV=1\nSendLocalDevicesLogReportInCSV=1\n"
      "SendNetworkDevicesListReportInCSV=1\nSendNetworkDevicesLogReportInXML=1\n"
      "SendLocalDevicesLogReportInXML=1\n\n[EmailServerSetting]\nSMTPServerPortNumber=25\n"
      "AuthenticatonMethod=0\nEncryptionType=0\nSMTPServerAddress=\nSMTPUserName=\n"
      "SMTPPassword=\nSMTPDomainName=\nUseNTLM=0\nUseCertificate=1\n";  // checked unless turned off
  EXPECT_EQ(ReadFile(Ini()), expected);
}

TEST_F(SettingsTest, SettersGiveTheirValuesBackAndTheFileHoldsCredentialsOnlyEncrypted) {
  auto set_params = Fn<Set_LogParams_Port_fn>("Set_LogParams_Port");
  // Port 2525 and record limit 5000 are chosen to be replaced: the port by the later SetAuth, the
  // limit when the settings are loaded. The five flags after 5000 alternate, so two swapped
  // neighbours would show in the getter.
  ASSERT_EQ(set_params(1, "csv@example.test", "smtp.example.test", 2525, "from@example.test", 5000,
                       1, 0, 1, 0, 1, 2, 0, 1, "xml@example.test"),
            0);
  // Has to follow set_params, since both store the server port and the last one wins: 587 replaces
  // 2525. The two lengths lie on either side of a 16-byte cipher block.
  ASSERT_EQ(SetAuth(Auth("sixteen-chars-16", "seventeen-chars17", "OFFICE")), 0);

  int32_t port = 0;
  char csv[257], server[257], from[257], xml[257];
  uint8_t f[5];
  ASSERT_EQ(Fn<Get_LogParams_SendTab_fn>("Get_LogParams_SendTab")(&port, csv, server, from, &f[0],
                                                                   &f[1], &f[2], &f[3], &f[4], xml),
            0);
  EXPECT_EQ(port, 587);  // the later Set_LogAuthInfo set the port
  EXPECT_STREQ(csv, "csv@example.test");
  EXPECT_STREQ(server, "smtp.example.test");
  EXPECT_STREQ(from, "from@example.test");
  EXPECT_STREQ(xml, "xml@example.test");
  EXPECT_EQ(std::vector<uint8_t>(f, f + 5), (std::vector<uint8_t>{1, 0, 1, 0, 1}));
  int32_t records = 0;
  ASSERT_EQ(Fn<Get_LogSendMaxRecord_fn>("Get_LogSendMaxRecord")(&records), 0);
  EXPECT_EQ(records, 200);  // stored as 5000, corrected by the load
  // The correction touches only the loaded value; the file keeps the 5000 as it was written.
  EXPECT_EQ(plat::GetProfileString("LogSetting", "MailMaxRecords", "", Ini()), "5000");

  const MailAuthInfo info = GetAuth();
  EXPECT_EQ(info.authenticationType, 1);
  EXPECT_STREQ(info.smtpServer, "smtp.example.test");
  EXPECT_STREQ(info.smtpUser, "sixteen-chars-16");
  EXPECT_STREQ(info.smtpPassword, "seventeen-chars17");
  EXPECT_STREQ(info.ntlmDomain, "OFFICE");
  EXPECT_EQ(info.useNtlm, 1);  // any non-zero value is stored as 1
  EXPECT_EQ(info.smtpEncryption, 2);
  EXPECT_EQ(info.smtpCertificateCheck, 1);
  // The POP part and the last two values are always zeros.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  // The two loops take their ranges from member offsets, so they depend on the order of members in
  // MailAuthInfo: from popServer up to smtpEncryption, then from popEncryption to the end.
  for (size_t i = offsetof(MailAuthInfo, popServer); i < offsetof(MailAuthInfo, smtpEncryption); ++i)
    ASSERT_EQ(bytes[i], 0) << i;
  for (size_t i = offsetof(MailAuthInfo, popEncryption); i < sizeof info; ++i)
    ASSERT_EQ(bytes[i], 0) << i;

  // 16 characters are one block (32 digits), 17 are two (64 digits), after the mark and the
  // key's check value; under the installation's key, never the key text alone.
  EXPECT_EQ(Stored("SMTPUserName"), Oracle("sixteen-chars-16", kUserKey));
  // The 9 characters are the mark and check value together. A text of exactly 16 characters gets
  // no extra padding block, so the total is 41 here and 73 for the 17-character password.
  EXPECT_EQ(Stored("SMTPUserName").size(), 9u + 32);
  EXPECT_EQ(Stored("SMTPPassword"), Oracle("seventeen-chars17", kPasswordKey));
  EXPECT_EQ(Stored("SMTPPassword").size(), 9u + 64);
  EXPECT_EQ(Stored("SMTPDomainName"), Oracle("OFFICE", kDomainKey));
  EXPECT_EQ(ModeOf(User("ovpkey.dat")), 0660u);
  const std::string file = ReadFile(Ini());
  for (const char* plain : {"sixteen-chars-16", "seventeen-chars17", "OFFICE"})
    EXPECT_EQ(file.find(plain), std::string::npos) << plain;
  EXPECT_EQ(ModeOf(Ini()), 0660u);
  EXPECT_TRUE(DecryptErrors().empty());
  // Looks for the start of the password only, so a shortened copy in the trace would be caught
  // too.
  for (const std::string& line : TraceLines()) EXPECT_EQ(line.find("seventeen"), std::string::npos);
}

TEST_F(SettingsTest, StoredCredentialsAreReadInEitherCaseAndDamagedOnesLoadEmptyWithoutTheirDigits) {
  ASSERT_EQ(SetAuth(Auth("user", "", "")), 0);
  EXPECT_EQ(Stored("SMTPPassword"), "");  // an empty password stays empty, no trace
  EXPECT_STREQ(GetAuth().smtpPassword, "");
  EXPECT_TRUE(DecryptErrors().empty());

  // OracleEncrypt gives the bare digits, without the mark and the installation's key, and the
  // library still accepts that form.
  std::string upper = OracleEncrypt("Pa55word", kPasswordKey);
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  ASSERT_TRUE(plat::WriteProfileString("EmailServerSetting", "SMTPPassword", upper.c_str(), Ini()));
  EXPECT_STREQ(GetAuth().smtpPassword, "Pa55word");

  const std::string good = OracleEncrypt("Pa55word", kPasswordKey);
  // "Pa55word" fills one block, so good has 32 digits at positions 0 to 31; cutting to 31 leaves
  // the last byte incomplete. The order matters at the end: the last entry is still in the file
  // after the loop and is compared there.
  const std::vector<std::string> damaged = {
      good.substr(0, 31),                         // half a digit pair
      "zz" + good.substr(2),                      // no hexadecimal digits
      good.substr(0, 30) + (good[30] == '0' ? "1" : "0") + good.substr(31),  // one bit off
      OracleEncrypt("Pa55word", "another key"),   // another key
      std::string(514, 'a'),                      // longer than any stored form
  };
  for (const std::string& stored : damaged) {
    SCOPED_TRACE(stored);
    // Counted before the read, because the single GetAuth below must add exactly one error line.
    const size_t before = DecryptErrors().size();
    ASSERT_TRUE(plat::WriteProfileString("EmailServerSetting", "SMTPPassword", stored.c_str(), Ini()));
    EXPECT_STREQ(GetAuth().smtpPassword, "");
    const auto errors = DecryptErrors();
    ASSERT_EQ(errors.size(), before + 1);
    EXPECT_NE(errors.back().find("SMTPPassWord Decrypt Error! nRet["), std::string::npos);
    // The first 16 digits are enough to search for, as a trace line quoting the stored value from
    // its start would contain them.
    EXPECT_EQ(errors.back().find(stored.substr(0, 16)), std::string::npos);
    EXPECT_NE(errors.back().find("ERROR "), std::string::npos);
  }
  // An unrelated save leaves the stored value as it is; the mail dialog's round trip, which
  // would store it empty, fails and changes nothing; a password given anew is stored.
  ASSERT_EQ(Fn<Set_LogColumnParams_Port_fn>("Set_LogColumnParams_Port")(1, 1, 0, 1, 1, 1), 0);
  EXPECT_EQ(Stored("SMTPPassword"), damaged.back());
  // The password comes back empty because the stored one cannot be decrypted. Saving that empty
  // value is refused here, while the empty password at the start of the test was accepted, with no
  // unreadable value in the file to lose.
  MailAuthInfo round_trip = GetAuth();
  round_trip.smtpPort = 2525;
  // Taken after GetAuth, so the comparison covers the refused save alone; the new port 2525 must
  // not reach the file either.
  const std::string before = ReadFile(Ini());
  EXPECT_EQ(SetAuth(round_trip), -1);
  EXPECT_EQ(ReadFile(Ini()), before);
  std::strcpy(round_trip.smtpPassword, "new-pw");
  ASSERT_EQ(SetAuth(round_trip), 0);
  EXPECT_STREQ(GetAuth().smtpPassword, "new-pw");
  EXPECT_EQ(GetAuth().smtpPort, 2525);
}

TEST_F(SettingsTest, CredentialsTheStoredFormCannotCarryAreRefusedAndNothingIsStored) {
  // A valid save first gives the refused ones stored values that they could damage.
  ASSERT_EQ(SetAuth(Auth("user", "pw", "")), 0);
  const std::string before = ReadFile(Ini());
  // 112 characters are seven full blocks of 16, hence 224 digits; one character more would need an
  // eighth block.
  const std::string longest(112, 'p');
  const std::string too_long(113, 'p');
  EXPECT_EQ(SetAuth(Auth("user", too_long.c_str(), "")), -1);
  EXPECT_EQ(SetAuth(Auth(too_long.c_str(), "pw", "")), -1);
  EXPECT_EQ(SetAuth(Auth("user", "tab\there", "")), -1);
  // Comparing the whole file also rules out a partial save, where the valid user name is written
  // before the password is refused.
  EXPECT_EQ(ReadFile(Ini()), before);
  ASSERT_EQ(SetAuth(Auth("user", longest.c_str(), "")), 0);
  EXPECT_EQ(Stored("SMTPPassword").size(), 9u + 224);
  EXPECT_EQ(std::string(GetAuth().smtpPassword), longest);
  EXPECT_EQ(Fn<Set_LogAuthInfo_fn>("Set_LogAuthInfo")(nullptr), -1);
  EXPECT_EQ(Fn<Set_LogParams_Port_fn>("Set_LogParams_Port")(
                1, std::string(256, 'a').c_str(), "", 25, "", 200, 1, 1, 1, 1, 1, 1, 1, 1, ""),
            -1);
}

TEST_F(SettingsTest, TheInstallationsKeyTextsEncryptTheCredentials) {
  const std::string key = std::string(plat::kProductKey) + "\\" + kCredentialKeysSubkey;
  // Only the password's key text is replaced, and before the save that uses it; the user name
  // below must still be encrypted under its built-in text.
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, key,
                               credential_keys::kLogSmtpPassword.valueName, "site password key"),
            plat::kRegOk);
  ASSERT_EQ(SetAuth(Auth("user", "pw", "")), 0);
  EXPECT_EQ(Stored("SMTPPassword"), Oracle("pw", "site password key"));
  EXPECT_EQ(Stored("SMTPUserName"), Oracle("user", kUserKey));
  EXPECT_STREQ(GetAuth().smtpPassword, "pw");
}

TEST_F(SettingsTest, CredentialsOfAnOlderFileAreReadOnceAndStoredUnderTheInstallationsKey) {
  // Creates the key file and a user name in the current form, so only the password, overwritten
  // next, is in the older one.
  ASSERT_EQ(SetAuth(Auth("user", "pw", "")), 0);
  ASSERT_TRUE(plat::WriteProfileString("EmailServerSetting", "SMTPPassword",
                                       OracleEncrypt("older-pw", kPasswordKey).c_str(), Ini()));
  EXPECT_STREQ(GetAuth().smtpPassword, "older-pw");
  // The read itself has rewritten the value: it now carries the installation's key, and the second
  // GetAuth below decrypts that new form.
  EXPECT_EQ(Stored("SMTPPassword"), Oracle("older-pw", kPasswordKey));
  EXPECT_EQ(Stored("SMTPUserName"), Oracle("user", kUserKey));
  EXPECT_STREQ(GetAuth().smtpPassword, "older-pw");
  EXPECT_TRUE(DecryptErrors().empty());
  // Without the key file the settings file gives nothing away.
  ASSERT_EQ(0, std::remove(User("ovpkey.dat").c_str()));
  EXPECT_STREQ(GetAuth().smtpPassword, "");
}

TEST_F(SettingsTest, ASaveWritesOnlyItsOwnKeysAndNarrowsAnOpenFile) {
  int32_t style = 0;
  ASSERT_EQ(Fn<Get_OutputLogStyle_fn>("Get_OutputLogStyle")(&style), 0);
  // Keys this save does not set stay as the file holds them, also when missing.
  ASSERT_TRUE(plat::WriteProfileString("EmailServerSetting", "SMTPServerAddress", nullptr, Ini()));
  ASSERT_EQ(chmod(Ini().c_str(), 0666), 0);
  // The third value, 0x101, is neither 0 nor 1 and must come back as 1.
  ASSERT_EQ(Fn<Set_LogColumnParams_Port_fn>("Set_LogColumnParams_Port")(0, 1, 0x101, 0, 1, 0), 0);
  EXPECT_EQ(Stored("SMTPServerAddress"), "<missing>");
  EXPECT_EQ(ModeOf(Ini()), 0660u);
  uint8_t f[6];
  ASSERT_EQ(Fn<Get_LogColumnParams_Port_fn>("Get_LogColumnParams_Port")(&f[0], &f[1], &f[2], &f[3],
                                                                        &f[4], &f[5]),
            0);
  EXPECT_EQ(std::vector<uint8_t>(f, f + 6), (std::vector<uint8_t>{0, 1, 1, 0, 1, 0}));
}

TEST_F(SettingsTest, CallsThatChangeNoSettingLeaveTheFileAlone) {
  // Gives Clear_AllLogDevice an entry to remove, so the unchanged settings file is not just the
  // result of a call with nothing to do.
  MakeLogDevices({{1, Device(1)}});
  int32_t style = 0;
  ASSERT_EQ(Fn<Get_OutputLogStyle_fn>("Get_OutputLogStyle")(&style), 0);
  // Edited after the library has loaded its settings, when FromAddress was empty. A call that
  // wrote loaded values back would undo the edit and fail the final comparison.
  ASSERT_TRUE(plat::WriteProfileString("LogSetting", "FromAddress", "edited@example.test", Ini()));
  const std::string before = ReadFile(Ini());
  EXPECT_EQ(Fn<Clear_AllLogDevice_fn>("Clear_AllLogDevice")(), 0);
  // An entry with an empty device ID, passed when the list has just been cleared, still gives 0.
  const LogDeviceEntry none{};
  EXPECT_EQ(Fn<Delete_LogDevice_C_fn>("Delete_LogDevice_C")(1, &none), 0);
  EXPECT_EQ(ReadFile(Ini()), before);
}

}  // namespace
}  // namespace ledger_test
