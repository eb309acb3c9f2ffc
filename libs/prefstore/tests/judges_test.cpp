// Option judges, the tally server settings subset and the small remaining exports.
#include <filesystem>

#include "fleet_list_fixture.h"
#include "platform/profile_ini.h"
#include "prefstore/schedule_record.h"

namespace {

// The judges answer whether an option on a page is to be shown as chosen: page and sub page pick
// the setting, and a or b carries the value or number that the option stands for.
class JudgeTest : public FleetStoreTest {
 protected:
  char Checked(int page, int sub_page, int a, int b, const char* option, int* result = nullptr) {
    // 7 is neither of the valid answers, so a judge that leaves the output unwritten can't pass
    // for a 0 or a 1.
    char answer = 7;
    const int r = PREF(Judge_Checked)(page, sub_page, a, b, option, &answer);
    if (result != nullptr) *result = r;
    return answer;
  }
  std::string ServerIni() const { return UserFile("tally/server.ini"); }
  void MakeTallyFolder() { std::filesystem::create_directories(install_->UserFolder() + "tally"); }
};

// A stored schedule is found again by its task kind: kind 1 shows on sub page 23 and kind 0 on sub
// page 13. The judge answers 1 when a equals the stored value.
TEST_F(JudgeTest, ScheduleOptions) {
  prefstore::ScheduleRequest q{};
  q.taskKind = 1;
  q.timingType = 1;
  q.intervalUnit = 1;
  q.intervalCount = 5;
  ASSERT_EQ(PREF(Set_Schedule)(&q), 0);
  EXPECT_EQ(Checked(6, 23, 1, 0, "TimeType"), 1);
  EXPECT_EQ(Checked(6, 23, 0, 0, "TimeType"), 0);
  EXPECT_EQ(Checked(6, 23, 1, 0, "CycleType"), 1);
  EXPECT_EQ(Checked(6, 23, 1, 0, "SpecifiedType"), 1);   // clock kind 0 (unused): a = 1
  // The same question on the neighbouring sub page must not see the schedule stored for kind 1.
  EXPECT_EQ(Checked(6, 24, 1, 0, "TimeType"), 0);
  prefstore::ScheduleRequest weekly{};
  weekly.taskKind = 0;
  weekly.clockKind = 2;
  weekly.dayOfWeek = 4;
  ASSERT_EQ(PREF(Set_Schedule)(&weekly), 0);
  EXPECT_EQ(Checked(6, 13, 2, 0, "SpecifiedType"), 1);
  EXPECT_EQ(Checked(6, 13, 1, 0, "SpecifiedType"), 0);
  char answer = 0;
  // The day of the week is a selection and not a check mark, so it goes through Judge_Selected; a
  // = 4 meets the stored day 4.
  EXPECT_EQ(PREF(Judge_Selected)(6, 13, 4, 0, "CallingTimeDayOfWeek", &answer), 0);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(PREF(Judge_Selected)(6, 13, 3, 0, "CallingTimeDayOfWeek", &answer), 0);
  EXPECT_EQ(answer, 0);
}

TEST_F(JudgeTest, TallyNotificationKindsByTheirBit) {
  MakeTallyFolder();
  // The arrays count from 0 and the keys in the file from 1, so the single 0 at index 3 becomes
  // "Enable 4" = OFF. Fifteen entries end at "Enable 15", and the default "none" below shows that
  // no sixteenth key was written.
  const int32_t enable[15] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const int32_t delay[15] = {};
  const int32_t once[15] = {};
  EXPECT_EQ(PREF(SetServerIni)(11562, 1, "a@example.test", "smtp.example.test", 25, 1, 0, 1,
                               "https://x.example.test/", enable, delay, once), 0);
  EXPECT_EQ(plat::GetProfileString("Notification", "Enable 4", "", ServerIni()), "OFF");
  EXPECT_EQ(plat::GetProfileString("Notification", "Enable 15", "", ServerIni()), "ON");
  EXPECT_EQ(plat::GetProfileString("Notification", "Enable 16", "none", ServerIni()), "none");
  EXPECT_EQ(plat::GetProfileString("SERVER", "SMTP Server Address", "", ServerIni()), "smtp.example.test");
  // The raw file has the value in quotes, while GetProfileString returns it without them; the two
  // checks together pin both sides.
  EXPECT_NE(ReadAll(ServerIni()).find("\"smtp.example.test\""), std::string::npos);
  // Here a is a bit value and not a number: 8 is 2^3, which belongs to the fourth key, and 4 is
  // 2^2, the third.
  EXPECT_EQ(Checked(7, 50, 8, 0, "TallyNotificationType"), 0);    // Enable 4
  EXPECT_EQ(Checked(7, 50, 4, 0, "TallyNotificationType"), 1);    // Enable 3
  EXPECT_EQ(Checked(7, 50, 12, 0, "TallyNotificationType2"), 0);  // 12 -> 2^3 -> Enable 4
  int result = 9;
  EXPECT_EQ(Checked(7, 50, 0, 0, "TallyNotificationType", &result), 0);   // no kind at all
  EXPECT_EQ(result, 0);
  // A negative value names no kind either and gets the answer 0.
  EXPECT_EQ(Checked(7, 50, -8, 0, "TallySendForOnce", &result), 0);
  EXPECT_EQ(Checked(7, 50, 1, 0, "TallySendForOnce"), 0);
  EXPECT_EQ(Checked(7, 50, 0, 0, "UseTallyNotification"), 1);
  EXPECT_EQ(Checked(7, 50, 0, 0, "TallyRestorationMail"), 1);
  EXPECT_EQ(Checked(7, 50, 0, 0, "TallyNoSleepRestoration"), 0);
  // This writes past the store straight into the file. The changed answer shows that the judge
  // reads the file again on the next call.
  plat::WriteProfileString("Notification", "Send an e-mail when the problem has been resolved", "on", ServerIni());
  EXPECT_EQ(Checked(7, 50, 0, 0, "TallyRestorationMail"), 0);   // case matters
}

TEST_F(JudgeTest, LogAndNotificationPagesOfTheOtherLibraries) {
  // jobledger lacks the SQL getters: the whole log page answers 0.
  int result = 9;
  EXPECT_EQ(Checked(7, 2, 1, 0, "AutoLogInputType", &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Checked(7, 30, 6, 2, "LogInputType"), 1);
  EXPECT_EQ(Checked(9, 2, 0, 0, "NotificationType", &result), 0);
  EXPECT_EQ(Checked(9, 7, 0, 0, "NotificationType3"), 1);
  EXPECT_EQ(Checked(9, 7, 0, 0, "IgnoreErrorsFlag"), 0);
  // An unknown page is no error: the result is 0 and the option counts as not chosen.
  EXPECT_EQ(Checked(99, 1, 1, 1, "Anything", &result), 0);
  EXPECT_EQ(result, 0);
}

TEST_F(JudgeTest, SettingsOfTheStoreItself) {
  // 0x5 sets bits 0 and 2. The judge takes a as a bit number, so 2 is chosen and 1 is not, and a
  // number beyond the mask, such as 40, is simply not chosen.
  ASSERT_EQ(PREF(Set_AdminPassRequest)(0x5), 0);
  EXPECT_EQ(Checked(8, 12, 2, 0, "AdminAccessType"), 1);
  EXPECT_EQ(Checked(8, 12, 1, 0, "AdminAccessType"), 0);
  EXPECT_EQ(Checked(8, 12, 40, 0, "AdminAccessType"), 0);
  EXPECT_EQ(Checked(8, 17, 0, 0, "UseSNMPv1v2c"), 1);
  EXPECT_EQ(Checked(8, 22, 0, 0, "V3KeyType"), 1);   // the default profile has pass phrases
  // The mask holds bits 2 and 4, yet FilterFlag also reports kind 1 because of the address list.
  // In these questions a is the kind or value and b the filter number.
  ASSERT_EQ(AddFilter("f", 4 | 16, {"", "", "a,", "", "b,"}, "127.0.0.1", 1, 1, 0), 0);
  EXPECT_EQ(Checked(2, 53, 1, 1, "FilterFlag"), 1);   // the address list counts as kind 1
  EXPECT_EQ(Checked(2, 53, 2, 1, "FilterFlag"), 1);
  EXPECT_EQ(Checked(2, 53, 3, 1, "FilterFlag"), 0);
  EXPECT_EQ(Checked(2, 53, 1, 1, "FilterCondition"), 1);
  EXPECT_EQ(Checked(2, 53, 5, 1, "FilterIcmpFlag"), 1);
  EXPECT_EQ(Checked(2, 53, 0, 1, "FilterProtocol"), 1);
  EXPECT_EQ(Checked(2, 53, 0, 1, "FilterPassEnable"), 1);
  // The list holds columns 3 and 5, so of the two questions below column 5 is chosen and column 4
  // is not.
  uint16_t ids[2] = {3, 5};
  ASSERT_EQ(PREF(Add_ColumnList)(1, "mine", 1, 2, ids, 0), 0);
  EXPECT_EQ(Checked(2, 43, 5, 1, "ColumnItem"), 1);
  EXPECT_EQ(Checked(2, 43, 4, 1, "ColumnItem"), 0);
  // Starting at -1 makes sure that the 0 checked below was set by the call.
  int result = -1;
  Checked(2, 43, 4, 77, "ColumnItem", &result);   // an unknown list reads as the default one
  EXPECT_EQ(result, 0);
}

TEST_F(JudgeTest, SmallExports) {
  const char text[] = "paramtool secret";
  char once[32], twice[32];
  // Applying the export twice gives the text back, so one function serves both directions. The
  // text is exactly 16 characters long.
  EXPECT_EQ(PREF(Make_ZWQR)(text, 16, once), 0);
  // Both strings are built with an explicit length, because a zero byte in the changed text would
  // otherwise end the comparison early.
  EXPECT_NE(std::string(once, 16), std::string(text, 16));
  EXPECT_EQ(PREF(Make_ZWQR)(once, 16, twice), 0);
  // The buffer was never cleared, so this also relies on the export writing a terminator after the
  // 16 bytes; the output needs 17.
  EXPECT_STREQ(twice, text);
  EXPECT_EQ(PREF(Judge_Wildcard)(), 0);
  EXPECT_EQ(PREF(PrefstoreTest)(), 0);
  EXPECT_EQ(PREF(Set_UnconfiguredDeviceEx)("127.0.0.2", "255.0.0.0", "127.0.0.1", "001122334455", "127.0.0.9", 0, 4), -1);
  double version = 0;
  EXPECT_EQ(PREF(Get_VersionInfo)(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.58);

  // Without an agent list the number is 0 and not an error code.
  EXPECT_EQ(PREF(Get_LocalDeviceNumber)(), 0);
  MakeTallyFolder();
  WriteUser("tally/agentlist.dat", "127.0.0.1\r\n\n127.0.0.2\n127.0.0.3");
  EXPECT_EQ(PREF(Get_LocalDeviceNumber)(), 2);   // the last line has no line feed
}

TEST_F(JudgeTest, LogColumnItems) {
  // The empty line ends the list: items 7, 8 and 9 count, and item 10 after it is reported as not
  // found with result 0.
  WriteInstallFile("logcolitem.dat", "7,ColumnSeven1,1;\n8,Model,0;\n9,ColumnNineLong,1;\n\n10,After,1;\n");
  int16_t count = 0;
  EXPECT_EQ(PREF(LogColumnListManager_GetNumOfItem)(&count), 0);
  EXPECT_EQ(count, 3);
  char found = 0, flag = 0;
  // Names are limited to 12 characters plus the terminator. "ColumnSeven1" just fits;
  // "ColumnNineLong" has 14, so its first 12 are delivered together with the result -1.
  char name[13];
  EXPECT_EQ(PREF(LogColumnListManager_GetItemInfo)(7, &found, name, &flag), 0);
  EXPECT_STREQ(name, "ColumnSeven1");
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(PREF(LogColumnListManager_GetItemInfo)(8, &found, name, &flag), 0);
  EXPECT_STREQ(name, "Model");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(PREF(LogColumnListManager_GetItemInfo)(9, &found, name, &flag), -1);
  EXPECT_STREQ(name, "ColumnNineLo");
  EXPECT_EQ(PREF(LogColumnListManager_GetItemInfo)(10, &found, name, &flag), 0);
  EXPECT_EQ(found, 0);
}

}  // namespace
