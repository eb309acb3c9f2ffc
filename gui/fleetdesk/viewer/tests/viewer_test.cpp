// The message-id viewer with the test double of "msgviewer": shown at start-up only when
// the library is there, before the main window; its lists; an 11-character id, an unknown
// id, a known id and a continuous run of messages; a message-list file; the dialogs one by
// one and continuously from entry 26; the third language for every later catalog text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "common/message_manager.h"
#include "console_fixture.h"
#include "fleetdesk/app.h"
#include "fleetdesk/viewer/console_dialogs.h"
#include "fleetdesk/viewer/show_resource_dlg.h"
#include "headless_windows.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;
namespace fs = std::filesystem;

// Fixture for the viewer's tests. Opening the catalog is left to each test, because one of them
// has to replace the catalog file first.
class ViewerTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    winkit::SetLanguageId(1);
  }
  void TearDown() override {
    // Only a test that called OpenCatalog has a message manager to shut down.
    if (catalog_open_) MessageManager_Exit();
    // The language id outlives a single test, so without this reset the test that picks the third
    // language would change the texts seen by later ones.
    winkit::SetLanguageId(1);
    ConsoleTest::TearDown();
  }
  void InstallViewerLibrary() { fs::copy_file(TestProgram("test_msgviewer.so"), InstallPath("msgviewer.so")); }
  void OpenCatalog() {
    MessageManager_Init(1);
    catalog_open_ = true;
  }
  // The message boxes' texts in order.
  std::vector<std::string> Texts() const {
    // Reads the fixture's own ui_. Boxes answered by a ScriptedInteraction local to a test are not
    // in this list, so such tests collect their texts themselves.
    std::vector<std::string> texts;
    for (const winkit::Ask& ask : ui_.Asked())
      if (ask.kind == winkit::Ask::kMessageBox) texts.push_back(winkit::Narrow(ask.text));
    return texts;
  }
  std::vector<std::string> ModalKinds() const {
    std::vector<std::string> kinds;
    for (const winkit::Ask& ask : ui_.Asked())
      if (ask.kind == winkit::Ask::kModal) kinds.push_back(ask.dialog_kind);
    return kinds;
  }
  bool catalog_open_ = false;
};

TEST_F(ViewerTest, StartUpShowsTheViewerBeforeTheMainWindowOnlyWithTheLibrary) {
  // Registered once, ahead of both passes, so that the library's presence is the only thing that
  // differs between them.
  InstallMessageIdViewer();
  // The pass without the library has to come first: the copied file stays in the installation
  // directory, and a second copy_file onto it would fail.
  for (const bool present : {false, true}) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    if (present) InstallViewerLibrary();
    HeadlessWindows windows;
    bool main_window_shown_first = false;
    if (present)
      ui.AnswerModal("show-resources", [&](winkit::DialogController& d) {
        // Samples windows.shown at the moment the viewer is open. A true value here would mean
        // that the main window had come up before it; in the pass without the library the flag
        // just stays false.
        main_window_shown_first = windows.shown;
        return winkit::ClickCancel(d);
      });
    auto app = std::make_unique<CfleetdeskApp>();
    EXPECT_TRUE(app->InitInstance(windows, {"-Embedding"})) << present;
    EXPECT_TRUE(windows.shown);
    EXPECT_FALSE(main_window_shown_first);
    // The viewer is the one thing asked during start-up, and without the library nothing is asked
    // at all.
    EXPECT_EQ(ui.Asked().size(), present ? 1u : 0u);
    EXPECT_TRUE(ui.Unexpected().empty());
    ui.RunPosted();
    windows.parts.reset();
    app->ExitInstance();
  }
}

TEST_F(ViewerTest, ItListsTheDialogsTheLibrarysIdsAndTheLanguages) {
  InstallViewerLibrary();
  OpenCatalog();
  // The file names one id, yet four are expected below: its presence changes only list_file_name,
  // while the ids come from the library's own list.
  std::ofstream(InstallPath("msg_list.txt")) << "MES000010101\n";
  CfleetdeskApp app;
  CShowResourceDlg viewer(app);
  viewer.OnInitDialog();
  const std::vector<std::u16string> expected = {
      u"CAboutDlg", u"CfilesenderDlg", u"CLoadFirmwareDlg", u"CLoadFirmwareSelDlg", u"CLoadFirmwarePUTDlg",
      u"CLoadFirmwareGETDlg_TFTP", u"CLoadFirmwareGETDlg_NetWare", u"CPreferencesDlg", u"CLogSettingsDlg",
      u"CLogProgressDlg", u"CPrefRefreshScheduleDlg", u"CNtfSettingsDlg", u"CSCheduleUI", u"CFilterMain",
      u"CFilterEntrance", u"CColumnEntrance", u"CColumnUIMain", u"CSettingUnconfigureDevice", u"CUnconfigList",
      u"CAddDevice", u"CAddDeviceResultDlg", u"CDiscoverSettingSheet", u"CInputIpAddr", u"CInputUnicast",
      u"CDiscoverExec", u"CTallySettingsDlg", u"CWebUpdate", u"CProxySetting", u"CInputUserInfo"};
  EXPECT_EQ(viewer.dialog_names, expected);
  EXPECT_EQ(viewer.dialog_index, 0);
  // Sorted, once each; 13 characters and an unreadable size are left out.
  EXPECT_EQ(viewer.message_ids,
            (std::vector<std::string>{"MES000010101", "PRO00000010", "PRO000000101", "PRO000999999"}));
  // Seven ids go in: the 13-character one and BROKEN drop out and the repeated PRO000000101 is
  // stored once, which leaves four. Filling a non-empty list selects entry 0.
  EXPECT_EQ(viewer.message_index, 0);
  EXPECT_EQ(viewer.list_file_name, u"msg_list.txt");
  // The catalog's language rows, in the program's language.
  EXPECT_EQ(viewer.languages, (std::vector<std::u16string>{u"English", u"en-US"}));
  // SetUp chose language id 1, which is entry 0.
  EXPECT_EQ(viewer.language_index, 0);
}

TEST_F(ViewerTest, WithoutTheLibraryNoIdsAreListed) {
  OpenCatalog();
  CfleetdeskApp app;
  CShowResourceDlg viewer(app);
  viewer.OnInitDialog();
  EXPECT_TRUE(viewer.message_ids.empty());
  EXPECT_EQ(viewer.list_file_name, u"Not Found message-file");
}

TEST_F(ViewerTest, MessagesByTypedOrChosenId) {
  InstallViewerLibrary();
  OpenCatalog();
  // The expected texts are taken from the catalog itself, so the cases do not depend on its
  // wording.
  const std::string known = winkit::Narrow(winkit::GetCatalogString("PRO000000101"));
  const std::string silent = winkit::Narrow(winkit::GetCatalogString("MES000010101"));
  // ShowMessages replaces an empty text with a "Not Found" line, so an empty known text could
  // never match what the viewer shows.
  ASSERT_FALSE(known.empty());
  const struct {
    const char* name;
    std::string typed;     // empty: the entry below is chosen
    int entry;
    int continuous;
    std::vector<std::string> boxes;
  } cases[] = {
      {"an 11-character id", "PRO00000010", -1, 0, {"Illegal Message-ID!!!"}},
      {"an unknown 12-character id", "PRO000999998", -1, 0, {"Not Found : PRO000999998"}},
      {"a known id typed", "PRO000000101", -1, 0, {known}},
      {"the chosen entry", "", 2, 0, {known}},
      {"continuous from entry 2", "", 2, 1, {known, "Not Found : PRO000999999"}},
      {"continuous from a typed id", "MES000010101", -1, 1,
       {silent, "Not Found : PRO00000010", known, "Not Found : PRO000999999"}},
  };
  // Entry 2 of the sorted list is PRO000000101, so a continuous run from there shows entries 2 and
  // 3. In the typed continuous case the typed id takes the first pass and entries 1 to 3 follow,
  // four boxes in all.
  for (const auto& c : cases) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    for (size_t i = 0; i < c.boxes.size(); ++i) ui.AnswerMessageBox(winkit::IDOK);
    CfleetdeskApp app;
    CShowResourceDlg viewer(app);
    viewer.OnInitDialog();
    // OnShow branches on mode, and these cases need it to be 1 by the time OnShow runs.
    viewer.OnMessageIdFocus();
    viewer.continuous = c.continuous;
    if (c.entry >= 0) {
      // Both fields are set because ShowMessages checks the length of message_id even when an
      // entry is selected, and then takes the id to show from message_index.
      viewer.message_index = c.entry;
      viewer.message_id = viewer.message_ids[c.entry];
    } else {
      // An index of -1 means no selected entry, which makes ShowMessages use the typed text.
      viewer.message_index = -1;
      viewer.message_id = c.typed;
    }
    viewer.OnShow();
    std::vector<std::string> texts;
    // Asks of every kind are collected, so a stray dialog would also break the comparison with the
    // expected boxes.
    for (const winkit::Ask& ask : ui.Asked()) texts.push_back(winkit::Narrow(ask.text));
    EXPECT_EQ(texts, c.boxes) << c.name;
    EXPECT_TRUE(ui.Unexpected().empty()) << c.name;
  }
}

TEST_F(ViewerTest, AChosenListFileGivesItsIds) {
  InstallViewerLibrary();
  OpenCatalog();
  const std::string list = InstallPath("developer-ids.txt");
  // The last id has 14 characters and is left out; the other two are written in reverse order to
  // show that the list gets sorted.
  std::ofstream(list) << "PRO000000105\nMES000010101\nTOO-LONG-ID-XX\n";
  // The answer has to be queued before OnChooseListFile asks for a file.
  ui_.AnswerFile(list);
  CfleetdeskApp app;
  CShowResourceDlg viewer(app);
  viewer.OnInitDialog();
  viewer.OnChooseListFile();
  // The whole path is kept for reading the list, while the shown name is only the part after the
  // last slash.
  EXPECT_EQ(viewer.ListPath(), list);
  EXPECT_EQ(viewer.list_file_name, u"developer-ids.txt");
  EXPECT_EQ(viewer.message_ids, (std::vector<std::string>{"MES000010101", "PRO000000105"}));
  // The file choice is the first thing asked, so opening the viewer asked nothing.
  EXPECT_EQ(ui_.Asked().at(0).file.default_extension, "txt");
}

TEST_F(ViewerTest, DialogsOneByOneOrContinuously) {
  OpenCatalog();
  const struct {
    const char* name;
    int entry;
    int continuous;
    std::vector<std::string> kinds;
  } cases[] = {
      // 26 is the update check's dialog alone (no check runs from here).
      {"continuous from entry 26", 26, 1, {"web-update", "proxy-server", "user-info-prompt"}},
      {"entry 27 alone", 27, 0, {"proxy-server"}},
      {"entry 0 alone", 0, 0, {"about"}},
      {"entry 20 is created, not shown", 20, 0, {}},
      {"entry 25 shows nothing", 25, 0, {}},
  };
  for (const auto& c : cases) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    // Each dialog is cancelled as it opens, which ends it and lets a continuous run go on to the
    // next entry. A case with no kinds queues no answers.
    for (const std::string& kind : c.kinds) ui.AnswerModal(kind, winkit::ClickCancel);
    CfleetdeskApp app;
    CShowResourceDlg viewer(app);
    viewer.OnInitDialog();
    viewer.OnDialogListFocus();
    viewer.dialog_index = c.entry;
    // There are 29 entries, so a continuous run from 26 covers 26, 27 and 28, while a single run
    // from 27 stops before 28.
    viewer.continuous = c.continuous;
    viewer.OnShow();
    std::vector<std::string> kinds;
    for (const winkit::Ask& ask : ui.Asked()) kinds.push_back(ask.dialog_kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
    EXPECT_TRUE(ui.Unexpected().empty()) << c.name;
  }
}

TEST_F(ViewerTest, TheThirdLanguageServesEveryLaterCatalogText) {
  // A catalog of three languages in place of the installation's.
  fs::remove(InstallPath("string.csv"));
  // The stream is a temporary that closes at the end of this statement, so the rows are on disk
  // before OpenCatalog runs.
  std::ofstream(InstallPath("string.csv"))
      << "LNG000000001,English,Englisch,Anglais,,,,,,,,,\n"
      << "LNG000000002,German,Deutsch,Allemand,,,,,,,,,\n"
      << "LNG000000003,French,Franzoesisch,Francais,,,,,,,,,\n"
      << "MES000010101,\"Not responding\",\"Antwortet nicht\",\"Ne repond pas\",,,,,,,,,\n";
  OpenCatalog();
  CfleetdeskApp app;
  CShowResourceDlg viewer(app);
  viewer.OnInitDialog();
  // Stops here if the replacement catalog was not the one read, since the checks below depend on
  // its three languages.
  ASSERT_EQ(viewer.languages, (std::vector<std::u16string>{u"English", u"German", u"French"}));
  // Entry 2 becomes language id 3, the third text column, which holds "Ne repond pas" for the
  // message below.
  viewer.OnLanguageSelected(2);
  EXPECT_EQ(winkit::LanguageId(), 3);
  EXPECT_EQ(app.Settings().language_id, 3);
  ui_.AnswerMessageBox(winkit::IDOK);
  // The message is shown without going through the viewer, which proves that the choice reaches
  // catalog texts elsewhere in the program.
  winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Ne repond pas"}));
  EXPECT_EQ(ModalKinds().size(), 0u);
}

// Checks the tables alone, so it needs neither the fixture nor a catalog.
TEST(ConsoleDialogTable, EveryPictureNameOnceAndTwentyNineViewerEntries) {
  std::set<std::string> names;
  for (const ConsoleDialog& dialog : ConsoleDialogs())
    if (dialog.screen != nullptr) {
      // insert reports false in second for a name already in the set, so a repeated screen name
      // fails here and is printed. Entries without a screen are skipped.
      EXPECT_TRUE(names.insert(dialog.screen).second) << dialog.screen;
    }
  EXPECT_EQ(ViewerDialogs().size(), 29u);
}

}  // namespace
}  // namespace fleetdesk_test
