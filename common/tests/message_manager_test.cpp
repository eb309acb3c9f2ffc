/*
 * Runs catalog lookups against a small string.csv that the fixture writes before each test. A
 * manager starts in file mode and moves to memory mode through Init, so tests that compare the two
 * ask first, call Init, then ask again. The free functions share one manager for the process,
 * while LanguageRows also uses an object of its own. The MessageCatalogText tests need no catalog:
 * they hand short texts straight to the static helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/message_manager.h"
#include "common_test_support.h"

namespace {

// A catalog with two language columns and the awkward rows the reader must cope with.
const char kCatalog[] =
    "# test catalog, not a message row\r\n"
    "LNG000000001,English,Deutsch\r\n"
    "LNG000000002,en,de\r\n"
    "MES000000001,Hello,Hallo\n"
    "MES000000002,\"Quoted, with comma\",\"Mit \"\"Zitat\"\"\"\r\n"
    "PRO000000101,Component missing,Komponente fehlt\r"
    "PRO000000102,,Leer\r\n"
    "DEV000000005,Device,Geraet\r\n"
    "CTL000000001,\"unterminated,x\r\n"
    "NIC00000000X,not an id,x\r\n"
    "PRO000000200,last line without end";

class MessageManagerTest : public common_test::InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    common_test::WriteFile(Path("string.csv"), kCatalog);
  }
  // The shared manager outlives a test, so it is ended here; otherwise a later test in the same
  // process would begin in memory mode and its file-mode checks would prove nothing.
  void TearDown() override {
    MessageManager_Exit();
    InstallationTest::TearDown();
  }
  // Result and text of the 8-bit entry.
  std::pair<int, std::string> Get(const char* id, int column, int size = 256) {
    // The 'Z' filling shows whether the entry wrote a terminator. With size 4, a failing lookup
    // that left the buffer alone would come back as "ZZZZZ" and not as the expected empty text.
    std::string out(static_cast<size_t>(size) + 1, 'Z');
    int rc = MessageManager_GetMessage(id, column, size, out.data());
    return {rc, std::string(out.c_str())};
  }
  int Size(const char* id, int column) {
    // No expected size is -7, so an entry that leaves the size unset shows up. The return code is
    // dropped here and has to be checked by a direct call.
    int size = -7;
    MessageManager_GetMessageSize(id, column, &size);
    return size;
  }
};

using Result = std::pair<int, std::string>;

// Both modes give the same answers for the same catalog.
TEST_F(MessageManagerTest, LookupsInFileAndMemoryMode) {
  // Columns count from 1 after the id. A row that is found but lacks the column gives 0 and an
  // empty text; a row that cannot be read or does not exist gives -1.
  const struct {
    const char* id;
    int column;
    int rc;
    const char* text;
  } cases[] = {
      {"MES000000001", 1, 0, "Hello"},
      {"MES000000001", 2, 0, "Hallo"},
      {"MES000000002", 1, 0, "Quoted, with comma"},
      {"MES000000002", 2, 0, "Mit \"Zitat\""},
      {"PRO000000101", 2, 0, "Komponente fehlt"},  // row ended by a lone CR
      {"PRO000000102", 1, 0, ""},
      {"DEV000000005", 1, 0, "Device"},
      {"MES000000001", 5, 0, ""},                  // column missing in the row
      {"CTL000000001", 1, -1, ""},                 // unterminated quote
      {"PRO000000200", 1, -1, ""},                 // last line has no line end
      {"PRO000000999", 1, -1, ""},                 // not in the catalog
      {"PRO", 1, -1, ""},                          // not an id
      {"NIC00000000X", 1, -1, ""},
  };
  // File mode has to come first, because nothing inside the loop takes the manager back out of
  // memory mode.
  for (int mode = 0; mode < 2; ++mode) {
    if (mode == 1) {
      // Only column 1 is loaded here, so the cases for columns 2 and 5 also check that asking for
      // another column still gives the file-mode answer.
      ASSERT_EQ(MessageManager_Init(1), 0);
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.id) + " column " + std::to_string(c.column) + " mode " +
                   std::to_string(mode));
      EXPECT_EQ(Get(c.id, c.column), Result(c.rc, c.text));
    }
  }
}

// An empty text has size 0 + 2 = 2 and an unknown id has size 1, so the size alone tells the two
// apart.
TEST_F(MessageManagerTest, SizeEntriesAddTwoToTheTextLength) {
  for (int mode = 0; mode < 2; ++mode) {
    if (mode == 1) {
      ASSERT_EQ(MessageManager_Init(1), 0);
    }
    EXPECT_EQ(Size("MES000000001", 1), 7) << mode;  // "Hello" + 2
    EXPECT_EQ(Size("PRO000000102", 1), 2) << mode;  // empty text
    EXPECT_EQ(Size("PRO000000999", 1), 1) << mode;
    int size = 0;
    EXPECT_EQ(MessageManager_GetMessageSize("PRO000000999", 1, &size), -1);
  }
}

TEST_F(MessageManagerTest, SmallBuffers) {
  // File mode: a buffer smaller than the text length fails after the whole file.
  EXPECT_EQ(Get("MES000000001", 1, 4), Result(-1, ""));
  // Six is the exact fit: five letters and the NUL.
  EXPECT_EQ(Get("MES000000001", 1, 6), Result(0, "Hello"));
  // Memory mode: smaller than text + NUL gives 0 and an empty text.
  ASSERT_EQ(MessageManager_Init(1), 0);
  // Five bytes hold the letters but not the NUL. The result is 0 all the same, so in memory mode
  // the code does not tell a short buffer from an empty text.
  EXPECT_EQ(Get("MES000000001", 1, 5), Result(0, ""));
  EXPECT_EQ(Get("MES000000001", 1, 6), Result(0, "Hello"));
}

TEST_F(MessageManagerTest, SixteenBitForms) {
  ASSERT_EQ(MessageManager_Init(2), 0);
  char16_t text[64];
  EXPECT_EQ(MessageManager_GetMessageW(u"MES000000002", 2, 64, text), 0);
  EXPECT_EQ(std::u16string(text), u"Mit \"Zitat\"");
  int size = 0;
  EXPECT_EQ(MessageManager_GetMessageSizeW(u"MES000000001", 2, &size), 0);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(Get_MessageTextW(u"DEV000000005", 2), u"Geraet");

  // An id of 257 characters is refused like an unknown one. Both outputs still hold earlier
  // results, the German text and size 7, so the checks also prove that a refusal overwrites them
  // with an empty text and 1.
  std::u16string too_long(257, u'M');
  EXPECT_EQ(MessageManager_GetMessageW(too_long.c_str(), 2, 64, text), -1);
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(MessageManager_GetMessageSizeW(too_long.c_str(), 2, &size), -1);
  EXPECT_EQ(size, 1);
}

// Language sizes follow another rule than message sizes: text length plus 1, so "English" gives 7
// + 1 = 8, and 0 for a missing column.
TEST_F(MessageManagerTest, LanguageRows) {
  int size = -1;
  EXPECT_EQ(MessageManager_GetLanguageInfoSize(1, &size), 0);
  EXPECT_EQ(size, 8);  // "English" + 1
  EXPECT_EQ(MessageManager_GetLanguageInfoSize2(3, &size), 0);
  EXPECT_EQ(size, 0);  // column not present

  MessageManager manager;
  char text[32];
  EXPECT_EQ(manager.GetLanguageInfo(2, 2, sizeof text, text), 0);
  EXPECT_STREQ(text, "de");
  EXPECT_EQ(manager.GetLanguageInfo(1, 10000, sizeof text, text), -1);  // five digits
  int count = 0;
  EXPECT_EQ(manager.GetNumOfLanguageInfo(&count), 0);
  EXPECT_EQ(count, 2);
  // The list receives the numeric part of each LNG id, in the order of the rows.
  uint16_t ids[4] = {};
  EXPECT_EQ(manager.GetLanguageInfoIdList(ids, count), 0);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 2);

  ASSERT_EQ(manager.Init(1), 0);  // the same answers from the block
  EXPECT_EQ(manager.GetNumOfLanguageInfo(&count), 0);
  EXPECT_EQ(count, 2);
  // Without clearing, the 2 left over from the file-mode call would satisfy the check below.
  std::memset(ids, 0, sizeof ids);
  EXPECT_EQ(manager.GetLanguageInfoIdList(ids, count), 0);
  EXPECT_EQ(ids[1], 2);
}

// A failed Init leaves the manager usable: lookups report "not found" in the usual way, and
// IsAvailable stays true because it does not depend on the catalog.
TEST_F(MessageManagerTest, MissingCatalogMeansFileModeThatFindsNothing) {
  std::remove(Path("string.csv").c_str());
  EXPECT_EQ(MessageManager_Init(1), -1);
  EXPECT_EQ(Get("MES000000001", 1), Result(-1, ""));
  EXPECT_EQ(Size("MES000000001", 1), 1);
  EXPECT_TRUE(MessageManager_IsAvailable());
}

TEST_F(MessageManagerTest, InstalledCatalogHasTheLanguageRowAndWellFormedRows) {
  // The staged catalog of the installation, not the test catalog.
  common_test::WriteFile(Path("string.csv"),
                         common_test::ReadFile(PELORIN_SOURCE_DIR "/data/string.csv"));
  ASSERT_EQ(MessageManager_Init(1), 0);
  int size = 0;
  EXPECT_EQ(MessageManager_GetLanguageInfoSize(1, &size), 0);
  EXPECT_GT(size, 1);
  EXPECT_FALSE(Get_MessageText("PRO000000101", 1).empty());
  // Every message row has all twelve language columns and a text in column 1.
  std::string catalog = common_test::ReadFile(PELORIN_SOURCE_DIR "/data/string.csv");
  size_t start = 0;
  int rows = 0;
  while (start < catalog.size()) {
    size_t end = catalog.find('\n', start);
    // The + 1 keeps the '\n' in the line, since GetCsvColumn gives -1 for a line without its end.
    std::string line = catalog.substr(start, end - start + 1);
    // npos needs its own branch: npos + 1 wraps to 0 and the loop would start over for ever.
    start = end == std::string::npos ? catalog.size() : end + 1;
    // Comment lines and other rows without a valid id are skipped. Null outputs are fine when only
    // the validity matters.
    if (!MessageManager::ParseMessageId(line.c_str(), nullptr, nullptr)) continue;
    ++rows;
    char field[kCatalogFieldSize];
    EXPECT_EQ(MessageManager::GetCsvColumn(1, line.c_str(), field), 0) << line;
    EXPECT_GT(std::strlen(field), 0u) << line;
    EXPECT_EQ(MessageManager::GetCsvColumn(12, line.c_str(), field), 0) << line;
  }
  // Guards against passing with nothing checked, as would happen if the catalog were empty or no
  // id parsed.
  EXPECT_GT(rows, 5);
}

// Column 0 is the id itself. Quotes may open and close in the middle of a field: in pre"q,r"post
// the comma is text and the quotes drop out, giving "preq,rpost".
TEST(MessageCatalogText, CsvColumnExtraction) {
  const struct {
    int column;
    const char* line;
    int rc;
    const char* field;
  } cases[] = {
      {1, "MES000000001,a,b\n", 0, "a"},
      {2, "MES000000001,a,b\r\n", 0, "b"},
      {3, "MES000000001,a,b\n", 0, ""},               // fewer fields
      {1, "MES000000001,a,b", -1, ""},                // no line end
      {1, "MES000000001,\"x,y\",b\n", 0, "x,y"},
      {2, "MES000000001,\"x,y\",b\n", 0, "b"},        // comma inside skipped quotes
      {1, "MES000000001,\"a\"\"b\"\n", 0, "a\"b"},
      {1, "MES000000001,pre\"q,r\"post,x\n", 0, "preq,rpost"},
      {1, "MES000000001,\"open,x\n", -1, ""},         // quote without its end
      {2, "MES000000001,\"open,x\n", -1, ""},
      {1, "MES000000001,a\rb,c\n", 0, "a"},           // cut at the first CR
      {0, "MES000000001,a\n", 0, "MES000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Left unset on purpose of the check below: the rows with -1 expect "", so a failure too must
    // write an empty field.
    char out[kCatalogFieldSize];
    EXPECT_EQ(MessageManager::GetCsvColumn(c.column, c.line, out), c.rc);
    EXPECT_STREQ(out, c.field);
  }
}

// A valid id is one of six upper-case prefixes and nine digits; what follows them is ignored, as
// in "PRO000100000,x". The category is the prefix's place in the order LNG, MES, DEV, NIC, CTL,
// PRO, from 0 to 5.
TEST(MessageCatalogText, MessageIds) {
  const struct {
    const char* text;
    bool valid;
    int category;
    int64_t number;
  } cases[] = {
      {"LNG000000001", true, 0, 1},   {"MES000001000", true, 1, 1000},
      {"DEV051300001", true, 2, 51300001}, {"NIC000000000", true, 3, 0},
      {"CTL000020101", true, 4, 20101}, {"PRO000100000,x", true, 5, 100000},
      {"PRO00000010", false, 0, 0},   {"XYZ000000001", false, 0, 0},
      {"pro000000001", false, 0, 0},  {"PRO00000010a", false, 0, 0},
  };
  for (const auto& c : cases) {
    int category = -1;
    int64_t number = -1;
    EXPECT_EQ(MessageManager::ParseMessageId(c.text, &category, &number), c.valid) << c.text;
    // For a refused id the contents of the outputs are left open.
    if (c.valid) {
      EXPECT_EQ(category, c.category) << c.text;
      EXPECT_EQ(number, c.number) << c.text;
    }
  }
}

TEST(MessageCatalogText, CsvFieldForExport) {
  int size = 0;
  EXPECT_EQ(MessageManager::GetCsvFieldSize("say \"hi\"", &size), 0);
  // Eight characters, one more for each of the two inner quotes, and the enclosing pair make 12.
  // The terminator is not counted, so the buffer needs 13 bytes.
  EXPECT_EQ(size, 8 + 2 + 2);
  char out[32];
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(MessageManager::MakeCsvField("say \"hi\"", size, out), 0);
  EXPECT_STREQ(out, "\"say \"\"hi\"\"\"");
  std::memset(out, 'Z', sizeof out);
  // With 11 the result is still 0, so only the untouched buffer shows that the field did not fit.
  EXPECT_EQ(MessageManager::MakeCsvField("say \"hi\"", size - 1, out), 0);
  EXPECT_EQ(out[0], 'Z');  // too small: nothing written
}

}  // namespace
