// The filter input checks: duplicates against a list and a list box, the 255-byte cut of a
// condition item, dotted IPv4 texts and the two-text message box.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "platform/text.h"
#include "winkit/message_box.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;
using FilterInputChecksTest = ConsoleTest;

TEST_F(FilterInputChecksTest, DuplicateTestsTrimCutAndFoldAsTheCallerAsks) {
  const std::vector<std::u16string> list = {u"office", u"  Lab "};
  EXPECT_FALSE(IsUniqueInList(list, u"  Office ", false));
  EXPECT_TRUE(IsUniqueInList(list, u"  Office ", true));
  EXPECT_FALSE(IsUniqueInList(list, u"lab", false));
  EXPECT_TRUE(IsUniqueInList({}, u"x", true));
  winkit::ListState box;
  box.AddItem({u" abc"});
  EXPECT_TRUE(IsNotInListBox(u"abc ", box, true));  // the list box strings are not trimmed
  box.AddItem({u"Printer"});
  EXPECT_FALSE(IsNotInListBox(u" printer", box, false));
  EXPECT_TRUE(IsNotInListBox(u" printer", box, true));
}

TEST_F(FilterInputChecksTest, TruncateToAnsi255NeverCutsACharacter) {
  std::u16string exact(255, u'a');
  EXPECT_TRUE(TruncateToAnsi255(&exact));
  EXPECT_EQ(exact.size(), 255u);
  std::u16string long_text(300, u'b');
  EXPECT_FALSE(TruncateToAnsi255(&long_text));
  EXPECT_EQ(long_text, std::u16string(255, u'b'));
  // UTF-8: a two-byte character over byte 255 goes entirely.
  std::u16string accented = std::u16string(254, u'c') + u"\u00e9";
  EXPECT_FALSE(TruncateToAnsi255(&accented));
  EXPECT_EQ(accented, std::u16string(254, u'c'));
  // Shift-JIS: the lead byte at index 254 is not kept without its trail byte.
  plat::SetAnsiCodePage(932);
  std::u16string japanese = std::u16string(254, u'd') + u"\u3042\u3042";
  EXPECT_FALSE(TruncateToAnsi255(&japanese));
  EXPECT_EQ(japanese, std::u16string(254, u'd'));
  std::u16string fits = std::u16string(253, u'e') + u"\u3042";
  EXPECT_TRUE(TruncateToAnsi255(&fits));
  plat::SetAnsiCodePage(plat::kCpUtf8);
}

TEST_F(FilterInputChecksTest, DottedAddressTextsAndTheMessagePair) {
  std::u16string text = u"010.1.2.3";
  EXPECT_TRUE(IsValidIPv4Text(&text));
  EXPECT_EQ(text, u"10.1.2.3");
  EXPECT_EQ(ShowCatalogMessagePair("", "MES000030013", winkit::MB_OK), winkit::IDOK);
}

}  // namespace
}  // namespace fleetdesk_test
