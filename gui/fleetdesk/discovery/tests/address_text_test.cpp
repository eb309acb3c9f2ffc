// Address texts as the socket parser reads them, and address list files.
#include <filesystem>
#include <fstream>

#include "fleetdesk/discovery/address_input.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/discovery/unicast_page.h"
#include "settings_test_support.h"
#include "testsupport/case_names.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;

// One text and what the parser makes of it; dotted is compared only when valid is true.
struct InetCase {
  const char* name;
  const char* text;
  bool valid;
  const char* dotted;
};

class InetAddrTest : public ::testing::TestWithParam<InetCase> {};

TEST_P(InetAddrTest, ReadsAsTheSocketParser) {
  uint32_t address = 0;
  EXPECT_EQ(InetAddr(GetParam().text, &address), GetParam().valid);
  if (GetParam().valid) {
    // Writing the address back as four decimal parts shows its value whatever form the text had.
    EXPECT_EQ(DottedText(address), GetParam().dotted);
  }
}

// The last part fills the bytes that remain: in 172.16.258 it covers two, and 258 = 1 * 256 + 2
// gives 172.16.1.2. A leading 0 means octal, so 012 is 10 and 08 is no number. 167772161 is
// 0x0A000001, or 10.0.0.1. All-ones is refused although well formed, because inet_addr returns
// that same value for an error.
INSTANTIATE_TEST_SUITE_P(
    Forms, InetAddrTest,
    ::testing::Values(InetCase{"Dotted", "10.0.0.1", true, "10.0.0.1"},
                      InetCase{"TwoParts", "10.1", true, "10.0.0.1"},
                      InetCase{"ThreeParts", "172.16.258", true, "172.16.1.2"},
                      InetCase{"OnePart", "167772161", true, "10.0.0.1"},
                      InetCase{"Octal", "012.0.0.010", true, "10.0.0.8"},
                      InetCase{"Hexadecimal", "0x0A.0.0.0xff", true, "10.0.0.255"},
                      InetCase{"TrailingBlank", "10.0.0.1 ", true, "10.0.0.1"},
                      InetCase{"AllOnes", "255.255.255.255", false, ""},
                      InetCase{"PartTooLarge", "10.0.0.256", false, ""},
                      InetCase{"BadOctal", "10.0.0.08", false, ""},
                      InetCase{"FiveParts", "1.2.3.4.5", false, ""},
                      InetCase{"EmptyPart", "10..0.1", false, ""},
                      InetCase{"Word", "printer", false, ""},
                      InetCase{"Empty", "", false, ""},
                      InetCase{"WordAfterBlank", "10.0.0.1 x", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit of one field of the four-field address control: the fields before, the field and
// its new text, the fields after and where the focus goes.
struct FieldEditCase {
  const char* name;
  const char* before;   // the four fields joined by '|'
  int field;
  const char16_t* text;
  const char* after;
  int focus;
};

std::string Joined(const IpAddressFields& f) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += (i ? "|" : "") + winkit::Narrow(f.fields[i]);
  return out;
}

// Needs three bars in the text. For the last field find returns npos, so substr runs to the end of
// the text; start then wraps to 0, but the loop is over.
IpAddressFields Split(const std::string& joined) {
  IpAddressFields f;
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t bar = joined.find('|', start);
    f.fields[i] = winkit::Widen(joined.substr(start, bar - start));
    start = bar + 1;
  }
  return f;
}

class FieldEditTest : public ::testing::TestWithParam<FieldEditCase> {};

TEST_P(FieldEditTest, TakesWhatIsTypedOrPasted) {
  IpAddressFields fields = Split(GetParam().before);
  // Edit changes the fields in place and returns the field that gets the focus, so it has to run
  // before the fields are joined for comparison.
  EXPECT_EQ(fields.Edit(GetParam().field, GetParam().text), GetParam().focus);
  EXPECT_EQ(Joined(fields), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FieldEditTest,
    ::testing::Values(FieldEditCase{"OneDigit", "|||", 0, u"1", "1|||", 0},
                      FieldEditCase{"FullOctetMovesOn", "|||", 0, u"127", "127|||", 1},
                      FieldEditCase{"FullLastFieldStays", "1|2|3|", 3, u"254", "1|2|3|254", 3},
                      FieldEditCase{"DotMovesOn", "|||", 1, u"0.", "|0||", 2},
                      FieldEditCase{"DotKeepsTheNextField", "|||9", 2, u"5.", "||5|9", 3},
                      FieldEditCase{"DotInEmptyFieldIgnored", "127|||", 1, u".", "127|||", 1},
                      FieldEditCase{"DotOverTheSelectionKeepsTheField", "127|5||", 1, u".", "127|5||", 1},
                      FieldEditCase{"FourthDigitGoesOn", "|7||", 0, u"1921", "192|1||", 1},
                      FieldEditCase{"AboveTheRange", "|||", 2, u"300", "||255|", 3},
                      FieldEditCase{"LettersDropped", "|||", 0, u"1a0", "10|||", 0},
                      FieldEditCase{"WholeAddressIntoTheFirst", "|||", 0, u"127.0.229.1", "127|0|229|1", 3},
                      FieldEditCase{"WholeAddressAfterDigits", "12|||", 0, u"12127.0.229.1", "127|0|229|1", 3},
                      FieldEditCase{"WholeAddressIntoTheThird", "1|2|3|4", 2, u"10.0.0.5", "10|0|0|5", 3},
                      FieldEditCase{"TwoPartsFromTheSecond", "10|||", 1, u"1.2", "10|1|2|", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScheduleRequestTest, WordsAreWidenedWithoutSign) {
  // The braces zero the whole record, so fields not set below have a known value.
  prefstore::ScheduleRecord record{};
  record.taskKind = 2;
  // Taken as a signed word this would become -1, and 0x8000 below would become -32768; the request
  // must hold 65535 and 32768.
  record.hour = 0xFFFF;
  record.intervalCount = 0x8000;
  record.zero32 = 0x00028001;   // the two words at 32 and 34
  const ScheduleRequest request = MakeScheduleRequest(record);
  EXPECT_EQ(request.task_kind, 2);
  EXPECT_EQ(request.hour, 65535);
  EXPECT_EQ(request.interval_count, 32768);
  // The low half of 0x00028001 comes first, the high half, 2, second.
  EXPECT_EQ(request.record_words[0], 0x8001);
  EXPECT_EQ(request.record_words[1], 2);
  for (int32_t z : request.zero) EXPECT_EQ(z, 0);
}

// One file content with the entries kept from it. The count is of addresses, so a range adds its
// full length.
struct ListFileCase {
  const char* name;
  const char* content;
  std::vector<std::string> entries;
  int64_t count;
};

// SettingsTest is already the fixture base, so the parameter comes in through WithParamInterface.
class AddressListFileTest : public SettingsTest, public ::testing::WithParamInterface<ListFileCase> {};

TEST_P(AddressListFileTest, AcceptsWhatTheSearchCanUse) {
  // A relative path is taken from the documents folder.
  const std::string documents = InstallPath("documents");
  std::filesystem::create_directories(documents);
  setenv("PELORIN_DOCUMENTS_DIR", documents.c_str(), 1);
  std::ofstream(documents + "/list.txt", std::ios::binary) << GetParam().content;
  std::vector<std::string> entries;
  // Starts at -1 so that a count of 0 proves the call wrote it. The call returns 0 even when no
  // line of the file is usable.
  int64_t count = -1;
  EXPECT_EQ(LoadIPListFile("list.txt", &entries, &count), 0);
  EXPECT_EQ(entries, GetParam().entries);
  EXPECT_EQ(count, GetParam().count);
  unsetenv("PELORIN_DOCUMENTS_DIR");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AddressListFileTest,
    ::testing::Values(
        ListFileCase{"FieldsOfOneLine", "10.0.0.1,10.0.0.2-10.0.0.4, word,10.0.0.1\r\n",
                     {"10.0.0.1", "10.0.0.2-10.0.0.4"}, 4},
        ListFileCase{"LongFieldSkipped",
                     "10.0.0.100-10.0.0.101,0000000010.0000000000.0.0000000001,10.0.0.9\n",
                     {"10.0.0.100-10.0.0.101", "10.0.0.9"}, 3},
        ListFileCase{"ReversedRangeSkipped", "10.0.0.9-10.0.0.1\n10.0.0.200-10.0.1.1\n",
                     {"10.0.0.200-10.0.1.1"}, 58},
        ListFileCase{"AllOnesNeverTaken", "255.255.255.255\n10.0.0.1-255.255.255.255\n", {}, 0},
        ListFileCase{"ShortAndOctalFormsStoredDotted", "10.1\n012.0.0.7-10.0.0.010\n10.0.0.1\n",
                     {"10.0.0.1", "10.0.0.7-10.0.0.8"}, 3},
        ListFileCase{"NoDotNoAddress", "167772161\n\n,,\n", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AddressListFileThatCannotBeOpened) {
  std::vector<std::string> entries;
  // The 7 must be gone afterwards: a failed open still resets the count to 0.
  int64_t count = 7;
  EXPECT_EQ(LoadIPListFile(InstallPath("no-such-list.txt"), &entries, &count), -1);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace discovery_test
