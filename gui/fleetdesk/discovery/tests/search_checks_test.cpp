// The checks of the search area without the fleet: node names and address texts, the
// address list file check, the size limit of a request, the expected search duration, the
// address list file as Add Device reads and writes it, and the range and node-name refusals
// of its OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console_fixture.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/list_file_checks.h"
#include "platform/text.h"
#include "search_test_support.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

using SearchChecksTest = ConsoleTest;

// Calls the checks and CAddDevice directly and judges them by return values, recorded message ids
// and the request file. A list file goes from state.list_file through ReadAddressListFile, and
// only after an accepted read does WriteAddDeviceFile write its entries. Answers to message boxes
// are queued before the call that asks. Message ids pile up during a test, so the loops look at
// the last one or at the growth in number.
TEST_F(SearchChecksTest, NodeNamesAndAddressTexts) {
  struct Case { std::u16string text; bool invalid_node; const char* address; };
  const Case cases[] = {
      {u"Printer_01", false, nullptr},
      {u"printer-7", false, nullptr},
      {u"-printer", true, nullptr},
      {u"_printer", true, nullptr},
      {std::u16string(33, u'p'), true, nullptr},
      {u"", true, nullptr},
      {u"abc.example", true, nullptr},
      {u"1.2.3.4.5", true, "1.2.3.4"},
      {u"001.002.003.004", true, "1.2.3.4"},
      {u"255.255.255.255", true, nullptr},
      {u"1.2.3.256", true, nullptr},
      {u"1.2.3", true, nullptr},
      {u"1.2.3.", true, nullptr},
      {u"1.2.3.4.", true, "1.2.3.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winkit::Narrow(c.text));
    EXPECT_EQ(IsInvalidNodeName(c.text), c.invalid_node);
    // ParseAddressText answers in network byte order, so the expected host-order value is
    // converted.
    EXPECT_EQ(ParseAddressText(c.text), c.address == nullptr ? kAllOnesAddress : htonl(HostAddress(c.address)));
  }
}

TEST_F(SearchChecksTest, CheckIpListFileLooksAtFifteenBytes) {
  // With text_mode off the file must begin like an address; with it on, node names and an empty
  // file pass too.
  struct Case { const char* name; std::string content; bool text_mode; bool passes; };
  const Case cases[] = {
      {"range-then-anything", "192.168.1.1-192.168.1.9 then words", false, true},
      {"empty-address", "", false, false},
      {"letter-first", "printer\r\n", false, false},
      {"empty-text", "", true, true},
      {"node-names", "printer-7\r\nlab\r\n", true, true},
      {"control-byte", std::string("abc\x01", 4), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is also the file name, so each row has a file of its own.
    const std::string path = InstallPath(std::string(c.name) + ".txt");
    std::ofstream(path, std::ios::binary) << c.content;
    const size_t asked = ui_.Asked().size();
    EXPECT_EQ(CheckIpListFile(path, true, c.text_mode), c.passes);
    // A refused file adds exactly one message, a passing one none.
    EXPECT_EQ(ui_.Asked().size(), asked + (c.passes ? 0 : 1));
  }
  // A file that cannot be opened is reported even without messages.
  EXPECT_FALSE(CheckIpListFile(InstallPath("missing.txt"), false, true));
  EXPECT_EQ(ui_.MessageIds().back(), "MES000161113");
}

TEST_F(SearchChecksTest, AnAddRequestAsksOnceFrom256AndRefusesFrom32768) {
  // The flag belongs to the caller and lasts for one request: once the question has been answered,
  // later counts are not asked about again.
  bool asked = false;
  EXPECT_TRUE(CheckAddCount(255, &asked));
  EXPECT_TRUE(ui_.Asked().empty());
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_TRUE(CheckAddCount(256, &asked));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(CheckAddCount(32767, &asked));  // asked already
  // An earlier yes does not lift the upper limit.
  EXPECT_FALSE(CheckAddCount(32768, &asked));
  // A new request with its own flag is asked again, and this time Cancel refuses it.
  bool fresh = false;
  ui_.AnswerMessageBox(winkit::IDCANCEL);
  EXPECT_FALSE(CheckAddCount(300, &fresh));
  // The question at 256, the refusal at 32768, the question at 300; 32767 adds nothing.
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000030009", "MES000030010", "MES000030009"}));
}

TEST_F(SearchChecksTest, TheExpectedDurationOfASearch) {
  struct Case { const char* name; SearchDurationInputs in; int seconds; };
  // The base case for the variants below: a wait of 10, 40 threads and two broadcast addresses
  // give 15 seconds, one and a half times the wait.
  SearchDurationInputs two{true, 10, true, 40, true, 5, 2, true, kMethodIpBroadcast};
  SearchDurationInputs hundred = two;
  // Fifty times the addresses give 195 seconds, only thirteen times the base.
  hundred.broadcast_addresses = 100;
  SearchDurationInputs odd_settings = two;
  odd_settings.thread_count = 65;    // counts as 40
  // With the wait taken as 2, one and a half times it gives the expected 3 seconds.
  odd_settings.wait_broadcast = 0;   // counts as 2
  SearchDurationInputs text_wait = two;
  // The wait is still 10 in the inputs, but it is not used: the result is 3 seconds, not 15.
  text_wait.wait_is_dword = false;   // a text value counts as 2
  text_wait.thread_count = 0;
  SearchDurationInputs agent{true, 2, false, 0, false, 0, 0, true, kMethodAgentBroadcast};
  // The 500 addresses do not lengthen this one; it stays at the 3 seconds of a wait of 2.
  SearchDurationInputs no_store{true, 2, false, 0, false, 5, 500, true, 0};
  const Case cases[] = {
      {"two broadcast addresses", two, 15},
      {"a hundred broadcast addresses", hundred, 195},
      {"odd registry values", odd_settings, 3},
      {"a text wait", text_wait, 3},
      {"agent broadcast", agent, 45},
      {"no store counts", no_store, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpectedSearchSeconds(c.in), c.seconds);
  }
}

// One list file and what becomes of it. For a refused file only the messages are compared, so its
// lines and count are left empty.
struct ListFileCase {
  const char* name;
  std::string content;
  bool accepted;
  std::vector<std::string> lines;   // written into "$$ADDDEVICE$$.TXT"
  int expected;                     // node names + distinct addresses
  // The exact sequence, so an extra message fails the case as well.
  std::vector<std::string> messages;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the bytes of
// the struct.
void PrintTo(const ListFileCase& c, std::ostream* out) { *out << c.name; }

class ListFileTest : public ConsoleTest, public ::testing::WithParamInterface<ListFileCase> {};

TEST_P(ListFileTest, ReadAndWrittenAsRequestEntries) {
  const ListFileCase& c = GetParam();
  const std::string path = InstallPath("list.txt");
  std::ofstream(path, std::ios::binary) << c.content;
  // Queued for every case, though most never ask; an answer left over does no harm here.
  ui_.AnswerMessageBox(winkit::IDOK);  // the question from 256 addresses, when it comes
  CAddDevice dialog;
  dialog.state.list_file = winkit::Widen(path);
  ASSERT_EQ(dialog.ReadAddressListFile(), c.accepted);
  EXPECT_EQ(ui_.MessageIds(), c.messages);
  // A refused file has nothing to count or write.
  if (!c.accepted) return;
  EXPECT_EQ(dialog.NodeNameCount() + static_cast<int>(dialog.DistinctAddresses().size()), c.expected);
  ASSERT_TRUE(dialog.WriteAddDeviceFile("", true));
  // Opened as binary so that the line ends are compared too: input with a bare line feed must come
  // out with CR LF.
  std::ifstream written(UserPath(kAddDeviceRequestFile), std::ios::binary);
  std::string expected_text;
  for (const std::string& line : c.lines) expected_text += line + "\r\n";
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(written)), {}), expected_text);
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFileTest,
    ::testing::Values(
        ListFileCase{"RepeatedLine", Lines({"192.168.0.1", "192.168.0.1", "printer-7"}), true,
                     {"192.168.0.1", "printer-7"}, 2, {}},
        ListFileCase{"RangeAndAddressInside", Lines({"10.0.0.1-10.0.0.3", "10.0.0.2"}), true,
                     {"10.0.0.1-10.0.0.3", "10.0.0.2"}, 3, {}},
        ListFileCase{"NodeNameAndCrLf", "abc\r\n10.0.0.7\r\n", true, {"abc", "10.0.0.7"}, 2, {}},
        ListFileCase{"FiveParts", Lines({"1.2.3.4.5"}), true, {"1.2.3.4.5"}, 1, {}},
        ListFileCase{"BackwardsRange", Lines({"10.0.0.9-10.0.0.1"}), false, {}, 0, {"PRO000180003"}},
        ListFileCase{"EmptyLine", "10.0.0.1\n\n10.0.0.2\n", false, {}, 0, {"MES000030012"}},
        ListFileCase{"AllOnes", Lines({"255.255.255.255"}), false, {}, 0, {"MES000030012"}},
        ListFileCase{"LettersAndADot", Lines({"abc.example"}), false, {}, 0, {"MES000030012"}},
        ListFileCase{"TooLongALine", Lines({"10.0.0.1-10.0.0.2-10.0.0.3-10.0.0.4"}), false, {}, 0,
                     {"MES000030012"}},
        ListFileCase{"Addresses257", Lines({"10.0.0.0-10.0.1.0"}), true, {"10.0.0.0-10.0.1.0"}, 257,
                     {"MES000030009"}},
        ListFileCase{"Addresses32769", Lines({"10.0.0.0-10.0.128.0"}), false, {}, 0,
                     {"MES000030009", "MES000030010"}},
        ListFileCase{"NothingInIt", "", false, {}, 0, {""}}),
    [](const ::testing::TestParamInfo<ListFileCase>& info) { return std::string(info.param.name); });

TEST_F(SearchChecksTest, OkRefusesBackwardsRangesTheWholeSpaceAndBadNodeNames) {
  struct Case { int mode; const char* start; const char* end; std::u16string node; const char* message; };
  // The whole space is 2^32 addresses, one more than 32 bits can hold, and must still be refused
  // as too many instead of wrapping to a small count.
  const Case cases[] = {
      {kAddByRange, "10.0.0.9", "10.0.0.1", u"", "PRO000180003"},
      {kAddByRange, "0.0.0.0", "255.255.255.255", u"", "MES000030010"},
      {kAddByNodeName, "", "", u"", "PRO000100050"},
      {kAddByNodeName, "", "", u"-printer", "PRO000100050"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CAddDevice dialog;
    // The dialog is opened first, then the state is set as if a person had entered it.
    dialog.OnInitDialog();
    dialog.state.mode = c.mode;
    dialog.state.range_start = IpAddressField::FromText(winkit::Widen(c.start));
    dialog.state.range_end = IpAddressField::FromText(winkit::Widen(c.end));
    dialog.state.node_name = c.node;
    EXPECT_FALSE(dialog.OnOk());
    EXPECT_EQ(ui_.MessageIds().back(), c.message);
    EXPECT_FALSE(dialog.devices_added);
    // The refusal has to come before anything is written, so no request file may be left behind.
    EXPECT_FALSE(fs::exists(UserPath(kAddDeviceRequestFile)));
  }
}

}  // namespace
}  // namespace fleetdesk_test
