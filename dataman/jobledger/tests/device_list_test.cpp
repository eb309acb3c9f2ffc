// The list of log devices through the exports: building it from the group folders, the older
// combined file, checks, changes, deletes and the reset of the whole list.
#include <algorithm>

#include "cipher_oracle.h"
#include "ledger_fixture.h"
#include "testsupport/case_names.h"

namespace ledger_test {
namespace {

using DeviceListTest = LedgerTest;

// The list is taken by value, so the caller's own stays as it was. Ordering by group and then by
// id lets a test compare lists whose order within a group is not fixed, such as one rebuilt by
// scanning folders.
std::vector<Listed> Sorted(std::vector<Listed> listed) {
  std::sort(listed.begin(), listed.end(),
            [](const Listed& a, const Listed& b) { return a.group < b.group || (a.group == b.group && a.id < b.id); });
  return listed;
}

// The entry starts zeroed and at most one character less than the array is copied.
// std::string::copy writes no terminator, so the zero left in the last place is what ends a long
// id, which is cut to fit.
LogDeviceEntry Entry(const std::string& id) {
  LogDeviceEntry entry{};
  id.copy(entry.deviceId, sizeof entry.deviceId - 1);
  return entry;
}

// Group 2 is the one folder that exists beforehand. Its ".sal" files become devices, with the id
// ending at the first dot, so "B.x.sal" gives "B", while "C.mbl" gives none. The lookup of "A" is
// what triggers the rebuild, so the list and folders can be looked at only after it.
TEST_F(DeviceListTest, MissingListIsRebuiltFromTheGroupFoldersWhichAreMadeWhenMissing) {
  mkdir(Group(2).c_str(), 0777);
  WriteFile(Group(2) + "/A.sal", "x");
  WriteFile(Group(2) + "/B.x.sal", "x");
  WriteFile(Group(2) + "/C.mbl", "x");
  EXPECT_EQ(Fn<Check_LogDevice_fn>("Check_LogDevice")("A"), 0);
  EXPECT_EQ(Sorted(ListedDevices()), (std::vector<Listed>{{2, "A"}, {2, "B"}}));
  for (int g = 1; g <= 5; ++g) EXPECT_TRUE(Exists(Group(g))) << g;
  // The 18 characters are the refresh time line "0\r\n" (3) and the first group's line
  // "lgmfold0001,0\r\n" (15), which shows group 1 listed with no devices.
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")).substr(0, 18), "0\r\nlgmfold0001,0\r\n");
}

TEST_F(DeviceListTest, ChecksFindDevicesOfEveryGroupExactly) {
  MakeLogDevices({{1, Device(1)}, {3, Device(3)}, {5, Device(5)}});
  auto check = Fn<Check_LogDevice_fn>("Check_LogDevice");
  for (int n : {1, 3, 5}) EXPECT_EQ(check(Device(n).Id().c_str()), 0) << n;
  EXPECT_EQ(check(Device(2).Id().c_str()), -1);
  EXPECT_EQ(check(Device(1).Id().substr(0, 27).c_str()), -1);  // whole text only
  EXPECT_EQ(check(nullptr), -1);
  EXPECT_EQ(Fn<Get_PrintLogNumber_fn>("Get_PrintLogNumber")(), 3);

  auto create = Fn<LogCheck_CreateObject_fn>("LogCheck_CreateObject");
  auto load = Fn<Check_GetLogDeviceAll_fn>("Check_GetLogDeviceAll");
  auto in_list = Fn<Check_DeviceIsInLogList_fn>("Check_DeviceIsInLogList");
  auto release = Fn<LogCheck_ReleaseObject_fn>("LogCheck_ReleaseObject");
  LogCheckHandle handle = nullptr;
  // The object starts without a list. A query does not load one by itself, so the load has to come
  // between creating the object and asking it anything.
  ASSERT_TRUE(create(&handle));
  EXPECT_EQ(in_list(Device(3).Id().c_str(), handle), -1);  // never loaded
  ASSERT_EQ(load(handle), 0);
  EXPECT_EQ(in_list(Device(3).Id().c_str(), handle), 0);
  // The object keeps the list it loaded until it is loaded again.
  WriteList({{1, Device(1)}});
  EXPECT_EQ(in_list(Device(3).Id().c_str(), handle), 0);
  // Loading again replaces what the object held rather than adding to it: device 3, gone from the
  // file, is no longer found.
  ASSERT_EQ(load(handle), 0);
  EXPECT_EQ(in_list(Device(3).Id().c_str(), handle), -1);
  EXPECT_EQ(in_list(Device(3).Id().c_str(), nullptr), -1);
  EXPECT_EQ(load(nullptr), -1);
  release(handle);
  release(nullptr);
}

// The older combined layout: a settings line, "FILE_FORMATV3" in its third version, further
// settings lines, then the groups.
struct OldLayoutCase {
  // This becomes the last part of the test's name, so it must be unique among the cases and use
  // only characters GoogleTest accepts there.
  const char* name;
  // How many comma-separated fields the first line has. The expectations change at 18, 19 and 24
  // fields, which is why the cases lie around those counts.
  int fields;
  bool third_version;
  // These are the values expected after loading, not the ones written: a style or column stored as
  // 0 or missing comes back as its default.
  int32_t style, column;
  uint8_t reflect_style, reflect_column, network_csv, local_csv, list_csv;
  const char* line14;            // the third version's certificate flag
  int32_t certificate_check;     // on unless the file stores "0"
};

using testsupport::PrintTo;

class OldLayoutTest : public LedgerTest, public ::testing::WithParamInterface<OldLayoutCase> {};

// Builds the settings line with exactly the given number of fields, counted from 0 here. From 24
// fields on, column, reflect style and reflect column take places 19 to 21 and the three report
// flags move to 22 to 24. In shorter lines the flags are at 19 to 21, so the value at 19 depends
// on the length.
std::string FirstLine(int fields) {
  // Field values chosen so that every read position is recognisable.
  std::vector<std::string> f(fields, "");
  // A place beyond the end is skipped, not appended. That keeps the field count exact and lets one
  // set of calls serve all the lengths.
  auto set = [&](int i, const std::string& v) {
    if (i < fields) f[i] = v;
  };
  set(5, "1");
  set(6, "3000");
  set(9, "300");
  set(10, "csv@example.test");
  set(11, "smtp.example.test");
  set(12, "from@example.test");
  set(18, "2525");
  set(19, fields >= 24 ? "2" : "1");
  set(20, fields >= 24 ? "0" : "0");
  set(21, "1");
  set(22, "0");
  set(23, "1");
  set(24, "1");
  std::string line;
  // Empty fields still get their comma, so N fields give N - 1 commas and the positions after a
  // gap stay right.
  for (int i = 0; i < fields; ++i) line += (i ? "," : "") + f[i];
  return line;
}

// The first export call converts the old file. What follows reads the result back through the list
// file, the getters and the settings file, so that call has to stay ahead of them.
TEST_P(OldLayoutTest, SettingsAndListAreTakenOverIntoTheCurrentFiles) {
  const OldLayoutCase& c = GetParam();
  MakeStatusLog(2, Device(2));
  std::string text = FirstLine(c.fields) + "\r\n";
  text += std::string(c.third_version ? "FILE_FORMATV3" : "") + "\r\n";
  const std::vector<std::string> lines = {
      "", "", "1", "", OracleEncrypt("mailuser", kUserKey), OracleEncrypt("secret", kPasswordKey),
      "", "", "1", OracleEncrypt("DOMAIN", kDomainKey), "2", c.line14, "", ""};
  for (const std::string& l : lines) text += l + "\r\n";  // lines 3 to 16
  text += "lgmfold0001,0\r\nlgmfold0002,1\r\n" + Device(2).Id() + ",1\r\n";
  WriteFile(Devlog("foldlist.dat"), text);

  EXPECT_EQ(Fn<Check_LogDevice_fn>("Check_LogDevice")(Device(2).Id().c_str()), 0);
  EXPECT_EQ(ListedDevices(), (std::vector<Listed>{{2, Device(2).Id()}}));
  // The refresh time comes from place 6 of the old line and is taken over even with 17 fields,
  // where the mail settings are not.
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")).substr(0, 6), "3000\r\n");

  int32_t port = 0, style = 0, column = 0;
  char csv[257], server[257], from[257], xml[257];
  // The reflect values start at 9, which no case expects, so a getter that left them unwritten
  // would fail the comparison.
  uint8_t flags[5], reflect_style = 9, reflect_column = 9, user_items = 9;
  ASSERT_EQ(Fn<Get_LogParams_SendTab_fn>("Get_LogParams_SendTab")(
                &port, csv, server, from, &flags[0], &flags[1], &flags[2], &flags[3], &flags[4], xml),
            0);
  // A 17-field line does have the server at place 11, yet the result is empty: below 18 fields
  // these settings are not taken from the line at all.
  EXPECT_STREQ(server, c.fields >= 18 ? "smtp.example.test" : "");
  EXPECT_EQ(port, c.fields >= 19 ? 2525 : 25);  // a missing field reads 0, loaded as 25
  // With 23 fields, places 19 to 21 hold "1", "0", "1" and give the flags 1, 0, 1. With 25, places
  // 22 to 24 hold "0", "1", "1" and give 0, 1, 1. With 24, place 24 is missing, so the third flag
  // is 0.
  EXPECT_EQ(flags[0], c.network_csv);
  EXPECT_EQ(flags[1], c.local_csv);
  EXPECT_EQ(flags[2], c.list_csv);
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(flags[4], 1);
  ASSERT_EQ(Fn<Get_LogParams_FormatTab_fn>("Get_LogParams_FormatTab")(
                &reflect_style, &reflect_column, &style, &column, &user_items),
            0);
  EXPECT_EQ(style, c.style);
  EXPECT_EQ(column, c.column);
  EXPECT_EQ(reflect_style, c.reflect_style);
  EXPECT_EQ(reflect_column, c.reflect_column);
  int32_t records = 0;
  ASSERT_EQ(Fn<Get_LogSendMaxRecord_fn>("Get_LogSendMaxRecord")(&records), 0);
  // 300 is place 9 of the line; 200 is what a load gives when the line is too short to be used.
  EXPECT_EQ(records, c.fields >= 18 ? 300 : 200);

  MailAuthInfo info;
  ASSERT_EQ(Fn<Get_LogAuthInfo_fn>("Get_LogAuthInfo")(&info), 0);
  EXPECT_EQ(info.authenticationType, 1);
  EXPECT_STREQ(info.smtpUser, "mailuser");
  EXPECT_STREQ(info.smtpPassword, "secret");
  EXPECT_STREQ(info.ntlmDomain, c.third_version ? "DOMAIN" : "");
  EXPECT_EQ(info.useNtlm, c.third_version ? 1 : 0);
  EXPECT_EQ(info.smtpEncryption, c.third_version ? 2 : 0);
  EXPECT_EQ(info.smtpCertificateCheck, c.certificate_check);
  // The credentials went from the old file into the settings file encrypted, never plain.
  const std::string ini = ReadFile(Devlog("LogSetting.ini"));
  // Finding no plain password would also hold if nothing had been saved, so the next check looks
  // for the encrypted form as well. That form depends on the contents of "ovpkey.dat", which is
  // read after the conversion.
  EXPECT_EQ(ini.find("secret"), std::string::npos);
  EXPECT_NE(ini.find(testsupport::OracleStored("secret", kPasswordKey, ReadFile(User("ovpkey.dat")))),
            std::string::npos);
}

// Style 0 (missing) loads as 2; without 24 fields the column and reflect values keep the
// empty start (column 0 loads as 1, reflect off). A field the line does not have reads 0, so
// 21 fields give no third report flag. The mail server's certificate is checked unless a third
// version's line 14 says "0": the earlier version stored no such flag.
INSTANTIATE_TEST_SUITE_P(
    Fields, OldLayoutTest,
    ::testing::Values(OldLayoutCase{"fields17", 17, false, 2, 1, 0, 0, 0, 0, 0, "0", 1},
                      OldLayoutCase{"fields18", 18, false, 1, 1, 0, 0, 0, 0, 0, "", 1},
                      OldLayoutCase{"fields21", 21, true, 1, 1, 0, 0, 1, 0, 0, "1", 1},
                      OldLayoutCase{"fields23", 23, false, 1, 1, 0, 0, 1, 0, 1, "1", 1},
                      OldLayoutCase{"fields24", 24, false, 1, 2, 0, 1, 0, 1, 0, "0", 1},
                      OldLayoutCase{"fields25", 25, true, 1, 2, 0, 1, 0, 1, 1, "0", 0},
                      OldLayoutCase{"fields25WithoutTheFlag", 25, true, 1, 2, 0, 1, 0, 1, 1, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The call names the device by its MAC and gives no group, so the group has to be found from the
// list. The id changes with the address, which is why the files must be renamed together with the
// entry.
TEST_F(DeviceListTest, ChangeRenamesTheEntryAndFilesInTheGroupThatHoldsTheDevice) {
  const TestDevice d = Device(3);
  MakeLogDevices({{1, Device(1)}, {3, d}});
  WriteFile(LogFile(3, d.Id(), ".mbl"), "DATE\r\n\"x\"\r\n");
  TestDevice moved = d;
  moved.ip = "127.9.1.33";
  auto change = Fn<Change_LogDevice_fn>("Change_LogDevice");
  // A null argument leaves the stored value alone: the model name is still "Model X" in the status
  // file afterwards.
  ASSERT_EQ(change(d.mac.c_str(), moved.Id().c_str(), "renamed", nullptr, nullptr, nullptr,
                   nullptr, moved.ip.c_str(), ""),
            0);
  EXPECT_EQ(ListedDevices(), (std::vector<Listed>{{1, Device(1).Id()}, {3, moved.Id()}}));
  EXPECT_FALSE(Exists(LogFile(3, d.Id(), ".sal")));
  EXPECT_FALSE(Exists(LogFile(3, d.Id(), ".mbl")));
  EXPECT_EQ(ReadFile(LogFile(3, moved.Id(), ".mbl")), "DATE\r\n\"x\"\r\n");
  const std::string status = ReadFile(LogFile(3, moved.Id(), ".sal"));
  // The 22 characters cover the new name, the untouched model and the start of the next field.
  EXPECT_EQ(status.substr(0, 22), "\"renamed\",\"Model X\",\"R");
  EXPECT_NE(status.find("\"127.9.1.33\""), std::string::npos);

  // A MAC no log device has, and identifiers that could name files elsewhere, change nothing.
  const std::string list = ReadFile(Devlog("foldlist.dat"));
  // The new id is a valid one here, so the unknown MAC is the reason for the refusal. The loop
  // below does the reverse, with a known MAC and unusable ids: path parts, a tab, 65 characters
  // and no text.
  EXPECT_EQ(change("021ce0ffffff", moved.Id().c_str(), "x", nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr),
            -1);
  for (const std::string& bad : {std::string("../") + moved.Id(), std::string("a/b"),
                                std::string("x\ty"), std::string(65, '1'), std::string()}) {
    EXPECT_EQ(change(d.mac.c_str(), bad.c_str(), "x", nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr),
              -1)
        << bad;
  }
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), list);
  EXPECT_TRUE(Exists(LogFile(3, moved.Id(), ".sal")));
}

TEST_F(DeviceListTest, DeleteRemovesTheEntryAndFilesOfAnyGroupForGood) {
  const TestDevice d = Device(3);
  MakeLogDevices({{1, Device(1)}, {3, d}});
  for (const char* extension : {".mbl", ".jpl", ".erl", ".tpl"})
    WriteFile(LogFile(3, d.Id(), extension), "x");
  // The entry carries only the id. The delete must therefore find group 3 by itself, although
  // device 1 sits in another group.
  const LogDeviceEntry entry = Entry(d.Id());
  ASSERT_EQ(Fn<Delete_LogDevice_C_fn>("Delete_LogDevice_C")(1, &entry), 0);
  EXPECT_EQ(ListedDevices(), (std::vector<Listed>{{1, Device(1).Id()}}));
  for (const char* extension : {".sal", ".mbl", ".jpl", ".erl", ".tpl"})
    EXPECT_FALSE(Exists(LogFile(3, d.Id(), extension))) << extension;
  // The next full load does not bring it back.
  EXPECT_EQ(Fn<Get_PrintLogNumber_fn>("Get_PrintLogNumber")(), 1);
  // This call does a full load, so the lookup after it sees the list as that load left it.
  EXPECT_EQ(Fn<CheckOldLogDataExist_fn>("CheckOldLogDataExist")(), 0);
  EXPECT_EQ(Fn<Check_LogDevice_fn>("Check_LogDevice")(d.Id().c_str()), -1);
}

TEST_F(DeviceListTest, DeleteOfTheCFormReportsWhatTheSaveGave) {
  MakeLogDevices({{1, Device(1)}});
  const LogDeviceEntry entry = Entry(Device(1).Id());
  auto remove = Fn<Delete_LogDevice_C_fn>("Delete_LogDevice_C");
  // Only one entry lies behind the pointer, so the count has to be refused before any entry is
  // read.
  EXPECT_EQ(remove(LOG_DEVICE_ENTRY_MAX + 1, &entry), -1);
  EXPECT_EQ(remove(1, nullptr), -1);
  EXPECT_EQ(remove(0, nullptr), 0);  // nothing to delete, nothing to save
  // A list file that cannot be replaced (a folder stands in its place) fails the save.
  std::remove(Devlog("foldlist.dat").c_str());
  // The file must be removed first, because mkdir fails while something with that name exists. The
  // delete then finds no way to put a new list in place and returns -1.
  mkdir(Devlog("foldlist.dat").c_str(), 0777);
  EXPECT_EQ(remove(1, &entry), -1);
}

TEST_F(DeviceListTest, IdentifiersThatNameFilesElsewhereAreNeverUsedForFiles) {
  // A list written by someone else names files outside the group folders.
  WriteFile(Devlog("evil.sal"), "\"kept\"");
  WriteFile(User("victim.sal"), "\"kept\"");
  // Seen from the folder of group 1, "../evil" with ".sal" added is the file in "devlog", and
  // "../../victim" leads one level further up, to the other file written above.
  WriteFile(Devlog("foldlist.dat"),
            "0\r\nlgmfold0001,2\r\n../evil,1\r\n../../victim,1\r\nlgmfold0002,0\r\n"
            "lgmfold0003,0\r\nlgmfold0004,0\r\nlgmfold0005,0\r\n");
  EXPECT_EQ(Fn<Clear_AllLogDevice_fn>("Clear_AllLogDevice")(), 0);
  LogDeviceEntry entries[2] = {Entry("../evil"), Entry("../../victim")};
  // Ids that are unfit for file names do not make the call fail: it returns 0, the files stay and
  // the list ends up without the entries.
  EXPECT_EQ(Fn<Delete_LogDevice_C_fn>("Delete_LogDevice_C")(2, entries), 0);
  EXPECT_EQ(ReadFile(Devlog("evil.sal")), "\"kept\"");
  EXPECT_EQ(ReadFile(User("victim.sal")), "\"kept\"");
  EXPECT_TRUE(ListedDevices().empty());
}

TEST_F(DeviceListTest, DeleteAllEmptiesTheGroupsLeavesNamedGroupsAndWorksAgain) {
  MakeLogDevices({{1, Device(1)}, {2, Device(2)}});
  WriteFile(LogFile(2, Device(2).Id(), ".mbl"), "DATE\r\n");
  // A group folder that is missing counts as removed.
  ASSERT_FALSE(Exists(Group(3)));
  auto remove_all = Fn<Delete_AllLogDevice_fn>("Delete_AllLogDevice");
  ASSERT_EQ(remove_all(), 0);
  const std::string reset =
      "0\r\nlgmfold0001,0\r\nlgmfold0002,0\r\nlgmfold0003,0\r\nlgmfold0004,0\r\nlgmfold0005,0\r\n";
  // The group lines stay in the list although the folders are gone, so the list is reset, not
  // removed.
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), reset);
  EXPECT_FALSE(Exists(Group(1)));
  EXPECT_FALSE(Exists(Group(2)));
  char date[32];
  ASSERT_EQ(Fn<Get_PrintLogDate_fn>("Get_PrintLogDate")(date, sizeof date), 0);
  // A refresh time of 0, as in the reset list, is shown as dashes instead of a date.
  EXPECT_STREQ(date, "--:--:--");
  // By now no group folder exists at all, and a second run still succeeds and writes the same
  // list.
  EXPECT_EQ(remove_all(), 0);
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), reset);
  // The next full load makes the groups' folders again, so devices added later get their
  // files there and not in "devlog" itself.
  EXPECT_EQ(Fn<CheckOldLogDataExist_fn>("CheckOldLogDataExist")(), 0);
  for (int g = 1; g <= 5; ++g) EXPECT_TRUE(Exists(Group(g))) << g;
}

TEST_F(DeviceListTest, DeleteAllStopsAtAGroupFolderItCannotRemoveAndFollowsNoLink) {
  MakeLogDevices({{1, Device(1)}, {2, Device(2)}});
  const std::string list = ReadFile(Devlog("foldlist.dat"));
  mkdir((installation_->folder() + "victim").c_str(), 0777);
  WriteFile(installation_->folder() + "victim/keep.sal", "x");
  // The link has a name like a group folder's but points outside "devlog". Following it would
  // delete "keep.sal".
  ASSERT_EQ(symlink((installation_->folder() + "victim").c_str(), Devlog("lgmfold0009").c_str()), 0);
  // A folder inside group 2 keeps that group's folder from being removed, which is what makes the
  // call fail.
  mkdir((Group(2) + "/sub").c_str(), 0777);
  EXPECT_EQ(Fn<Delete_AllLogDevice_fn>("Delete_AllLogDevice")(), -1);
  // The list is reset only once the folders are gone, so a failure leaves it as it was. What was
  // deleted before that is not brought back: group 1 is gone and group 2 has lost its status file.
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), list);
  EXPECT_FALSE(Exists(Group(1)));
  EXPECT_TRUE(Exists(Group(2) + "/sub"));
  EXPECT_FALSE(Exists(LogFile(2, Device(2).Id(), ".sal")));
  EXPECT_EQ(ReadFile(installation_->folder() + "victim/keep.sal"), "x");
}

TEST_F(DeviceListTest, OldLogDataIsANonEmptyMibLogOfAListedDevice) {
  auto old_data = Fn<CheckOldLogDataExist_fn>("CheckOldLogDataExist");
  MakeLogDevices({{2, Device(2)}});
  WriteFile(LogFile(2, Device(2).Id(), ".mbl"), "");
  EXPECT_EQ(old_data(), 0);
  WriteFile(LogFile(2, Device(2).Id(), ".mbl"), "DATE\r\n\"x\"\r\n");
  EXPECT_EQ(old_data(), 1);
  // The log is still on disk with its content, but its device is no longer listed, so it does not
  // count.
  WriteList({});
  EXPECT_EQ(old_data(), 0);
}

TEST_F(DeviceListTest, ClearEmptiesTheMibLogsAndTheTallyFilesAndKeepsTheList) {
  // Only device 4 is given a MIB log below; clearing succeeds for device 1 without one.
  MakeLogDevices({{1, Device(1)}, {4, Device(4)}});
  WriteFile(LogFile(4, Device(4).Id(), ".mbl"), "DATE\r\n\"x\"\r\n");
  mkdir(User("tally").c_str(), 0777);
  WriteFile(User("tally/printer.dat"), "x");
  WriteFile(User("tally/tallywaylog.csv"), "x");
  EXPECT_EQ(Fn<Clear_AllLogDevice_fn>("Clear_AllLogDevice")(), 0);
  EXPECT_EQ(ReadFile(LogFile(4, Device(4).Id(), ".mbl")), "");
  EXPECT_FALSE(Exists(User("tally/printer.dat")));
  EXPECT_FALSE(Exists(User("tally/tallywaylog.csv")));
  EXPECT_EQ(ListedDevices().size(), 2u);
  const auto lines = TraceLines();
  // This must stop the test, since back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("TRACE exports_list.cpp("), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find(")\tClear_AllLogDevice() called."), std::string::npos);
}

// In contrast to clearing all logs, which deletes "printer.dat" too, this call leaves that file in
// place. It is called without looking at a result, so the files alone show what it did.
TEST_F(DeviceListTest, OldTallyFilesAreDeleted) {
  mkdir(User("tally").c_str(), 0777);
  for (const char* name : {"printer.log", "tallywaylog.html", "tallywaylog.csv", "tallywaylog.txt",
                           "printer.dat"})
    WriteFile(User("tally/") + name, "x");
  Fn<DeleteOldTallyFile_fn>("DeleteOldTallyFile")();
  for (const char* name : {"printer.log", "tallywaylog.html", "tallywaylog.csv", "tallywaylog.txt"})
    EXPECT_FALSE(Exists(User("tally/") + name)) << name;
  EXPECT_TRUE(Exists(User("tally/printer.dat")));
}

}  // namespace
}  // namespace ledger_test
