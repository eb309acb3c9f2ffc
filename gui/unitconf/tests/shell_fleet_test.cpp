// The configurator shell against the simulated fleet with the real pollstat and paramtool:
// the password checks of every kind of device, the status check through the list and its
// private repeat, the front panel, the multi-device send with a stop, a send asked for during
// a status refresh, the home page, and a whole run from an identifier file to values found on
// two multifunction devices.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <thread>

#include "common/shared_names.h"
#include "shell_fleet.h"
#include "model_tree.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/window_message.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/main_frame_controller.h"
#include "unitconf/form/wireless_question.h"
#include "snmp_binding/community_names.h"
#include "bench_timing.h"
#include "unitconf/shell/password_check.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "unitconf/shell/status_check.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "unitconf/values/descriptor_resolution.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"
#include "winkit/timers.h"
#include "testsupport/device_lock.h"

namespace unitconf::testing_fleet {
namespace {

using namespace std::chrono_literals;

// The item the runs send: the contact text, one of the few items that every open device of
// a multi-device tree shows (page 1 of the device settings). Sends to the first
// multifunction device leave it as it is; the whole run changes it on the second and third
// and puts it back.
constexpr uint32_t kContact = 5004;
constexpr int32_t kContactPage = 1;

// The page and leaf of an item below the node, or nulls.
void FindLeaf(InterTreeNode* node, int32_t category, int32_t page_id, uint32_t item,
              InterTreeNode** page, LeafTreeNode** leaf) {
  std::vector<InterTreeNode*> pages;
  testing_tree::CollectPages(node, &pages);
  for (InterTreeNode* p : pages) {
    if (p->categoryId != category || p->pageId != page_id) continue;
    for (auto& child : p->children) {
      if (child->AsLeaf()->ItemId() != item) continue;
      *page = p;
      *leaf = child->AsLeaf();
      return;
    }
  }
}

class ShellFleetTest : public ShellFleetListTest {
 protected:
  // The application with these devices open, as start-up leaves it.
  void Open(CunitconfApp* app, const std::vector<DeviceRecord>& records) {
    app->records = records;
    app->deviceIds.clear();
    for (const DeviceRecord& r : records) app->deviceIds.push_back(IdOf(r));
    app->reauthenticationEnabled = 0;
  }
  // A prompt that answers from a list (an empty entry answers Cancel) and counts its calls.
  struct ScriptedPrompt {
    std::vector<std::string> answers;
    int asked = 0;
    std::vector<bool> retryForms;
    int operator()(bool retry, bool, std::string* password) {
      retryForms.push_back(retry);
      const std::string answer = static_cast<size_t>(asked) < answers.size() ? answers[static_cast<size_t>(asked)] : "";
      ++asked;
      if (answer.empty()) return winkit::IDCANCEL;
      *password = answer;
      return winkit::IDOK;
    }
  };
  static std::u16string Catalog(const char* id) { return GetCatalogString(id); }

  CatalogSettingModel model_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<SettingModel> use_model_{model_};
};

TEST_F(ShellFleetTest, PasswordChecksOfEveryKindOfDevice) {
  DeviceRecord silent = Listed("printer");
  std::snprintf(silent.ipAddress, sizeof silent.ipAddress, "%s", fleet_.silent_address.c_str());
  DeviceRecord no_address = Listed("mfp");
  no_address.ipAddress[0] = '\0';
  const DeviceRecord* v3 = Find(fleet_.v3_only.front());
  ASSERT_NE(v3, nullptr);
  struct Case {
    const char* name;
    std::vector<DeviceRecord> devices;
    std::vector<std::string> answers;
    int result;
    int prompts;
    std::string accepted;
    std::vector<std::string> messages;
  } cases[] = {
      {"printer: the empty password, no prompt", {Listed("printer")}, {}, 1, 0, "", {}},
      {"mfp: typed password through the challenge block", {Listed("mfp")}, {"mfpadmin"}, 1, 1, "mfpadmin", {}},
      {"print server: the password as community", {Listed("printserver")}, {"psadmin"}, 1, 1, "psadmin", {}},
      {"SNMPv3-only mfp with the store's profile", {*v3}, {"mfpadmin"}, 1, 1, "mfpadmin", {}},
      {"silent address", {silent}, {}, 0, 0, "", {"MES000010101"}},
      {"no address at all", {no_address}, {}, 0, 0, "", {"MES000010101"}},
      {"three wrong answers", {Listed("mfp")}, {"no1", "no2", "no3"}, 0, 3, "", {"PRO000000105"}},
      {"Cancel on the second prompt", {Listed("mfp")}, {"no1", ""}, 0, 2, "", {}},
      {"two mfps sharing a password", {Listed("mfp", 0), Listed("mfp", 1)}, {"mfpadmin"}, 1, 1, "mfpadmin", {}},
      {"a printer and an mfp", {Listed("printer"), Listed("mfp")}, {}, 0, 0, "", {"PRO000000111"}},
  };
  for (const Case& c : cases) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    for (size_t i = 0; i < c.messages.size(); ++i) ui.AnswerMessageBox(winkit::IDOK);
    CunitconfApp app;
    Open(&app, c.devices);
    ScriptedPrompt prompt;
    prompt.answers = c.answers;
    app.prompt = std::ref(prompt);
    const int result = c.devices.size() == 1 ? app.CheckDevicePassword() : app.CheckDevicePasswords();
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(prompt.asked, c.prompts) << c.name;
    EXPECT_EQ(ui.MessageIds(), c.messages) << c.name;
    if (result == 1) {
      EXPECT_EQ(app.password, c.accepted) << c.name;
    }
    EXPECT_EQ(app.useIpx, 0) << c.name;
    // The first prompt in the plain form, the later ones in the retry form.
    for (size_t i = 0; i < prompt.retryForms.size(); ++i) EXPECT_EQ(prompt.retryForms[i], i > 0) << c.name;
  }
}

TEST_F(ShellFleetTest, StatusCheckThroughTheListPostsTheReloadAndReadsAgain) {
  plat::MessageWindow console;
  ASSERT_TRUE(console.Open(names::kConsoleWindowClass));
  std::vector<std::u16string> ids = {IdOf(Listed("printer")), IdOf(Listed("mfp"))};
  std::vector<DeviceRecord> records = {Listed("printer"), Listed("mfp")};
  records[0].statusCode = -77;   // anything the refresh overwrites
  EXPECT_EQ(LaunchStatusCheck(&ids, &records, 0, 1), kCheckedThroughList);
  plat::WindowMessage message;
  ASSERT_TRUE(console.Receive(&message, 5000));
  EXPECT_EQ(message.msg, names::kDeviceListReloadMessage);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].statusCode, -77);
  EXPECT_TRUE(ui_.MessageIds().empty());

  // An identifier whose record is gone is dropped by the re-read.
  ids.push_back(plat::ToUtf16(std::string(39, 'Z')));
  records.push_back(records[0]);
  EXPECT_EQ(LaunchStatusCheck(&ids, &records, 0, 1), kCheckedThroughList);
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(records.size(), 2u);
}

TEST_F(ShellFleetTest, BusyListTurnsIntoAPrivateCheckAndTheDocumentChecksAgainAtTheEnd) {
  plat::MessageWindow console;
  ASSERT_TRUE(console.Open(names::kConsoleWindowClass));
  std::vector<DeviceRecord> before = ReadList();
  bool existed = false;
  plat::MutexHandle* lock = plat::CreateNamedMutex(names::kProductNames.status_check_run_lock, true, &existed);
  ASSERT_NE(lock, nullptr);
  CunitconfApp app;
  Open(&app, {Listed("printer")});
  {
    CunitconfDoc doc(app);
    ASSERT_TRUE(doc.OnNewDocument());
    DeviceRecord& record = doc.Fields().records[0];
    record.statusCode = -77;
    EXPECT_EQ(LaunchStatusCheck(&doc.Fields().deviceKeys, &doc.Fields().records, 0, 1), kCheckedPrivately);
    EXPECT_NE(doc.Fields().records[0].statusCode, -77) << "refreshed through the buffer";
    plat::WindowMessage message;
    EXPECT_FALSE(console.Receive(&message, 300)) << "no reload after a private check";
    std::vector<DeviceRecord> after = ReadList();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(DeviceRecord)), 0);
    // Without a private repeat the busy list is a failure.
    EXPECT_EQ(LaunchStatusCheck(&doc.Fields().deviceKeys, &doc.Fields().records, 0, 0), kCheckNoAnswer);
    SetLastCheckThroughList(0);
    plat::CloseMutex(lock);
    lock = nullptr;
  }
  // The document's end ran the final check through the list: the console hears of it.
  plat::WindowMessage message;
  ASSERT_TRUE(console.Receive(&message, 5000));
  EXPECT_EQ(message.msg, names::kDeviceListReloadMessage);
  if (lock != nullptr) plat::CloseMutex(lock);
}

TEST_F(ShellFleetTest, AStatusCheckProgramThatCannotStartFailsTheCheck) {
  SetStatusCheckProgram(install_.Path("no-such-pollstat"));
  std::vector<std::u16string> ids = {IdOf(Listed("printer"))};
  std::vector<DeviceRecord> records = {Listed("printer")};
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(LaunchStatusCheck(&ids, &records, 0, 1), kCheckFailed);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100026"});
  // A worker ends with it, and the first read fails: the configurator closes.
  fakes::FakeMainFrame frame;
  ScopedSeam<MainFrameRequests> use_frame(frame);
  CunitconfApp app;
  Open(&app, records);
  CunitconfDoc doc(app);
  ASSERT_TRUE(doc.OnNewDocument());
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  ASSERT_TRUE(doc.StartFirstRead());
  while (!doc.PollFirstRead()) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ui_.MessageIds().back(), "PRO000100037");
  EXPECT_EQ(frame.log.Calls().back(), "PostClose");
}

TEST_F(ShellFleetTest, TheFrontPanelOfThePrinter) {
  CunitconfApp app;
  Open(&app, {Listed("printer")});
  CunitconfDoc doc(app);
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(doc.ReadConsoleText(), 0);
  ASSERT_FALSE(doc.consoleLines.empty());
  EXPECT_EQ(doc.consoleLines.front(), "Ready");
  EXPECT_LE(doc.consoleLineCount, static_cast<int32_t>(doc.consoleLines.size()));
  // With several devices nothing is read.
  CunitconfApp two;
  Open(&two, {Listed("printer"), Listed("mfp")});
  CunitconfDoc both(two);
  ASSERT_TRUE(both.OnNewDocument());
  EXPECT_EQ(both.ReadConsoleText(), 0);
  EXPECT_TRUE(both.consoleLines.empty());
  EXPECT_TRUE(ui_.MessageIds().empty());
}

// A device that refuses the panel's walk with its own error opens without panel lines and
// without a message; only the SNMP components' failure is told as theirs and ends the read.
TEST_F(ShellFleetTest, APanelWalkTheDeviceRefusesLeavesThePanelEmpty) {
  const struct {
    int end, result;
    std::vector<std::string> messages;
  } cases[] = {{5, 0, {}}, {4, 0, {}}, {1, 0, {}}, {-2, -2, {"PRO000000100"}}, {-1, -1, {"MES000010101"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use_ui(ui);
    ConsoleWalkEnds walk(snmp_, c.end);
    ScopedSeam<SnmpWrapper> use_walk(walk);
    CunitconfApp app;
    Open(&app, {Listed("printserver")});
    CunitconfDoc doc(app);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.ReadConsoleText(), c.result);
    EXPECT_TRUE(doc.consoleLines.empty());
    EXPECT_EQ(ui.MessageIds(), c.messages);
  }
}

TEST_F(ShellFleetTest, ASendAskedForDuringAStatusRefreshRunsAfterIt) {
  fakes::FakeSettingsEngine engine;
  ScopedSeam<SettingsEngine> use_fake(engine);
  fakes::FakeMainFrame frame;
  ScopedSeam<MainFrameRequests> use_frame(frame);
  CunitconfApp app;
  Open(&app, {Listed("printer")});
  CunitconfDoc doc(app);
  ASSERT_TRUE(doc.OnNewDocument());
  InterTreeNode* page = doc.Root()->AddChildNode(kDeviceCategory, u"c", 1)->AddChildNode(2, u"p", 1);
  OidTypeInfo type{};
  type.itemId = 100;
  type.valueType = 1;
  page->AddLeaf(type, u"", {}, u"i", 1);
  ASSERT_TRUE(doc.StartStatusRefresh());
  EXPECT_FALSE(doc.StartPageRead()) << "one worker at a time";
  EXPECT_EQ(doc.SendSettings(doc.Root()), 0);
  EXPECT_EQ(doc.pendingSendPage, doc.Root());
  EXPECT_TRUE(engine.log.Calls().empty());
  int polled = 0;
  while ((polled = doc.PollWorker()) == 0) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(polled, 1);
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_TRUE(doc.RunPendingSend());
  EXPECT_EQ(doc.pendingSendPage, nullptr);
  ASSERT_FALSE(engine.log.Calls().empty());
  EXPECT_EQ(engine.log.Calls().back().substr(0, 15), "SendAllSettings");
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100000"});
}

TEST_F(ShellFleetTest, MultiDeviceSendStopsAfterTheRunningDevice) {
  // The contact is sent: no other test changes it on these devices meanwhile.
  testsupport::DeviceLock lock0(Listed("mfp", 0).ipAddress), lock1(Listed("mfp", 1).ipAddress),
      lock2(Listed("mfp", 2).ipAddress);
  // The spare text on three multifunction devices; a stop during the second.
  std::vector<DeviceRecord> records = {Listed("mfp", 0), Listed("mfp", 1), Listed("mfp", 2)};
  std::vector<std::u16string> ids;
  for (const DeviceRecord& r : records) ids.push_back(IdOf(r));
  InterTreeNode root(kRootCategory, -1, u"", 0);
  ASSERT_EQ(model_.BuildSettingTree(ids, records, 0, &root), 0);
  LeafTreeNode* leaf = nullptr;
  InterTreeNode* page = nullptr;
  FindLeaf(&root, kDeviceCategory, kContactPage, kContact, &page, &leaf);
  ASSERT_NE(leaf, nullptr);
  leaf->setValues[u"0"] = leaf->readValues[u"0"];
  leaf->setFlags[u"0"] = 1;
  leaf->checked = page->checked = 1;
  CSendMultiSettingDlg dialog(ids, records, page, "mfpadmin", 1, 0, 1);
  RunSendDialog(dialog, 1);
  ASSERT_EQ(dialog.state.devices.items.size(), 3u);
  EXPECT_EQ(dialog.state.devices.columns[2].width, 0) << "no IPX column on newer systems";
  EXPECT_EQ(dialog.state.devices.Text(0, 3), Catalog("PRO000100024"));
  EXPECT_EQ(dialog.state.devices.Text(1, 3), Catalog("PRO000100024"));
  EXPECT_EQ(dialog.state.devices.Text(2, 3), Catalog("PRO000100030"));
  EXPECT_FALSE(dialog.state.running);
  EXPECT_EQ(dialog.state.progressText, Catalog("PRO000100031"));
  EXPECT_TRUE(dialog.OnOk()) << "OK closes once the run is over";

  // A silent device and a refused password: the run goes on past both.
  DeviceRecord silent = Listed("mfp", 2);
  std::snprintf(silent.ipAddress, sizeof silent.ipAddress, "%s", fleet_.silent_address.c_str());
  std::vector<DeviceRecord> mixed = {silent, Listed("printserver"), Listed("mfp", 0)};
  std::vector<std::u16string> mixed_ids = {ids[2], IdOf(Listed("printserver")), ids[0]};
  CSendMultiSettingDlg second(mixed_ids, mixed, page, "mfpadmin", 1, 0, 0);
  RunSendDialog(second);
  const auto not_sent = [&](const char* reason) {
    return winkit::FormatText(Catalog("PRO000100034"), {Catalog(reason)});
  };
  EXPECT_EQ(second.state.devices.columns[2].width, 100);
  EXPECT_EQ(second.state.devices.Text(0, 3), not_sent("PRO000100027"));
  EXPECT_EQ(second.state.devices.Text(1, 3), not_sent("PRO000100028"));
  EXPECT_EQ(second.state.devices.Text(2, 3), Catalog("PRO000100024"));
}

// The frame's timers in test time over a multifunction device: the first read started and
// polled, F5 and the automatic refresh each running a status check with the real pollstat,
// and the re-authentication timer making the next send ask for the password again.
TEST_F(ShellFleetTest, TheFramesTimersReadRefreshAndReauthenticateInTestTime) {
  const DeviceRecord device = Listed("mfp", 0);
  testsupport::DeviceLock lock(device.ipAddress);
  fakes::FakeMainFrame requests;
  ScopedSeam<MainFrameRequests> use_requests(requests);
  CunitconfApp app;
  Open(&app, {device});
  app.password = "mfpadmin";
  app.reauthenticationEnabled = 1;
  app.reauthenticationMinutes = 5;
  CunitconfDoc doc(app);
  ASSERT_TRUE(doc.OnNewDocument());
  winkit::ManualTimers timers;
  CMainFrame frame(app, doc, timers);
  int closes = 0;
  frame.SetCloseHandler([&] { ++closes; });
  frame.OnCreate();
  EXPECT_EQ(timers.TimerPeriod(kTimerAutoRefresh), 300000);
  EXPECT_EQ(timers.TimerPeriod(kTimerReauthentication), 5 * 60000);
  ASSERT_TRUE(timers.IsTimerRunning(kTimerStartFirstRead));
  // Each timer's ticks as the window's timers would give them, until the frame is idle.
  auto tick_until_idle = [&](int timer) {
    for (int i = 0; i < 6000 && frame.Busy(); ++i) {
      std::this_thread::sleep_for(20ms);
      frame.OnTimer(timer);
    }
    return !frame.Busy();
  };
  frame.OnTimer(kTimerStartFirstRead);
  EXPECT_EQ(frame.busyMark, kTimerPollFirstRead);
  EXPECT_FALSE(timers.IsTimerRunning(kTimerStartFirstRead));
  ASSERT_TRUE(tick_until_idle(kTimerPollFirstRead));
  ASSERT_TRUE(ui_.MessageIds().empty()) << ui_.MessageIds().front();
  InterTreeNode* page = nullptr;
  LeafTreeNode* leaf = nullptr;
  FindLeaf(doc.Root(), kDeviceCategory, kContactPage, kContact, &page, &leaf);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(page->valuesRead, 1);

  // F5, then the refresh timer: a status check each, the record read anew.
  for (bool by_timer : {false, true}) {
    SCOPED_TRACE(by_timer ? "refresh timer" : "F5");
    std::snprintf(doc.Fields().records[0].statusText, sizeof doc.Fields().records[0].statusText, "stale");
    if (by_timer) {
      frame.OnTimer(kTimerAutoRefresh);
    } else {
      frame.OnCommand(kCmdRefreshStatus);
    }
    EXPECT_EQ(frame.busyMark, kTimerPollWorker);
    ASSERT_TRUE(tick_until_idle(kTimerPollWorker));
    EXPECT_STRNE(doc.Fields().records[0].statusText, "stale");
  }
  EXPECT_EQ(closes, 0);

  // Re-authentication due: the send asks for the password again, then re-arms.
  frame.OnTimer(kTimerReauthentication);
  EXPECT_EQ(app.reauthenticationDue, 1);
  leaf->setValues[u"0"] = leaf->readValues[u"0"];   // unchanged: other suites read it
  leaf->setFlags[u"0"] = 1;
  leaf->checked = page->checked = 1;
  ui_.AnswerMessageBox(winkit::IDOK).AnswerModal("unitconf-password", [](winkit::DialogController& d) {
    static_cast<CConfirmPasswordDlg&>(d).state.password = u"mfpadmin";
    return winkit::ClickOk(d);
  });
  EXPECT_EQ(doc.SendSettings(page), 0);
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
  const std::vector<std::string> calls = requests.log.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RearmReauthentication"), calls.end());
}

// The wireless tab's question asks the first open device's two wireless objects: the
// multifunction device's active interface (1) asks, the variant the test sets (0) does not,
// and a printer without the objects never asks.
TEST_F(ShellFleetTest, TheWirelessQuestionFollowsTheDevicesActiveInterface) {
  const DeviceRecord mfp = Listed("mfp", 0);
  testsupport::DeviceLock lock(mfp.ipAddress);
  auto asks = [&](const DeviceRecord& record) {
    DocumentFields fields;
    fields.records = {record};
    fields.deviceKeys = {IdOf(record)};
    return AskWirelessTabSwitch(fields);
  };
  char write_community[kCommunityBufferSize] = {}, read_community[kCommunityBufferSize] = {};
  Read_CommunityNames(sizeof write_community, write_community, sizeof read_community, read_community);
  auto set_active = [&](const char* value) {
    return RunToEnd({"snmpset", "-v1", "-c", write_community, "-t", "2", "-r", "2",
                     std::string(mfp.ipAddress) + ":" + std::to_string(fleet_.port), kWirelessActiveOid, "i", value});
  };
  EXPECT_TRUE(asks(mfp));
  EXPECT_FALSE(asks(Listed("printer")));
  ASSERT_EQ(set_active("0"), 0);
  EXPECT_FALSE(asks(mfp));
  ASSERT_EQ(set_active("1"), 0);
  EXPECT_TRUE(asks(mfp));
}

// A pane's Apply on several devices: the item form of the multi-device send, through the
// application's shell services; each row tells the item's own result.
TEST_F(ShellFleetTest, OneItemGoesToEveryOpenDeviceInItsForm) {
  testsupport::DeviceLock lock0(Listed("mfp", 0).ipAddress), lock1(Listed("mfp", 1).ipAddress);
  std::vector<DeviceRecord> records = {Listed("mfp", 0), Listed("mfp", 1)};
  std::vector<std::u16string> ids = {IdOf(records[0]), IdOf(records[1])};
  InterTreeNode root(kRootCategory, -1, u"", 0);
  ASSERT_EQ(model_.BuildSettingTree(ids, records, 0, &root), 0);
  InterTreeNode* page = nullptr;
  LeafTreeNode* leaf = nullptr;
  FindLeaf(&root, kDeviceCategory, kContactPage, kContact, &page, &leaf);
  ASSERT_NE(leaf, nullptr);
  leaf->setValues[u"0"] = leaf->readValues[u"0"];   // unchanged: other suites read it
  leaf->setFlags[u"0"] = 1;
  std::vector<std::u16string> results;
  ui_.AnswerModal("unitconf-send-multi", [&](winkit::DialogController& d) {
    RunSendDialog(d);
    auto& dialog = static_cast<CSendMultiSettingDlg&>(d);
    for (size_t row = 0; row < dialog.state.devices.items.size(); ++row) results.push_back(dialog.state.devices.Text(static_cast<int>(row), 3));
    return winkit::IDOK;
  });
  CunitconfApp app;
  ShellServices& services = app;
  services.RunMultiDeviceItemSend(ids, records, leaf, kDeviceCategory, "mfpadmin");
  EXPECT_EQ(results, (std::vector<std::u16string>{Catalog("PRO000100024"), Catalog("PRO000100024")}));
  EXPECT_EQ(leaf->combinedStatus, 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(ShellFleetTest, TheHomePageGoesToTheOpener) {
  const std::string opened = install_.UserFolder() + "opened.txt";
  const std::string opener = install_.UserFolder() + "opener.sh";
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << opened << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setenv("PELORIN_OPENER", opener.c_str(), 1);
  // The multifunction device of the fleet serves no web pages; the print server does.
  CunitconfApp mfp_app;
  Open(&mfp_app, {Listed("mfp")});
  CunitconfDoc mfp_doc(mfp_app);
  ASSERT_TRUE(mfp_doc.OnNewDocument());
  int32_t unavailable = -1;
  mfp_doc.IsHomePageUnavailable(&unavailable);
  EXPECT_EQ(unavailable, 1);
  EXPECT_EQ(mfp_doc.GetDeviceHomePageUrl(), "");
  CunitconfApp app;
  Open(&app, {Listed("printserver")});
  CunitconfDoc doc(app);
  ASSERT_TRUE(doc.OnNewDocument());
  doc.IsHomePageUnavailable(&unavailable);
  EXPECT_EQ(unavailable, 0);
  const std::string url = doc.GetDeviceHomePageUrl();
  EXPECT_EQ(url, "http://" + fleet_.Of("printserver").address + "/");
  OpenDocumentOrUrl(url);
  std::string line;
  for (int i = 0; i < 100 && line.empty(); ++i) {
    std::this_thread::sleep_for(50ms);
    std::ifstream in(opened);
    std::getline(in, line);
  }
  EXPECT_EQ(line, url);
  unsetenv("PELORIN_OPENER");
  EXPECT_TRUE(ui_.MessageIds().empty());
}

// The whole run: two multifunction devices opened from an identifier file, the challenge
// password typed once, the tree built and read, a settings file loaded and sent to both by
// the multi-device send, the new values read back and the console told to reload.
class OpenedWindows : public ConfiguratorWindows {
 public:
  explicit OpenedWindows(CunitconfApp& app) : app_(app) {}
  bool CreateDocumentWindows() override {
    doc = std::make_unique<CunitconfDoc>(app_);
    return doc->OnNewDocument();
  }
  void ShowResourceDialog() override { ++resourceDialogs; }
  void ShowMainWindow() override { ++mainWindows; }
  std::unique_ptr<CunitconfDoc> doc;
  int resourceDialogs = 0;
  int mainWindows = 0;

 private:
  CunitconfApp& app_;
};

// "-d|" with a printer and an identifier the list does not hold: one device is left, the
// printer takes the empty password without a prompt, and with msgviewer in the program
// folder the show-resources dialog comes before the main window.
class OrderedWindows : public ConfiguratorWindows {
 public:
  bool CreateDocumentWindows() override {
    calls.push_back("CreateDocumentWindows");
    return true;
  }
  void ShowResourceDialog() override { calls.push_back("ShowResourceDialog"); }
  void ShowMainWindow() override { calls.push_back("ShowMainWindow"); }
  std::vector<std::string> calls;
};

TEST_F(ShellFleetTest, StartUpWithOneReadableDeviceAndTheMessageViewer) {
  std::filesystem::copy_file(install_.Path("textconv.so"), install_.Path("msgviewer.so"));
  CunitconfApp app;
  OrderedWindows windows;
  // An identifier of the console's form whose device the list does not hold (deleted).
  const std::string gone = "000000000000000" "02005e999999" "127000000001";
  ui_.AnswerMessageBox(winkit::IDOK);
  ASSERT_TRUE(app.InitInstance("-d|" + DeviceIdOf(Listed("printer")) + "|" + gone, windows));
  EXPECT_EQ(app.deviceIds.size(), 1u);
  EXPECT_EQ(app.records.size(), 1u);
  EXPECT_EQ(app.password, "");
  EXPECT_EQ(windows.calls,
            (std::vector<std::string>{"CreateDocumentWindows", "ShowResourceDialog", "ShowMainWindow"}));
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100170"}) << "the device that is gone is named";
  EXPECT_EQ(app.ExitInstance(), 0);
  std::filesystem::remove(install_.Path("msgviewer.so"));
}

// unitconf started as the console starts it, "unitconf -L<file>", its person played by a
// script: a file the console did not write names no device and stays; a device the list no
// longer holds, and devices that cannot be opened together, are said to be so.
TEST_F(ShellFleetTest, TheProgramOnAnIdentifierFileOpensOnlyWhatTheConsoleWrote) {
  const std::string gone = "000000000000000" "02005e999999" "127000000001";
  const std::string readme =
      "Pelorin Professional 3 administers the printers of a network.\r\n"
      "Its device configurator opens the devices that the list holds.\r\n";
  struct Case {
    const char* name;
    std::string contents;
    bool deleted;
    const char* box;
  } cases[] = {
      {"a copy of a README", readme, false, "PRO000000104"},
      {"a device the list no longer holds", gone + "\r\n", true, "PRO000100170"},
      {"the maker's printer and another maker's", DeviceIdOf(Listed("printer")) + "\r\n" + DeviceIdOf(Listed("other")) + "\r\n",
       true, "PRO000100171"},
  };
  const std::string script = install_.UserFolder() + "start.script";
  setenv("PELORIN_UNITCONF_SCRIPT", script.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = install_.UserFolder() + "ID$ start.txt";
    std::ofstream(file, std::ios::binary) << c.contents;
    std::ofstream(script) << "box ok\n";
    std::filesystem::remove(script + ".log");
    plat::ProcessHandle program;
    ASSERT_EQ(plat::StartProcess({install_.Path("unitconf"), "-L" + file}, &program), 0);
    int code = -1;
    ASSERT_EQ(plat::WaitProcess(&program, 120000, &code), 0);
    EXPECT_EQ(code, 0);
    std::ifstream log(script + ".log");
    const std::string asked((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(asked, "box " + std::string(c.box) + "\nend 0\n");
    EXPECT_EQ(std::filesystem::exists(file), !c.deleted);
    std::filesystem::remove(file);
  }
  unsetenv("PELORIN_UNITCONF_SCRIPT");
}

TEST_F(ShellFleetTest, TwoMultifunctionDevicesFromAnIdentifierFileGetASettingsFile) {
  testsupport::DeviceLock lock1(Listed("mfp", 1).ipAddress), lock2(Listed("mfp", 2).ipAddress);
  plat::MessageWindow console;
  ASSERT_TRUE(console.Open(names::kConsoleWindowClass));
  const DeviceRecord first = Listed("mfp", 1), second = Listed("mfp", 2);
  const std::string id_file = install_.UserFolder() + "ID$ file.txt";
  std::ofstream(id_file) << DeviceIdOf(first) << "\n" << DeviceIdOf(second) << "\n";
  ui_.AnswerModal("unitconf-password", [](winkit::DialogController& d) {
    static_cast<CConfirmPasswordDlg&>(d).state.password = u"mfpadmin";
    return winkit::ClickOk(d);
  });
  CunitconfApp app;
  OpenedWindows windows(app);
  ASSERT_TRUE(app.InitInstance("-L" + id_file, windows));
  EXPECT_FALSE(std::filesystem::exists(id_file));
  EXPECT_EQ(app.password, "mfpadmin");
  EXPECT_EQ(windows.mainWindows, 1);
  EXPECT_EQ(windows.resourceDialogs, 0) << "no msgviewer in the installation";
  CunitconfDoc& doc = *windows.doc;
  EXPECT_EQ(doc.Fields().severalDevices, 1);

  ASSERT_TRUE(doc.StartFirstRead());
  while (!doc.PollFirstRead()) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(ui_.MessageIds().empty()) << ui_.MessageIds().front();
  EXPECT_EQ(LastCheckThroughList(), 1);
  InterTreeNode* page = nullptr;
  LeafTreeNode* leaf = nullptr;
  FindLeaf(doc.Root(), kDeviceCategory, kContactPage, kContact, &page, &leaf);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(page->valuesRead, 1);

  const std::u16string contact = leaf->readValues[u"0"];
  // A settings file of the model: the current settings saved, with another contact in it.
  leaf->checked = page->checked = 1;
  const std::string file = install_.UserFolder() + "two.uxs";
  const std::u16string path = plat::ToUtf16(file);
  ui_.AnswerMessageBox(winkit::IDOK);
  doc.SaveSettingsFile(doc.Root(), path, 1);
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string old_contact = plat::FromUtf16(contact);
  const size_t at = text.find(old_contact);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, old_contact.size(), "shell-run");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  leaf->checked = page->checked = 0;
  doc.LoadSettingsFile(doc.Root(), path);
  EXPECT_EQ(leaf->setValues[u"0"], u"shell-run");
  EXPECT_EQ(leaf->checked, 1);

  // Re-authentication is due (the frame's timer has not run): the password is asked again.
  doc.Fields().sendAll = 1;
  ui_.AnswerMessageBox(winkit::IDOK)
      .AnswerModal("unitconf-password", [](winkit::DialogController& d) {
        static_cast<CConfirmPasswordDlg&>(d).state.password = u"mfpadmin";
        return winkit::ClickOk(d);
      })
      .AnswerModal("unitconf-send-multi", [](winkit::DialogController& d) { return RunSendDialog(d); });
  fakes::FakeMainFrame frame;
  {
    ScopedSeam<MainFrameRequests> use_frame(frame);
    EXPECT_EQ(doc.SendSettings(doc.Root()), 0);
  }
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(leaf->checked, 0) << "sent: unchecked";
  EXPECT_EQ(frame.log.Calls(), (std::vector<std::string>{"RearmReauthentication", "ReadTree"}));
  plat::WindowMessage message;
  ASSERT_TRUE(console.Receive(&message, 5000));
  EXPECT_EQ(message.msg, names::kDeviceListReloadMessage);

  for (const DeviceRecord* record : {&first, &second}) {
    InterTreeNode fresh(kRootCategory, -1, u"", 0);
    ASSERT_EQ(model_.BuildSettingTree({IdOf(*record)}, {*record}, 0, &fresh), 0);
    InterTreeNode* fresh_page = nullptr;
    LeafTreeNode* fresh_leaf = nullptr;
    FindLeaf(&fresh, kDeviceCategory, kContactPage, kContact, &fresh_page, &fresh_leaf);
    ASSERT_NE(fresh_leaf, nullptr);
    EXPECT_EQ(fresh_leaf->readValues[u"0"], u"shell-run");
    // Back to the value other suites expect.
    fresh_leaf->setValues[u"0"] = contact;
    fresh_leaf->setFlags[u"0"] = 1;
    fresh_leaf->checked = fresh_page->checked = 1;
    EXPECT_EQ(engine_.SendAllSettings(IdOf(*record), *record, fresh_page, "mfpadmin", 1, 0), 0);
  }
  windows.doc.reset();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
}  // namespace unitconf::testing_fleet
