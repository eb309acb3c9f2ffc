// Catalog texts for strings, dialog controls and message boxes, over a catalog file of the
// test's own in a test installation.
#include "winkit/catalog_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "common/message_manager.h"
#include "common/user_folder.h"
#include "platform/test_installation.h"
#include "winkit/scripted_interaction.h"

namespace {

using namespace winkit;

class CatalogTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.ok());
    // Each row holds an id, then the text for language 1 and for language 2. The rows cover
    // escaped line breaks, &nbsp;, quoted commas, empty texts and format marks.
    std::ofstream catalog(installation_.folder() + "string.csv", std::ios::trunc);
    catalog << "LNG000000001,English,Deutsch\n"
               "MES000000101,\"Line one\\nLine&nbsp;two\",\"Zeile\\neins\"\n"
               "MES000000102,,\n"
               "PRO000000103,\"Ask, %s : %d\",\"Frage %s\"\n";
    // Closing flushes the rows, so the file is complete before the first lookup reads it.
    catalog.close();
    Clear_InstallDirCache();
    SetLanguageId(1);
  }
  void TearDown() override {
    // The language is not held by the fixture, so it is put back to 1 for the next test.
    SetLanguageId(1);
    Clear_InstallDirCache();
  }
  plat::TestInstallation installation_;
};

// The length decides first: 11 characters are still a literal, 12 are looked up as an id. Asking
// for the first language overrides the language set, as the row with language 2 and the English
// text shows.
TEST_F(CatalogTextTest, ShortKeysComeBackAsTheyAreAndIdsAreLookedUp) {
  struct Case {
    const char* key;
    int language;
    bool first_language;
    std::u16string text;
    bool found;
  };
  const Case cases[] = {
      {"ABCDEFGH", 1, false, u"ABCDEFGH", false},           // a literal of 8 characters
      {"MES00000010", 1, false, u"MES00000010", false},     // 11 characters: still a literal
      {"MES000000101", 1, false, u"Line one\nLine two", true},
      {"MES000000101", 2, false, u"Zeile\neins", true},
      {"MES000000101", 2, true, u"Line one\nLine two", true},  // first language asked
      {"MES000000102", 1, false, u"", true},               // known, empty text
      {"MES000000999", 1, false, u"MES000000999", false},  // unknown id: the key itself
  };
  for (const Case& c : cases) {
    SetLanguageId(c.language);
    // Starts as the opposite of what is expected, so a call that leaves it unwritten fails the
    // check.
    bool found = !c.found;
    EXPECT_EQ(GetCatalogString(c.key, &found, c.first_language), c.text) << c.key;
    EXPECT_EQ(found, c.found) << c.key;
  }
}

TEST_F(CatalogTextTest, MessagesDialogTextsAndFormats) {
  ScriptedInteraction ui;
  ScopedInteraction use(ui);
  ui.AnswerMessageBox(IDOK);
  EXPECT_EQ(ShowCatalogMessage("MES000000101", MB_OK | MB_ICONERROR), IDOK);
  ASSERT_EQ(ui.Asked().size(), 1u);
  EXPECT_EQ(ui.Asked()[0].text, u"Line one\nLine two");
  EXPECT_EQ(ui.Asked()[0].message_id, "MES000000101");

  // Dialog texts take the catalog's text as it stands and leave unknown ids alone.
  struct Record : DialogTextTarget {
    bool SetControlText(int id, const std::u16string& text) override {
      texts[id] = text;
      return true;
    }
    std::map<int, std::u16string> texts;
  } dialog;
  // Of five rows two reach the dialog: the unknown id, the null key and the empty text are
  // skipped, so those controls keep the text they have.
  const DialogText table[] = {{0, "PRO000000103"}, {1001, "MES000000101"},
                              {1002, "MES000000999"}, {1003, nullptr}, {1004, "MES000000102"}};
  EXPECT_TRUE(SetDialogTexts(dialog, table));
  EXPECT_EQ(dialog.texts.size(), 2u);
  EXPECT_EQ(dialog.texts[0], u"Ask, %s : %d");
  // The backslash and &nbsp; stay as in the file, whereas the same id shown as a message above has
  // them converted.
  EXPECT_EQ(dialog.texts[1001], u"Line one\\nLine&nbsp;two");

  EXPECT_EQ(FormatText(GetCatalogString("PRO000000103"), {u"devices", 12}), u"Ask, devices : 12");
  // The doubled percent sign becomes one and uses up no argument: 5 goes to %d, "a" to %s, and %x
  // stays as written.
  EXPECT_EQ(FormatText(u"%d%% %s %x", {5, u"a"}), u"5% a %x");
}

}  // namespace
