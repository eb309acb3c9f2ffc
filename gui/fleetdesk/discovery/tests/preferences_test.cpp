// The Preferences against the real settings store, the notification manager, the fleet and
// the real pollstat: what opens, what OK checks before it stores anything, what it stores,
// the scheduler's change byte, and SNMP access chosen here reaching (or not reaching) devices.
#include <cstring>

#include "fleetdesk/discovery/community_dialog.h"
#include "fleetdesk/discovery/preferences_dialog.h"
#include "platform/registry.h"
#include "preferences_test_support.h"
#include "testsupport/case_names.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;

// The dialog type is spelled out here because a template cannot deduce Dialog from a lambda; with
// it fixed, the tests below can pass bare lambdas.
winkit::ScriptedInteraction::ModalAnswer RefreshThenOk(std::function<void(CPrefRefreshScheduleDlg&)> play) {
  return PlayThenOk<CPrefRefreshScheduleDlg>(std::move(play));
}

// `unit` and `count` go to RefreshIntervalText as a stored schedule holds them; `unit_id` is the
// catalog entry expected after the number.
struct IntervalCase {
  const char* name;
  uint16_t unit, count;
  const char* unit_id;
};

class IntervalTextTest : public PreferencesTest, public ::testing::WithParamInterface<IntervalCase> {};

// The expected text is built from the same catalog, so the test holds in whatever language is
// loaded. Unit 1 with count 5 must give the leading words, "5" and the text of MES000060008,
// parted by single blanks.
TEST_P(IntervalTextTest, NamesTheCountAndItsUnit) {
  const IntervalCase& c = GetParam();
  EXPECT_EQ(RefreshIntervalText(c.unit, c.count),
            winkit::GetCatalogString("MES000060001") + u" " + winkit::Widen(std::to_string(c.count)) + u" " +
                winkit::GetCatalogString(c.unit_id));
}

// Unit 1 is the one shown as minutes. Unit 0 is hours, and unit 2 falls to hours as well, so 30 of
// unit 2 reads as 30 hours. A count of 0 gets no text of its own: it is printed as "0" with the
// hours unit.
INSTANTIATE_TEST_SUITE_P(Units, IntervalTextTest,
                         ::testing::Values(IntervalCase{"Minutes", 1, 5, "MES000060008"},
                                           IntervalCase{"Hours", 0, 2, "MES000060006"},
                                           IntervalCase{"NoSchedule", 0, 0, "MES000060006"},
                                           IntervalCase{"SecondsShowAsHours", 2, 30, "MES000060006"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both fields are typed in each case, whichever mode is chosen, so that a bad value in the
// disabled field can be told from a bad value in the active one.
struct RefreshDialogCase {
  const char* name;
  bool hours_mode;
  const char16_t* minutes;
  const char16_t* hours;
  bool accepted;
};

class RefreshDialogTest : public PreferencesTest, public ::testing::WithParamInterface<RefreshDialogCase> {};

// OK validates the minutes and the hours together. A value in the field that is switched off still
// blocks OK, so the interval handed back has passed both range checks.
TEST_P(RefreshDialogTest, ChecksBothFieldsWhicheverIsChosen) {
  const RefreshDialogCase& c = GetParam();
  RefreshInterval interval;
  // The dialog works on the caller's interval through this pointer, and an accepted OK leaves the
  // result there.
  CPrefRefreshScheduleDlg dialog(&interval);
  dialog.OnInitDialog();
  // A default RefreshInterval opens in minutes mode, so just the hours cases need a switch; the
  // next check relies on that.
  if (c.hours_mode) dialog.OnHoursMode();
  EXPECT_EQ(dialog.controls.Enabled(kRefreshMinutes), !c.hours_mode);
  dialog.minutes_text = c.minutes;
  dialog.hours_text = c.hours;
  EXPECT_EQ(dialog.OnOk(), c.accepted);
  if (c.accepted) {
    // minutes_mode is 1 for minutes and 0 for hours. The number is then compared in the field that
    // belongs to the mode; std::stoi is reached for accepted cases alone, so "abc" does not get to
    // it.
    EXPECT_EQ(interval.minutes_mode, c.hours_mode ? 0 : 1);
    EXPECT_EQ(c.hours_mode ? interval.hours : interval.minutes,
              std::stoi(winkit::Narrow(c.hours_mode ? c.hours : c.minutes)));
  } else {
    EXPECT_EQ(ui_.Asked().size(), 1u) << "the range message";
  }
}

// The upper limits are tried on both sides: 100 hours pass and 101 do not, 3600 minutes pass and
// 3601 do not. "MinutesWithBadHours" has good minutes (30) but 0 hours, and "HoursWithBadMinutes"
// has good hours (3) but no number for minutes; both are refused because of the field not in use.
INSTANTIATE_TEST_SUITE_P(Ranges, RefreshDialogTest,
                         ::testing::Values(RefreshDialogCase{"HundredHours", true, u"5", u"100", true},
                                           RefreshDialogCase{"HundredAndOneHours", true, u"5", u"101", false},
                                           RefreshDialogCase{"MinutesWithBadHours", false, u"30", u"0", false},
                                           RefreshDialogCase{"MaxMinutes", false, u"3600", u"1", true},
                                           RefreshDialogCase{"TooManyMinutes", false, u"3601", u"1", false},
                                           RefreshDialogCase{"HoursWithBadMinutes", true, u"abc", u"3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored values are chosen to differ from what other tests here start with: 2 hours, a wait of
// 7 and both refresh flags off. The dialog must show them on opening, and Cancel must leave the
// schedule file byte for byte the same.
TEST_F(PreferencesTest, OpensWithTheStoredIntervalAndSettings) {
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskStatusRefresh, prefstore::kUnitHours, 2)), 0);
  // The store's functions do not agree on a success value: Set_NetworkSettings reports 0, while
  // the two refresh setters below report 1. A check copied from one to another would be wrong.
  ASSERT_EQ(Store<PFN_Set_NetworkSettings>("Set_NetworkSettings")(7), 0);
  ASSERT_EQ(Store<PFN_SetRefreshOnStartUp>("SetRefreshOnStartUp")(0), 1);
  ASSERT_EQ(Store<PFN_SetAutoRefreshOnOff>("SetAutoRefreshOnOff")(0), 1);
  // Answers are queued before the dialog opens, because LoadSettingsLibrary further down returns
  // only when the dialog has ended. The checks inside the lambda therefore run during that call.
  ui_.AnswerModal("preferences", [](winkit::DialogController& d) {
    auto& p = static_cast<CPreferencesDlg&>(d);
    p.OnInitDialog();
    EXPECT_EQ(p.controls.Text(kPrefIntervalText),
              winkit::GetCatalogString("MES000060001") + u" 2 " + winkit::GetCatalogString("MES000060006"));
    EXPECT_EQ(p.wait_text, u"7");
    EXPECT_FALSE(p.controls.Checked(kPrefAutoRefresh));
    // With automatic refresh off there is no interval to change, so its button is disabled until
    // OnAutoRefresh(true) below.
    EXPECT_FALSE(p.controls.Enabled(kPrefChangeInterval));
    EXPECT_FALSE(p.controls.Checked(kPrefRefreshAtStart));
    EXPECT_TRUE(p.controls.Checked(kPrefV1V2c));
    EXPECT_FALSE(p.controls.Checked(kPrefV3));
    EXPECT_TRUE(p.controls.Enabled(kPrefCommunityNames));
    EXPECT_EQ(p.profile_names, std::vector<std::u16string>{DefaultProfileName()});
    EXPECT_EQ(p.profile_index, 0);
    p.OnAutoRefresh(true);
    EXPECT_TRUE(p.controls.Enabled(kPrefChangeInterval));
    // The refresh-schedule dialog opens in hours mode with 2 hours and 5 minutes.
    p.OnChangeInterval();
    return winkit::IDCANCEL;
  });
  // This answer is used from inside the previous one, when OnChangeInterval opens the nested
  // dialog.
  ui_.AnswerModal("refresh-schedule", [](winkit::DialogController& d) {
    auto& r = static_cast<CPrefRefreshScheduleDlg&>(d);
    r.OnInitDialog();
    EXPECT_TRUE(r.controls.Checked(kRefreshHoursRadio));
    EXPECT_FALSE(r.controls.Enabled(kRefreshMinutes));
    EXPECT_EQ(r.hours_text, u"2");
    // The stored schedule holds hours alone, so the 5 is what the dialog fills in for the mode not
    // in use. It has to be a valid number, since OK checks both fields.
    EXPECT_EQ(r.minutes_text, u"5");
    return winkit::IDCANCEL;
  });
  // Taken after AddSchedule and before the dialog opens, so any write made by the run shows as a
  // difference.
  const std::string schedules = ScheduleFile();
  CPreferencesDlg preferences(&console_v1v2c_);
  EXPECT_EQ(preferences.LoadSettingsLibrary(), winkit::IDCANCEL);
  EXPECT_EQ(ScheduleFile(), schedules) << "Cancel stores nothing";
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// One OK has to write through several store functions: schedule, network wait, two refresh flags
// and SNMP protocols. Each is read back through the store's own getter and not from the dialog.
TEST_F(PreferencesTest, OkStoresEverythingAndTellsTheScheduler) {
  // The change block has to exist before the run, since the bytes checked at the end are read from
  // it.
  CreateChangeBlock();
  // Distinct proxy values are stored first, so that an OK which overwrote them along with the wait
  // would be noticed.
  ASSERT_EQ(Store<PFN_Set_ProxySettings>("Set_ProxySettings")(1, "proxy.example.test", 8080, "proxy-user",
                                                               "proxy-secret"),
            0);
  // SNMPv1/v2c is on in the store, so starting the console's copy at 0 makes the 1 checked later
  // proof that the run updated it.
  console_v1v2c_ = 0;
  ASSERT_EQ(RunPreferences([](CPreferencesDlg& p) {
              p.OnChangeInterval();
              // The label follows the nested dialog's OK at once, although the schedule itself is
              // not stored until the Preferences are accepted.
              EXPECT_EQ(p.controls.Text(kPrefIntervalText),
                        winkit::GetCatalogString("MES000060001") + u" 10 " + winkit::GetCatalogString("MES000060008"));
              p.wait_text = u"9";
              p.OnAutoRefresh(true);
              p.controls.Check(kPrefRefreshAtStart, false);
              p.OnV3(true);
            },
            [this] {
              // The nested dialog's answer is queued here and used when OnChangeInterval runs in
              // the first lambda. Minutes mode is set explicitly, so the stored unit does not
              // depend on the mode the dialog opens in.
              ui_.AnswerModal("refresh-schedule", RefreshThenOk([](CPrefRefreshScheduleDlg& r) {
                                r.OnMinutesMode();
                                r.minutes_text = u"10";
                              }));
            }),
            winkit::IDOK);

  const auto schedules = Schedules(prefstore::kTaskStatusRefresh);
  // Exactly one schedule may remain for the task; a second entry would mean that the new interval
  // was added beside an old one.
  ASSERT_EQ(schedules.size(), 1u);
  EXPECT_EQ(schedules[0].timingType, prefstore::kTimingInterval);
  EXPECT_EQ(schedules[0].intervalUnit, prefstore::kUnitMinutes);
  EXPECT_EQ(schedules[0].intervalCount, 10);
  // 0 lies outside the accepted waits of 1 to 60, so a getter that wrote nothing could not pass
  // for the stored 9.
  int32_t wait = 0;
  Store<PFN_Get_NetworkSettings>("Get_NetworkSettings")(&wait);
  EXPECT_EQ(wait, 9);
  // 9 is neither of the flag's two values. If the getter left it untouched, the comparison with 0
  // would fail instead of passing by chance.
  unsigned char flag = 9;
  ASSERT_NE(Store<PFN_GetRefreshOnStartUp>("GetRefreshOnStartUp")(&flag), 0);
  EXPECT_EQ(flag, 0);
  ASSERT_NE(Store<PFN_GetAutoRefreshOnOff>("GetAutoRefreshOnOff")(&flag), 0);
  EXPECT_EQ(flag, 1);
  unsigned char v1 = 0, v3 = 0;
  ASSERT_EQ(Store<PFN_GetSnmpProtocol>("GetSnmpProtocol")(&v1, &v3), 1);
  EXPECT_EQ(v1, 1);
  EXPECT_EQ(v3, 1);
  EXPECT_EQ(console_v1v2c_, 1);
  // The proxy settings, which the dialog does not show, are as they were.
  unsigned char use = 0;
  char server[256] = {}, user[256] = {}, password[256] = {};
  uint16_t port = 0;
  ASSERT_EQ(Store<PFN_Get_ProxySettings>("Get_ProxySettings")(&use, server, &port, user, password), 0);
  EXPECT_EQ(use, 1);
  EXPECT_STREQ(server, "proxy.example.test");
  EXPECT_EQ(port, 8080);
  EXPECT_STREQ(password, "proxy-secret");
  // Byte 1 alone is raised for the changed schedule. Its neighbours 0 and 2 must stay 0, which
  // shows that the OK marks its own entry and does not fill the block.
  EXPECT_EQ(ChangeByte(1), 1);
  EXPECT_EQ(ChangeByte(0), 0);
  EXPECT_EQ(ChangeByte(2), 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// A refused OK changes nothing: the interval chosen in the dialog is stored only by an OK
// that closes it.
class RefusedOkTest : public PreferencesTest, public ::testing::WithParamInterface<const char16_t*> {};

// The new interval of 15 minutes is valid and already accepted by its own dialog when OK meets the
// bad wait. If OK stored the schedule before checking the wait, the file would no longer hold the
// 2 hours and the last comparison would fail.
TEST_P(RefusedOkTest, AWaitOutsideOneToSixtyKeepsTheDialogOpenWithTheScheduleUnchanged) {
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskStatusRefresh, prefstore::kUnitHours, 2)), 0);
  const std::string schedules = ScheduleFile();
  const char16_t* wait = GetParam();
  // PlayThenOk presses OK once and gives up when it is refused, so IDCANCEL here means that OK
  // kept the dialog open.
  EXPECT_EQ(RunPreferences(
                [wait](CPreferencesDlg& p) {
                  p.OnChangeInterval();
                  p.wait_text = wait;
                },
                [this] {
                  ui_.AnswerModal("refresh-schedule", RefreshThenOk([](CPrefRefreshScheduleDlg& r) {
                                    r.OnMinutesMode();
                                    r.minutes_text = u"15";
                                  }));
                  ui_.AnswerMessageBox(winkit::IDOK);   // the range message
                }),
            winkit::IDCANCEL);
  EXPECT_EQ(ui_.MessageIds().size(), 1u) << "the range message";
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(ScheduleFile(), schedules);
}

// 0 and 61 are the nearest values outside the range. The texts hold digits alone, so they can
// serve as test names as they are.
INSTANTIATE_TEST_SUITE_P(Waits, RefusedOkTest, ::testing::Values(u"0", u"61"),
                         [](const auto& info) { return winkit::Narrow(info.param); });

// Two separate questions are asked: one when SNMPv1/v2c is switched off, the other at OK because
// SNMPv3 is off too. No to the second keeps the dialog open with neither the schedule nor the
// protocols written.
TEST_F(PreferencesTest, BothProtocolsOffAskAndNoStoresNothing) {
  const std::string schedules = ScheduleFile();
  EXPECT_EQ(RunPreferences(
                [](CPreferencesDlg& p) {
                  p.OnChangeInterval();
                  p.OnV1V2c(false);
                  // The community names belong to SNMPv1/v2c access, so their button goes dark as
                  // soon as the switch-off is confirmed.
                  EXPECT_FALSE(p.controls.Enabled(kPrefCommunityNames));
                },
                [this] {
                  ui_.AnswerModal("refresh-schedule",
                                  RefreshThenOk([](CPrefRefreshScheduleDlg& r) { r.hours_text = u"3"; }));
                  ui_.AnswerMessageBox(winkit::IDYES);   // SNMPv1/v2c off: yes
                  ui_.AnswerMessageBox(winkit::IDNO);    // both off: no
                }),
            winkit::IDCANCEL);
  EXPECT_TRUE(ui_.Unexpected().empty());
  // The order matters: MES000080070 comes from the checkbox, MES000080065 from OK. The schedule
  // dialog was accepted before both, so its result was waiting when OK was refused.
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000080070", "MES000080065"}));
  EXPECT_EQ(ScheduleFile(), schedules);
  unsigned char v1 = 0, v3 = 0;
  ASSERT_EQ(Store<PFN_GetSnmpProtocol>("GetSnmpProtocol")(&v1, &v3), 1);
  // The store still has SNMPv1/v2c on, although the dialog showed it off.
  EXPECT_EQ(v1, 1);
}

// The question returns after a No but not after a Yes. The box is switched off three times here,
// yet two answers are queued and two message ids expected; a third question would show up in both
// final checks.
TEST_F(PreferencesTest, SwitchingSnmpV1V2cOffAsksOnceAndNoKeepsItOn) {
  ui_.AnswerModal("preferences", [](winkit::DialogController& d) {
    auto& p = static_cast<CPreferencesDlg&>(d);
    p.OnInitDialog();
    p.OnV1V2c(false);   // No
    // No has to put the check mark back and leave the community button enabled, or the dialog
    // would show a state that the person declined.
    EXPECT_TRUE(p.controls.Checked(kPrefV1V2c));
    EXPECT_TRUE(p.controls.Enabled(kPrefCommunityNames));
    p.OnV1V2c(false);   // Yes
    EXPECT_FALSE(p.controls.Checked(kPrefV1V2c));
    // Switching it on again asks nothing and does not bring the question back for the next
    // switch-off.
    p.OnV1V2c(true);
    p.OnV1V2c(false);   // asks no more
    EXPECT_FALSE(p.controls.Checked(kPrefV1V2c));
    return winkit::IDCANCEL;
  });
  ui_.AnswerMessageBox(winkit::IDNO).AnswerMessageBox(winkit::IDYES);
  CPreferencesDlg preferences(&console_v1v2c_);
  preferences.LoadSettingsLibrary();
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000080070", "MES000080070"}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// The notifications are on before the dialog opens, and switching automatic refresh off is then
// overridden: OK still closes the dialog, but the flag read back is 1.
TEST_F(PreferencesTest, AutomaticRefreshStaysOnWhileNotificationsAreOn) {
  // Stored as on beforehand, so a 0 read at the end could come only from this run.
  ASSERT_EQ(Store<PFN_SetAutoRefreshOnOff>("SetAutoRefreshOnOff")(1), 1);
  SwitchNotificationsOn();
  ASSERT_EQ(RunPreferences([](CPreferencesDlg& p) { p.OnAutoRefresh(false); }), winkit::IDOK);
  unsigned char on = 0;
  ASSERT_NE(Store<PFN_GetAutoRefreshOnOff>("GetAutoRefreshOnOff")(&on), 0);
  EXPECT_EQ(on, 1);
}

TEST_F(PreferencesTest, SnmpSettingsThatCannotBeStoredKeepTheDialogOpen) {
  // The profile file goes after the dialog has read it.
  ASSERT_EQ(RunPreferences([this](CPreferencesDlg& p) {
              MakeUnreplaceable("comdata.dat");
              p.OnV3(true);
            }),
            winkit::IDCANCEL);
  // The file is released before the checks, which do not need it blocked.
  Restore("comdata.dat");
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000080110"});
  EXPECT_EQ(console_v1v2c_, 1);
}

// Three dialogs are nested here: Preferences, profile list and editor. The editor's OK adds a
// second line to the list, but the list's Cancel drops it, so the Preferences' own OK afterwards
// stores the one profile it began with.
TEST_F(PreferencesTest, ProfilesEditedAndCancelledInTheListAreNotKept) {
  ASSERT_EQ(RunPreferences(
                [](CPreferencesDlg& p) {
                  p.OnEditProfiles();
                  // Both the names on show and the model behind them are checked, since a
                  // cancelled list could leave either one changed.
                  EXPECT_EQ(p.profile_names.size(), 1u);
                  EXPECT_EQ(p.Model()->Profiles().size(), 1u);
                },
                [this] {
                  // The two answers are queued in the order the dialogs open: the list first, then
                  // the editor from within OnAdd.
                  ui_.AnswerModal("snmpv3-profile-list", [](winkit::DialogController& d) {
                    auto& list = static_cast<CSNMPv3SettingList&>(d);
                    list.OnInitDialog();
                    list.OnAdd();
                    EXPECT_EQ(list.lines.size(), 2u);
                    return winkit::IDCANCEL;
                  });
                  ui_.AnswerModal("snmpv3-profile-editor",
                                  PlayThenOk<CSNMPv3SettingEdit>(
                                      [](CSNMPv3SettingEdit& e) { TypeShaProfile(e, u"pelorin-priv"); }));
                }),
            winkit::IDOK);
  EXPECT_TRUE(ui_.Unexpected().empty());
  int16_t count = 0;
  ASSERT_EQ(Store<PFN_GetNumOfSnmpProfile>("GetNumOfSnmpProfile")(&count), 1);
  EXPECT_EQ(count, 1);
}

// An installation without a language value: the store names its first profile "default",
// not the catalog's "Default". Neither Add nor a rename in the profile list may take it.
TEST_F(PreferencesTest, TheStoresFirstProfileIsKeptWhateverNameItHas) {
  // SetUp wrote this value, so it has to be deleted here to get an installation without a
  // language.
  ASSERT_EQ(plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "Language ID"), plat::kRegOk);
  // The profile file is removed too, so that the store has to make its first profile anew under
  // the changed setting.
  std::remove(UserPath("comdata.dat").c_str());
  // `count` goes in as the room in the buffer, 8 records, and comes back as the number filled. A
  // negative result is taken as 0, because converting it to size_t would ask resize for a huge
  // vector.
  auto stored_profiles = [this] {
    std::vector<PrefSnmpProfile> records(8);
    int32_t count = static_cast<int32_t>(records.size());
    EXPECT_NE(Store<PFN_GetAllSnmpProfile>("GetAllSnmpProfile")(&count, records.data()), 0);
    records.resize(static_cast<size_t>(std::max(count, 0)));
    return records;
  };
  const std::vector<PrefSnmpProfile> before = stored_profiles();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_STREQ(before[0].name, "default");
  ASSERT_NE(DefaultProfileName(), u"default") << "the catalog's name differs, or this shows nothing";

  // The name is set last because TypeShaProfile fills in its own, "pelorin-sha".
  auto type_as_default = [](CSNMPv3SettingEdit& e) {
    TypeShaProfile(e, u"pelorin-priv");
    e.name = u"default";
  };
  ASSERT_EQ(RunPreferences([](CPreferencesDlg& p) { p.OnEditProfiles(); },
                           [&] {
                             ui_.AnswerModal("snmpv3-profile-list", [](winkit::DialogController& d) {
                               auto& list = static_cast<CSNMPv3SettingList&>(d);
                               list.OnInitDialog();
                               EXPECT_EQ(list.lines.front(), u"default") << "the first line is the store's first";
                               list.OnAdd();  // named "default": refused, then cancelled
                               list.OnAdd();  // "pelorin-sha"
                               // After the second Add the lines are "default" and "pelorin-sha",
                               // so index 1 is the profile just made.
                               list.OnSelectionChange(1);
                               list.OnEdit();  // renamed "default": refused, then cancelled
                               return winkit::IDOK;
                             });
                             // Serves both the refused Add and the refused rename. The explicit
                             // Cancel after the failed OK is what lets the list go on to its next
                             // step.
                             auto refused_then_cancelled = [&](winkit::DialogController& d) {
                               auto& e = static_cast<CSNMPv3SettingEdit&>(d);
                               e.OnInitDialog();
                               type_as_default(e);
                               EXPECT_FALSE(e.OnOk());
                               e.OnCancel();
                               return winkit::IDCANCEL;
                             };
                             // The queue follows the list's steps: Add refused after two messages,
                             // Add accepted with none, then the rename refused after the same two.
                             // Yes to the overwrite question does not help, since the name belongs
                             // to the first profile.
                             ui_.AnswerModal("snmpv3-profile-editor", refused_then_cancelled)
                                 .AnswerMessageBox(winkit::IDYES)  // overwrite "default"?
                                 .AnswerMessageBox(winkit::IDOK)   // the name is taken
                                 .AnswerModal("snmpv3-profile-editor", PlayThenOk<CSNMPv3SettingEdit>([](CSNMPv3SettingEdit& e) {
                                                TypeShaProfile(e, u"pelorin-priv");
                                              }))
                                 .AnswerModal("snmpv3-profile-editor", refused_then_cancelled)
                                 .AnswerMessageBox(winkit::IDYES)
                                 .AnswerMessageBox(winkit::IDOK);
                           }),
            winkit::IDOK);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(ui_.MessageIds(),
            (std::vector<std::string>{"MES000080063", "MES000080046", "MES000080063", "MES000080046"}));
  const std::vector<PrefSnmpProfile> after = stored_profiles();
  ASSERT_EQ(after.size(), 2u);
  // The whole record is compared as raw bytes, so a change in any field counts, including those
  // that no dialog shows.
  EXPECT_EQ(std::memcmp(&after[0], &before[0], sizeof before[0]), 0) << "the first profile as it was";
  EXPECT_STREQ(after[1].name, "pelorin-sha");

  // The model itself never lets a profile without the flag take the first one's place.
  CSNMPv3SettingData::ProfileMap map;
  // The same rule is tried on the map without dialogs, so it holds for callers that do not go
  // through the editor's checks.
  CSNMPv3SettingData::SettingData first;
  first.name = u"default";
  first.user_name = u"kept";
  first.is_default = 1;
  ASSERT_TRUE(map.Put(first));
  CSNMPv3SettingData::SettingData other;
  other.name = u"default";
  // The name is taken by the entry with is_default 1 and `other` has no such flag, so Put reports
  // false instead of overwriting.
  EXPECT_FALSE(map.Put(other));
  other.name = u"x";
  ASSERT_TRUE(map.Put(other));
  other.name = u"default";
  // A refused Replace must leave both entries: "default" keeps its user name and "x" is still
  // found. Removing the old entry before the check would lose it.
  EXPECT_FALSE(map.Replace(u"x", other));
  EXPECT_EQ(map.Find(u"default")->user_name, u"kept");
  EXPECT_NE(map.Find(u"x"), nullptr);
}

// ---- against the fleet ----

struct PassPhraseCase {
  const char* name;
  const char16_t* privacy;
  // The `answered` byte expected for the devices that speak SNMPv3 alone: 1 when they reply to the
  // profile, 0 when they do not.
  int answered;
};

class ProfileOverFleetTest : public PreferencesTest, public ::testing::WithParamInterface<PassPhraseCase> {};

// The settings go the whole way: typed in the editor, kept by the list, stored by the Preferences,
// read by pollstat and shown in the list file it commits. No step hands data to the next except
// through the dialogs and the store.
TEST_P(ProfileOverFleetTest, TheProfileMadeHereIsWhatPollstatUses) {
  // With no such device the loop at the end would check nothing and the test would pass empty.
  ASSERT_FALSE(fleetdesk_test::Fleet().v3_only.empty());
  UseFleetList();
  const PassPhraseCase& c = GetParam();
  ASSERT_EQ(RunPreferences(
                [](CPreferencesDlg& p) {
                  p.OnEditProfiles();
                  // An ASSERT inside the lambda leaves just the lambda, and OK is still pressed
                  // afterwards. It stands here to protect the access to index 1 below.
                  ASSERT_EQ(p.profile_names.size(), 2u);
                  EXPECT_EQ(p.profile_names[1], u"pelorin-sha");
                  p.OnProfileSelected(1);
                  p.OnV3(true);
                },
                [this, &c] {
                  ui_.AnswerModal("snmpv3-profile-list", [](winkit::DialogController& d) {
                    auto& list = static_cast<CSNMPv3SettingList&>(d);
                    list.OnInitDialog();
                    list.OnAdd();
                    return winkit::IDOK;
                  });
                  ui_.AnswerModal("snmpv3-profile-editor", PlayThenOk<CSNMPv3SettingEdit>([&c](CSNMPv3SettingEdit& e) {
                                    TypeShaProfile(e, c.privacy);
                                  }));
                }),
            winkit::IDOK);
  EXPECT_TRUE(ui_.Unexpected().empty());
  uint16_t current = 0;
  ASSERT_EQ(Store<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile")(&current), 1);
  // The current profile is stored as its position: 0 is the default profile, 1 the one added here.
  EXPECT_EQ(current, 1);

  ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map"}), 0);
  const auto answered = Answered();
  // `at` throws for an address missing from the list, so a device that was dropped cannot pass as
  // one that did not answer.
  for (const auto& device : fleetdesk_test::Fleet().v3_only) EXPECT_EQ(answered.at(device.address), c.answered) << device.address;
  EXPECT_EQ(answered.at(fleetdesk_test::Fleet().Of("printer").address), 1) << "community access still works";
}

// Both cases use the same user and authentication pass phrase; the privacy pass phrase alone
// decides between 1 and 0. The editor accepts the wrong one, and the mismatch shows only when the
// devices are polled.
INSTANTIATE_TEST_SUITE_P(PassPhrases, ProfileOverFleetTest,
                         ::testing::Values(PassPhraseCase{"Right", u"pelorin-priv", 1},
                                           PassPhraseCase{"WrongPrivacy", u"pelorin-wrong", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Changing the read community shuts out the devices that do not know it. The print servers accept
// the new one and are expected at 1, and the rest of the fleet at 0.
TEST_F(PreferencesTest, AReadCommunitySetHereLeavesOnlyThePrintServersAnswering) {
  UseFleetList();
  ASSERT_EQ(RunPreferences(
                [](CPreferencesDlg& p) {
                  p.OnCommunityNames();
                  // SNMPv3 is kept off, so that a reply can come only through the community.
                  p.OnV3(false);
                },
                [this] {
                  ui_.AnswerModal("community-names", PlayThenOk<CSetCommunityNameDlg>([](CSetCommunityNameDlg& d) {
                                    EXPECT_EQ(d.read_community, u"henzor") << "the installation's default";
                                    d.read_community = u"psadmin";
                                  }));
                }),
            winkit::IDOK);
  EXPECT_TRUE(ui_.Unexpected().empty());
  ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map"}), 0);
  const auto answered = Answered();
  // Counts the print servers met in the loop; the check after it makes sure that the fleet had at
  // least one, or the test would show merely that nothing answers.
  int servers = 0;
  for (const auto& device : fleetdesk_test::Fleet().devices) {
    const bool server = device.personality == "printserver";
    servers += server;
    EXPECT_EQ(answered.at(device.address), server ? 1 : 0) << device.address << " " << device.personality;
  }
  EXPECT_GT(servers, 0);
}

}  // namespace
}  // namespace discovery_test
