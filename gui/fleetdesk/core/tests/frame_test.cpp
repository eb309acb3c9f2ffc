// The main frame against the real pollstat and discover over the simulated fleet: checks
// it starts and follows, checks that other programs start, requests during its own check,
// the configurator's reload from another process, the schedule's
// timer, and the editions' menus.
#include <gtest/gtest.h>

#include <limits>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "common/shared_names.h"
#include "fleetdesk/command_ids.h"
#include "platform/registry.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/schedule_record.h"
#include "rosterlib/rosterlib_api.h"
#include "running_console.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

class FrameTest : public RunningConsoleTest {
 protected:
  // The fleet's list (its network wait of 1 s makes each check last a few seconds, as the
  // silent device waits it out) and no refresh of its own at start.
  void FleetConsole(bool refresh_on_start_up = false) {
    UseFleetList();
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(refresh_on_start_up), 1);
    StartConsole();
  }
  // The first tick (it counts the list beside the window thread) and what it started.
  void FirstTick() {
    frame().OnTimer(kTimerWatch);
    ASSERT_TRUE(ui_.RunPostedUntil([this] { return ui_.BusyDepth() == 0; }, 120000));
  }
  int32_t StoredRefreshTime() {
    int32_t time = -1;
    Fn<PFN_GetTimeLastUpdateDeviceAll>("prefstore", "GetTimeLastUpdateDeviceAll")(&time);
    return time;
  }
  std::u16string RefreshMenuText() {
    for (const MenuEntry& top : frame().State().menu)
      for (const MenuEntry& entry : top.submenu)
        if (entry.command == kCmdRefreshAll) return entry.text;
    return u"";
  }
  bool StatusCheckCommandsEnabled() {
    for (int command : {kCmdSearchDevices, kCmdRefreshAll}) {
      if (frame().Commands().State(command).enabled) return true;
    }
    return false;
  }
  static bool ProgressBlockExists() {
    plat::SharedBlock* block = plat::OpenSharedBlock(names::kStatusCheckProgressBlock);
    if (block == nullptr) return false;
    plat::CloseSharedBlock(block);
    return true;
  }
};

TEST_F(FrameTest, F5FollowsTheRealPollstatThenReloadsAndStoresTheTime) {
  FleetConsole();
  FirstTick();
  EXPECT_FALSE(frame().OwnRunActive());  // refresh on start-up is off
  EXPECT_NE(RefreshMenuText().find(u"--:--:--"), std::u16string::npos);
  const int refills = refills_;

  ASSERT_TRUE(frame().OnCommand(kCmdRefreshAll));
  ASSERT_TRUE(frame().OwnRunActive());
  EXPECT_TRUE(frame().WholeListRun());
  EXPECT_FALSE(StatusCheckCommandsEnabled());
  EXPECT_TRUE(frame().State().progress_visible);
  EXPECT_EQ(timers().TimerPeriod(kTimerStatusProgress), 100);
  // pollstat has not made its block yet: the run stays ours while its process runs.
  frame().OnTimer(kTimerStatusProgress);
  EXPECT_TRUE(frame().OwnRunActive());
  EXPECT_EQ(StoredRefreshTime(), 0);
  EXPECT_EQ(refills_, refills);
  // F5 again during the run starts nothing.
  EXPECT_FALSE(frame().OnCommand(kCmdRefreshAll));

  int largest_total = 0;
  ASSERT_TRUE(RunTimersUntil([&] {
    largest_total = std::max(largest_total, frame().State().progress_max);
    return !frame().OwnRunActive();
  }));
  EXPECT_EQ(largest_total, static_cast<int>(ReadList().size()));
  ASSERT_TRUE(WaitForQuiet());
  const int32_t stored = StoredRefreshTime();
  EXPECT_NEAR(stored, static_cast<int32_t>(std::time(nullptr)), 120);
  EXPECT_NE(RefreshMenuText().find(FormatRefreshTime(stored)), std::u16string::npos);
  EXPECT_GT(refills_, refills);
  EXPECT_TRUE(StatusCheckCommandsEnabled());
  EXPECT_FALSE(frame().State().progress_visible);
}

TEST_F(FrameTest, ACheckTheSchedulerStartsIsFollowedWithoutStoringATime) {
  FleetConsole();
  ASSERT_EQ(Fn<PFN_SetAutoRefreshOnOff>("prefstore", "SetAutoRefreshOnOff")(1), 1);
  FirstTick();
  const std::u16string menu_before = RefreshMenuText();
  const int refills = refills_;
  plat::ProcessHandle scheduled;
  ASSERT_TRUE(StartProgram({"pollstat", "-pro", "-map", "-service", "-light"}, &scheduled));
  for (int i = 0; i < 500 && !ProgressBlockExists(); ++i) ui_.PumpWithoutInput(10);
  ASSERT_TRUE(ProgressBlockExists());
  // The next second's tick shows it.
  frame().OnTimer(kTimerWatch);
  EXPECT_TRUE(frame().State().progress_visible);
  EXPECT_FALSE(frame().OwnRunActive());
  for (int command : {kCmdSearchDevices, kCmdRefreshAll, kCmdExportDeviceList}) {
    EXPECT_FALSE(frame().Commands().State(command).enabled) << command;
  }
  EXPECT_TRUE(timers().IsTimerRunning(kTimerStatusProgress));
  ASSERT_TRUE(WaitForQuiet());
  int code = 0;
  ASSERT_EQ(plat::WaitProcess(&scheduled, 60000, &code), 0);
  EXPECT_EQ(code, 0);
  // Its progress block goes before its process lets go of the check's mutex; the commands
  // come back at the first tick that finds the mutex free.
  EXPECT_TRUE(RunTimersUntil([this] { return StatusCheckCommandsEnabled(); }));
  EXPECT_GT(refills_, refills);
  EXPECT_EQ(RefreshMenuText(), menu_before);
}

TEST_F(FrameTest, ARequestDuringItsOwnCheckDeletesItsFile) {
  FleetConsole();
  FirstTick();
  ASSERT_TRUE(frame().OnCommand(kCmdRefreshAll));
  const std::string request = InstallPath("$Rrequest.tmp");
  std::ofstream(request) << Fleet().At(1).address << "," << Fleet().At(1).mac_text << "\n";
  frame().OnStatusCheckRequest(kRequestRefreshListed, request);
  EXPECT_FALSE(fs::exists(request));
  EXPECT_TRUE(frame().OwnRunActive());
  ASSERT_TRUE(WaitForQuiet());
  // The same request while nothing runs is checked, and pollstat takes the file.
  std::ofstream(request) << Fleet().At(1).address << "," << Fleet().At(1).mac_text << "\n";
  frame().OnStatusCheckRequest(kRequestRefreshListed, request);
  EXPECT_TRUE(frame().OwnRunActive());
  EXPECT_FALSE(frame().WholeListRun());
  ASSERT_TRUE(WaitForQuiet());
  EXPECT_FALSE(fs::exists(request));
}

TEST_F(FrameTest, AReloadPostedByAnotherProcessReloadsTheList) {
  FleetConsole();
  const size_t rows = doc().Rows().size();
  ASSERT_GT(rows, 1u);
  // Another program changes the list, then asks the console to reload.
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  ASSERT_EQ(Fn<Open_ListFile_fn>("rosterlib", "Open_ListFile")(owner, &opened), 0);
  const std::string key = doc().Rows().front().device_id;
  ASSERT_EQ(Fn<Remove_DeviceRecord_fn>("rosterlib", "Remove_DeviceRecord")(key.c_str()), 0);
  ASSERT_EQ(Fn<Close_ListFile_fn>("rosterlib", "Close_ListFile")(1, owner), 0);
  EXPECT_EQ(doc().Rows().size(), rows);
  plat::ProcessHandle peer;
  ASSERT_EQ(plat::StartProcess({TestProgram("console_test_peer"), "post", names::kConsoleWindowClass,
                                std::to_string(WM_DEVICELIST_RELOAD)},
                               &peer, true),
            0);
  int code = -1;
  ASSERT_EQ(plat::WaitProcess(&peer, 10000, &code), 0);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(ui_.RunPostedUntil([&] {
    frame().PumpWindowMessages();
    return doc().Rows().size() == rows - 1 && !doc().IsBuilding();
  }, 30000));
  EXPECT_EQ(view().Items().size(), rows - 1);
}

TEST_F(FrameTest, TheScheduleIntervalIsTakenAsMinutes) {
  StartConsole();
  EXPECT_FALSE(timers().IsTimerRunning(kTimerSchedule));
  StopConsole();
  prefstore::ScheduleRequest request{};
  request.taskKind = prefstore::kTaskStatusRefresh;
  request.timingType = prefstore::kTimingInterval;
  request.intervalUnit = prefstore::kUnitSeconds;  // not read: the count is minutes
  request.intervalCount = 7;
  ASSERT_EQ(Fn<PFN_Set_Schedule>("prefstore", "Set_Schedule")(&request), 0);
  StartConsole();
  EXPECT_EQ(timers().TimerPeriod(kTimerSchedule), 7 * 60000);
  const int refills = refills_;
  frame().OnTimer(kTimerSchedule);
  ASSERT_TRUE(ui_.RunPostedUntil([&] { return refills_ > refills; }, 30000));
  EXPECT_FALSE(frame().OwnRunActive());  // the scheduler runs the check itself
}

// Intervals whose milliseconds do not fit a timer's int run at the longest period a timer
// takes, never at a wrapped one: 35,791 minutes still fit, 35,792 and the largest count
// (65,535) do not.
TEST_F(FrameTest, ALongScheduleIntervalNeverWrapsTheTimersPeriod) {
  const struct {
    int32_t minutes;
    int period;
  } cases[] = {{35791, 35791 * 60000}, {35792, std::numeric_limits<int>::max()},
               {65535, std::numeric_limits<int>::max()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    prefstore::ScheduleRequest request{};
    request.taskKind = prefstore::kTaskStatusRefresh;
    request.timingType = prefstore::kTimingInterval;
    request.intervalUnit = prefstore::kUnitMinutes;
    request.intervalCount = c.minutes;
    ASSERT_EQ(Fn<PFN_Set_Schedule>("prefstore", "Set_Schedule")(&request), 0);
    StartConsole();
    EXPECT_EQ(timers().TimerPeriod(kTimerSchedule), c.period);
    StopConsole();
  }
}

TEST_F(FrameTest, EditionsShapeTheMenusAndBars) {
  struct Case {
    const char* what;
    bool oem, kdx, debug;
  };
  const Case cases[] = {{"standard", false, false, false},
                        {"OEM edition with the device-solution interface", true, true, false},
                        {"debug mode", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::TestInstallation installation;
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    if (c.oem) plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Copyright OEM", "Made for Example Ltd.");
    if (c.kdx) plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "KDX Enable supported", 1);
    if (c.debug) {
      plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", installation.folder());
      std::ofstream(installation.folder() + "Red3_Debug.ini") << "\n";
    }
    CfleetdeskApp app;
    HeadlessWindows windows;
    ASSERT_TRUE(app.InitInstance(windows, {"-Embedding"}));
    const FrameState& state = windows.parts->frame.State();
    auto has = [&](int command) {
      std::vector<MenuEntry> menu = state.menu;
      std::function<bool(const std::vector<MenuEntry>&)> find = [&](const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries)
          if (e.command == command || find(e.submenu)) return true;
        return false;
      };
      return find(menu);
    };
    EXPECT_EQ(has(kCmdCheckForUpdates), !c.oem);
    EXPECT_EQ(has(kCmdViewLocalDevicesLog), !c.oem);
    EXPECT_EQ(has(kCmdKdxEnable), c.kdx);
    EXPECT_EQ(std::count(state.toolbar.begin(), state.toolbar.end(), kCmdViewLocalDevicesLog), c.oem ? 0 : 1);
    EXPECT_EQ(state.banner_visible, !c.oem);
    EXPECT_EQ(state.title, c.debug ? u"Pelorin Professional 3 --DEBUG-MODE--" : u"Pelorin Professional 3");
    // The Help menu: About last, with Check for updates and its separator only outside OEM.
    const std::vector<MenuEntry>& help = state.menu.back().submenu;
    EXPECT_EQ(help.size(), c.oem ? 4u : 6u);
    EXPECT_EQ(help.back().command, kCmdAbout);
    EXPECT_EQ(windows.parts->frame.GetMessageString(kCmdAbout), winkit::GetCatalogString("PRO000020603"));
    EXPECT_EQ(windows.parts->frame.GetMessageString(4711), state.idle_text);
    windows.parts.reset();
    app.ExitInstance();
  }
}

}  // namespace
}  // namespace fleetdesk_test
