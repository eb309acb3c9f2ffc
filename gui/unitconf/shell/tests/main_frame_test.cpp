// The main frame's toolkit-free half without devices: the placement rule, creation for one
// and for several devices, the progress bar's rules, command enabling while busy, the
// retry of a command that had to read first (its failure closing the configurator), the
// re-authentication timer and Preferences restarting the refresh timer.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/registry.h"
#include "platform/test_installation.h"
#include "testsupport/recording_opener.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/column_colors.h"
#include "unitconf/shell/device_views.h"
#include "unitconf/shell/main_frame_controller.h"
#include "unitconf/shell/preference_dlg.h"
#include "unitconf/shell/status_check.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/app_profile.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

// A placement is x, y, width and height, and it counts as reachable by its edges, not by its
// corner. At x = -100 with width 780 the right edge is at 680, so the window stays; at x = -780
// the right edge is exactly 0, which is already out. A rejected placement is replaced as a whole
// by the default one, not moved back.
TEST(MainFramePlacementTest, OutOfReachPlacementsComeBackAsTheDefault) {
  // The first pair is the virtual screen over all monitors, the second the primary screen. With
  // one monitor they are equal; the two-screen check below widens only the first pair.
  const ScreenGeometry screens{1920, 1080, 1920, 1080};
  struct Case {
    const char* name;
    WindowPlacement stored, shown;
  } cases[] = {
      {"inside", {100, 50, 800, 600}, {100, 50, 800, 600}},
      {"partly left of the screen", {-100, 0, 780, 560}, {-100, 0, 780, 560}},
      {"at the far edge", {1920, 0, 780, 560}, {}},
      {"right edge more than a screen to the left", {-3000, 0, 780, 560}, {}},
      {"right edge exactly at the near edge", {-780, 0, 780, 560}, {}},
      {"below the screen", {0, 1080, 780, 560}, {}},
      {"bottom edge above the screen", {0, -1700, 780, 560}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPlacement(c.stored, screens), c.shown) << c.name;
  // A second screen to the left widens the virtual screen: a window there stays.
  EXPECT_EQ(CheckPlacement({-1500, 0, 780, 560}, {3840, 1080, 1920, 1080}), (WindowPlacement{-1500, 0, 780, 560}));

  // Only the stored placement needs an installation; CheckPlacement above works on its arguments
  // alone.
  plat::TestInstallation install;
  ASSERT_TRUE(install.ok());
  // Starts as true so that the false below must have been set by ReadPlacement.
  bool known = true;
  EXPECT_EQ(ReadPlacement(screens, &known), WindowPlacement{}) << "nothing stored";
  EXPECT_FALSE(known) << "a first start opens centred";
  WritePlacement({10, 20, 900, 700});
  EXPECT_EQ(ReadPlacement(screens, &known), (WindowPlacement{10, 20, 900, 700}));
  EXPECT_TRUE(known);
  // WritePlacement is not told the screens; ReadPlacement is, so a stored placement is judged by
  // the screens passed when it is read.
  WritePlacement({5000, 5000, 900, 700});
  EXPECT_EQ(ReadPlacement(screens, &known), WindowPlacement{});
  EXPECT_FALSE(known) << "out of reach: opens centred like a first start";
  EXPECT_EQ(UpperRowHeight(), 185);
  EXPECT_EQ(DeviceInfoWidth(), 300);
}

TEST(MainFrameTablesTest, EveryMenuItemAndToolbarButtonHasItsPrompt) {
  for (const MenuText& text : MenuTexts()) {
    // Entries with command 0 have no prompt to look up, and the help key has none on purpose, as
    // the last check confirms.
    if (text.command != 0 && text.command != kCmdHelpKey) {
      EXPECT_NE(CommandPromptId(text.command), nullptr) << text.position;
    }
  }
  for (int command : ToolbarCommands()) EXPECT_NE(CommandPromptId(command), nullptr) << command;
  EXPECT_EQ(CommandPromptId(kCmdHelpKey), nullptr);
}

// Every item editable.
class EditableItems : public fakes::FakeSettingModel {
 public:
  // Gives the same answer for every item, so the edit state cannot be what keeps a page from being
  // checked in the tests below.
  int32_t GetItemEditState(LeafTreeNode*, InterTreeNode*, const std::u16string&) override { return kEditable; }
};

// Fixture for the frame with fake engine and model and with timers that the test fires itself by
// calling OnTimer. A test calls Open, then OnCreate if it needs the start-up timers and title.
class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    InitSettingTables();
    // A path that does not exist, so a read that begins with the status check fails at once. The
    // setting outlives the fixture, which is why TearDown puts the usual name back.
    SetStatusCheckProgram("/nonexistent/pollstat");
  }
  void TearDown() override { SetStatusCheckProgram("pollstat.exe"); }
  void Open(size_t count, int32_t reauthentication_minutes = 0) {
    // The frame refers to the document, the timers and the application, so it goes first and is
    // built last. This order lets a test call Open again for another number of devices.
    frame_.reset();
    doc_.reset();
    // Drops the periods left by the previous frame, so a timer found running was started by the
    // new one.
    timers_ = winkit::ManualTimers();
    app_.records.assign(count, DeviceRecord{});
    app_.deviceIds.clear();
    for (size_t i = 0; i < count; ++i) {
      std::snprintf(app_.records[i].nodeName, sizeof app_.records[i].nodeName, "node-%zu", i + 1);
      std::snprintf(app_.records[i].ipAddress, sizeof app_.records[i].ipAddress, "127.0.2.%zu", i + 1);
      app_.deviceIds.push_back(std::u16string(39, static_cast<char16_t>(u'A' + i)));
    }
    // Zero minutes, the default, turns re-authentication off.
    app_.reauthenticationEnabled = reauthentication_minutes > 0 ? 1 : 0;
    app_.reauthenticationMinutes = reauthentication_minutes;
    // Starts as due, so a test can see OnCreate clear it when the timer is armed.
    app_.reauthenticationDue = 1;
    doc_ = std::make_unique<CunitconfDoc>(app_);
    doc_->Fields().records = app_.records;
    doc_->Fields().deviceKeys = app_.deviceIds;
    doc_->Fields().severalDevices = count > 1 ? 1 : 0;
    frame_ = std::make_unique<CMainFrame>(app_, *doc_, timers_);
    // Closing is only counted, so the frame can still be examined and used afterwards.
    frame_->SetCloseHandler([this] { ++closes_; });
  }
  // A page of the device settings with one item, unread.
  InterTreeNode* AddUnreadPage() {
    InterTreeNode* category = doc_->Root()->AddChildNode(kDeviceCategory, u"c", 0);
    InterTreeNode* page = category->AddChildNode(2, u"p", 0);
    OidTypeInfo type{};
    type.itemId = 100;
    type.valueType = 1;
    page->AddLeaf(type, u"", {}, u"i", 0);
    // The commands for the current tab act on this category, so the retry of Invert Tab below
    // reaches the page.
    doc_->Fields().currentTab = category;
    return page;
  }

  // The seams are declared after their fakes and the frame after everything it uses, so reverse
  // destruction never leaves one pointing at a dead object.
  plat::TestInstallation install_;
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
  fakes::FakeSettingsEngine engine_;
  EditableItems model_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<SettingModel> use_model_{model_};
  winkit::ManualTimers timers_;
  CunitconfApp app_;
  std::unique_ptr<CunitconfDoc> doc_;
  std::unique_ptr<CMainFrame> frame_;
  int closes_ = 0;
};

TEST_F(MainFrameTest, CreationForOneDeviceAndForSeveral) {
  Open(1, 15);
  frame_->OnCreate();
  EXPECT_EQ(frame_->state.title, u"node-1 | 127.0.2.1 | " + GetCatalogString("PRO000100015"));
  EXPECT_EQ(frame_->state.statusPanes.size(), 2u);
  // With nothing stored the refresh interval is 300 seconds, given to the timer in milliseconds.
  // The re-authentication time is in minutes: 15 * 60000 = 900000.
  EXPECT_EQ(timers_.TimerPeriod(kTimerAutoRefresh), 300000);
  EXPECT_EQ(timers_.TimerPeriod(kTimerReauthentication), 15 * 60000);
  // Arming the timer withdraws the due mark that Open had set.
  EXPECT_EQ(app_.reauthenticationDue, 0);
  EXPECT_EQ(timers_.TimerPeriod(kTimerStartFirstRead), 500);
  EXPECT_TRUE(frame_->CommandEnabled(kCmdSaveChecked));

  Open(3);
  frame_->OnCreate();
  EXPECT_EQ(frame_->state.title, GetCatalogString("PRO000100016"));
  // The third pane exists only with several devices and shows their number, so the size is
  // asserted before it is indexed.
  ASSERT_EQ(frame_->state.statusPanes.size(), 3u);
  EXPECT_EQ(frame_->state.statusPanes[2], winkit::FormatText(GetCatalogString("PRO000120003"), {3}));
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerAutoRefresh)) << "no automatic refresh for several devices";
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerReauthentication)) << "re-authentication off";
  // Saving is off for several devices while loading stays available.
  EXPECT_FALSE(frame_->CommandEnabled(kCmdSaveChecked));
  EXPECT_FALSE(frame_->CommandEnabled(kCmdSaveAll));
  EXPECT_TRUE(frame_->CommandEnabled(kCmdLoadSettings));
}

TEST_F(MainFrameTest, TheProgressBarNeverMovesBackwardsInsideItsRange) {
  Open(1);
  frame_->ProgressStart(0, 10);
  EXPECT_TRUE(frame_->state.progressVisible);
  frame_->ProgressSteps();
  // The timer advances a step counter once a second, and the bar follows it only where the step is
  // ahead of the current position.
  EXPECT_EQ(timers_.TimerPeriod(kTimerProgressSteps), 1000);
  frame_->ProgressPosition(4);
  // Step 1 lies behind position 4, so the bar stays. The reported position 3 below is ignored for
  // the same reason.
  frame_->OnTimer(kTimerProgressSteps);   // step 1
  EXPECT_EQ(frame_->state.progressPos, 4);
  frame_->ProgressPosition(3);
  EXPECT_EQ(frame_->state.progressPos, 4);
  // Steps 2, 3 and 4 change nothing, 5 and 6 move the bar, which ends at 6.
  for (int i = 0; i < 5; ++i) frame_->OnTimer(kTimerProgressSteps);   // steps 2 to 6
  EXPECT_EQ(frame_->state.progressPos, 6);
  frame_->ProgressPosition(12);
  EXPECT_EQ(frame_->state.progressPos, 10) << "above the range: the high end";
  // The ban on moving back holds only for values within 0 to 10. A value below the range sends the
  // bar from 10 to 0.
  frame_->ProgressPosition(-1);
  EXPECT_EQ(frame_->state.progressPos, 0) << "below the range: the low end";
  // The step counter has to return to 0 as well, or the next run would start its bar at the old
  // step.
  frame_->WorkerEnded();
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerProgressSteps));
  EXPECT_FALSE(frame_->state.progressVisible);
  EXPECT_EQ(frame_->progressStep, 0);
}

TEST_F(MainFrameTest, WhileBusyTheReadCommandsAreOffAndF5DoesNothing) {
  Open(3);
  // Returning false leaves the decision to the frame; returning true makes *enabled the answer.
  frame_->SetViewCommandQuery([](int command, bool* enabled) {
    if (command != kCmdDeleteDevice) return false;
    *enabled = false;
    return true;
  });
  EXPECT_FALSE(frame_->CommandEnabled(kCmdDeleteDevice)) << "the device view decides";
  EXPECT_TRUE(frame_->CommandEnabled(kCmdRefreshStatus));
  // The mark alone makes the frame busy. No worker is started, so whatever changes below comes
  // from the frame's own checks.
  frame_->busyMark = kTimerPollFirstRead;   // the first read runs
  for (int command : {kCmdRefreshStatus, kCmdSelectAll, kCmdLoadSettings, kCmdSendSettings, kCmdRefreshTab}) {
    EXPECT_FALSE(frame_->CommandEnabled(command)) << command;
  }
  // Neither the command nor the automatic refresh may start a second worker: no poll timer appears
  // and the mark still names the first read.
  frame_->OnCommand(kCmdRefreshStatus);
  frame_->OnTimer(kTimerAutoRefresh);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerPollWorker));
  EXPECT_EQ(frame_->busyMark, kTimerPollFirstRead);
  EXPECT_TRUE(frame_->CommandEnabled(kCmdAbout));
}

TEST_F(MainFrameTest, ACommandOnUnreadPagesReadsFirstAndAFailedReadCloses) {
  Open(2);
  // The page's values have not been read, so Select All cannot act yet. It starts a read and
  // remembers itself through its own retry timer, whose number doubles as the busy mark.
  InterTreeNode* page = AddUnreadPage();
  frame_->OnCommand(kCmdSelectAll);
  EXPECT_EQ(frame_->busyMark, kTimerRetrySelectAll);
  EXPECT_EQ(timers_.TimerPeriod(kTimerRetrySelectAll), 500);
  EXPECT_EQ(frame_->readFlag, 1);
  EXPECT_EQ(page->checked, 0) << "waits for the read";
  // The read's status check cannot start pollstat: the read fails, the frame closes.
  ui_.AnswerMessageBox(winkit::IDOK);
  // The read needs real time, so the loop sleeps between ticks and gives up after 200 * 10 ms, two
  // seconds. It fires the retry timer by hand instead of waiting the 500 ms period, and stops as
  // soon as the mark is cleared.
  for (int i = 0; i < 200 && frame_->busyMark != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    frame_->OnTimer(kTimerRetrySelectAll);
  }
  EXPECT_EQ(frame_->busyMark, 0);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerRetrySelectAll));
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(page->checked, 0) << "the command does not run";
  EXPECT_EQ(ui_.MessageIds().back(), "PRO000100037");

  // With the pages read the command acts at once; a retry that finds no worker runs it.
  page->valuesRead = 1;
  frame_->OnCommand(kCmdInvertAll);
  EXPECT_EQ(page->checked, 1);
  // Called directly with no worker running, so the waiting command runs at once: checked goes from
  // 0 to 1 by Invert All and back to 0 here.
  frame_->RetryCommand(kTimerRetryInvertTab);
  EXPECT_EQ(page->checked, 0) << "the current tab inverted again";
  EXPECT_EQ(frame_->readFlag, 0);
}

TEST_F(MainFrameTest, ReauthenticationIsDueWhenItsTimerFiresAndRearmedAfterASend) {
  Open(1, 5);
  frame_->OnCreate();
  EXPECT_EQ(app_.reauthenticationDue, 0);
  // The timer fires once: it marks re-authentication as due and stops. Only RearmReauthentication
  // clears the mark and starts the 5 * 60000 ms period again.
  frame_->OnTimer(kTimerReauthentication);
  EXPECT_EQ(app_.reauthenticationDue, 1);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerReauthentication));
  frame_->RearmReauthentication();
  EXPECT_EQ(app_.reauthenticationDue, 0);
  EXPECT_EQ(timers_.TimerPeriod(kTimerReauthentication), 5 * 60000);
}

TEST_F(MainFrameTest, PreferencesRestartTheRefreshTimer) {
  Open(1);
  frame_->OnCreate();
  EXPECT_EQ(timers_.TimerPeriod(kTimerAutoRefresh), 300000);
  // The script plays the person and also calls OnInitDialog, so the stored preferences are loaded
  // before the interval is changed. OnOk stores 60, and the frame restarts its timer with 60 *
  // 1000 ms.
  ui_.AnswerModal("unitconf-preferences", [](winkit::DialogController& d) {
    auto& dialog = static_cast<CPreferenceDlg&>(d);
    dialog.OnInitDialog();
    dialog.state.interval = u"60";
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  frame_->OnCommand(kCmdPreferences);
  EXPECT_EQ(timers_.TimerPeriod(kTimerAutoRefresh), 60000);
  // Turning the box off has to stop the running timer, not just keep it from being started next
  // time.
  ui_.AnswerModal("unitconf-preferences", [](winkit::DialogController& d) {
    auto& dialog = static_cast<CPreferenceDlg&>(d);
    dialog.OnInitDialog();
    dialog.state.autoRefresh = false;
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  frame_->OnCommand(kCmdPreferences);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerAutoRefresh));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// The Service Desk command hands the support address to the desktop's opener, as the
// configurator's other documents and pages go: one that starts and then fails (xdg-open
// without a browser ends with 3) is told once, in a box shown on the window thread, with
// "PRO000000103" and the address; one that shows it is not told.
TEST_F(MainFrameTest, AnAddressTheOpenerFailsToShowIsToldWithTheAddress) {
  const std::string address = "https://127.0.0.1/pelorin/service-desk";
  // The command takes its address from this registry value, so it is stored before the frame is
  // used.
  ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Support_URL", address), plat::kRegOk);
  const std::string log = install_.folder() + "opened.log";
  Open(1);
  std::vector<std::string> opened;
  // The opener that succeeds comes first. Both write to one log, so the address must appear once
  // after the first round and twice after the second.
  for (int exit_code : {0, 3}) {
    testsupport::UseRecordingOpener(install_.folder() + "opener-" + std::to_string(exit_code) + ".sh", log,
                                    exit_code);
    // Only the failing opener leads to a box, so only that round queues an answer.
    if (exit_code != 0) ui_.AnswerMessageBox(winkit::IDOK);
    frame_->OnCommand(kCmdServiceDesk);
    // One line more than the previous round left. It is fixed before the wait, because the
    // predicate clears and refills opened on each call.
    const size_t count = opened.size() + 1;
    ui_.RunPostedUntil([&] {
      opened.clear();
      // A log that does not exist yet simply gives no lines, and the wait goes on until the opener
      // has written or 30 seconds are over.
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);) opened.push_back(line);
      return opened.size() == count;
    }, 30000);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{address, address}));
  // The logged address only proves that the opener started. Its failure is known after it exits
  // and the box is posted to the window thread, so this needs a wait of its own.
  ASSERT_TRUE(ui_.RunPostedUntil([&] { return !ui_.Asked().empty(); }, 30000));
  // The variable belongs to the process, so it is removed to keep later tests from using the
  // recording script.
  unsetenv("PELORIN_OPENER");
  const std::vector<winkit::Ask> asked = ui_.Asked();
  // One box over both rounds shows that the successful opener caused none.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].message_id, "PRO000000103");
  EXPECT_EQ(asked[0].thread, std::this_thread::get_id()) << "only the window thread shows a box";
  EXPECT_EQ(asked[0].text, winkit::GetCatalogString("PRO000000103") + u"\n" + winkit::Widen(address));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

}  // namespace
}  // namespace unitconf
