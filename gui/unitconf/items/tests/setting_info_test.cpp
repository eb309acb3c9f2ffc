// The grammar of setting-info texts: fields, numbers, flags, labels, the rest field and
// choice lists filtered by the selection list.
#include <gtest/gtest.h>

#include "platform/test_installation.h"
#include "unitconf/fakes/test_catalog.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf {
namespace {

// Calls Field until it returns false. The reader works on a view of the text, so the text has to
// outlive the loop; each field is copied into a string of its own.
std::vector<std::u16string> AllFields(std::u16string_view text) {
  SettingInfoReader r(text);
  std::vector<std::u16string> fields;
  std::u16string_view field;
  while (r.Field(&field)) fields.emplace_back(field);
  return fields;
}

// A run of commas counts as one separator, so a text cannot carry an empty field: "Title,,5" gives
// two fields, not three, and ",,," gives none.
TEST(SettingInfoGrammarTest, CommasAloneSeparateAndRunsCountAsOne) {
  using F = std::vector<std::u16string>;
  struct Case {
    std::u16string text;
    F fields;
  } cases[] = {
      {u"Title,5", F{u"Title", u"5"}},
      {u"Title,,5", F{u"Title", u"5"}},
      {u",Title,5", F{u"Title", u"5"}},
      {u"Title,5,", F{u"Title", u"5"}},
      {u",,,", F{}},
      {u"", F{}},
      {u" a , b ", F{u" a ", u" b "}},  // blanks stay
      {u"\"a,b\"", F{u"\"a", u"b\""}},  // no quoting
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AllFields(c.text), c.fields) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(SettingInfoGrammarTest, NumbersAndFlags) {
  // A number is read from leading blanks, a sign and digits up to the first other character:
  // "7abc" is 7, "abc" and "- 1" are 0. Values beyond int32_t are held at its limits. A flag is 1
  // only when that number is exactly 1, so "01" sets it and "2" does not.
  struct Case {
    std::u16string field;
    int32_t number;
    int32_t flag;
  } cases[] = {
      {u" 42", 42, 0},          {u"-3", -3, 0},           {u"+7", 7, 0},
      {u"7abc", 7, 0},          {u"abc", 0, 0},           {u"99999999999", 2147483647, 0},
      {u"-99999999999", -2147483647 - 1, 0},              {u"2147483647", 2147483647, 0},
      {u"-2147483648", -2147483647 - 1, 0},               {u"1", 1, 1},
      {u"01", 1, 1},            {u"2", 2, 0},             {u"0", 0, 0},
      {u"- 1", 0, 0},           {u"\t5", 5, 0},
  };
  for (const Case& c : cases) {
    const std::string shown(c.field.begin(), c.field.end());
    EXPECT_EQ(SettingInfoReader::NumberOf(c.field), c.number) << shown;
    // The added comma ends the field before the end of the text. The string is a named variable
    // because r would otherwise view a destroyed temporary.
    const std::u16string field = c.field + u",tail";   // the reader keeps a view of it
    SettingInfoReader r(field);
    // Starts outside 0 and 1, so a call that leaves the flag unwritten fails the comparison.
    int32_t flag = -1;
    ASSERT_TRUE(r.Flag(&flag)) << shown;
    EXPECT_EQ(flag, c.flag) << shown;
  }
}

TEST(SettingInfoGrammarTest, RestIsTheVerbatimRemainderAfterTheComma) {
  SettingInfoReader r(u"T,19,11,a,b");
  int32_t n = 0;
  std::u16string title;
  // The && chain reads in field order and stops at the first failure. n is overwritten, since only
  // the position left behind matters for Rest.
  ASSERT_TRUE(r.Label(&title) && r.Number(&n) && r.Number(&n));
  EXPECT_EQ(r.Rest(), u"a,b");
  // Rest drops only the comma that ended the 11. The second one survives in the result, although
  // Field would skip it as part of a run.
  SettingInfoReader twice(u"T,19,11,,x ,y");
  ASSERT_TRUE(twice.Label(&title) && twice.Number(&n) && twice.Number(&n));
  EXPECT_EQ(twice.Rest(), u",x ,y");
  SettingInfoReader ends(u"T,19,11");
  ASSERT_TRUE(ends.Label(&title) && ends.Number(&n) && ends.Number(&n));
  EXPECT_EQ(ends.Rest(), u"");
  SettingInfoReader comma(u"T,19,11,");
  ASSERT_TRUE(comma.Label(&title) && comma.Number(&n) && comma.Number(&n));
  EXPECT_EQ(comma.Rest(), u"");
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ASSERT_TRUE(fakes::AddCatalogRows(install_.folder(),
                                      {{"MES000990011", {"Port&nbsp;Number", "Anschluss"}}}));
  }
  // The language outlives the fixture, so it is set back to 1; otherwise the language 2 chosen in
  // the test would stay in force for later tests.
  void TearDown() override { SetCatalogLanguage(1); }
  plat::TestInstallation install_;
};

// A failed lookup is no error: the field itself becomes the label. The &nbsp; of the stored row
// comes back as a blank.
TEST_F(LabelTest, TwelveCharacterFieldsAreTriedAsMessageIds) {
  struct Case {
    std::u16string field;
    std::u16string label;
  } cases[] = {
      {u"MES000990011", u"Port Number"},     // held: its text
      {u"MES000990099", u"MES000990099"},    // 12 characters, not held: as written
      {u"MES0009900110", u"MES0009900110"},  // 13 characters: never looked up
      {u"MES00099001", u"MES00099001"},      // 11 characters
      {u"Printer Name", u"Printer Name"},    // 12 characters of no id form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingInfoReader::LabelOf(c.field), c.label)
        << std::string(c.field.begin(), c.field.end());
  }
  SetCatalogLanguage(2);
  EXPECT_EQ(SettingInfoReader::LabelOf(u"MES000990011"), u"Anschluss");
  // With true as the second argument the first language's text is returned even though language 2
  // is in force.
  EXPECT_EQ(SettingInfoReader::LabelOf(u"MES000990011", true), u"Port Number");
}

// The pairs a choice list keeps, as "position:label=value".
std::vector<std::string> Kept(std::u16string text, const std::vector<int32_t>& selection,
                              bool fields_follow, bool* ok) {
  SettingInfoReader r(text);
  std::vector<std::string> kept;
  *ok = ReadChoiceList(&r, selection, fields_follow, [&](const ChoicePair& p) {
    kept.push_back(std::to_string(p.position) + ":" +
                   std::string(p.labelField.begin(), p.labelField.end()) + "=" +
                   std::to_string(p.value));
  });
  return kept;
}

// An empty selection keeps the counted pairs. Otherwise only the pairs at the listed indexes are
// kept and numbered anew, so {0, 2} yields positions 0 and 1. With fields_follow the whole count
// has to be present: "3,A,1,B,2" fails although the selected pair 0 is there.
TEST(ChoiceListTest, CountedPairsOrPairsOfTheSelectionList) {
  using K = std::vector<std::string>;
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<int32_t> selection;
    bool fields_follow;
    bool ok;
    K kept;
  } cases[] = {
      {"count 0", u"0", {}, false, true, K{}},
      {"count 0 and extra fields", u"0,A,1", {}, false, true, K{}},
      {"two of two", u"2,A,1,B,2", {}, false, true, K{"0:A=1", "1:B=2"}},
      {"three named, two given", u"3,A,1,B,2", {}, false, false, K{"0:A=1", "1:B=2"}},
      {"no count", u"", {}, false, false, K{}},
      {"selection 0 and 2", u"3,A,1,B,2,C,3", {0, 2}, false, true, K{"0:A=1", "1:C=3"}},
      {"selection past the pairs", u"3,A,1,B,2,C,3", {5}, false, true, K{}},
      {"selection ignores the count", u"1,A,1,B,2,C,3", {2}, false, true, K{"0:C=3"}},
      {"pair cut after its label", u"3,A,1,B", {1}, false, false, K{}},
      {"fields follow: whole count", u"2,A,1,B,2,9", {1}, true, true, K{"0:B=2"}},
      {"fields follow: pairs missing", u"3,A,1,B,2", {0}, true, false, K{}},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    const K kept = Kept(c.text, c.selection, c.fields_follow, &ok);
    EXPECT_EQ(ok, c.ok) << c.name;
    // The kept column counts only for rows that succeed; after a failure the pairs already handed
    // over are not a result.
    if (c.ok) {
      EXPECT_EQ(kept, c.kept) << c.name;
    }
  }
}

}  // namespace
}  // namespace unitconf
