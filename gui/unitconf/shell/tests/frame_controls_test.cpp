// The configurator window's toolkit-free pieces without devices: the refresh preferences
// and what they write, the device views over the document's records (columns, status
// colours and texts, enabling, selection, aligned labels, the front-panel box), the panel
// box's geometry and the picture button's bitmap choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>

#include "common/message_manager.h"
#include "platform/test_installation.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/column_colors.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/shell/configurator_dialogs.h"
#include "unitconf/shell/device_views.h"
#include "unitconf/shell/owner_drawn.h"
#include "unitconf/shell/preference_dlg.h"
#include "unitconf/shell/show_resource_dlg.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/app_profile.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

// Base fixture for the preference, device view and show-resources tests. Each test gets its own
// installation, so a profile entry written by one is not there for the next, and a scripted
// interaction that answers message boxes and modal dialogs. Answers have to be queued before the
// call that opens the box.
class FrameControlsTest : public ::testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so no test runs without its
  // installation.
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  static winkit::AppProfile Profile() { return winkit::AppProfile(kProfileKey); }
  // The default of -7 is neither a flag nor an interval used in these tests, so a missing entry
  // cannot be mistaken for a stored 0.
  static int Stored(const char* entry) { return Profile().GetInt(kProfileSection, entry, -7); }

  plat::TestInstallation install_;
  winkit::ScriptedInteraction ui_;
  // Declared after ui_ because it refers to it. Members go in reverse order, so the scope ends
  // while ui_ still exists.
  winkit::ScopedInteraction use_ui_{ui_};
};

// ---- refresh preferences ----

TEST_F(FrameControlsTest, PreferencesWriteWhatTheCheckBoxSays) {
  // Each row gives the person's input and what the profile must hold afterwards. The interval
  // limits show in the rows: 3600 is taken, 29 and 3601 are refused.
  struct Case {
    const char* name;
    bool not_available;
    bool check;              // the box as the person leaves it
    const char16_t* interval;
    bool closes;
    int auto_refresh, stored_interval;   // -7: not written
  } cases[] = {
      {"on writes both", false, true, u"45", true, 1, 45},
      {"off keeps the stored interval", false, false, u"45", true, 0, 120},
      {"29 refused", false, true, u"29", false, 0, 120},
      {"3601 refused", false, true, u"3601", false, 0, 120},
      {"no number refused", false, true, u"4x", false, 0, 120},
      {"3600 taken", false, true, u"3600", true, 1, 3600},
      {"several devices: OK writes the unchanged box", true, false, u"120", true, 0, 120},
  };
  for (const Case& c : cases) {
    // Both entries are seeded again for each row, so a dialog that writes nothing leaves exactly 0
    // and 120. That is how a refused row is recognised: with "29" the box is ticked, yet the flag
    // stays 0 and the interval 120.
    Profile().WriteInt(kProfileSection, kAutoRefreshEntry, 0);
    Profile().WriteInt(kProfileSection, kRefreshIntervalEntry, 120);
    CPreferenceDlg dialog(c.not_available);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.state.autoRefresh) << c.name;
    EXPECT_EQ(dialog.state.interval, u"120") << c.name;
    // The interval field follows the check box, and the seeded 0 leaves the box off, so the field
    // starts disabled in every row.
    EXPECT_FALSE(dialog.state.intervalEnabled) << c.name;
    EXPECT_EQ(dialog.state.checkEnabled, !c.not_available) << c.name;
    // With several devices the box is disabled, so the test leaves it as loaded and OK writes back
    // the 0 it was read with.
    if (!c.not_available) {
      dialog.state.autoRefresh = c.check;
      // Changing the state alone does not enable the interval field. The handler does that, so it
      // is called after the change as a click would.
      dialog.OnAutoRefresh();
      EXPECT_EQ(dialog.state.intervalEnabled, c.check) << c.name;
    }
    dialog.state.interval = c.interval;
    // Only a refused interval opens a box, so an answer is queued for just those rows.
    if (!c.closes) ui_.AnswerMessageBox(winkit::IDOK);
    EXPECT_EQ(dialog.OnOk(), c.closes) << c.name;
    EXPECT_EQ(Stored(kAutoRefreshEntry), c.auto_refresh) << c.name;
    EXPECT_EQ(Stored(kRefreshIntervalEntry), c.stored_interval) << c.name;
  }
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// Nothing is stored yet, so the dialog shows the defaults: refresh on, every 300 seconds. A
// missing flag therefore counts as on, while a stored 2 counts as off.
TEST_F(FrameControlsTest, PreferencesWithoutStoredValuesAndTheirTexts) {
  CPreferenceDlg dialog(false);
  dialog.OnInitDialog();
  EXPECT_TRUE(dialog.state.autoRefresh);
  EXPECT_EQ(dialog.state.interval, u"300");
  EXPECT_TRUE(dialog.state.intervalEnabled);
  EXPECT_EQ(dialog.state.title, GetCatalogString("PRO000100021"));
  EXPECT_EQ(dialog.state.labelText, GetCatalogString("PRO000100023"));
  // Auto refresh is on only for exactly 1.
  Profile().WriteInt(kProfileSection, kAutoRefreshEntry, 2);
  EXPECT_FALSE(ReadRefreshPreferences().autoRefresh);
}

// ---- device views ----

class DeviceViewsTest : public FrameControlsTest {
 protected:
  // This override replaces the base version, so it calls that first to keep the installation
  // check.
  void SetUp() override {
    FrameControlsTest::SetUp();
    InitSettingTables();
  }
  // The document with `count` devices: node-1.. at 127.0.2.1..; the second one silent.
  void Open(size_t count) {
    // The keys are appended one by one below, so the old ones go first. The records are replaced
    // as a whole by assign.
    app_.deviceIds.clear();
    app_.records.assign(count, DeviceRecord{});
    for (size_t i = 0; i < count; ++i) {
      DeviceRecord& r = app_.records[i];
      // Index 1 is the silent device. Its statusText is still filled with "Ready" below, so a view
      // that shows the stored text instead of the no-answer text is caught.
      r.answered = i == 1 ? 0 : 1;
      std::snprintf(r.nodeName, sizeof r.nodeName, "node-%zu", i + 1);
      std::snprintf(r.ipAddress, sizeof r.ipAddress, "127.0.2.%zu", i + 1);
      std::snprintf(r.ipxAddress, sizeof r.ipxAddress, "00000001:0000%zu", i + 1);
      std::snprintf(r.statusText, sizeof r.statusText, "Ready");
      std::snprintf(r.modelName, sizeof r.modelName, "QM-4055ci");
      std::snprintf(r.itemText16, sizeof r.itemText16, "hall");
      std::snprintf(r.itemText5004, sizeof r.itemText5004, "ops");
      // A key is 39 times one letter, A for the first device and B for the second, so no two
      // devices of a test share one.
      app_.deviceIds.push_back(std::u16string(39, static_cast<char16_t>(u'A' + i)));
    }
    app_.reauthenticationEnabled = 0;
    doc_ = std::make_unique<CunitconfDoc>(app_);
    // The views are given the document, not the application, so the records and keys are put into
    // its fields before a test creates a view.
    doc_->Fields().records = app_.records;
    doc_->Fields().deviceKeys = app_.deviceIds;
    doc_->Fields().severalDevices = count > 1 ? 1 : 0;
  }

  // The declaration order matters on the way down: the seam is released before the fake engine it
  // points to, and the document goes before the application it was built from.
  CunitconfApp app_;
  std::unique_ptr<CunitconfDoc> doc_;
  fakes::FakeSettingsEngine engine_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
};

// The older layout has one more column ahead of the status, which moves the status from column 2
// to column 3 and everything after it by one. The other columns are therefore addressed relative
// to the status.
TEST_F(DeviceViewsTest, TheDeviceTableByTheNewerSystemsFlag) {
  Open(3);
  // Set before OnInitialUpdate, which fills the rows: row 2 then gets image 0, and row 0 keeps
  // image 1.
  doc_->Fields().currentDevice = 2;
  for (bool newer : {true, false}) {
    CunitconfMultiView view(*doc_, newer);
    view.OnInitialUpdate();
    const size_t status = newer ? 2 : 3;
    ASSERT_EQ(view.state.devices.columns.size(), newer ? 6u : 7u);
    EXPECT_EQ(view.state.statusColumn, status);
    EXPECT_EQ(view.state.devices.columns[status].title, GetCatalogString("MES000001006"));
    ASSERT_EQ(view.state.devices.items.size(), 3u);
    EXPECT_EQ(view.state.devices.Text(0, 0), u"node-1");
    EXPECT_EQ(view.state.devices.Text(0, static_cast<int>(status)), u"Ready");
    // Device 1 did not answer, so its stored "Ready" gives way to the catalogue's no-answer text.
    EXPECT_EQ(view.state.devices.Text(1, static_cast<int>(status)), GetCatalogString("MES000010101"));
    // Three past the status is the last column in both layouts: 5 of 0 to 5 with the flag, 6 of 0
    // to 6 without it.
    EXPECT_EQ(view.state.devices.Text(2, static_cast<int>(status) + 3), u"ops");
    EXPECT_EQ(view.state.statusColours[0], GetColumnColor(kRowReady));
    EXPECT_EQ(view.state.statusColours[1], GetColumnColor(kRowNoConnect));
    // Icon 150 marks the current device.
    EXPECT_EQ(view.state.devices.items[2].image, 0);
    EXPECT_EQ(view.state.devices.items[0].image, 1);
  }
}

// Delete needs a selection that leaves at least one device: with three rows, one or two may go but
// not all. Set Default needs exactly one row. The context menu has its three entries for any
// selection, even one for which both commands are off.
TEST_F(DeviceViewsTest, DeleteAndSetDefaultFollowTheSelection) {
  Open(3);
  CunitconfMultiView view(*doc_, true);
  view.OnInitialUpdate();
  struct Case {
    std::vector<int> rows;
    bool remove, set_default;
  } cases[] = {
      {{}, false, false}, {{1}, true, true}, {{0, 2}, true, false}, {{0, 1, 2}, false, false},
  };
  for (const Case& c : cases) {
    // Select adds to the selection, so the rows of the previous case must be cleared first.
    view.state.devices.ClearSelection();
    for (int row : c.rows) view.state.devices.Select(row);
    bool on = false;
    // The return value tells whether the view decides about this command at all. The flag means
    // something only when it is true, hence the assertion before the flag is compared.
    ASSERT_TRUE(view.CommandEnabled(kCmdDeleteDevice, &on));
    EXPECT_EQ(on, c.remove) << c.rows.size();
    ASSERT_TRUE(view.CommandEnabled(kCmdSetDefault, &on));
    EXPECT_EQ(on, c.set_default) << c.rows.size();
    EXPECT_EQ(view.ContextMenu().size(), c.rows.empty() ? 0u : 3u);
  }
  bool on = true;
  EXPECT_FALSE(view.CommandEnabled(kCmdHomePage, &on)) << "not this view's to decide";

  // Hint 111 stores rows 0 and 2, hint 119 takes them out of the table.
  view.state.devices.ClearSelection();
  view.state.devices.Select(0);
  view.state.devices.Select(2);
  view.OnUpdate(kHintStoreSelection);
  // The stored numbers are row positions at the time of the hint. After the removal below node-2,
  // until then row 1, is row 0, so they no longer point at the same devices.
  EXPECT_EQ(doc_->selectedDevices, (std::vector<int32_t>{0, 2}));
  view.OnUpdate(kHintRemoveSelected);
  ASSERT_EQ(view.state.devices.items.size(), 1u);
  EXPECT_EQ(view.state.devices.Text(0, 0), u"node-2");
  // The status colours are matched to rows by index, so removing rows has to shrink this list
  // along with the items.
  EXPECT_EQ(view.state.statusColours.size(), 1u);
  // No selection survives the removal, so the menu stays empty until a row is selected again.
  EXPECT_TRUE(view.ContextMenu().empty());
  view.state.devices.Select(0);
  ASSERT_EQ(view.ContextMenu().size(), 3u);
  EXPECT_EQ(view.ContextMenu().front().second, GetCatalogString("PRO000100205"));
}

TEST_F(DeviceViewsTest, OneDevicesLinesAreAlignedAndTheTitleFollows) {
  Open(1);
  for (bool newer : {false, true}) {
    CunitconfView view(*doc_, newer, nullptr);
    // Starts as true so that the false checked below must come from the view: with one device it
    // claims the Delete command and turns it off.
    bool on = true;
    ASSERT_TRUE(view.CommandEnabled(kCmdDeleteDevice, &on));
    EXPECT_FALSE(on);
    view.OnUpdate(kHintSetUp);
    EXPECT_EQ(view.state.statusText, u"Ready");
    EXPECT_EQ(view.state.statusColour, GetColumnColor(kRowReady));
    EXPECT_EQ(view.state.frameTitle, u"node-1 | 127.0.2.1 | " + GetCatalogString("PRO000100015"));
    // Six lines, each after a line break, the values starting in one column after a tab.
    const std::u16string& info = view.state.info;
    ASSERT_EQ(info.substr(0, 2), u"\r\n");
    std::vector<std::u16string> lines;
    // The loop starts behind the leading break and runs while at <= size, so a text ending in a
    // break still yields its empty last line; substr at exactly the end returns an empty string
    // and does not throw. Without a further break the rest is the last line and the loop ends.
    for (size_t at = 2; at <= info.size();) {
      const size_t next = info.find(u"\r\n", at);
      lines.push_back(info.substr(at, next == std::u16string::npos ? std::u16string::npos : next - at));
      if (next == std::u16string::npos) break;
      at = next + 2;
    }
    ASSERT_EQ(lines.size(), 6u);
    // The first line's tab is the reference for all six. Equal positions mean that the labels in
    // front were brought to one length.
    const size_t tab = lines[0].find(u'\t');
    for (const auto& line : lines) EXPECT_EQ(line.find(u'\t'), tab);
    EXPECT_EQ(lines[0].substr(tab + 1), u"node-1");
    // The flag changes the contents, not the number of lines: the third value is the model name
    // instead of the IPX address, and the sixth keeps its label and tab but has no value.
    EXPECT_EQ(lines[2].substr(tab + 1), newer ? u"QM-4055ci" : u"00000001:00001");
    EXPECT_EQ(lines[5].substr(tab + 1), newer ? u"" : u"ops");
  }
  // A silent device shows the no-answer text in the no-answer colour.
  doc_->Fields().records[0].answered = 0;
  CunitconfView view(*doc_, true, nullptr);
  view.OnUpdate(kHintRecordsRefreshed);
  EXPECT_EQ(view.state.statusText, GetCatalogString("MES000010101"));
  EXPECT_EQ(view.state.statusColour, GetColumnColor(kRowNoConnect));
}

// Visibility follows consoleLineCount, not the stored strings: at the end the count is set to 0
// while both lines are still in consoleLines, and the box disappears. The view picks up changes
// only through OnUpdate, so each one is followed by a hint.
TEST_F(DeviceViewsTest, TheFrontPanelBoxShowsOnlyWithLines) {
  Open(1);
  CunitconfPrtPicFormView view(*doc_);
  view.OnInitialUpdate();
  EXPECT_FALSE(view.state.panelVisible);
  EXPECT_EQ(view.state.modelName, u"QM-4055ci");
  doc_->consoleLines = {"READY", "Tray 1 A4"};
  doc_->consoleLineCount = 2;
  view.OnUpdate(kHintFirstReadEnded);
  EXPECT_TRUE(view.state.panelVisible);
  EXPECT_EQ(view.state.panelLines, 2);
  // Each line gets its own line feed, the last one included.
  EXPECT_EQ(view.state.panelText, u"READY\nTray 1 A4\n");
  doc_->consoleLineCount = 0;
  view.OnUpdate(kHintRecordsRefreshed);
  EXPECT_FALSE(view.state.panelVisible);
}

// ---- owner-drawn controls ----

TEST(OwnerDrawnTest, PanelBandIsCentredWithItsBorderAndText) {
  // The band is centred with whole pixels: (100 - 43) / 2 = 28.5 becomes 28, and 28 + 43 = 71, so
  // the odd pixel is left below it.
  const PanelBoxDrawing d = DrawPanelBox({0, 0, 126, 100}, 2);
  // 2 lines: 43 pixels, from 28 to 71.
  EXPECT_EQ(PanelBandHeight(2), 43);
  ASSERT_EQ(d.fills.size(), 8u);
  EXPECT_EQ(d.fills[0].colour, kPanelBackground);
  // This rectangle and the next overlap. One is a pixel short on the left and right, the other at
  // the top and bottom, so together they cover the band except its four corner pixels.
  EXPECT_EQ(d.fills[1].rect, (DrawRect{1, 28, 125, 71}));
  EXPECT_EQ(d.fills[2].rect, (DrawRect{0, 29, 126, 70}));
  // The face keeps uneven margins inside the band: 9 pixels left, 7 right, 5 above and 3 below.
  EXPECT_EQ(d.fills[5].rect, (DrawRect{9, 33, 119, 68}));
  EXPECT_EQ(d.fills[5].colour, kPanelFace);
  // A strip one pixel wide along the right edge of the face.
  EXPECT_EQ(d.fills[7].rect, (DrawRect{118, 33, 119, 68}));
  // The text starts 5 pixels in from the face's left and top and shares its right and bottom
  // edges, which leaves 30 of the 43 pixels for the two lines.
  EXPECT_EQ(d.text, (DrawRect{14, 38, 119, 68}));
}

TEST(OwnerDrawnTest, PictureButtonBitmapByState) {
  // The order of precedence is pressed, disabled, hover, normal. The first row is pressed and
  // disabled and still shows the pressed picture; the second is disabled under the mouse and shows
  // no hover.
  struct Case {
    bool pressed, enabled, hover;
    ButtonBitmap shown;
  } cases[] = {
      {true, false, true, ButtonBitmap::kPressed}, {false, false, true, ButtonBitmap::kDisabled},
      {false, true, true, ButtonBitmap::kHover},   {false, true, false, ButtonBitmap::kNormal},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseButtonBitmap(c.pressed, c.enabled, c.hover), c.shown);
  EXPECT_EQ(DetectThemeSupport(), 1);
  EXPECT_EQ(ThemeSupport(), 1);
}

// ---- show-resources mode ----

class ShowResourcesTest : public FrameControlsTest {
 protected:
  // Runs before the members are destroyed, so the catalogue is closed while its installation
  // folder still exists. The language is held outside the fixture and would carry over into the
  // next test, so it is set back to 1 every time.
  void TearDown() override {
    if (catalog_open_) MessageManager_Exit();
    SetCatalogLanguage(1);
  }
  // The test double of msgviewer (built beside the console's viewer tests) in the program
  // folder: its own list holds a known id, an unknown one, ids of 11 and 13 characters, one
  // whose size cannot be read, and the known id twice.
  void InstallViewerLibrary() {
    // copy_file throws when the target exists, so call this at most once per test, and before
    // OnInitDialog, which reads the library's list.
    std::filesystem::copy_file(std::string(PELORIN_BINARY_DIR) + "/tests/test_msgviewer.so",
                               install_.folder() + "msgviewer.so");
  }
  // The texts of all message boxes so far, in the order shown. The list grows through a test, so
  // later checks count the earlier boxes too.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const winkit::Ask& ask : ui_.Asked())
      if (ask.kind == winkit::Ask::kMessageBox) texts.push_back(winkit::Narrow(ask.text));
    return texts;
  }
  bool catalog_open_ = false;
};

TEST_F(ShowResourcesTest, MessagesOneByOneOrToTheEndAndTypedIds) {
  InstallViewerLibrary();
  CShowResourceDlg dialog;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.dialogNames, std::vector<std::u16string>{u"CUFGuardUserNumWarnDlg"});
  // The library's order, each id once, none over 12 characters.
  ASSERT_EQ(dialog.messageIds,
            (std::vector<std::string>{"PRO000000101", "PRO000999999", "PRO00000010", "MES000010101"}));
  EXPECT_EQ(dialog.messageText, "PRO000000101");
  // Makes OnShowResource work on the message list; OnDialogFocus does the same for the dialog
  // list.
  dialog.OnMessageFocus();
  dialog.messageIndex = 1;
  dialog.messageText = "PRO000999999";
  ui_.AnswerMessageBox(winkit::IDOK);
  dialog.OnShowResource();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Not Found : PRO000999999"});
  // Continuous from the third entry: an 11-character listed id is shown as not found too.
  dialog.continuous = 1;
  dialog.messageIndex = 2;
  // The list has four entries, so a run from index 2 shows two boxes, each needing its own answer.
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  dialog.OnShowResource();
  ASSERT_EQ(Texts().size(), 3u);
  EXPECT_EQ(Texts()[1], "Not Found : PRO00000010");
  EXPECT_EQ(Texts()[2], winkit::Narrow(GetCatalogString("MES000010101")));
  // A typed id of 11 characters is refused.
  dialog.continuous = 0;
  // Index -1 means no list entry is chosen, so the typed text counts. The same id that was looked
  // up from the list above is now refused for its length before any lookup.
  dialog.messageIndex = -1;
  dialog.messageText = "PRO00000010";
  ui_.AnswerMessageBox(winkit::IDOK);
  dialog.OnShowResource();
  EXPECT_EQ(Texts().back(), "Illegal Message-ID!!!");
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(ShowResourcesTest, WithoutOneOfTheSixExportsOnlyTypedIdsShow) {
  // A library that loads but lists nothing: the message list stays empty.
  std::filesystem::copy_file(install_.folder() + "textconv.so", install_.folder() + "msgviewer.so");
  // The copied library loads without offering the viewer's functions, so OnInitDialog must leave
  // the list empty instead of failing. A typed id still finds its text in the catalogue.
  CShowResourceDlg dialog;
  dialog.OnInitDialog();
  EXPECT_TRUE(dialog.messageIds.empty());
  EXPECT_EQ(dialog.messageIndex, -1);
  dialog.mode = 1;
  dialog.messageText = "MES000010101";
  ui_.AnswerMessageBox(winkit::IDOK);
  dialog.OnShowResource();
  EXPECT_EQ(Texts(), std::vector<std::string>{winkit::Narrow(GetCatalogString("MES000010101"))});
}

TEST_F(ShowResourcesTest, TheDialogEntryShowsTheUserCapacityWarningWithItsSample) {
  CShowResourceDlg dialog;
  dialog.OnInitDialog();
  std::u16string shown;
  // The callback runs inside OnShowResource while the dialog is open, so the text is copied out
  // there. The cast is unchecked and relies on the dialog name matching the class.
  ui_.AnswerModal("unitconf-guard-user-num-warning", [&](winkit::DialogController& d) {
    shown = static_cast<CUFGuardUserNumWarnDlg&>(d).text;
    return winkit::IDOK;
  });
  dialog.OnDialogFocus();
  dialog.OnShowResource();
  EXPECT_EQ(shown, u"DeviceName : " + GetCatalogString("PRO000100059") + u"0-0. ( " +
                       GetCatalogString("PRO000100060") + u" 0. )\r\n");
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(ShowResourcesTest, TheThirdLanguageServesEveryLaterText) {
  std::filesystem::remove(install_.folder() + "string.csv");
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before MessageManager_Init reads it. Each row holds an id followed by its text in languages 1,
  // 2 and 3.
  std::ofstream(install_.folder() + "string.csv")
      << "LNG000000001,English,Englisch,Anglais,,,,,,,,,\n"
      << "LNG000000002,German,Deutsch,Allemand,,,,,,,,,\n"
      << "LNG000000003,French,Franzoesisch,Francais,,,,,,,,,\n"
      << "MES000010101,\"Not responding\",\"Antwortet nicht\",\"Ne repond pas\",,,,,,,,,\n";
  MessageManager_Init(1);
  // Set right after the catalogue is opened, so TearDown closes it even when an assertion below
  // ends the test early.
  catalog_open_ = true;
  CShowResourceDlg dialog;
  dialog.OnInitDialog();
  ASSERT_EQ(dialog.languages, (std::vector<std::u16string>{u"English", u"German", u"French"}));
  EXPECT_EQ(dialog.languageIndex, 0);
  // The list index counts from 0 and the catalogue language from 1: entry 2, French, becomes
  // language 3 and selects the third text of the row.
  dialog.OnLanguageChange(2);
  EXPECT_EQ(CatalogLanguage(), 3);
  EXPECT_EQ(GetCatalogString("MES000010101"), u"Ne repond pas");
}

TEST(ConfiguratorDialogTable, EveryPictureNameOnceAndOneViewerEntry) {
  std::set<std::string> names;
  for (const ConfiguratorDialog& dialog : ConfiguratorDialogs()) {
    // An entry may lack a picture name or a factory; only what is present is checked. The insert
    // reports false for a name already in the set, which exposes a duplicate.
    if (dialog.screen != nullptr) {
      EXPECT_TRUE(names.insert(dialog.screen).second) << dialog.screen;
    }
    if (dialog.make) {
      EXPECT_NE(dialog.make(), nullptr) << (dialog.screen ? dialog.screen : "");
    }
  }
  ASSERT_EQ(ViewerDialogs().size(), 1u);
  EXPECT_STREQ(ViewerDialogs()[0]->viewerClass, "CUFGuardUserNumWarnDlg");
}

}  // namespace
}  // namespace unitconf
