// The methods and schedules page: which schedules it lists and how, deleting several, and
// the broadcast boxes while SNMPv1/v2c is off.
#include "fleetdesk/discovery/methods_page.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "settings_test_support.h"
#include "testsupport/case_names.h"
#include "winkit/catalog_text.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;

// Checks the page object directly, without the sheet around it, against schedules held in the real
// store. The parameterised cases turn one record at a time into the text of a list row; the other
// tests activate a page, work its list and buttons, and compare the list with the store.
// OnSetActive has to come first, as it fills the list and sets the state of the controls. A list
// item's data is its position among the discovery schedules, which is how a sorted row finds its
// record again.
std::u16string T(const char* id) { return winkit::GetCatalogString(id); }

// `expected` is a function so that the catalog is read when the test runs, not while the cases are
// being registered.
struct TextCase {
  const char* name;
  int timing_type, clock_kind, day_of_week, day_of_month, hour, minute, unit, count;
  std::function<std::u16string()> expected;
};

class ScheduleTextTest : public SettingsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ScheduleTextTest, ReadsAsTheListShowsIt) {
  const TextCase& c = GetParam();
  prefstore::ScheduleRecord r{};
  r.timingType = c.timing_type;
  r.clockKind = c.clock_kind;
  r.dayOfWeek = c.day_of_week;
  r.dayOfMonth = c.day_of_month;
  r.hour = c.hour;
  r.minute = c.minute;
  r.intervalUnit = c.unit;
  r.intervalCount = c.count;
  EXPECT_EQ(winkit::Narrow(ScheduleText(r)), winkit::Narrow(c.expected()));
}

// Timing type 0 takes the clock fields and 1 the interval fields. Hours and minutes of a clock
// time are padded to two digits: 6 and 5 give 06:05. Minutes and seconds have separate texts for
// one and for several, so 1 minute uses MES000060007 and 3 minutes MES000060008. Clock kind 0 has
// no text and gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScheduleTextTest,
    ::testing::Values(
        TextCase{"Daily", 0, 1, 0, 0, 6, 5, 0, 0,
                 [] { return T("MES000060001") + u" " + T("MES000060002") + u" 06:05"; }},
        TextCase{"Weekly", 0, 2, 2, 0, 7, 5, 0, 0,
                 [] { return T("MES000060001") + u" " + T("MES000060003") + u" " + T("MES000060013") + u" (07:05)"; }},
        TextCase{"Monthly", 0, 3, 0, 15, 23, 59, 0, 0,
                 [] { return T("MES000060001") + u" " + T("MES000060004") + u" " + T("MES000060018") + u"15.) (23:59)"; }},
        TextCase{"Hours", 1, 0, 0, 0, 0, 0, 0, 1,
                 [] { return T("MES000060001") + u" 1 " + T("MES000060006"); }},
        TextCase{"OneMinute", 1, 0, 0, 0, 0, 0, 1, 1,
                 [] { return T("MES000060001") + u" 1 " + T("MES000060007"); }},
        TextCase{"Minutes", 1, 0, 0, 0, 0, 0, 1, 3,
                 [] { return T("MES000060001") + u" 3 " + T("MES000060008"); }},
        TextCase{"OneSecond", 1, 0, 0, 0, 0, 0, 2, 1,
                 [] { return T("MES000060001") + u" 1 " + T("MES000060009"); }},
        TextCase{"Seconds", 1, 0, 0, 0, 0, 0, 2, 45,
                 [] { return T("MES000060001") + u" 45 " + T("MES000060010"); }},
        TextCase{"Hourly", 0, 0, 0, 0, 0, 0, 0, 0, [] { return std::u16string(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ListsOnlyTheDiscoverySchedules) {
  // Schedules of other tasks are mixed between the two discovery ones, so a position counted over
  // all schedules would differ from one counted over the discovery schedules alone.
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskStatusRefresh, prefstore::kUnitMinutes, 30)), 0);
  ASSERT_EQ(AddSchedule(Weekly(prefstore::kTaskDiscovery, 2, 7, 5)), 0);
  ASSERT_EQ(AddSchedule(Daily(prefstore::kTaskLogCollection, 1, 0)), 0);
  ASSERT_EQ(AddSchedule(Daily(prefstore::kTaskTallyCollection, 2, 0)), 0);
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskDiscovery, prefstore::kUnitHours, 12)), 0);
  ASSERT_EQ(AddSchedule(Daily(prefstore::kTaskLocalLogCollection, 3, 0)), 0);
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskAgentCheck, prefstore::kUnitHours, 1)), 0);

  CDiscoverGeneralPage page(u"General", true);
  page.OnSetActive();
  // Seven positions asked for: two schedules and five empty records, which are not listed.
  EXPECT_EQ(page.Records().size(), 7u);
  ASSERT_EQ(page.schedules.items.size(), 2u);
  // Sorted by text, each item knowing its position among the discovery schedules.
  const auto stored = Schedules(prefstore::kTaskDiscovery);
  // Sorting moves the rows, so each is checked through its own data and not through its row
  // number.
  for (const auto& item : page.schedules.items)
    EXPECT_EQ(item.texts[0], ScheduleText(stored.at(item.data)));
  EXPECT_LT(page.schedules.items[0].texts[0], page.schedules.items[1].texts[0]);
  EXPECT_FALSE(page.controls.Enabled(kPageEdit));
  EXPECT_FALSE(page.controls.Enabled(kPageDelete));
  // Select changes only the list. The handler is called by hand to bring the buttons up to date,
  // while OnSelectAll below does that itself.
  page.schedules.Select(0);
  page.OnSelectionChanged();
  EXPECT_TRUE(page.controls.Enabled(kPageEdit));
  page.OnSelectAll();
  // Edit works on a single schedule and is off with two selected; Delete accepts several.
  EXPECT_FALSE(page.controls.Enabled(kPageEdit));
  EXPECT_TRUE(page.controls.Enabled(kPageDelete));
}

TEST_F(SettingsTest, DeletesSelectedSchedulesHighestPositionFirst) {
  for (int hour = 1; hour <= 5; ++hour) ASSERT_EQ(AddSchedule(Daily(prefstore::kTaskDiscovery, hour, 0)), 0);
  CDiscoverGeneralPage page(u"General", true);
  page.OnSetActive();
  ASSERT_EQ(page.schedules.items.size(), 5u);
  // Positions 1 and 3 hold the schedules for 2 and 4 o'clock. Removing position 3 first leaves 1,
  // 2, 3, 5, and then position 1 leaves 1, 3, 5. In the other order position 3 would have become 5
  // o'clock and 1, 3, 4 would remain.
  for (auto& item : page.schedules.items) item.selected = item.data == 1 || item.data == 3;
  // Answers are used in the order queued: the first OnDelete gets No, the second Yes. The
  // selection has to survive the No for the second call to have anything to delete.
  ui_.AnswerMessageBox(winkit::IDNO).AnswerMessageBox(winkit::IDYES);
  page.OnDelete();
  EXPECT_EQ(Schedules(prefstore::kTaskDiscovery).size(), 5u) << "No keeps them";
  page.OnDelete();
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000060050", "MES000060050"}));
  std::vector<int> hours;
  for (const auto& r : Schedules(prefstore::kTaskDiscovery)) hours.push_back(r.hour);
  EXPECT_EQ(hours, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(page.schedules.items.size(), 3u);
}

TEST_F(SettingsTest, AddAndEditRunTheEditorAndRefill) {
  CDiscoverGeneralPage page(u"General", true);
  page.OnSetActive();
  ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
    auto& e = static_cast<CSCheduleUI&>(d);
    e.OnInitDialog();
    e.OnClockKind(prefstore::kClockMonthly);
    e.day_of_month_text = u"12";
    return e.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  page.OnAdd();
  ASSERT_EQ(page.schedules.items.size(), 1u);
  // Cleared explicitly so that the next OnEdit has no selection, whatever the refill after adding
  // left selected.
  page.schedules.items[0].selected = false;
  ui_.AnswerMessageBox(winkit::IDOK);
  // Shows only the message PRO000050101. No editor answer is queued at this point, so opening the
  // editor here would show up as unexpected.
  page.OnEdit();   // nothing selected
  page.schedules.Select(0);
  ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
    auto& e = static_cast<CSCheduleUI&>(d);
    e.OnInitDialog();
    // The editor must open with the kind the schedule was stored with, not with its defaults.
    EXPECT_TRUE(e.controls.Checked(kSchedMonthly));
    // Only the hour is changed; day 12 has to come through the edit unharmed.
    e.hour = 9;
    return e.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  page.OnEdit();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000050101"});
  const auto stored = Schedules(prefstore::kTaskDiscovery);
  // Editing replaces the record in place, so there is still one schedule and not two.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].dayOfMonth, 12);
  EXPECT_EQ(stored[0].hour, 9);
  EXPECT_EQ(page.schedules.items[0].texts[0], ScheduleText(stored[0]));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(SettingsTest, BroadcastMethodsOffWithoutSnmpV1) {
  CDiscoverGeneralPage page(u"General", false);
  // All three are ticked before activation, so the two that end up cleared were cleared by
  // OnSetActive, not merely left off.
  page.ip_broadcast = page.ip_unicast = page.agent_broadcast = true;
  page.OnSetActive();
  EXPECT_FALSE(page.ip_broadcast);
  EXPECT_FALSE(page.agent_broadcast);
  EXPECT_TRUE(page.ip_unicast);
  EXPECT_FALSE(page.controls.Enabled(kMethodCheckIpBroadcast));
  EXPECT_FALSE(page.controls.Enabled(kMethodCheckAgentBroadcast));
  EXPECT_TRUE(page.controls.Enabled(kMethodCheckIpUnicast));
}

}  // namespace
}  // namespace discovery_test
