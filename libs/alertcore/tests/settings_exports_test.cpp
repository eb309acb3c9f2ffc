// The settings exports in a private installation, with the files they leave behind.
#include <sys/stat.h>

#include "notification_fixture.h"
#include "testsupport/cipher_oracle.h"

namespace alertcore_test {
namespace {

// Calls the exported settings functions in a new private installation for each test and checks
// both their results and the files they leave. A typical test applies a Recipient, reads it back
// through Read into a Params and then looks at the recipient's .not file or at ntfmail.dat.
// Several tests change a file or a registry value between two calls and expect the next call to
// notice, so the exports may not answer from an earlier reading. The time stamp helpers show that
// a call which only reads does not write.
struct timespec ModifiedAt(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}
// Nanoseconds count as well, since two writes can fall within the same second.
bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// What Get_NotificationParams fills, with its arrays marked where nothing may be written.
struct Params {
  char name[1024], address[1024];
  // Sixteen places for fifteen kinds: here the index is the kind's number and place 0 stays
  // unused, whereas a Recipient holds kind k at k - 1.
  char notify[16], once[16];
  int32_t wait[16];
  // The exports give 0 or 1 for these, so a 9 that remains shows that nothing was written.
  char url = 9, restoration = 9, no_sleep = 9;
  int16_t filter = 9;
  char filter_name[1024];
  char clear = 9, ignore = 9;
  char ignored[1024];
  Params() {
    std::memset(name, 'N', sizeof name);
    std::memset(notify, 7, sizeof notify);
    std::memset(once, 7, sizeof once);
    for (int32_t& w : wait) w = 7;
    std::strcpy(filter_name, "untouched");
    std::strcpy(ignored, "untouched");
  }
};

class SettingsExportsTest : public NotificationTest {
 protected:
  // Gives the export's own result, 0 for a recipient and -1 for an empty position; after -1 the
  // Params still holds its marks.
  int Read(int32_t index, Params* p) {
    return ALERT(Get_NotificationParams)(index, p->name, p->address, p->notify, p->wait, p->once, &p->url,
                                         &p->restoration, &p->no_sleep, &p->filter, p->filter_name, &p->clear,
                                         &p->ignore, p->ignored);
  }
  std::string MailSettingsFile() const { return NotifFolder() + "ntfmail.dat"; }
  // The tests find settings by their place in this list: 0 is the server, 1 the sender, 2 the
  // language, 3 the port, 8 the SMTP user and 9 the SMTP password. A complete file has 18 lines,
  // so check the size before using an index.
  std::vector<std::string> MailSettingsLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadAll(MailSettingsFile()));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
};

TEST_F(SettingsExportsTest, ARecordIsAppliedAndReadBackWithItsIndexConventions) {
  Recipient r;
  r.notify[0] = 0;     // kind 1
  r.wait[14] = 120;    // kind 15
  r.once[4] = 0;       // kind 5
  r.url = false;
  r.ignore = true;
  // A comma and a line break both separate patterns; reading joins them with commas, and the
  // quotes stay part of their pattern.
  r.ignored = "*jam*,\"Cover open\"\r\nToner*";
  Apply(r);
  Params p;
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.name, "Operator");
  EXPECT_STREQ(p.address, "operator@example.test");
  EXPECT_EQ(p.notify[0], 7);   // position 0 is left as it was
  EXPECT_EQ(p.wait[0], 7);
  // Kind 1 was switched off at place 0 of the Recipient and comes back at place 1.
  EXPECT_EQ(p.notify[1], 0);
  EXPECT_EQ(p.notify[2], 1);
  EXPECT_EQ(p.wait[15], 120);
  EXPECT_EQ(p.once[5], 0);
  EXPECT_EQ(p.url, 0);
  EXPECT_EQ(p.restoration, 1);
  EXPECT_EQ(p.filter, 0);
  EXPECT_STREQ(p.filter_name, "All Devices");
  EXPECT_EQ(p.ignore, 1);
  EXPECT_STREQ(p.ignored, "*jam*,\"Cover open\",Toner*");
  // A position without a recipient: -1 and nothing written.
  Params none;
  EXPECT_EQ(Read(1, &none), -1);
  EXPECT_STREQ(none.filter_name, "untouched");
  char enabled = 9;
  ASSERT_EQ(ALERT(Get_NotificationEnable)(&enabled), 0);
  EXPECT_EQ(enabled, 1);
}

TEST_F(SettingsExportsTest, NamesDecideWhichRecipientARecordChanges) {
  Recipient r;
  // An empty name changes nothing.
  r.name = "";
  // Apply expects the result 0, so a record without a name is passed over silently and not
  // reported as an error.
  Apply(r);
  EXPECT_FALSE(plat::FolderExists(NotifFolder()) && !AdminFile("").empty());
  r.name = "Operator";
  Apply(r);
  // Switched off on purpose: a new recipient starts with its mails on, so only a 0 can show later
  // that the switch was kept.
  ASSERT_EQ(ALERT(Set_SendMailMode)(0, 0), 0);
  // A new record with the name of an existing recipient replaces it and keeps its switch.
  r.address = "new@example.test";
  Apply(r, -1);
  Params p;
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.address, "new@example.test");
  EXPECT_EQ(Read(1, &p), -1);
  char mode = 9;
  ASSERT_EQ(ALERT(Get_SendMailMode)(0, &mode), 0);
  EXPECT_EQ(mode, 0);
  // The index of a recipient with another name is an edit that renames it: no second
  // recipient, the old name's file gone (it would go on getting mails), the switch kept.
  r.name = "Second";
  r.address = "second@example.test";
  // An index from 0 up edits the recipient at that position, while -1 adds one or replaces the one
  // with the same name.
  Apply(r, 0);
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.name, "Second");
  EXPECT_STREQ(p.address, "second@example.test");
  EXPECT_EQ(Read(1, &p), -1);
  EXPECT_FALSE(plat::FileExists(NotifFolder() + "Operator.not"));
  EXPECT_TRUE(plat::FileExists(NotifFolder() + "Second.not"));
  ASSERT_EQ(ALERT(Get_SendMailMode)(0, &mode), 0);
  EXPECT_EQ(mode, 0);
  // Renamed to the name of another recipient: the edited one stays, the other goes.
  r.name = "Third";
  r.address = "third@example.test";
  Apply(r, -1);
  // Third now stands at position 1 behind Second, which is needed for the clash of names that
  // follows.
  ASSERT_EQ(Read(1, &p), 0);
  r.name = "Second";
  Apply(r, 1);
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.name, "Second");
  // The address is Third's, so the edited record survived under the name Second and moved to
  // position 0 when the other went.
  EXPECT_STREQ(p.address, "third@example.test");
  EXPECT_EQ(Read(1, &p), -1);
  EXPECT_FALSE(plat::FileExists(NotifFolder() + "Third.not"));
  ASSERT_EQ(ALERT(Get_SendMailMode)(0, &mode), 0);
  // The former Second was off and Third was on, so a 1 shows that the edited record kept its own
  // switch and did not take over the other's.
  EXPECT_EQ(mode, 1);
  // An empty address switches the mails off.
  r.address = "";
  Apply(r, 0);
  ASSERT_EQ(ALERT(Get_SendMailMode)(0, &mode), 0);
  EXPECT_EQ(mode, 0);
  // Deleting takes the file along; a file left behind would bring the recipient back at the next
  // reading.
  ASSERT_EQ(ALERT(Delete_Admin)(0), 0);
  EXPECT_EQ(Read(0, &p), -1);
  EXPECT_FALSE(plat::FileExists(NotifFolder() + "Second.not"));
}

TEST_F(SettingsExportsTest, ARecipientsFileAlwaysLiesInTheFolderAndKeepsTheName) {
  Recipient r;
  r.name = "../../ops/team\\night";
  Apply(r);
  // Separators and the dots of the name are escaped, so the whole name becomes a single file name
  // inside the folder. The true name is read from the file's content, not from its file name.
  EXPECT_TRUE(plat::FileExists(NotifFolder() + "%2E%2E%2F%2E%2E%2Fops%2Fteam%5Cnight.not"));
  EXPECT_FALSE(plat::FolderExists(installation_->UserFolder() + "ops"));
  Params p;
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.name, "../../ops/team\\night");
  // Applied again under that name: the same recipient.
  r.address = "again@example.test";
  // The name is escaped the same way each time, so this finds the existing file instead of adding
  // a second recipient.
  Apply(r, 0);
  EXPECT_EQ(Read(1, &p), -1);
}

TEST_F(SettingsExportsTest, ARecipientWhoseFilterIsGoneHasItsMailsOff) {
  Recipient r;
  Apply(r);
  std::string text = AdminFile();
  // The file stores the filter by name. The replaced text must be there, since replace throws when
  // find gives npos.
  text.replace(text.find("All Devices"), 11, "Gone away");
  WriteAll(NotifFolder() + "Operator.not", text);
  Params p;
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.filter_name, "");
  // Index 0 also belongs to All Devices, so the index alone cannot tell a lost filter; the empty
  // name and the switch do.
  EXPECT_EQ(p.filter, 0);
  char mode = 9;
  ASSERT_EQ(ALERT(Get_SendMailMode)(0, &mode), 0);
  EXPECT_EQ(mode, 0);
  int16_t filter = 9;
  EXPECT_EQ(ALERT(Get_NotificationFilterIndex)(0, &filter), 0);
  EXPECT_EQ(filter, 0);
  char enabled = 9;
  ASSERT_EQ(ALERT(Get_NotificationEnable)(&enabled), 0);
  // The only recipient is off, so the notifications as a whole count as off.
  EXPECT_EQ(enabled, 0);
}

TEST_F(SettingsExportsTest, OlderRecipientFilesAreReadAndWrittenBackInTheCurrentForm) {
  std::string kinds;
  for (int k = 1; k <= 15; ++k) kinds += std::to_string(k) + ",1,0,1\n";
  ASSERT_EQ(ALERT(Set_ServerAddress)("mail.example.test"), 0);   // makes the folder
  // The file is written directly in the old form, without a version header and with five options.
  WriteAll(NotifFolder() + "Legacy.not", "Legacy\nAll Devices\nlegacy@example.test\n\n1,1,1,0,1\n" + kinds);
  Params p;
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.name, "Legacy");
  EXPECT_EQ(p.no_sleep, 1);
  EXPECT_EQ(p.clear, 0);
  // Reading alone is not what this test relies on for the new form; a call that saves writes it.
  ASSERT_EQ(ALERT(Set_SendMailMode)(0, 1), 0);   // saves
  const std::string stored = ReadAll(NotifFolder() + "Legacy.not");
  // rfind with position 0 is a test for the beginning: the header has to come before the name.
  EXPECT_EQ(stored.rfind("<Version>\n1.2\nLegacy\n", 0), 0u) << stored;
  EXPECT_NE(stored.find("\n1,1,1,0,1,1,0,0,0\n"), std::string::npos) << stored;
  // A file that is not a recipient's file is left out and left alone.
  WriteAll(NotifFolder() + "Broken.not", "Broken\n");
  ASSERT_EQ(Read(0, &p), 0);
  EXPECT_STREQ(p.name, "Legacy");
  // The unreadable file takes up no position, so Legacy keeps index 0 and nothing follows it.
  EXPECT_EQ(Read(1, &p), -1);
  EXPECT_EQ(ReadAll(NotifFolder() + "Broken.not"), "Broken\n");
}

TEST_F(SettingsExportsTest, MailSettingsKeepTheirCredentialsEncipheredAndPrivate) {
  MailAuthInfo info{};
  ASSERT_EQ(ALERT(Get_NotifyAuthInfo)(&info), 0);
  EXPECT_STREQ(info.smtpPassword, "********");   // the placeholder while none was set
  EXPECT_EQ(info.smtpPort, 25);
  EXPECT_EQ(info.popPort, 110);
  // Mode gives 0 for a missing file, so this also shows that the first reading created the file,
  // with the defaults seen above.
  EXPECT_EQ(Mode(MailSettingsFile()), 0660u);

  info.authenticationType = 1;
  std::strcpy(info.smtpServer, "smtp.example.test");
  info.smtpPort = 587;
  std::strcpy(info.smtpUser, "user-of-16-chars");   // one block
  std::strcpy(info.smtpPassword, "password-17-chars");   // two blocks
  std::strcpy(info.popUser, "pop-user");
  std::strcpy(info.popPassword, "pop-secret");
  std::strcpy(info.ntlmDomain, "DOMAIN");
  info.smtpEncryption = 2;
  ASSERT_EQ(ALERT(Set_NotifyAuthInfo)(&info), 0);
  std::vector<std::string> lines = MailSettingsLines();
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "smtp.example.test");
  EXPECT_EQ(lines[3], "587");
  EXPECT_EQ(lines[6], "1");
  // The mark and the key's check value, then the blocks.
  EXPECT_EQ(lines[8].size(), 9u + 32);
  EXPECT_EQ(lines[9].size(), 9u + 64);
  EXPECT_EQ(lines[9][0], '*');
  // The length and the mark would not reveal a password stored in clear somewhere else in the
  // file, so the whole text is searched.
  EXPECT_EQ(ReadAll(MailSettingsFile()).find("password-17-chars"), std::string::npos);
  EXPECT_EQ(lines[13], "DOMAIN");
  EXPECT_EQ(lines[14], "2");
  EXPECT_EQ(Mode(MailSettingsFile()), 0660u);

  // A new, zeroed record, so the texts compared below can only come from the file.
  MailAuthInfo back{};
  ASSERT_EQ(ALERT(Get_NotifyAuthInfo)(&back), 0);
  EXPECT_STREQ(back.smtpUser, "user-of-16-chars");
  EXPECT_STREQ(back.smtpPassword, "password-17-chars");
  EXPECT_STREQ(back.popPassword, "pop-secret");
  char server[1024];
  ASSERT_EQ(ALERT(Get_ServerAddress)(server), 0);
  EXPECT_STREQ(server, "smtp.example.test");

  // Reading changes nothing: the file is not written again.
  const timespec before = ModifiedAt(MailSettingsFile());
  int32_t port = 0;
  ASSERT_EQ(ALERT(Get_SMTPServerPort)(&port), 0);
  EXPECT_EQ(port, 587);
  char enabled = 0;
  ASSERT_EQ(ALERT(Get_NotificationEnable)(&enabled), 0);
  EXPECT_TRUE(SameTime(before, ModifiedAt(MailSettingsFile())));

  // The key texts are settings of the installation: another text cannot read them.
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, std::string(plat::kProductKey) + "\\Credential Keys",
                               "Notification SMTP Password", "site key"),
            plat::kRegOk);
  ASSERT_EQ(ALERT(Get_NotifyAuthInfo)(&back), 0);
  // The call still gives 0: a password that cannot be read comes back empty, and the user name,
  // which that setting does not concern, is read as before.
  EXPECT_STREQ(back.smtpPassword, "");
  EXPECT_STREQ(back.smtpUser, "user-of-16-chars");
}

// Under another installation's key no credential can be deciphered: a change of another
// setting fails and leaves the file as it was, instead of storing every credential empty; a
// caller that gives a credential anew stores it.
TEST_F(SettingsExportsTest, ACredentialThatCannotBeDecipheredIsNeverWrittenBackEmpty) {
  MailAuthInfo info{};
  info.authenticationType = 2;
  std::strcpy(info.smtpServer, "smtp.example.test");
  std::strcpy(info.smtpUser, "user");
  std::strcpy(info.smtpPassword, "pw");
  std::strcpy(info.popUser, "pop-user");
  std::strcpy(info.popPassword, "pop-pw");
  ASSERT_EQ(ALERT(Set_NotifyAuthInfo)(&info), 0);
  WriteAll(installation_->UserFolder() + "ovpkey.dat", std::string(16, 0x5a));  // another installation's
  // Taken after the key was exchanged and before the refused calls, so that the comparison below
  // covers their effect alone.
  const std::string stored = ReadAll(MailSettingsFile());

  EXPECT_EQ(ALERT(Set_FromAddress)("other@example.test"), -1);
  EXPECT_EQ(ALERT(Set_SMTPServerPort)(2525), -1);
  MailAuthInfo back{};
  // Reading succeeds although the credentials cannot be deciphered; an empty text is the only sign
  // the caller gets.
  ASSERT_EQ(ALERT(Get_NotifyAuthInfo)(&back), 0);
  EXPECT_STREQ(back.popPassword, "");
  std::strcpy(back.smtpServer, "smtp2.example.test");  // the dialog's round trip
  // The dialog hands back the empty texts it was given. Storing them would destroy credentials
  // that the former key could still open, so the call is refused although the server name is
  // valid.
  EXPECT_EQ(ALERT(Set_NotifyAuthInfo)(&back), -1);
  // Three calls were refused by now, and the file must match byte for byte.
  EXPECT_EQ(ReadAll(MailSettingsFile()), stored);

  std::strcpy(back.smtpUser, "user2");
  std::strcpy(back.smtpPassword, "pw2");
  std::strcpy(back.popUser, "pop-user2");
  std::strcpy(back.popPassword, "pop-pw2");
  // Now the four credentials that could not be read are given anew, so nothing unreadable has to
  // be kept and the record is stored under the present key.
  ASSERT_EQ(ALERT(Set_NotifyAuthInfo)(&back), 0);
  // The same call failed above; it works now because the stored credentials can be deciphered
  // again.
  ASSERT_EQ(ALERT(Set_FromAddress)("other@example.test"), 0);
  MailAuthInfo stored_anew{};
  ASSERT_EQ(ALERT(Get_NotifyAuthInfo)(&stored_anew), 0);
  EXPECT_STREQ(stored_anew.smtpServer, "smtp2.example.test");
  EXPECT_STREQ(stored_anew.popPassword, "pop-pw2");
}

TEST_F(SettingsExportsTest, CredentialsOfAnOlderFileAreReadOnceAndStoredUnderTheInstallationsKey) {
  MailAuthInfo info{};
  info.authenticationType = 1;
  std::strcpy(info.smtpServer, "smtp.example.test");
  std::strcpy(info.smtpUser, "user");
  std::strcpy(info.smtpPassword, "pw");
  ASSERT_EQ(ALERT(Set_NotifyAuthInfo)(&info), 0);
  std::vector<std::string> lines = MailSettingsLines();
  ASSERT_EQ(lines.size(), 18u);
  // Only the SMTP password gets the older form, without mark and check value; the other lines keep
  // the current one, so a single file holds both.
  lines[9] = testsupport::OracleEncrypt("older-pw", "YOC_KRWE_ZINTEBAC");
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  WriteAll(MailSettingsFile(), text);

  MailAuthInfo back{};
  // This reading also writes: it finds the older form, deciphers it and stores the password anew.
  // A file already in the current form is left untouched, as the test of the mail settings shows.
  ASSERT_EQ(ALERT(Get_NotifyAuthInfo)(&back), 0);
  EXPECT_STREQ(back.smtpPassword, "older-pw");
  lines = MailSettingsLines();
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[9][0], '*');
  // Looking for the mark is not enough, since the older text could have been kept behind it.
  EXPECT_EQ(lines[9].find(testsupport::OracleEncrypt("older-pw", "YOC_KRWE_ZINTEBAC")), std::string::npos);
  EXPECT_EQ(Mode(MailSettingsFile()), 0660u);
  // The second reading has to go through the new form, which proves that the conversion kept the
  // password.
  ASSERT_EQ(ALERT(Get_NotifyAuthInfo)(&back), 0);
  EXPECT_STREQ(back.smtpPassword, "older-pw");
}

TEST_F(SettingsExportsTest, ServerAndSenderAreOneLineEachAndTheLanguageReachesEveryRecipient) {
  ASSERT_EQ(ALERT(Set_ServerAddress)("smtp.example.test\nInjected line"), 0);
  ASSERT_EQ(ALERT(Set_FromAddress)("pelorin@example.test"), 0);
  ASSERT_EQ(ALERT(Set_SMTPServerPort)(2525), 0);
  // Applied before the language changes, so the new language can reach the recipient only if its
  // file is written again.
  Apply(Recipient());
  ASSERT_EQ(ALERT(Set_LanguageID)(3), 0);
  const std::vector<std::string> lines = MailSettingsLines();
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "smtp.example.test");
  EXPECT_EQ(lines[1], "pelorin@example.test");
  EXPECT_EQ(lines[2], "3");
  EXPECT_EQ(lines[3], "2525");
  // The fifth option is the language, now 3; the installation started with 1.
  EXPECT_NE(AdminFile().find("\n1,1,1,0,3,1,0,0,0\n"), std::string::npos);
}

TEST_F(SettingsExportsTest, BackupIsRestoredOrDiscarded) {
  // The argument 1 makes a backup, 2 restores it and 3 discards it; there is none yet, so
  // restoring fails.
  EXPECT_EQ(ALERT(Backup_NotificationStatus)(2), -1);
  ASSERT_EQ(ALERT(Set_ServerAddress)("before.example.test"), 0);
  Apply(Recipient());
  ASSERT_EQ(ALERT(Backup_NotificationStatus)(1), 0);
  EXPECT_EQ(Mode(NotifFolder() + "backup/ntfmail.dat"), 0660u);
  EXPECT_EQ(Mode(NotifFolder() + "backup/Operator.not"), 0660u);  // the installation's accounts only
  // One setting is changed and one recipient added after the backup, because restoring has to undo
  // both kinds of change.
  ASSERT_EQ(ALERT(Set_ServerAddress)("after.example.test"), 0);
  Recipient added;
  added.name = "Added";
  Apply(added);
  ASSERT_EQ(ALERT(Backup_NotificationStatus)(2), 0);
  char server[1024];
  ASSERT_EQ(ALERT(Get_ServerAddress)(server), 0);
  EXPECT_STREQ(server, "before.example.test");
  // Restoring also removes what was added since; copying the old files back over the folder would
  // leave this recipient behind.
  EXPECT_FALSE(plat::FileExists(NotifFolder() + "Added.not"));
  // A restored backup is used up, so a second restore needs a new one.
  EXPECT_FALSE(plat::FolderExists(NotifFolder() + "backup"));
  ASSERT_EQ(ALERT(Backup_NotificationStatus)(1), 0);
  ASSERT_EQ(ALERT(Backup_NotificationStatus)(3), 0);
  EXPECT_FALSE(plat::FolderExists(NotifFolder() + "backup"));
  EXPECT_EQ(ALERT(Backup_NotificationStatus)(2), -1);
}

TEST_F(SettingsExportsTest, WithoutItsStatusCodeGroupsNothingCanBeRead) {
  Apply(Recipient());
  // Removed only after the recipient was stored, so the failures below come from the missing table
  // and not from missing settings.
  std::remove((Folder() + "ntfcode.dat").c_str());
  char enabled = 9;
  EXPECT_EQ(ALERT(Get_NotificationEnable)(&enabled), -1);
  // A failed call leaves the caller's variable alone, so its result must be checked before the
  // value is used.
  EXPECT_EQ(enabled, 9);
  Params p;
  EXPECT_EQ(Read(0, &p), -1);
  EXPECT_EQ(Check(), -1);
}

TEST_F(SettingsExportsTest, HandedOutObjectsAndTheirChecks) {
  Recipient r;
  r.ignored = "a,bc";
  // Place 6 is kind 7, which is asked for by its number below.
  r.wait[6] = 15;
  Apply(r);
  AlertSettingsHandle settings = nullptr;
  int32_t count = -1;
  ASSERT_EQ(ALERT(New_AdminList_Object)(&settings, &count), 0);
  EXPECT_EQ(count, 1);
  AlertAdminHandle admin = nullptr;
  ASSERT_EQ(ALERT(Get_AdminObject)(settings, 0, &admin), 0);
  ASSERT_NE(admin, nullptr);
  int32_t size = 0;
  ASSERT_EQ(ALERT(Get_Admin_GetIgnoreErrorsStringSize)(admin, &size), 0);
  // The four characters of a,bc and the terminating zero.
  EXPECT_EQ(size, 5);
  char joined[16];
  ASSERT_EQ(ALERT(Get_Admin_GetIgnoreErrorsString)(admin, joined, sizeof joined), 0);
  EXPECT_STREQ(joined, "a,bc");
  ASSERT_EQ(ALERT(Get_Admin_GetIgnoreErrorsString)(admin, joined, 4), 0);
  EXPECT_STREQ(joined, "a");   // only what fits with its comma
  int32_t minutes = -1;
  ASSERT_EQ(ALERT(Get_Admin_WaitTime)(admin, 7, &minutes), 0);
  EXPECT_EQ(minutes, 15);
  // Kinds end at 15. A number beyond that is no error; it gives a wait of 0.
  ASSERT_EQ(ALERT(Get_Admin_WaitTime)(admin, 16, &minutes), 0);
  EXPECT_EQ(minutes, 0);
  const char* name = nullptr;
  const char* address = nullptr;
  char mode = 9;
  ASSERT_EQ(ALERT(Get_Admin_WholeInfo)(admin, &name, &address, &mode), 0);
  EXPECT_STREQ(name, "Operator");
  EXPECT_STREQ(address, "operator@example.test");
  EXPECT_EQ(mode, 1);
  // A position beyond the list gives 0 and a null handle, unlike Get_NotificationParams with its
  // -1, so the caller has to test the handle itself.
  ASSERT_EQ(ALERT(Get_AdminObject)(settings, 5, &admin), 0);
  EXPECT_EQ(admin, nullptr);

  AlertAdminHandle fresh = nullptr;
  // This object belongs to no settings object, so the caller has to free it.
  ASSERT_EQ(ALERT(New_Admin_Object)(&fresh), 0);
  ASSERT_EQ(ALERT(Get_Admin_WaitTime)(fresh, 1, &minutes), 0);
  EXPECT_EQ(minutes, 0);
  // An administrator owned by its settings object is not the caller's to free, and a freed
  // handle is no handle any more.
  ASSERT_EQ(ALERT(Get_AdminObject)(settings, 0, &admin), 0);
  EXPECT_EQ(ALERT(Free_Admin_Object)(admin), -1);
  EXPECT_EQ(ALERT(Free_Admin_Object)(fresh), 0);
  EXPECT_EQ(ALERT(Get_Admin_WaitTime)(fresh, 1, &minutes), -1);
  // Freeing the settings object ends the administrators it owns as well, so the handle fetched
  // from it is refused in the next line.
  EXPECT_EQ(ALERT(Free_AdminList_Object)(settings), 0);
  EXPECT_EQ(ALERT(Get_Admin_WaitTime)(admin, 1, &minutes), -1);
  EXPECT_EQ(ALERT(Get_AdminObject)(settings, 0, &admin), -1);
  EXPECT_EQ(ALERT(Free_AdminList_Object)(nullptr), 0);
  EXPECT_EQ(ALERT(Free_Admin_Object)(nullptr), 0);
  double version = 0;
  ASSERT_EQ(ALERT(Get_VersionInfo)(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.56);
}

TEST_F(SettingsExportsTest, TemplateExports) {
  // The template has a subject and a body for language 1 alone; the mark OVP_INPUT_MES stands
  // where the message text goes.
  WriteAll(Folder() + "mailsrc.dat",
           "<!--OVP_Maildata:Subject:1-->\n[<!--OVP_INPUT_MES-->] Resolved now\n"
           "<!--OVP_Maildata:Body:1-->\nA <!--OVP_INPUT_MES-->\n"
           "<!--OVP_Status_List:isURL-->\nNIC:12,DEV:5000,\n");
  int32_t count = 0;
  ASSERT_EQ(ALERT(Get_NumOfLinesInMailBody)(1, 1, "MES000090204", &count), 0);
  // With the second argument set, the same template gives two lines more than its single body
  // line.
  EXPECT_EQ(count, 3);
  ASSERT_EQ(ALERT(Get_NumOfLinesInMailBody)(1, 0, "MES000090204", &count), 0);
  EXPECT_EQ(count, 1);
  // The template has no section for language 2, so the count fails and does not fall back to
  // another language.
  EXPECT_EQ(ALERT(Get_NumOfLinesInMailBody)(2, 0, nullptr, &count), -1);
  char text[512];
  ASSERT_EQ(ALERT(Get_BodyMessage1Line)(1, 0, 1, 0, "MES000090204", "KEY", sizeof text, text), 0);
  // The message id was replaced by its text, and the line ends in CR LF although the template's
  // own lines end in LF.
  EXPECT_STREQ(text, "A Paper jam\r\n");
  EXPECT_EQ(ALERT(Get_BodyMessage1Line)(1, 1, 1, 0, "MES000090204", "KEY", sizeof text, text), -1);
  ASSERT_EQ(ALERT(Get_SubjectMessage)(1, 1, "MES000090204", "KEY", sizeof text, text), 0);
  // A subject comes without a line end, unlike a body line.
  EXPECT_STREQ(text, "[Paper jam] Resolved now");
  // With the serial number in subjects, the device must be in the list: no list, no subject.
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, std::string(plat::kProductKey) + "\\Notification",
                              "AddTitleSerial", 1),
            plat::kRegOk);
  EXPECT_EQ(ALERT(Get_SubjectMessage)(1, 1, "MES000090204", "KEY", sizeof text, text), -1);
}

}  // namespace
}  // namespace alertcore_test
