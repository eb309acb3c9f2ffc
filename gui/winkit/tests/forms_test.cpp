// Filter strings, field checks, property sheets, list states and the application profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/test_installation.h"
#include "winkit/app_profile.h"
#include "winkit/field_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/help_topics.h"
#include "winkit/file_filter.h"
#include "winkit/list_state.h"
#include "winkit/property_sheet.h"
#include "winkit/scripted_interaction.h"
#include "winkit/screen_fit.h"

namespace {

using namespace winkit;

// Descriptions and patterns alternate between single bars, several patterns are split at
// semicolons with the blanks trimmed, and whatever follows the double bar is ignored.
TEST(FileFilterTest, PairsOfTextAndPatternsUpToTheDoubleBar) {
  auto filters = ParseFilterString(u"CSV Files (*.csv)|*.csv|Logs|*.log; *.txt||ignored|*.x|");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, u"CSV Files (*.csv)");
  EXPECT_EQ(filters[0].patterns, std::vector<std::u16string>{u"*.csv"});
  EXPECT_EQ(filters[1].patterns, (std::vector<std::u16string>{u"*.log", u"*.txt"}));
  EXPECT_EQ(ParseFilterString(u"CSV Files (*.csv)|*.csv|").size(), 1u);  // one bar ends it too
  // A description without a pattern part makes no filter.
  EXPECT_EQ(ParseFilterString(u"Text only").size(), 0u);

  // Matching ignores case and covers the whole name, so text after .csv is a mismatch. The pattern
  // *.* also takes a name without a dot.
  EXPECT_TRUE(MatchesPattern(u"Backup.CSV", u"*.csv"));
  EXPECT_FALSE(MatchesPattern(u"backup.csv.txt", u"*.csv"));
  EXPECT_TRUE(MatchesPattern(u"noext", u"*.*"));
  EXPECT_TRUE(MatchesPattern(u"a1.bin", u"a?.bin"));
}

TEST(FieldChecksTest, NumbersInRangeAndTextsWithinTheirLength) {
  struct Case {
    std::u16string text;
    bool ok;
    long long value;
    std::u16string message;
  };
  // The limits are -5 and 60, both allowed. Blanks around a number are accepted. Text that is no
  // number gets the general message, while a number too large for long long gets the range
  // message, like 61.
  const Case cases[] = {
      {u" 42 ", true, 42, u""},
      {u"-5", true, -5, u""},
      {u"61", false, 0, u"Enter an integer between -5 and 60."},
      {u"4x", false, 0, u"Enter an integer."},
      {u"", false, 0, u"Enter an integer."},
      {u"99999999999999999999", false, 0, u"Enter an integer between -5 and 60."},
  };
  for (const Case& c : cases) {
    ScriptedInteraction ui;
    ScopedInteraction use(ui);
    // An answer is queued for the refused texts alone, as an accepted one must not open a box.
    if (!c.ok) ui.AnswerMessageBox(IDOK);
    long long value = 0;
    EXPECT_EQ(CheckIntField(c.text, -5, 60, &value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_TRUE(ui.Asked().empty());
    } else {
      ASSERT_EQ(ui.Asked().size(), 1u);
      EXPECT_EQ(ui.Asked()[0].text, c.message);
    }
  }
  ScriptedInteraction lengths;
  ScopedInteraction use_lengths(lengths);
  // One answer is enough: three characters are exactly at the limit and pass silently, the fourth
  // brings the box.
  lengths.AnswerMessageBox(IDOK);
  EXPECT_TRUE(CheckTextLength(u"abc", 3));
  EXPECT_FALSE(CheckTextLength(u"abcd", 3));
  EXPECT_EQ(lengths.Asked().back().text, u"Enter no more than 3 characters.");
}

// Lets a test decide through a flag of its own whether the page may be left, and change that after
// the page has gone to a sheet. The flag is not owned and must outlive the page.
class RecordingPage : public PageController {
 public:
  RecordingPage(std::string name, bool* accept) : name_(std::move(name)), accept_(accept) {}
  std::string Kind() const override { return name_; }
  std::u16string Title() const override { return u"page"; }
  bool OnKillActive() override { return *accept_; }
  void OnApply() override { applied = true; }
  bool applied = false;

 private:
  std::string name_;
  bool* accept_;
};

TEST(PropertySheetTest, OkAppliesTheShownPagesUnlessTheActiveOneRefuses) {
  // Declared before the sheet and so destroyed after it, which keeps the pages' pointers to these
  // flags valid.
  bool first_ok = false, second_ok = true, third_ok = true;
  SheetController sheet("settings-sheet", u"Settings");
  // The sheet takes ownership below; the raw pointers are kept to read `applied` and are valid as
  // long as the sheet lives.
  auto* first = new RecordingPage("first", &first_ok);
  auto* second = new RecordingPage("second", &second_ok);
  auto* third = new RecordingPage("third", &third_ok);
  sheet.AddPage(std::unique_ptr<PageController>(first));
  sheet.AddPage(std::unique_ptr<PageController>(second));
  sheet.AddPage(std::unique_ptr<PageController>(third));
  sheet.OnInitDialog();
  EXPECT_FALSE(sheet.SetActivePage(1));  // the first page keeps the focus
  // OK asks the active page as well, so the same refusal that blocks the change of page also keeps
  // the sheet open.
  EXPECT_FALSE(sheet.OnOk());
  first_ok = true;
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_TRUE(sheet.OnOk());
  EXPECT_TRUE(first->applied);
  EXPECT_TRUE(second->applied);
  EXPECT_FALSE(third->applied);  // never shown, nothing to store
}

TEST(ListStateTest, ItemDataSelectionModesAndChecks) {
  ListState list;
  list.columns = {{u"Name", 100}, {u"Address", 80, true}};
  list.AddItem({u"b", u"127.0.0.2"}, 20);
  // Fewer texts than columns are allowed: the missing cell reads as empty text below.
  list.AddItem({u"a"}, 10);
  list.AddItem({u"c", u"127.0.0.3"}, 30);
  EXPECT_EQ(list.FindData(10), 1);
  EXPECT_EQ(list.FindData(99), -1);
  EXPECT_EQ(list.Text(1, 1), u"");
  // The selection goes from {0, 1, 2} to {0, 2} without row 1, and inverted to {1}.
  list.SelectAll();
  list.Select(1, false);
  list.InvertSelection();
  EXPECT_EQ(list.Selected(), std::vector<int>{1});
  // In single mode a new selection replaces the old one: selecting 0 and then 2 leaves {2}.
  list.selection = SelectionMode::kSingle;
  list.Select(0);
  list.Select(2);
  EXPECT_EQ(list.Selected(), std::vector<int>{2});
  list.items[0].checked = true;
  EXPECT_EQ(list.Checked(), std::vector<int>{0});
  // The data moves with its row: 20, 10, 30 in the order of adding become 10, 20, 30 sorted by
  // name.
  list.SortItems([](const ListItem& x, const ListItem& y) { return x.texts[0] < y.texts[0]; });
  EXPECT_EQ(list.items[0].data, 10);
  EXPECT_EQ(list.items[2].data, 30);
}

TEST(AppProfileTest, NumbersTextsAndBytesPerSection) {
  plat::TestInstallation installation;
  ASSERT_TRUE(installation.ok());
  AppProfile profile("Software\\Quenmar\\Test Program");
  // Nothing is stored yet, so the default comes back; a negative default and a negative value must
  // both survive.
  EXPECT_EQ(profile.GetInt("Settings", "Window_X", -7), -7);
  EXPECT_TRUE(profile.WriteInt("Settings", "Window_X", -20));
  EXPECT_EQ(profile.GetInt("Settings", "Window_X", 0), -20);
  EXPECT_TRUE(profile.WriteString("Settings", "Colour", "ff"));
  EXPECT_EQ(profile.GetString("Settings", "Colour", "000000"), "ff");
  EXPECT_EQ(profile.GetInt("Settings", "Colour", 5), 5);  // a text is no number
  EXPECT_TRUE(profile.WriteBinary("Settings", "Bar State", {1, 2, 3}));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(profile.GetBinary("Settings", "Bar State", &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  // Another program key has its own values: the Window_X stored above is not seen and the default
  // 9 returns.
  EXPECT_EQ(AppProfile("Software\\Quenmar\\Other").GetInt("Settings", "Window_X", 9), 9);
}

// A stored window on a screen whose free area starts below a 30-pixel panel, with a frame of
// 4 pixels and a 24-pixel title bar.
TEST(ScreenFitTest, StoredWindowsAreFittedAndFirstStartsCentred) {
  // Without the frame the client area starts at x = 0 + 4 = 4 and y = 30 + 28 = 58, is 1000 - 4 -
  // 4 = 992 wide and 700 - 28 - 4 = 668 high. The numbers below follow from these four.
  const ScreenRect screen{0, 30, 1000, 700};
  const FrameMargins frame{4, 28, 4, 4};
  struct Case {
    const char* name;
    ScreenRect wanted, fitted;
  };
  // OffTheRightEdge: the largest x for a width of 600 is 4 + 992 - 600 = 396. TallOnly: the height
  // is cut to 668, which fills the area and leaves 58 as the one possible y, while x and the width
  // stay.
  const Case cases[] = {
      {"FitsAlready", {100, 100, 600, 450}, {100, 100, 600, 450}},
      {"TitleBarAboveTheScreen", {0, 0, 600, 450}, {4, 58, 600, 450}},
      {"OffTheRightEdge", {900, 100, 600, 450}, {396, 100, 600, 450}},
      {"LargerThanTheScreen", {-50, -50, 2400, 1800}, {4, 58, 992, 668}},
      {"TallOnly", {200, 300, 300, 900}, {200, 58, 300, 668}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitIntoScreen(c.wanted, screen, frame), c.fitted) << c.name;
  // x is 4 + (992 - 600) / 2 = 200 and y is 58 + (668 - 450) / 2 = 167.
  EXPECT_EQ(CentreOnScreen(600, 450, screen, frame), (ScreenRect{200, 167, 600, 450}));
  // The width is cut to 992, so no space is left to share and x is the area's own 4.
  EXPECT_EQ(CentreOnScreen(3000, 450, screen, frame), (ScreenRect{4, 167, 992, 450}));
}

// A help installation of two programs with pages of the same name (Welcome.htm), each page
// holding its own path, and an opener that notes each page it is handed.
class HelpTopicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    folder_ = install_.folder();
    for (const char* page : {"fleetdesk/Welcome.htm", "unitconf/Welcome.htm", "unitconf/LDAP.htm"}) {
      const std::string path = folder_ + "help/" + page;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      // The page's content is its own relative path, so reading an opened file tells which of the
      // pages with the same name it was.
      std::ofstream(path) << page;
    }
    record_ = folder_ + "opened.txt";
    opener_ = folder_ + "opener.sh";
    // The script appends its first argument to the record, one line for each page opened.
    WriteOpener("echo \"$1\" >> " + record_ + "\n");
  }
  // The environment belongs to the whole process, so the variable must not stay set for later
  // tests.
  void TearDown() override { unsetenv("PELORIN_OPENER"); }

  void WriteOpener(const std::string& body) {
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before it is made executable and can be started.
    std::ofstream(opener_) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(opener_, std::filesystem::perms::owner_all);
    setenv("PELORIN_OPENER", opener_.c_str(), 1);
  }
  // The pages the opener was handed, once it has noted `count` of them.
  std::vector<std::string> Opened(size_t count) const {
    std::vector<std::string> lines;
    // The opener runs as a process of its own and may write late, so the record is read afresh
    // every 20 ms, for about 10 seconds at most. After that the lines found so far are returned
    // and the caller's size check fails.
    for (int i = 0; i < 500 && lines.size() < count; ++i) {
      lines.clear();
      std::ifstream in(record_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return lines;
  }
  static std::string Content(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  plat::TestInstallation install_;
  std::string folder_, record_, opener_;
};

// A topic as the design names it opens its own program's page, cut after "::" and at the last
// separator: a page of the same name of the other program is never the one opened.
TEST_F(HelpTopicsTest, EachTopicOpensItsOwnProgramsPage) {
  const struct {
    const char* topic;
    const char* page;
  } cases[] = {
      {"unitconf.chm::html\\Welcome.htm", "unitconf/Welcome.htm"},
      {"fleetdesk.chm::html\\Welcome.htm", "fleetdesk/Welcome.htm"},
      {"html\\Welcome.htm", "fleetdesk/Welcome.htm"},   // no program named: the console's
      {"unitconf.chm::html/LDAP.htm", "unitconf/LDAP.htm"},
      {"unitconf.chm::html\\en\\Welcome.htm", "unitconf/Welcome.htm"},
  };
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  // The record grows over all cases, so each one waits for one line more than the last and looks
  // at the newest.
  size_t count = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(HelpTopicPage(c.topic), folder_ + "help/" + c.page) << c.topic;
    EXPECT_TRUE(ShowHelpTopic(c.topic)) << c.topic;
    const std::vector<std::string> opened = Opened(++count);
    ASSERT_EQ(opened.size(), count) << c.topic;
    EXPECT_EQ(Content(opened.back()), c.page) << c.topic;
  }
  // An empty topic names no page, and none of the topics above may have brought up a box.
  EXPECT_EQ(HelpTopicPage(""), "");
  EXPECT_TRUE(ui.Asked().empty());
}

// A missing page, a missing opener and an opener that starts and then fails (xdg-open without
// a browser ends with 3) are each told in a box that names the page.
TEST_F(HelpTopicsTest, APageThatCannotBeShownIsNamedInABox) {
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  // One answer for each of the three expected boxes; a further box would show up in Unexpected()
  // at the end.
  ui.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
  // The page is looked for before the opener is used, so this fails although a working opener is
  // set.
  EXPECT_FALSE(ShowHelpTopic("fleetdesk.chm::html\\Missing.htm"));
  WriteOpener("exit 3\n");
  EXPECT_TRUE(ShowHelpTopic("unitconf.chm::html\\LDAP.htm"));   // started; its end is told later
  // The opener's exit code arrives as posted work, so the queue has to be run here before the
  // second box can appear.
  EXPECT_TRUE(ui.RunPostedUntil([&] { return ui.Asked().size() == 2; }, 10000));
  // This time the page exists and the opener does not, so the start itself fails and the call
  // returns false at once.
  setenv("PELORIN_OPENER", (folder_ + "no-such-opener").c_str(), 1);
  EXPECT_FALSE(ShowHelpTopic("fleetdesk.chm::html\\Welcome.htm"));
  const std::vector<Ask> asked = ui.Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_NE(asked[0].text.find(u"not installed"), std::u16string::npos);
  EXPECT_NE(asked[0].text.find(Widen(folder_ + "help/fleetdesk/Missing.htm")), std::u16string::npos);
  EXPECT_NE(asked[1].text.find(u"code 3"), std::u16string::npos) << Narrow(asked[1].text);
  EXPECT_NE(asked[1].text.find(Widen(folder_ + "help/unitconf/LDAP.htm")), std::u16string::npos);
  EXPECT_NE(asked[2].text.find(u"xdg-open"), std::u16string::npos);
  EXPECT_NE(asked[2].text.find(Widen(folder_ + "help/fleetdesk/Welcome.htm")), std::u16string::npos);
  EXPECT_TRUE(ui.Unexpected().empty());
}

}  // namespace
