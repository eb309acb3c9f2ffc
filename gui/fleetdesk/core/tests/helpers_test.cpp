// The console's small helpers: address texts and their order, hexadecimal, temporary
// files, refresh times, window placement, profile colours, the list's order and the fitting
// of controls to their texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "fleetdesk/app.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/device_table.h"
#include "fleetdesk/dialog_text.h"
#include "fleetdesk/list_view.h"
#include "fleetdesk/main_frame.h"
#include "platform/test_installation.h"

namespace {

using namespace fleetdesk;

TEST(AddressTextTest, StrictFourPartsRewrittenWithoutLeadingZeros) {
  struct Case {
    std::u16string text;
    uint32_t address;
    std::u16string rewritten;
  };
  const Case cases[] = {
      {u"010.001.000.001", 0x0100010A, u"10.1.0.1"},
      {u"192.168.1.10", 0x0A01A8C0, u"192.168.1.10"},
      {u"10.1.1", kNoAddress, u"10.1.1"},
      {u"10.1.1.1.1", kNoAddress, u"10.1.1.1.1"},
      {u"10.1.1.256", kNoAddress, u"10.1.1.256"},
      {u"10.1..1", kNoAddress, u"10.1..1"},
      {u"1000.1.1.1", kNoAddress, u"1000.1.1.1"},
      {u"10.1.1.1 ", kNoAddress, u"10.1.1.1 "},
      {u"", kNoAddress, u""},
      {u"255.255.255.255", kNoAddress, u"255.255.255.255"},  // the same as a failure
  };
  for (const Case& c : cases) {
    // ParseIPv4Text edits the string it is given, so each case works on a copy and the rewritten
    // text can be checked along with the value.
    std::u16string text = c.text;
    EXPECT_EQ(ParseIPv4Text(&text), c.address) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(text, c.rewritten);
  }
}

// Sort keys put the first part in the highest byte, the reverse of ParseIPv4Text, so that
// comparing two keys as numbers compares the parts from left to right. A range sorts by its first
// address.
TEST(AddressTextTest, SortKeysOrderAddressesRangesAndNames) {
  EXPECT_EQ(AddressSortKey(u"192.168.1.10-192.168.1.20"), AddressSortKey(u"192.168.1.10"));
  EXPECT_GT(AddressSortKey(u"192.168.1.10"), AddressSortKey(u"192.168.1.9"));
  EXPECT_EQ(AddressSortKey(u"10.0.0.1"), 0x0A000001u);
  EXPECT_EQ(AddressSortKey(u"ff"), 0xFFu);          // no dot: hexadecimal
  EXPECT_EQ(AddressSortKey(u""), 0u);
  // The value wraps to 32 bits: 0x100000000 - 5 = 0xFFFFFFFB, so such a text sorts after ordinary
  // addresses.
  EXPECT_EQ(AddressSortKey(u"-5"), 0xFFFFFFFBu);    // a dash first is no range: "%x" of it
  winkit::ListState box;
  box.selection = winkit::SelectionMode::kSingle;
  for (const char16_t* text : {u"192.168.1.10", u"10.0.0.2-10.0.0.9", u"192.168.1.9", u"10.0.0.2"})
    box.AddItem({text});
  SortListBoxByAddress(&box);
  std::vector<std::u16string> order;
  for (const auto& item : box.items) order.push_back(item.texts[0]);
  EXPECT_EQ(order, (std::vector<std::u16string>{u"10.0.0.2-10.0.0.9", u"10.0.0.2", u"192.168.1.9",
                                                u"192.168.1.10"}));  // equal keys keep their order
}

TEST(HexTextTest, PairsOfDigitsBothWays) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(HexToBytes("0aFF10", &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0xFF, 0x10}));
  EXPECT_FALSE(HexToBytes("abc", &bytes));
  EXPECT_FALSE(HexToBytes("0g", &bytes));
  // The two failed conversions above must leave the vector as it was, since this line still
  // expects the three bytes of the first one. Lower-case input comes back in upper case.
  EXPECT_EQ(BytesToHex(bytes.data(), bytes.size()), "0AFF10");
  EXPECT_EQ(BytesToHex(nullptr, 0), "");
}

TEST(TempFileTest, PrivateFilesWithTheFirstThreeCharactersOfThePrefix) {
  plat::TestInstallation installation;
  const std::string folder = installation.folder() + "tmp";
  // The folder must exist before a file can be made in it, and mkdir fails if it is already there,
  // so a result of 0 also shows that it starts out empty.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  setenv("TMPDIR", folder.c_str(), 1);
  const std::string path = MakeTempFileName("ID$list");
  unsetenv("TMPDIR");
  // rfind with position 0 matches only at the start of the path, so this checks both the folder
  // taken from TMPDIR and the three prefix characters.
  EXPECT_EQ(path.rfind(folder + "/ID$", 0), 0u) << path;
  EXPECT_EQ(path.find("list"), std::string::npos);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The name comes with a file already created on disk: empty, and readable and writable by its
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
}

// A stored time of 0 means no refresh yet and is not shown as a date in 1970.
TEST(RefreshTimeTest, NoTimeAndLocalTimeInTheFixedForm) {
  EXPECT_EQ(FormatRefreshTime(0), u"--:--:--");
  setenv("TZ", "UTC", 1);
  // The expected text holds only in UTC: 1709561100 is 50,700 seconds into 4 March 2024, which is
  // 14:05. tzset makes the C library take up the changed TZ, and is called again after the
  // variable is removed.
  tzset();
  EXPECT_EQ(FormatRefreshTime(1709561100), u"14:05 Mar. 04, 2024");
  unsetenv("TZ");
  tzset();
}

TEST(WindowPlacementTest, SavedPlacementUnlessOutsideTheVirtualScreen) {
  const ScreenGeometry single{1920, 1080, 1920, 1080};
  const ScreenGeometry two_left{3840, 1080, 1920, 1080};
  const WindowPlacement fallback{0, 0, 600, 450};
  struct Case {
    WindowPlacement saved;
    ScreenGeometry screen;
    WindowPlacement placed;
  };
  // One visible column is enough to keep a placement: x = 1919 stays on a screen 1920 wide, while
  // 1920 is the first position outside. A kept placement is returned unchanged, not pulled further
  // into view. At x = -700 a window 600 wide ends at -100, which is acceptable only where the
  // virtual screen is wider than the single one.
  const Case cases[] = {
      {{5000, 5000, 600, 450}, single, fallback},
      {{100, 80, 800, 500}, single, {100, 80, 800, 500}},
      {{1919, 0, 600, 450}, single, {1919, 0, 600, 450}},
      {{1920, 0, 600, 450}, single, fallback},
      {{-700, 0, 600, 450}, single, fallback},          // wholly left of a single screen
      {{-700, 0, 600, 450}, two_left, {-700, 0, 600, 450}},
      {{0, 1080, 600, 450}, single, fallback},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceWindow(c.saved, c.screen), c.placed) << c.saved.x << "," << c.saved.y;
  }
}

// The first pair of digits is red and lands in the lowest byte, so "ddffcc" becomes 0xCCFFDD. Text
// that is not hexadecimal gives 0.
TEST(StatusColourTest, PairsOfHexDigitsAsTheProfileHoldsThem) {
  EXPECT_EQ(ParseProfileColour("ddffcc"), 0xCCFFDDu);
  EXPECT_EQ(ParseProfileColour("ff"), 0xFF00FFu);   // red 255, green 0, blue 255
  EXPECT_EQ(ParseProfileColour("zzzzzz"), 0u);
  EXPECT_EQ(ParseProfileColour("aaaaaa"), 0xAAAAAAu);
}

// Makes a row with a single cell, so the tests compare column 0. The default status keeps the row
// out of the unconfigured group, leaving the cell text to decide.
DeviceListRow Row(std::u16string text, uint32_t flags = kStatusReady) {
  DeviceListRow row;
  row.cells = {std::move(text)};
  row.status_flags = flags;
  return row;
}

TEST(CompareRowsTest, UnconfiguredFirstThenByTheColumnsKind) {
  struct Case {
    const char* what;
    DeviceListRow a, b;
    uint16_t kind;
    bool ascending;
    int order;
  };
  const Case cases[] = {
      {"unconfigured first ascending", Row(u"z", kStatusUnconfigured), Row(u"a"), 0, true, -1},
      {"unconfigured first descending", Row(u"a"), Row(u"z", kStatusUnconfigured), 0, false, 1},
      {"two unconfigured are equal", Row(u"a", kStatusUnconfigured), Row(u"b", kStatusUnconfigured), 0, true, 0},
      {"address parts as numbers", Row(u"10.0.0.9"), Row(u"10.0.0.10"), 3, true, -1},
      {"a missing part is 0", Row(u"10.0"), Row(u"10.0.0.0"), 3, true, 0},
      {"address descending", Row(u"10.0.0.9"), Row(u"10.0.0.10"), 3, false, 1},
      {"empty number is -1", Row(u""), Row(u"0"), 2, true, -1},
      {"numbers not texts", Row(u"9"), Row(u"10"), 1000, true, -1},
      {"larger first descending", Row(u"9"), Row(u"10"), 2, false, 1},
      {"dates", Row(u"09:00 Mar. 04, 2024"), Row(u"14:05 Feb. 28, 2024"), 5, true, 1},
      {"dates within the same minute", Row(u"2024/03/04 10:00:00"), Row(u"03/04/2024 10:00"), 5, true, 0},
      {"a date that does not parse sorts as text", Row(u"--:--:--"), Row(u"14:05 Mar. 04, 2024"), 5, true, -1},
      {"text code units, case-sensitive", Row(u"Zeta"), Row(u"alpha"), 0, true, -1},
      {"text descending", Row(u"Zeta"), Row(u"alpha"), 0, false, 1},
  };
  for (const Case& c : cases) {
    const int order = CompareRows(c.a, c.b, 0, c.kind, c.ascending);
    // Only the sign of the result matters, so it is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.order) << c.what;
  }
  // A row without the cell compares as an empty text.
  DeviceListRow none;
  EXPECT_LT(CompareRows(none, Row(u"a"), 0, 0, true), 0);
}

// A dialog of plain rectangles and a font of 7 pixels a character, 13 a line.
class FakeDialog : public DialogControls {
 public:
  struct Control {
    Rect rect;
    std::u16string text;
    bool button_like = false;
  };
  std::map<int, Control> controls;
  // Its width of 300 is the limit for wrapping when FitControlToText gets no bounds.
  Rect dialog{0, 0, 300, 200};

  bool HasControl(int id) const override { return controls.count(id) != 0; }
  bool SetControlText(int id, const std::u16string& text) override {
    if (!HasControl(id)) return false;
    controls[id].text = text;
    return true;
  }
  // at throws for an unknown id, here and in the other getters, so code under test has to ask
  // HasControl first.
  std::u16string ControlText(int id) const override { return controls.at(id).text; }
  Rect ControlRect(int id) const override { return controls.at(id).rect; }
  Rect DialogRect() const override { return dialog; }
  bool IsButtonLike(int id) const override { return controls.at(id).button_like; }
  int TextWidth(const std::u16string& line) const override { return 7 * static_cast<int>(line.size()); }
  int LineHeight() const override { return 13; }
  void MoveControl(int id, const Rect& rect) override { controls[id].rect = rect; }
};

TEST(DialogTextTest, ControlsFitTheirTexts) {
  FakeDialog d;
  d.controls[1] = {{10, 10, 60, 30}, u"Back up\nthe log", true};
  d.controls[2] = {{10, 40, 60, 60}, u"one\nthree"};
  d.controls[3] = {{10, 70, 400, 90}, u"wide"};
  d.controls[4] = {{10, 100, 20, 110}, std::u16string(60, u'x')};

  // An unknown control and a null dialog are both reported as false, with nothing changed.
  EXPECT_FALSE(SetDlgItemTextOf(u"x", &d, 9));
  EXPECT_FALSE(SetDlgItemTextOf(u"x", nullptr, 1));
  EXPECT_FALSE(FitControlToText(&d, 9, nullptr, kFitMeasure));

  // A check box measures one line and gets 16 pixels for its box.
  EXPECT_TRUE(FitControlToText(&d, 1, nullptr, kFitMeasure));
  // The line break is dropped from the measured text: "Back up" and "the log" make 14 characters,
  // so 98 + 16 = 114 pixels.
  EXPECT_EQ(d.controls[1].rect.Width(), 7 * 14 + 16);
  EXPECT_EQ(d.controls[1].rect.Height(), 16);
  // Plain text: the widest line, a line height per line.
  EXPECT_TRUE(FitControlToText(&d, 2, nullptr, kFitMeasure));
  EXPECT_EQ(d.controls[2].rect.Width(), 35);
  EXPECT_EQ(d.controls[2].rect.Height(), 26);
  // Centred in bounds narrower than the control: left of the bounds' left edge.
  const Rect bounds{100, 0, 200, 200};
  EXPECT_TRUE(FitControlToText(&d, 3, &bounds, kFitCentre));
  // Centring uses the control's present width of 390, not the 28 pixels of its text: 100 + (100 -
  // 390) / 2 = -45.
  EXPECT_EQ(d.controls[3].rect.left, 100 + (100 - 390) / 2);
  // A text wider than the bounds wraps: bounds' width, a line for each full width.
  EXPECT_TRUE(FitControlToText(&d, 4, nullptr, kFitMeasure));
  EXPECT_EQ(d.controls[4].rect.Width(), 300);
  // 60 characters need 420 pixels. The whole-number division 420 / 300 gives 1, plus one line for
  // the remainder, so two lines or 26 pixels.
  EXPECT_EQ(d.controls[4].rect.Height(), 13 * (420 / 300) + 13);
}

// The true form carries only the address and /NEW, even though user and proxy are filled in. The
// false form adds them but leaves /PW: empty although a password is set, because other processes
// can often read a command line.
TEST(UpdateCommandLineTest, PasswordNeverOnTheCommandLine) {
  WebUpdateLaunchInfo launch;
  launch.url = "http://updates.example/verlist.dat";
  launch.user_name = "proxy-user";
  launch.proxy_server = "proxy.example";
  launch.proxy_port = 8080;
  launch.password = "s3cret";
  EXPECT_EQ(UploaderCommandLine(launch, true), "/URL:http://updates.example/verlist.dat /NEW");
  EXPECT_EQ(UploaderCommandLine(launch, false),
            "/UN:proxy-user /PW: /URL:http://updates.example/verlist.dat /PXS:proxy.example /PXP:8080");
}

}  // namespace
