// The schedule editor against the real settings store: defaults and layouts by task kind,
// what OK stores, identical schedules, and a store that cannot write.
#include <filesystem>

#include "fleetdesk/discovery/schedule_editor.h"
#include "settings_test_support.h"
#include "testsupport/case_names.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;

// Plays the person: opens the editor, lets `change` act on it, then presses OK.
winkit::ScriptedInteraction::ModalAnswer EditThenOk(std::function<void(CSCheduleUI&)> change) {
  // The callback is captured by value, so the answer can be queued, copied and played after this
  // function has returned.
  return [change](winkit::DialogController& d) {
    // The cast is unchecked: the answer may only be queued for "schedule-editor".
    auto& editor = static_cast<CSCheduleUI&>(d);
    // Opening fills the fields from the request, so it has to come before the change, which would
    // otherwise be overwritten.
    editor.OnInitDialog();
    if (change) change(editor);
    // A refused OK ends as IDCANCEL, so a test that expects IDOK also proves that OnOk accepted.
    return editor.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  };
}

// What a new schedule of one kind must open with: the values of its record first, then which
// controls are visible.
struct NewScheduleCase {
  const char* name;
  int kind;
  // 1 means that the specified cycle is the checked mode; the test derives the expected check mark
  // from it.
  int timing_type;
  int unit;
  int count;
  bool minute_button_shown;
  bool unit_label_shown;
  bool cycle_shown;
};

class NewScheduleTest : public SettingsTest, public ::testing::WithParamInterface<NewScheduleCase> {};

TEST_P(NewScheduleTest, OpensWithTheDefaultsAndLayoutOfItsKind) {
  const NewScheduleCase& c = GetParam();
  CSCheduleUI editor;
  // True asks for a new schedule. With false, the last member is the position among the stored
  // schedules of that kind.
  ScheduleEditRequest request{c.kind, true, 0};
  // Opens and cancels at once, so the record read afterwards still holds the untouched defaults.
  ui_.AnswerModal("schedule-editor", [&](winkit::DialogController& d) {
    d.OnInitDialog();
    return winkit::IDCANCEL;
  });
  // Neither IDOK nor IDCANCEL, so the check below shows that the editor wrote the answer.
  int32_t result = -1;
  // The return value only tells whether the editor ran; the button pressed comes back in result.
  ASSERT_EQ(editor.EditSchedule(&request, &result), kScheduleEditorRan);
  EXPECT_EQ(result, winkit::IDCANCEL);
  const prefstore::ScheduleRecord& r = editor.Record();
  EXPECT_EQ(r.taskKind, c.kind);
  EXPECT_EQ(r.timingType, c.timing_type);
  // Daily holds for the interval kind too, where the clock fields are not in use.
  EXPECT_EQ(r.clockKind, prefstore::kClockDaily);
  EXPECT_EQ(r.intervalUnit, c.unit);
  EXPECT_EQ(r.intervalCount, c.count);
  // Days of the month count from 1, while the index of the weekday starts at 0.
  EXPECT_EQ(r.dayOfMonth, 1);
  EXPECT_EQ(editor.hour, 0);
  EXPECT_EQ(editor.minute, 0);
  EXPECT_EQ(editor.day_of_week_index, 0);
  EXPECT_EQ(editor.day_names.size(), 7u);
  EXPECT_EQ(editor.controls.Shown(kSchedMinuteButton), c.minute_button_shown);
  EXPECT_EQ(editor.controls.Shown(kSchedUnitLabel), c.unit_label_shown);
  EXPECT_EQ(editor.controls.Shown(kSchedSpecifiedCycle), c.cycle_shown);
  EXPECT_EQ(editor.controls.Shown(kSchedSpecifiedTimeLabel), c.kind == prefstore::kTaskTallyCollection);
  EXPECT_EQ(editor.controls.Checked(kSchedSpecifiedCycle), c.timing_type == 1);
  // This kind opens on its interval, so the time of day is disabled until the mode changes.
  if (c.kind == prefstore::kTaskStatusRefresh) {
    EXPECT_TRUE(editor.controls.Checked(kSchedMinuteButton));
    EXPECT_FALSE(editor.controls.Enabled(kSchedSpecifiedTime));
  }
  EXPECT_TRUE(Schedules(c.kind).empty()) << "Cancel stores nothing";
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// StatusRefresh is the odd row: it opens as a cycle of 60 in unit 1 and shows the minute button in
// place of the unit label. CollectionServer shows none of the three controls.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NewScheduleTest,
    ::testing::Values(NewScheduleCase{"Discovery", 0, 0, 0, 24, false, true, true},
                      NewScheduleCase{"StatusRefresh", 1, 1, 1, 60, true, false, true},
                      NewScheduleCase{"NetworkLog", 2, 0, 0, 24, false, true, true},
                      NewScheduleCase{"CollectionServer", 4, 0, 0, 24, false, false, false},
                      NewScheduleCase{"LocalLog", 5, 0, 0, 24, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, WeeklyScheduleStoredOnceAndRefusedAsIdentical) {
  auto weekly_at_7_05 = EditThenOk([](CSCheduleUI& e) {
    e.OnClockKind(prefstore::kClockWeekly);
    e.day_of_week_index = 2;
    e.hour = 7;
    e.minute = 5;
  });
  // Two editor answers for two runs but one message box, since only the second run meets an
  // identical schedule.
  ui_.AnswerModal("schedule-editor", weekly_at_7_05)
      .AnswerModal("schedule-editor", weekly_at_7_05)
      .AnswerMessageBox(winkit::IDOK);
  ScheduleEditRequest request{prefstore::kTaskLogCollection, true, 0};
  for (int run = 0; run < 2; ++run) {
    CSCheduleUI editor;
    int32_t result = -1;
    ASSERT_EQ(editor.EditSchedule(&request, &result), kScheduleEditorRan);
    // OK is the result both times: an identical schedule brings a message, yet the editor still
    // closes as accepted.
    EXPECT_EQ(result, winkit::IDOK);
    EXPECT_EQ(editor.Request().task_kind, prefstore::kTaskLogCollection);
    EXPECT_EQ(editor.Request().day_of_week, 2);
  }
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000050102"});
  const auto stored = Schedules(prefstore::kTaskLogCollection);
  // The second run added nothing.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].clockKind, prefstore::kClockWeekly);
  EXPECT_EQ(stored[0].dayOfWeek, 2);
  EXPECT_EQ(stored[0].hour, 7);
  EXPECT_EQ(stored[0].minute, 5);
}

TEST_F(SettingsTest, ExistingSchedulesOpenAsStoredAndChangeMode) {
  // The order of adding gives the positions used below: the daily schedule is 0, the interval one
  // is 1.
  ASSERT_EQ(AddSchedule(Daily(prefstore::kTaskDiscovery, 6, 15)), 0);
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskDiscovery, prefstore::kUnitHours, 5)), 0);

  // The daily one, unchanged: the store finds it identical to itself.
  ui_.AnswerModal("schedule-editor", EditThenOk([](CSCheduleUI& e) {
    EXPECT_TRUE(e.controls.Checked(kSchedEveryDay));
    EXPECT_EQ(e.hour, 6);
    EXPECT_EQ(e.minute, 15);
  }));
  ui_.AnswerMessageBox(winkit::IDOK);
  // The interval one becomes a time of day: its sub-kind 0 becomes every day.
  ui_.AnswerModal("schedule-editor", EditThenOk([](CSCheduleUI& e) {
    EXPECT_TRUE(e.controls.Checked(kSchedSpecifiedCycle));
    EXPECT_EQ(e.interval_text, u"5");
    EXPECT_TRUE(e.controls.Enabled(kSchedUnitLabel));
    // Switching the mode has to pick a clock sub-kind and disable the interval field.
    e.OnSpecifiedTime();
    EXPECT_TRUE(e.controls.Checked(kSchedEveryDay));
    EXPECT_FALSE(e.controls.Enabled(kSchedInterval));
    // A different hour keeps the converted schedule from being identical to the daily one at 6:15.
    e.hour = 22;
  }));
  for (int position : {0, 1}) {
    CSCheduleUI editor;
    ScheduleEditRequest request{prefstore::kTaskDiscovery, false, position};
    int32_t result = -1;
    ASSERT_EQ(editor.EditSchedule(&request, &result), kScheduleEditorRan);
    EXPECT_EQ(result, winkit::IDOK);
  }
  // One message for two edits: the first was identical, the second was stored.
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000050102"});
  const auto stored = Schedules(prefstore::kTaskDiscovery);
  ASSERT_EQ(stored.size(), 2u);
  // The change is made in place, so both schedules keep their positions.
  EXPECT_EQ(stored[0].hour, 6);
  EXPECT_EQ(stored[1].timingType, prefstore::kTimingClock);
  EXPECT_EQ(stored[1].clockKind, prefstore::kClockDaily);
  EXPECT_EQ(stored[1].hour, 22);
}

// The editor shows an hourly schedule as every day, so OK must not take the kind from the check
// mark and turn it into a daily one.
TEST_F(SettingsTest, HourlyScheduleKeepsItsKindOnOk) {
  prefstore::ScheduleRequest hourly = Daily(prefstore::kTaskLogCollection, 0, 30);
  hourly.clockKind = prefstore::kClockHourly;
  ASSERT_EQ(AddSchedule(hourly), 0);
  ui_.AnswerModal("schedule-editor", EditThenOk([](CSCheduleUI& e) {
    EXPECT_TRUE(e.controls.Checked(kSchedEveryDay));
  }));
  ui_.AnswerMessageBox(winkit::IDOK);   // the store counts every hourly one as the same
  CSCheduleUI editor;
  ScheduleEditRequest request{prefstore::kTaskLogCollection, false, 0};
  int32_t result = -1;
  ASSERT_EQ(editor.EditSchedule(&request, &result), kScheduleEditorRan);
  // Checked in the request as well as in the store: the store refuses the write as identical, so
  // its record alone would not show what the editor sent.
  EXPECT_EQ(editor.Request().clock_kind, prefstore::kClockHourly);
  const auto stored = Schedules(prefstore::kTaskLogCollection);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].clockKind, prefstore::kClockHourly);
}

TEST_F(SettingsTest, ScheduleTheStoreCannotWriteKeepsTheEditorOpen) {
  MakeUnreplaceable("ovpschdl.dat");
  // Starts as true, so the test also fails if the answer is never played.
  bool first_ok = true;
  ui_.AnswerModal("schedule-editor", [&](winkit::DialogController& d) {
    d.OnInitDialog();
    // Queued just before OK, because the failed write reports itself from inside OnOk.
    ui_.AnswerMessageBox(winkit::IDOK);
    first_ok = d.OnOk();
    // The failed OK leaves the editor open, and Cancel is what ends it.
    d.OnCancel();
    return winkit::IDCANCEL;
  });
  CSCheduleUI editor;
  ScheduleEditRequest request{prefstore::kTaskDiscovery, true, 0};
  int32_t result = -1;
  ASSERT_EQ(editor.EditSchedule(&request, &result), kScheduleEditorRan);
  EXPECT_FALSE(first_ok);
  EXPECT_EQ(result, winkit::IDCANCEL);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000050111"});
  Restore("ovpschdl.dat");
}

TEST_F(SettingsTest, EditorWithoutTheStoreAnswersTwoAndShowsNothing) {
  std::filesystem::remove(InstallPath("prefstore.so"));
  CSCheduleUI editor;
  int32_t result = -1;
  // No request is needed, as the missing store ends the call first; the result keeps its -1.
  EXPECT_EQ(editor.EditSchedule(nullptr, &result), kScheduleStoreMissing);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(SettingsTest, ChangeNoticeOnlyWhenTheSchedulerRuns) {
  // Without the change block there is nobody to notify, and that is answered with false rather
  // than a message.
  EXPECT_FALSE(NotifyScheduleChanged(kStatusRefreshScheduleByte));
  CreateChangeBlock();
  EXPECT_TRUE(NotifyScheduleChanged(kStatusRefreshScheduleByte));
  // Only the byte of the changed schedule is set; its neighbour stays 0.
  EXPECT_EQ(ChangeByte(0), 0);
  EXPECT_EQ(ChangeByte(1), 1);
}

}  // namespace
}  // namespace discovery_test
