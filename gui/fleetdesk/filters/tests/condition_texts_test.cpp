// The condition texts without the store: the MAC stored and display forms, the texts the
// store returns and the ones handed to it, and the editor's parsers with their messages.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "fleetdesk/filters/condition_texts.h"
#include "fleetdesk/filters/filter_editor.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;
using ConditionTextTest = ConsoleTest;

struct MacCase {
  const char* name;
  std::u16string text;
  bool accepted;
  // Expected text after write-back; unused for refused cases, whose text must stay as it was.
  std::u16string stored;
};

// Parameters print as their names (ctest lists the tests by them).
void PrintTo(const MacCase& c, std::ostream* out) { *out << c.name; }

class NormalizeMacTest : public ConsoleTest, public ::testing::WithParamInterface<MacCase> {};

TEST_P(NormalizeMacTest, ChecksAndWritesTheStoredForm) {
  const MacCase& c = GetParam();
  std::u16string text = c.text;
  // Checked first without write-back, on the same string, so the second call still starts from the
  // case's original text.
  EXPECT_EQ(NormalizeMacPattern(&text, false), c.accepted);
  EXPECT_EQ(text, c.text);  // without write-back nothing changes
  ASSERT_EQ(NormalizeMacPattern(&text, true), c.accepted);
  EXPECT_EQ(text, c.accepted ? c.stored : c.text);
}

// Without a star the result must have exactly 12 characters once the colons are gone. An empty
// group counts as "00", so six colons make twelve zeros, and eight colons before a star make
// sixteen zeros and the star. A group of one character is kept unpadded: "0:80:*" gives "080*".
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeMacTest,
    ::testing::Values(
        MacCase{"WholeAddress", u"00:80:77:12:34:ab", true, u"0080771234ab"},
        MacCase{"WithoutColons", u"0080771234ab", true, u"0080771234ab"},
        MacCase{"Star", u"00:80:*", true, u"0080*"},
        MacCase{"QuestionMark", u"00:8?:77:12:34:ab", true, u"008?771234ab"},
        MacCase{"ShortWithoutStar", u"00:80:?", false, u""},
        MacCase{"GroupOfThree", u"000:80:*", false, u""},
        MacCase{"SingleCharacterGroup", u"0:80:*", true, u"080*"},
        MacCase{"EighteenCharacters", u"00:80:77:12:34:ab:", false, u""},
        // Runs of colons must not make a whole address longer than 12 characters.
        MacCase{"SeventeenColons", std::u16string(17, u':'), false, u""},
        MacCase{"SixColonsMakeTwelve", u"::::::", true, u"000000000000"},
        MacCase{"ColonsBeforeStar", u"::::::::*", true, u"0000000000000000*"},
        MacCase{"ElevenDigits", u"0080771234a", false, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConditionTextTest, MacDisplayFormsAndStoredTexts) {
  // A colon goes after every two characters. The star gets a group of its own after a full pair,
  // as in "00:80:*", but joins a half pair, as in "0?:8*".
  EXPECT_EQ(MacDisplayForm(u"0080771234ab"), u"00:80:77:12:34:ab");
  EXPECT_EQ(MacDisplayForm(u"0080*"), u"00:80:*");
  EXPECT_EQ(MacDisplayForm(u"008077*"), u"00:80:77:*");
  EXPECT_EQ(MacDisplayForm(u"0?8*"), u"0?:8*");

  std::vector<AddressConditionEntry> entries;
  std::string display;
  ParseMacConditions(&entries, "0080771234ab, 008077*, ", &display);
  // The display text has no blank after its commas, although the stored text has.
  EXPECT_EQ(display, "00:80:77:12:34:ab,00:80:77:*,");
  ASSERT_EQ(entries.size(), 2u);
  // Stored again the entries give the stored text back.
  EXPECT_EQ(FormatMacConditions(entries), std::optional<std::string>("0080771234ab,008077*,"));
  // Upper case is stored lower case; an entry that is no MAC is left out, and a pattern
  // longer than 13 bytes is written whole.
  const std::vector<AddressConditionEntry> mixed = {
      {u"", u"00:80:77:12:34:AB", u""}, {u"", std::u16string(17, u':'), u""}, {u"", u"::::::::*", u""}};
  // Only two of the three entries are written: the one with 17 colons is no valid pattern and
  // drops out without spoiling the rest.
  EXPECT_EQ(FormatMacConditions(mixed), std::optional<std::string>("0080771234ab,0000000000000000*,"));
  // No entries means no text at all, which differs from an empty text.
  EXPECT_EQ(FormatMacConditions({}), std::nullopt);
}

TEST_F(ConditionTextTest, AddressAndTextConditionsBothWays) {
  // The fields of an entry are the end, the start and the item as written; the end is empty unless
  // the item is a full range.
  const std::vector<AddressConditionEntry> addresses = {{u"10.0.0.9", u"10.0.0.1", u"10.0.0.1-10.0.0.9"},
                                                        {u"", u"192.168.1.*", u"192.168.1.*"}};
  EXPECT_EQ(FormatAddressConditions(addresses), std::optional<std::string>("10.0.0.1-10.0.0.9,192.168.1.*,"));
  std::vector<AddressConditionEntry> read;
  ParseAddressConditions(&read, "10.0.0.1-10.0.0.9, 192.168.1.*, ");
  // The text read here has a blank after each comma and the one written above has none; both stand
  // for the same entries.
  EXPECT_EQ(read, addresses);

  EXPECT_EQ(FormatTextConditions({u"alpha", u" beta", u" "}), std::optional<std::string>("alpha,beta,"));
  // A list of blank items gives an empty text, whereas an empty list gives none.
  EXPECT_EQ(FormatTextConditions({u" "}), std::optional<std::string>(""));
  EXPECT_EQ(FormatTextConditions({}), std::nullopt);
  std::vector<std::u16string> items;
  ParseTextConditions(&items, " Floor 1, Floor 2, ");
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Floor 1", u"Floor 2"}));
  // `items` still holds the two floors here, so an empty result shows both that parsing clears the
  // list and that a leading comma ends it.
  ParseTextConditions(&items, ", alpha, ");
  EXPECT_TRUE(items.empty());
}

// ---- the editor's parsers ----

struct AddressCase {
  const char* name;
  std::u16string text;
  bool accepted;
  // Compared only when the text is accepted.
  std::vector<AddressConditionEntry> entries;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class NodeAddressTextTest : public ConsoleTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(NodeAddressTextTest, ParsesOrRefusesWithTheItem) {
  const AddressCase& c = GetParam();
  std::vector<AddressConditionEntry> entries;
  EXPECT_EQ(ParseNodeAddressText(c.text, &entries), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(entries, c.entries);
    EXPECT_TRUE(ui_.MessageIds().empty());
  } else {
    // Exactly one message for a refused text, whatever is wrong with it.
    EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000020576"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeAddressTextTest,
    ::testing::Values(
        AddressCase{"LeadingZeros", u"010.000.000.001", true, {{u"", u"10.0.0.1", u"10.0.0.1"}}},
        AddressCase{"Range", u"10.0.0.1-10.0.0.9", true, {{u"10.0.0.9", u"10.0.0.1", u"10.0.0.1-10.0.0.9"}}},
        AddressCase{"RangeBackwards", u"10.0.0.9-10.0.0.1", false, {}},
        AddressCase{"RangeWithoutEnd", u"10.0.0.1-", true, {{u"", u"10.0.0.1", u"10.0.0.1-"}}},
        AddressCase{"RangeWithoutStart", u"-10.0.0.1", false, {}},
        AddressCase{"Star", u"192.168.1.*", true, {{u"", u"192.168.1.*", u"192.168.1.*"}}},
        AddressCase{"Question", u"192.168.1.?", true, {{u"", u"192.168.1.?", u"192.168.1.?"}}},
        AddressCase{"QuestionAfterDigit", u"192.168.1.1?", true, {{u"", u"192.168.1.1?", u"192.168.1.1?"}}},
        AddressCase{"QuestionThreeParts", u"192.168.?", false, {}},
        AddressCase{"QuestionWithSign", u"+1.2.3.?", false, {}},
        AddressCase{"DuplicatesOnce", u"10.0.0.1, 010.0.0.1,\r\n10.0.0.2", true,
                    {{u"", u"10.0.0.1", u"10.0.0.1"}, {u"", u"10.0.0.2", u"10.0.0.2"}}},
        AddressCase{"TrailingComma", u"10.0.0.1,", true, {{u"", u"10.0.0.1", u"10.0.0.1"}}},
        AddressCase{"LeadingComma", u",10.0.0.1", false, {}},
        AddressCase{"NoAddress", u"10.0.0.300", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConditionTextTest, WildcardAddresses) {
  struct Case { std::u16string text; bool valid; };
  // The cases come in near pairs: 255 passes and 256 does not, and "1.2.3.4.*" passes until
  // another part follows the star.
  const Case cases[] = {
      {u"192.168.1.*", true}, {u"192.168.*", true}, {u"*", true}, {u"1.2.3.4.*", true},
      {u"192.168.256.*", false}, {u"1.2.3.4.*.5", false}, {u"1*300*.2", false}, {u"1*300.2", true},
      {u"1.a.*", false}, {u"99999999999*", false}, {u"1.2.3.256", false}, {u"1.2.3.255", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winkit::Narrow(c.text));
    EXPECT_EQ(IsValidWildcardAddress(c.text), c.valid);
  }
}

TEST_F(ConditionTextTest, MacTextsAndTheirMessages) {
  struct Case { std::u16string text; bool accepted; size_t entries; std::u16string shown; };
  // The second text repeats an address after a blank and gives two entries, not three. Upper case
  // is refused here, although FormatMacConditions accepts it and writes lower case. `shown` is
  // what follows the catalog text: the refused item, or nothing for a leading comma.
  const Case cases[] = {
      {u"00:80:77:12:34:ab,", true, 1, u""},
      {u"00:80:77:12:34:ab, 00:80:77:12:34:ab,00:80:*", true, 2, u""},
      {u"00:80:77:12:34:AB", false, 0, u" : 00:80:77:12:34:AB"},
      {u",00:80:77:12:34:ab", false, 0, u""},
      {u"00:80:77", false, 0, u" : 00:80:77"},
      {std::u16string(17, u':'), false, 0, u" : " + std::u16string(17, u':')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winkit::Narrow(c.text));
    // Each case gets its own script, so messages of earlier cases are not counted.
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    std::vector<AddressConditionEntry> entries;
    EXPECT_EQ(ParseEthernetAddressText(c.text, &entries), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(entries.size(), c.entries);
      EXPECT_TRUE(ui.Asked().empty());
      continue;
    }
    ASSERT_EQ(ui.MessageIds(), std::vector<std::string>{"MES000020575"});
    const std::u16string text = ui.Asked()[0].text;
    const std::u16string alone = winkit::GetCatalogString("MES000020575");
    EXPECT_EQ(text, alone + c.shown);
  }
}

TEST_F(ConditionTextTest, TextConditionsAnswerAndKeepTheirBlanks) {
  std::vector<std::u16string> list;
  EXPECT_EQ(ParseTextCondition(u" Office A ,Office B,office a", &list, false), kTextParsed);
  // The leading blank goes and the trailing one stays. With false as the last argument "office a"
  // still counts as a repeat of "Office A "; with true, below, all three are kept.
  EXPECT_EQ(list, (std::vector<std::u16string>{u"Office A ", u"Office B"}));
  list.clear();
  EXPECT_EQ(ParseTextCondition(u" Office A ,Office B,office a", &list, true), kTextParsed);
  EXPECT_EQ(list.size(), 3u);
  list.clear();
  EXPECT_EQ(ParseTextCondition(u",Office", &list, false), kLeadingComma);
  list.clear();
  EXPECT_EQ(ParseTextCondition(std::u16string(300, u'n'), &list, false), kTextParsed);
  // An item that is too long is cut to 255 characters and still accepted.
  EXPECT_EQ(list, std::vector<std::u16string>{std::u16string(255, u'n')});

  std::u16string many;
  // The loop includes 1000, which makes 1001 different items.
  for (int i = 0; i <= 1000; ++i) many += u"n" + winkit::Widen(std::to_string(i)) + u",";
  list.clear();
  EXPECT_EQ(ParseTextCondition(many, &list, false), kTooManyItems);
  // 100 items of 249 characters: (249 + 2) * 100 = 25100 characters.
  std::u16string long_items;
  // The numbers 100 to 199 keep every item at 3 + 246 = 249 characters and make each one
  // different, so none drops out as a duplicate.
  for (int i = 0; i < 100; ++i) long_items += winkit::Widen(std::to_string(100 + i)) + std::u16string(246, u'x') + u",";
  list.clear();
  EXPECT_EQ(ParseTextCondition(long_items, &list, false), kTooManyCharacters);
  // This parser reports through its answer alone and shows no message, unlike the address and MAC
  // parsers above.
  EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(ConditionTextTest, IsUniqueRangeComparesAllThreeTextsExactly) {
  const std::vector<AddressConditionEntry> entries = {{u"10.0.0.9", u"10.0.0.1", u"10.0.0.1-10.0.0.9"}};
  EXPECT_FALSE(IsUniqueRange(entries, u"10.0.0.9", u"10.0.0.1", u"10.0.0.1-10.0.0.9"));
  // The same start with another end is a different entry.
  EXPECT_TRUE(IsUniqueRange(entries, u"", u"10.0.0.1", u"10.0.0.1"));
  // A single trailing blank in the item text is enough to make the entry unique.
  EXPECT_TRUE(IsUniqueRange(entries, u"10.0.0.9", u"10.0.0.1", u"10.0.0.1-10.0.0.9 "));
  EXPECT_TRUE(IsUniqueRange({}, u"", u"", u""));
}

}  // namespace
}  // namespace fleetdesk_test
