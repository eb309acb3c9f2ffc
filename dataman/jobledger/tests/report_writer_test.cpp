// The report writer's layouts and the XML document, read back with Python's csv and xml
// modules: the history and row layouts of the log files and CSV reports, the registry's
// separator and removal of connection-error rows, data fields safe for a spreadsheet, and
// XML reports that stay well-formed whatever the devices' texts hold.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>

#include <random>

#include "common/spreadsheet_cell.h"
#include "log_report_writer.h"
#include "plain_fields.h"
#include "platform/replace_file.h"
#include "platform/text.h"
#include "report_fixture.h"
#include "report_text.h"
#include "text_fields.h"
#include "xml_report.h"

namespace ledger_test {
namespace {

using jobledger::LogColumn;
using jobledger::LogItemDef;
using jobledger::LogReportWriter;
using jobledger::LogTable;
using jobledger::LogTableRow;
using jobledger::ReportColumns;

// Reads an expected file as it is, so comparisons with it cover every byte, line ends and quoting
// included.
std::string Fixture(const std::string& name) { return ReadFile(std::string(FIXTURES_DIR) + "/" + name); }

// Without a local caption the normal one serves for both outputs, so only a test that looks at the
// local heading has to pass the third argument.
LogItemDef Item(const std::string& name, const std::string& caption,
                const std::string& local = "") {
  return {"CM000", name, caption, local.empty() ? caption : local};
}

// A flag of 1 marks a row with a connection error, which the network row layout can leave out. The
// name in each column is matched against the columnName of an Item, not against its caption.
LogTableRow Row(std::vector<LogColumn> columns, int flag = 0) {
  LogTableRow row;
  row.flag = flag;
  row.columns = std::move(columns);
  return row;
}

// Both settings live in the registry. The tests write them before they make the LogReportWriter
// that is to follow them.
class WriterTest : public ReportTest {
 protected:
  void SetSeparator(const std::string& text) {
    plat::RegSetString(plat::Hive::LocalMachine, LogKey(), "CsvSeparatorCustom", text);
  }
  void RemoveConnectionErrors(uint32_t value) {
    plat::RegSetDword(plat::Hive::LocalMachine, LogKey(), "RemoveConnectionErrorDevice", value);
  }
};

// NAME and IP_ADDRESS hold one value for the device, while DATE and X hold one value per record.
// Values with the same index belong together, so d1 goes with x1 and d2 with x2.
TEST_F(WriterTest, HistoryLayoutOfTheWorkedExample) {
  const ReportColumns columns = {Item("ID", "Id"), Item("NAME", "Name"), Item("IP_ADDRESS", "IP"),
                                 Item("DATE", "Date"), Item("X", "X")};
  const LogTable rows = {Row({{"NAME", {"Alpha"}}, {"IP_ADDRESS", {"Beta"}},
                              {"DATE", {"d1", "d2"}}, {"X", {"x1", "x2"}}})};
  std::string text;
  LogReportWriter().BuildHistoryTable(columns, rows, &text);
  EXPECT_EQ(text, Fixture("history_example.csv"));
}

TEST_F(WriterTest, RowLayoutLeavesConnectionErrorRowsOutWithAGapInTheNumbers) {
  RemoveConnectionErrors(0);  // present: removal on, whatever the value
  const ReportColumns columns = {Item("ID", "No."), Item("NAME", "Name"), Item("X", "X")};
  const LogTable rows = {Row({{"NAME", {"A"}}, {"X", {"a"}}}),
                         Row({{"NAME", {"B"}}, {"X", {"b"}}}, 1),
                         Row({{"NAME", {"C"}}, {"X", {"c"}}})};
  LogReportWriter writer;
  std::string network, local, history;
  // B carries the flag and loses its line, but the rows keep the numbers of their places in the
  // list: A is 1 and C is 3.
  writer.BuildRowTable(columns, rows, false, &network);
  EXPECT_EQ(network, Fixture("row_layout_gap.csv"));
  // The local output and the history layout never leave rows out.
  writer.BuildRowTable(columns, rows, true, &local);
  // Four line ends are the heading and all three rows, with B among them although removal is on.
  EXPECT_EQ(std::count(local.begin(), local.end(), '\n'), 4);
  writer.BuildHistoryTable({Item("NAME", "Name"), Item("DATE", "Date")}, rows, &history);
  // Each device takes five lines in this layout. Had the flagged one been left out, the count
  // would be 10 and not 15.
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 3 * 5);
}

// The stored text and the separator it leads to are kept apart because they can differ: a tab is
// stored as a backslash and a "t", and a character the writer does not accept falls back to the
// comma.
struct SeparatorCase {
  const char* name;
  const char* stored;   // null: no value
  const char* python;   // separator for the csv module
  char expected;
};
void PrintTo(const SeparatorCase& c, std::ostream* out) { *out << c.name; }


class SeparatorTest : public WriterTest, public ::testing::WithParamInterface<SeparatorCase> {};

// The name "a,b;c" holds both a comma and a semicolon, so whichever of them separates the fields,
// it reads back as one field only if it was quoted.
TEST_P(SeparatorTest, CaptionDataIdentityAndRecordLinesUseIt) {
  const SeparatorCase& c = GetParam();
  // The case with no stored text must not touch the registry at all, since an empty value would be
  // a different situation from a missing one.
  if (c.stored != nullptr) SetSeparator(c.stored);
  LogReportWriter writer;
  EXPECT_EQ(writer.separator(), std::string(1, c.expected));
  const ReportColumns columns = {Item("ID", "No."), Item("NAME", "Name"), Item("DATE", "Date"),
                                 Item("X", "X")};
  const LogTable rows = {Row({{"NAME", {"a,b;c"}}, {"DATE", {"d1", "d2"}}, {"X", {"1", "2"}}})};
  std::string table, history;
  writer.BuildRowTable(columns, rows, false, &table);
  EXPECT_EQ(ReadBackText("csv", table, c.python),
            (Records{{"No.", "Name", "Date", "X"}, {"1", "a,b;c", "d1", "1"}}));  // the first record
  // The two device lines end with a separator, which reads back as an empty last field; the "Log
  // History" line has none and reads as a single field. Both records follow here, where the row
  // layout gave only the first.
  writer.BuildHistoryTable(columns, rows, &history);
  EXPECT_EQ(ReadBackText("csv", history, c.python),
            (Records{{"Name", ""}, {"a,b;c", ""}, {"Log History"}, {"No.", "Date", "X"},
                     {"1", "d1", "1"}, {"2", "d2", "2"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Registry, SeparatorTest,
    ::testing::Values(SeparatorCase{"NoValue", nullptr, ",", ','},
                      SeparatorCase{"Semicolon", ";", ";", ';'},
                      SeparatorCase{"Tab", "\\t", "TAB", '\t'},
                      SeparatorCase{"OtherCharacter", "|", ",", ','},
                      SeparatorCase{"Comma", ",", ",", ','}),
    [](const auto& info) { return std::string(info.param.name); });

// Four treatments in one row: inner quotes are doubled in the file and read back single, 300
// characters are cut to 255, a leading "=" gets an apostrophe before it, and an item the row lacks
// still takes up its column.
TEST_F(WriterTest, DataFieldsAreCutQuotedAndNeverRunAsFormulas) {
  const std::string long_value(300, 'v');
  const ReportColumns columns = {Item("ID", "No."), Item("Q", "Q"), Item("LONG", "Long"),
                                 Item("F", "F"), Item("MISSING", "Missing")};
  const LogTable rows = {Row({{"Q", {"say \"hi\""}}, {"LONG", {long_value}},
                              {"F", {"=HYPERLINK(\"x\")"}}})};
  std::string text;
  LogReportWriter().BuildRowTable(columns, rows, false, &text);
  const Records back = ReadBackText("csv", text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1], (std::vector<std::string>{"1", "say \"hi\"", long_value.substr(0, 255),
                                               "'=HYPERLINK(\"x\")", ""}));
  // Has to look at the raw text, because a CSV reader gives the same empty field for two quotes as
  // for nothing. MISSING is the last column, so its quotes stand right before the line end.
  EXPECT_NE(text.find("\"\"\n"), std::string::npos);  // the missing item is an empty field
}

// Negative counters and levels stay numbers a spreadsheet sums; every other text that starts
// like a formula, a minus sign before anything but a number included, is guarded.
TEST_F(WriterTest, NegativeNumbersStayNumbersAndOtherMinusTextsAreGuarded) {
  // After the minus sign only digits and at most one point may follow, with at least one digit
  // among them. So "-.5" and "-7." pass, while "-." has no digit, "-1.2.3" has two points, and
  // "-2e5" and "- 3" hold other characters. A plus sign is guarded even before a plain number.
  const struct {
    const char* value;
    const char* written;
  } cases[] = {{"-1", "-1"},         {"-42.5", "-42.5"}, {"-.5", "-.5"},   {"-7.", "-7."},
               {"-", "'-"},           {"-.", "'-."},      {"-1.2.3", "'-1.2.3"},
               {"-1+A1", "'-1+A1"},   {"-2e5", "'-2e5"},  {"- 3", "'- 3"},  {"+1", "'+1"},
               {"--:--", "'--:--"},   {"12", "12"}};
  const ReportColumns columns = {Item("ID", "No."), Item("V", "Value")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string text;
    LogReportWriter().BuildRowTable(columns, {Row({{"V", {c.value}}})}, false, &text);
    const Records back = ReadBackText("csv", text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], (std::vector<std::string>{"1", c.written}));
  }
}

// A flagged row whose only value is empty gives no line here, while the flagged row B in the test
// of the number gap, which has values, keeps its line in the local output. The heading uses the
// third argument of Item, "Nr" and "PC".
TEST_F(WriterTest, LocalModeWithThePlaceholderRowIsTheHeadingLineAlone) {
  const ReportColumns columns = {Item("ID", "No.", "Nr"), Item("NAME", "Name", "PC")};
  std::string text;
  LogReportWriter().BuildRowTable(columns, {Row({{"NAME", {""}}}, 1)}, true, &text);
  EXPECT_EQ(text, "Nr,PC\n");
}

TEST_F(WriterTest, ColumnChoiceFollowsUserItemsThenTheFormThenAll) {
  jobledger::LogItemLists lists;
  // List l holds the single item L(l+1), so the names that come back tell which lists were chosen
  // and in what order.
  for (int l = 0; l < 8; ++l) lists[l] = {Item("L" + std::to_string(l + 1), "c")};
  auto names = [](const ReportColumns& columns) {
    std::string out;
    for (const auto& c : columns) out += c.columnName + " ";
    return out;
  };
  LogReportWriter writer;
  // Flag i switches list L(i+2), and L1 comes in regardless. Flags 0, 3 and 5 are set, which gives
  // L2, L5 and L7 after L1 for form 3. Form 0 ignores the flags and takes L1 to L7, and user items
  // put L8 in place of everything else.
  const jobledger::OutputFlags flags = {1, 0, 0, 1, 0, 1};
  EXPECT_EQ(names(writer.ChooseCsvColumns(flags, 0, lists)), "L1 L2 L3 L4 L5 L6 L7 ");
  EXPECT_EQ(names(writer.ChooseCsvColumns(flags, 3, lists)), "L1 L2 L5 L7 ");
  writer.SetUseUserItems(true);
  EXPECT_EQ(names(writer.ChooseCsvColumns(flags, 1, lists)), "L8 ");
}

TEST_F(WriterTest, ProductVersionFromTheProductKey) {
  // Three states that must not be mixed up: with no key the version is empty, with a key but no
  // value it is 3.00.0000, and otherwise it is the stored text. The key is deleted first so that
  // the test does not depend on what was set up before it.
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  EXPECT_EQ(jobledger::ReadProductVersion(), "");
  plat::RegCreateKey(plat::Hive::LocalMachine, plat::kProductKey);
  EXPECT_EQ(jobledger::ReadProductVersion(), "3.00.0000");
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Product Version", "3.10.0042");
  EXPECT_EQ(jobledger::ReadProductVersion(), "3.10.0042");
}

// ---- XML ----

// A stored line is copied as it stands exactly when splitting it and writing each field as
// a report field would give the line back: checked on lines built from pieces that are
// plain values, values a report changes and damaged quoting, of every length around the
// 64-byte blocks the test reads and around 255 characters.
TEST(PlainFieldsTest, ALineIsCopiedExactlyWhenItsFieldsWouldBeWrittenAsTheyStand) {
  // Pieces a report would write back unchanged. They include 255 characters, the longest value
  // that is not cut, and a minus sign that is not in front.
  const std::vector<std::string> plain = {
      "\"\"", "\"7\"", "\"Wed Jan 02 02:03:55 2026\"", "\"a,b\"", "\"" + std::string(63, 'p') + "\"",
      "\"" + std::string(64, 'p') + "\"", "\"" + std::string(255, 'p') + "\"", "\"\xe9\"", "\"5-\""};
  // This grouping only steers how often odd pieces turn up. Whether a finished line may be copied
  // is worked out below from its fields, so it does no harm if a piece in this list turns out to
  // need no change.
  const std::vector<std::string> other = {
      "\"" + std::string(256, 'p') + "\"", "\"a\"\"b\"", "\"=1\"", "\"-5\"", "\"-x\"", "\"@\"",
      "\"\tt\"", "\"cr\rin\"", "\"x\"ry\"", "\"", "u", "", "\"a\"b", "\"\"\"", "\"" + std::string(70, 'q')};
  // A fixed seed, so that a failing line comes up again on the next run.
  std::mt19937 random(58);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  int copied = 0;
  std::vector<size_t> starts;
  std::string scratch;
  std::vector<std::string_view> fields;
  for (int n = 0; n < 20000; ++n) {
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    const bool damaged = n % 2 == 1;
    std::string line;
    for (int f = 0; f < count; ++f) {
      // In some odd rounds the separator in the middle of the line is spoilt: n = 1 doubles the
      // comma and n = 7 leaves it out, which runs two pieces together. Even rounds always join
      // their pieces with single commas.
      if (f > 0) line += damaged && f == count / 2 && n % 6 == 1 ? (n % 4 == 1 ? ",," : "") : ",";
      // A damaged line always starts with an odd piece, and about one in four of its later pieces
      // is odd too, so the fault may lie at any place in the line.
      line += damaged && (f == 0 || random() % 4 == 0) ? pick(other) : pick(plain);
    }
    // A comma at the very end stands for one more field with nothing in it, not even quotes, so
    // the line is not what the report would write.
    if (damaged && n % 10 == 3) line += ",";
    // The oracle: the fields as the report reads them, written back as a report writes them.
    jobledger::SplitQuotedFields(line, true, &scratch, &fields);
    std::string written;
    bool as_they_stand = !fields.empty();
    for (size_t f = 0; f < fields.size(); ++f) {
      const std::string_view value = fields[f];
      // Being equal after the rewrite is not enough here: each value must also fit the length
      // limit, hold no quote or line break and not look like a formula, and a line without fields
      // does not count.
      as_they_stand = as_they_stand && value.size() <= jobledger::kMaxFieldCharacters &&
                      value.find_first_of("\"\r\n") == std::string_view::npos &&
                      !common::StartsLikeAFormula(value);
      written += (f > 0 ? "," : "") + jobledger::CsvDataField(value);
    }
    as_they_stand = as_they_stand && written == line;
    ASSERT_EQ(jobledger::FieldsWrittenAsTheyStand(line, &starts), as_they_stand) << line;
    if (!as_they_stand) continue;
    ++copied;
    // There is one more start than there are fields, and the loop below needs that last one. A
    // field ends one character before the next start, where the separator stands. For the line
    // "7","5-" the starts 0, 4 and 9 fit, the last as if another separator followed.
    ASSERT_EQ(starts.size(), fields.size() + 1) << line;
    for (size_t f = 0; f < fields.size(); ++f)
      EXPECT_EQ(line.substr(starts[f], starts[f + 1] - 1 - starts[f]),
                jobledger::CsvDataField(fields[f]))
          << line;
  }
  // At most 10000 lines can come from the even rounds, so the limit is passed only if some lines
  // of the odd rounds were copied as well. A function that always said no would otherwise fail
  // much earlier, in the comparison above.
  EXPECT_GT(copied, 10000);
}

class XmlTest : public ReportTest {
 protected:
  // Goes through a real file, because ReadXmlTemplate takes a path. The same file is overwritten
  // on each call, while the parsed template is returned by value, so a test may make several.
  jobledger::XmlReportTemplate Template(const std::string& text) {
    const std::string path = installation_->folder() + "template.dat";
    WriteFile(path, text);
    jobledger::XmlReportTemplate parsed;
    EXPECT_EQ(jobledger::ReadXmlTemplate(path, &parsed), 0);
    return parsed;
  }
  // A template with one device element per row holding the given block lines.
  jobledger::XmlReportTemplate DeviceTemplate(const std::string& block) {
    // The first four lines are the head and the last line is the foot, both written once; what
    // lies between them is repeated for each row. The placeholder in the head is there to show
    // that the head is not filled in.
    return Template("<?xml version=\"1.0\"?>\r\n<r>\r\n<t>[]NAME[]</t>\r\n<ds>\r\n" + block +
                    "\r\n</ds></r>\r\n");
  }
};

// Compared byte by byte, so the escaping of "x<y" is covered as well as the order of head, blocks
// and foot.
TEST_F(XmlTest, TheWorkedExampleAsAWellFormedTemplate) {
  std::string document;
  ASSERT_EQ(jobledger::BuildXmlDocument({Row({{"NAME", {"x<y"}}}), Row({{"NAME", {"z"}}})},
                                        Template(Fixture("xml_example.dat")),
                                        {Item("NAME", "Name")}, &document),
            0);
  EXPECT_EQ(document, Fixture("xml_example.xml"));
}

TEST_F(XmlTest, DeviceTextsArriveAsTheDeviceGaveThem) {
  const auto xml = DeviceTemplate(
      "<d a=\"[]LOCATION[]\"><n>[]NAME[]</n><l>[]LOCATION[]</l><c>[]CONTACT[]</c>"
      "<i>[]ID[]</i><m>[]MISSING[]</m><o>[]OTHER[]</o></d>");
  // ID and MISSING are known items for which the row has no value, so their placeholders become
  // empty. OTHER is not in this list, and its placeholder stays in the document as it was.
  const ReportColumns items = {Item("ID", "No."), Item("NAME", "Name"), Item("LOCATION", "L"),
                               Item("CONTACT", "C"), Item("MISSING", "M")};
  // Put together from two parts because a NUL would end a plain literal. The second part gives its
  // length, 5, to keep the NUL and the four letters after it.
  const std::string location = std::string("a\"b'c&d<e>f\x01g\x1bh\nline") + std::string("\0tail", 5);
  const LogTable rows = {Row({{"NAME", {"[]LOCATION[] and []CONTACT[]"}},
                              {"LOCATION", {location}},
                              {"CONTACT", {"\t[]NAME[]"}}})};
  std::string document;
  ASSERT_EQ(jobledger::BuildXmlDocument(rows, xml, items, &document), 0);
  int code = -1;
  const Records back = ReadBackText("xml", document, ",", &code);
  // Parsing has to succeed before the records mean anything; on failure the whole document is
  // shown, as the fault may be anywhere in it.
  ASSERT_EQ(code, 0) << document;
  ASSERT_EQ(back.size(), 1u) << document;
  // Inserted values are never expanded again; control characters XML cannot hold are left
  // out, a line feed becomes a blank and the value ends at its NUL; the head keeps its
  // placeholder.
  EXPECT_EQ(back[0], (std::vector<std::string>{"@a=a\"b'c&d<e>fgh line", "n=[]LOCATION[] and []CONTACT[]",
                                               "l=a\"b'c&d<e>fgh line", "c=\t[]NAME[]", "i=",
                                               "m=", "o=[]OTHER[]"}));
  EXPECT_NE(document.find("<t>[]NAME[]</t>"), std::string::npos);
}

TEST_F(XmlTest, TemplatesThatMakeNoWellFormedDocumentAreRefused) {
  const ReportColumns items = {Item("NAME", "Name")};
  // Two rows are needed for the block at the top of the document: with a single row it would make
  // just one root element, and the result would be well formed.
  const LogTable rows = {Row({{"NAME", {"a"}}}), Row({{"NAME", {"b"}}})};
  std::string document;
  // Four lines: the last one is written twice and closes the root twice.
  EXPECT_EQ(jobledger::BuildXmlDocument(
                rows, Template("<?xml version=\"1.0\"?>\r\n<r>\r\n<x/>\r\n</r>\r\n"), items, &document),
            -1);
  // A block that opens an element it does not close.
  EXPECT_EQ(jobledger::BuildXmlDocument(rows, DeviceTemplate("<d>[]NAME[]"), items, &document), -1);
  // A block at the top of the document: one root element per row.
  EXPECT_EQ(jobledger::BuildXmlDocument(
                rows, Template("<?xml version=\"1.0\"?>\r\n<!-- a -->\r\n<!-- b -->\r\n<!-- c -->\r\n"
                               "<d>[]NAME[]</d>\r\n<!-- end -->\r\n"),
                items, &document),
            -1);
  // A four-line template whose last line can stand twice is written with no block.
  ASSERT_EQ(jobledger::BuildXmlDocument(
                rows, Template("<?xml version=\"1.0\"?>\r\n<r/>\r\n<!--a-->\r\n<!--b-->\r\n"),
                items, &document),
            0);
  // The last line appears twice, once as the end of the head and once as the foot. The two rows
  // leave no trace, because there is no block between head and foot to repeat.
  EXPECT_EQ(document, "<?xml version=\"1.0\"?>\r\n<r/>\r\n<!--a-->\r\n<!--b-->\r\n<!--b-->\r\n");
}

TEST_F(XmlTest, AnsiTextsArriveAsUtf8) {
  plat::SetAnsiCodePage(1252);
  std::string document;
  // Both the value and the template hold bytes of code page 1252, so both have to be converted:
  // 0xe9 becomes c3 a9 in the text, and 0xe0 becomes c3 a0 in the attribute.
  const int result = jobledger::BuildXmlDocument(
      {Row({{"NAME", {"Caf\xe9 \xbd"}}})},
      DeviceTemplate("<d t=\"\xe0\">[]NAME[]</d>"), {Item("NAME", "Name")}, &document);
  // Set back before the ASSERT, which would leave the test with 1252 in force for the whole
  // process.
  plat::SetAnsiCodePage(plat::kCpUtf8);
  ASSERT_EQ(result, 0);
  EXPECT_NE(document.find("Caf\xc3\xa9 \xc2\xbd"), std::string::npos);
  EXPECT_NE(document.find("t=\"\xc3\xa0\""), std::string::npos);
  EXPECT_EQ(ReadBackText("xml", document),
            (Records{{"d=Caf\xc3\xa9 \xc2\xbd"}}));
}

// A block as pugixml writes it once its texts and attribute values are filled: the
// document as it came when the report wrote a filled copy of the block's nodes per row.
std::string BlockAsPugixmlWritesIt(const std::string& block_text,
                                   const jobledger::PlaceholderNames& names,
                                   const std::vector<std::string>& values) {
  // A block may hold several nodes and blank text around them, which is no document by itself. The
  // wrapper gives it one root, and its own tags are never printed, since only its children are
  // written below.
  const std::string wrapped = "<w>" + block_text + "</w>";
  pugi::xml_document document;
  // Text made only of blanks is kept and CR LF is not folded into a line feed; otherwise the
  // parser would lose characters of the block before the comparison starts.
  EXPECT_TRUE(document.load_buffer(wrapped.data(), wrapped.size(),
                                   (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol,
                                   pugi::encoding_utf8));
  std::string filled;
  // A lambda cannot name itself, so it is handed to itself as the first argument in order to go
  // down the tree.
  auto fill = [&](auto&& self, pugi::xml_node node) -> void {
    // Only text and CDATA are filled here, and attributes below. A comment or processing
    // instruction has neither attributes nor children, so it passes through with its placeholder
    // unchanged.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      jobledger::PlaceholderNames::Fill(names.Find(node.value()), values, &filled);
      node.set_value(filled.c_str());
      return;
    }
    for (pugi::xml_attribute attribute : node.attributes()) {
      jobledger::PlaceholderNames::Fill(names.Find(attribute.value()), values, &filled);
      attribute.set_value(filled.c_str());
    }
    for (pugi::xml_node child : node.children()) self(self, child);
  };
  // pugixml hands its output over in pieces of its own choosing, so each call has to append to
  // what came before.
  struct Append : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
      text.append(static_cast<const char*>(data), size);
    }
  } out;
  for (pugi::xml_node node : document.first_child().children()) {
    fill(fill, node);
    // Raw format adds no indentation or line breaks, so the only white space in the result is that
    // of the block and its values.
    node.print(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  }
  return out.text;
}

TEST_F(XmlTest, BlocksAreWhatPugixmlWritesOfTheFilledBlockWhateverTheTextsHold) {
  // Texts that need entities, character references or a split CDATA section, in the
  // template and in the values, next to each other.
  const std::string block =
      "<d a=\"[]NAME[]\" b='x&apos;[]NAME[]&quot;\"' c=\"&#9;[]NAME[]&#10;&#13;&lt;\" p=\"&amp;\">\r\n"
      "  <n>[]NAME[]</n><m>&lt;[]NAME[]&gt; &amp; []NAME[][]NAME[]'\"</m>\r\n"
      "  <c><![CDATA[[]NAME[]]]><![CDATA[a]][]NAME[]]]></c><t>&#1;&#31;[]NAME[]&#127;\t</t>\r\n"
      "  <e></e><f/><!-- []NAME[] --><?pi []NAME[]?><g>&lt;&#2;</g>\r\n"
      "  <i k=\"[]ID[]\">[]ID[]</i><x>[]MISSING[]</x><u>[]UNKNOWN[] []NAME</u>\r\n"
      "</d>";
  // The literal with c3 9f is split in two because the letter "e" after it would be read as a
  // further digit of the hex escape. The 3000 ampersands grow to five bytes each and help make the
  // document large.
  std::vector<std::string> texts = {"", "&<>\"'", "a\tb\rc\nd\r\n", "]]>", "]]", ">b", "x]]>]]>y",
                                    std::string("cut\0here", 8), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac",
                                    "Caf\xe9 \xff", "[]NAME[] []ID[]", std::string(3000, '&')};
  // Adds each byte but NUL once, with a letter after it: control characters, bytes that are not
  // valid UTF-8 by themselves, and the markup characters.
  for (int c = 1; c < 256; ++c) texts.push_back(std::string(1, static_cast<char>(c)) + "z");
  LogTable rows;
  for (int round = 0; round < 4; ++round) {  // a file of several pieces
    for (const std::string& text : texts) rows.push_back(Row({{"NAME", {text}}}));
    // Rows of other columns between rows of the same ones.
    if (round == 1) rows.push_back(Row({{"OTHER", {"o"}}}));
    // A NAME column without a single value. It must come out like a row with no NAME column at
    // all, as an empty text.
    if (round == 2) rows.push_back(Row({{"NAME", {}}}));
  }
  const ReportColumns items = {Item("ID", "No."), Item("NAME", "Name"), Item("MISSING", "M")};
  const auto xml = DeviceTemplate(block);
  // The order matters: the values passed for each row below are matched to these names by
  // position, so the fourth value fills NAME.
  const jobledger::PlaceholderNames names({"APPLI_NAME", "APPLI_VERSION", "ID", "NAME", "MISSING"});

  // The same bytes mean different texts under the two code pages: a lone 0xe9 is a letter in 1252
  // and broken UTF-8 otherwise. The expected text is therefore built anew in each round, while
  // that round's page is set.
  for (const int code_page : {plat::kCpUtf8, 1252}) {
    SCOPED_TRACE(code_page);
    plat::SetAnsiCodePage(code_page);
    // The head as DeviceTemplate wrote it, with its placeholder still in it. The blocks follow,
    // and the foot is added after the last of them.
    std::string expected = "<?xml version=\"1.0\"?>\r\n<r>\r\n<t>[]NAME[]</t>\r\n<ds>\r\n";
    for (const LogTableRow& row : rows) {
      const std::string value = row.columns[0].name != "NAME" || row.columns[0].values.empty()
                                    ? ""
                                    : row.columns[0].values[0];
      const std::string utf8 =
          plat::FromUtf16(plat::ToUtf16(jobledger::XmlValueText(value), 0), plat::kCpUtf8);
      expected += BlockAsPugixmlWritesIt(
          block + "\r\n", names,
          {"Pelorin Professional 3", jobledger::ReadProductVersion(), "", utf8, ""});
    }
    expected += "</ds></r>\r\n";

    std::string document;
    const int whole = jobledger::BuildXmlDocument(rows, xml, items, &document);
    const std::string path = installation_->folder() + "document.xml";
    plat::ReplacingFileWriter file(path);
    jobledger::ReportText text(&file);
    const int in_pieces = jobledger::BuildXmlDocument(rows, xml, items, &text);
    // PassOn hands over what the text still holds, so it has to come before the file is committed.
    // If it fails, Commit is not called.
    const bool written = text.PassOn() && file.Commit();
    plat::SetAnsiCodePage(plat::kCpUtf8);
    ASSERT_EQ(whole, 0);
    // Compared with == so that a failure does not print two documents of this size; the message
    // gives the first differing byte instead. The form of mismatch with both ends stops at the
    // shorter text when the lengths differ.
    EXPECT_TRUE(document == expected) << "first difference at byte "
                                      << std::mismatch(document.begin(), document.end(),
                                                       expected.begin(), expected.end())
                                                 .first - document.begin();
    ASSERT_EQ(in_pieces, 0);
    ASSERT_TRUE(written);
    // The same rows written through a file must give the same bytes as the document built in
    // memory, so no text may be lost or doubled where one piece ends and the next begins.
    EXPECT_TRUE(ReadFile(path) == expected);
    // Guards the test itself: the document has to stay above 786432 bytes, or the run in pieces
    // would no longer be put to the test by a long report.
    EXPECT_GT(expected.size(), 3u * 256 * 1024);
  }
}

}  // namespace
}  // namespace ledger_test
