// The checks of single search entries: what is accepted, what is reported and why.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "address_text.h"
#include "request_entries.h"
#include "testsupport/case_names.h"

namespace discover {
namespace {

using testsupport::PrintTo;

// One row of the table. Rejected rows carry 0 addresses and accepted rows an empty reason_part,
// and the test reads neither in those cases. The pointers own nothing, so the text behind them has
// to live until the tests have run.
struct EntryCase {
  const char* name;
  const char* line;
  bool accepted;
  uint32_t addresses;        // addresses the entry stands for when accepted
  const char* reason_part;   // part of the reason when rejected
};

class RequestEntryTable : public ::testing::TestWithParam<EntryCase> {};

TEST_P(RequestEntryTable, AcceptsOrReportsTheEntry) {
  const EntryCase& c = GetParam();
  RequestList list;
  AddRequestLine(c.line, 7, &list);
  if (c.accepted) {
    ASSERT_EQ(list.entries.size(), 1u) << c.line;
    EXPECT_TRUE(list.errors.empty());
    EXPECT_EQ(list.address_count, c.addresses);
  } else {
    // The size is asserted, not just expected, because errors[0] is read below and would be out of
    // range in an empty list.
    ASSERT_EQ(list.errors.size(), 1u) << c.line;
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.errors[0].line, 7);
    EXPECT_NE(list.errors[0].reason.find(c.reason_part), std::string::npos) << list.errors[0].reason;
  }
}

// Namespace constants because the rows keep only their c_str() pointers; a temporary string would
// be gone before the tests run. 3000 bytes is over the 2047 that the reason names.
const std::string kLongLine(3000, '1');
const std::string kName33(33, 'a');

INSTANTIATE_TEST_SUITE_P(
    Entries, RequestEntryTable,
    ::testing::Values(
        EntryCase{"SingleAddress", "127.168.0.1", true, 1, ""},
        EntryCase{"ThreeAddressRange", "127.0.0.1-127.0.0.3", true, 3, ""},
        EntryCase{"RangeOverAnOctet", "127.0.0.200-127.0.1.1", true, 58, ""},
        EntryCase{"FifthPartIgnored", "1.2.3.4.5", true, 1, ""},                  // the fifth part is not looked at
        EntryCase{"NodeNameWithDash", "printer-7", true, 1, ""},
        EntryCase{"NodeNameWithUnderscore", "Printer_01", true, 1, ""},
        EntryCase{"RangeEndsBelowStart", "127.0.0.9-127.0.0.1", false, 0, "ends below its start"},
        EntryCase{"RangeOverTheLimit", "127.0.0.0-127.0.128.0", false, 0, "more than the limit"},
        EntryCase{"RangeWithInvalidEnd", "0.0.0.0-255.255.255.255", false, 0, "not two IPv4 addresses"},
        EntryCase{"WholeSpaceRange", "0.0.0.0-255.255.255.254", false, 0, "more than the limit"},
        EntryCase{"AllOnesAddress", "255.255.255.255", false, 0, "not an IPv4 address"},
        EntryCase{"PartAbove255", "127.2.3.256", false, 0, "not an IPv4 address"},
        EntryCase{"ThreePartAddress", "1.2.3", false, 0, "not an IPv4 address"},
        EntryCase{"DottedName", "abc.example", false, 0, "not an IPv4 address"},
        EntryCase{"NameBeginningWithDash", "-printer", false, 0, "not an IPv4 address"},
        EntryCase{"RangeWithNameEnd", "127.0.0.1-abc", false, 0, "not two IPv4 addresses"},
        EntryCase{"AddressTooLong", "1234567890.1234567", false, 0, "address is longer"},
        EntryCase{"RangeTooLong", "127.0.0.100-10.0.0.200.1234567890", false, 0, "range is longer"},
        EntryCase{"NameTooLong", kName33.c_str(), false, 0, "longer than any address or node name"},
        EntryCase{"LineTooLong", kLongLine.c_str(), false, 0, "longer than 2047 bytes"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The stored search list takes what the settings store takes: a whole /16 in one range, and
// no node names.
TEST(RequestList, StoredListTakesWhatTheStoreAccepts) {
  RequestList list;
  // 256 * 256 = 65536 addresses, exactly the limit for the stored list. The next range has 65537,
  // one too many.
  AddRequestLine("127.1.0.0-127.1.255.255", 1, &list, kStoredListLimits);
  AddRequestLine("127.2.0.0-127.3.0.0", 2, &list, kStoredListLimits);
  AddRequestLine("printer-1", 3, &list, kStoredListLimits);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.address_count, 65536u);
  // address_count includes the .0 and .255 of each of the 256 blocks, but the expansion leaves
  // them out: 256 * 254 = 65024 addresses to probe.
  EXPECT_EQ(ExpandAddresses(list).size(), 256u * 254u);
  ASSERT_EQ(list.errors.size(), 2u);
  EXPECT_NE(list.errors[0].reason.find("more than the limit of 65536"), std::string::npos);
  EXPECT_EQ(list.errors[1].line, 3);
}

TEST(RequestList, EmptyLinesAndRepeatsArePassedOver) {
  RequestList list;
  int line = 0;
  // The first and third texts are the same entry once the line end is cut off. The line number
  // also advances for the empty text.
  for (const char* text : {"127.0.0.1\r\n", "", "127.0.0.1", "127.0.0.2-127.0.0.4", "127.0.0.3"}) {
    AddRequestLine(text, ++line, &list);
  }
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_TRUE(list.errors.empty());
  // 127.0.0.3 lies in the range: one probe each.
  const std::vector<uint32_t> addresses = ExpandAddresses(list);
  ASSERT_EQ(addresses.size(), 4u);
  EXPECT_EQ(FormatAddress(addresses[0]), "127.0.0.1");
  EXPECT_EQ(FormatAddress(addresses[3]), "127.0.0.4");
}

TEST(RequestList, TheWholeRequestKeepsToTheLimit) {
  RequestList list;
  AddRequestLine("127.0.0.1-127.0.127.255", 1, &list);   // exactly 32767 addresses
  AddRequestLine("127.1.0.1", 2, &list);
  AddRequestLine("printer-1", 3, &list);
  EXPECT_EQ(list.entries.size(), 1u);
  ASSERT_EQ(list.errors.size(), 2u);
  EXPECT_NE(list.errors[0].reason.find("exceed 32767"), std::string::npos);
  EXPECT_EQ(list.errors[1].line, 3);
}

TEST(RequestList, RangesLeaveOutNetworkAndBroadcastAddresses) {
  RequestList list;
  AddRequestLine("127.0.0.250-127.0.1.2", 1, &list);
  AddRequestLine("127.0.2.0", 2, &list);   // a single address is taken as given
  const std::vector<uint32_t> addresses = ExpandAddresses(list);
  ASSERT_EQ(addresses.size(), 8u);
  EXPECT_EQ(FormatAddress(addresses[4]), "127.0.0.254");
  EXPECT_EQ(FormatAddress(addresses[5]), "127.0.1.1");
  EXPECT_EQ(FormatAddress(addresses[7]), "127.0.2.0");
}

TEST(RequestFile, ReadsCrLfLinesAndReportsBadOnesByLine) {
  const std::string path = ::testing::TempDir() + "discover-request.txt";
  // Binary mode, so the CR LF pairs reach the file just as written on any platform.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("127.168.0.1\r\nbad.entry\r\n127.168.0.2-127.168.0.3\r\nnode_1", f);
  std::fputc('\0', f);
  std::fputs("x\r\n", f);
  std::fclose(f);
  RequestList list;
  std::string reason;
  // Bad lines do not make the read fail: the call returns true, the good lines become entries and
  // the others are listed in errors. A false return, with the text in reason, is for a file that
  // cannot be read, as the next test shows.
  ASSERT_TRUE(ReadRequestFile(path, &list, &reason));
  EXPECT_EQ(list.entries.size(), 2u);
  ASSERT_EQ(list.errors.size(), 2u);
  EXPECT_EQ(list.errors[0].line, 2);
  EXPECT_EQ(list.errors[1].line, 4);
  EXPECT_NE(list.errors[1].reason.find("zero byte"), std::string::npos);
  std::remove(path.c_str());
}

TEST(RequestFile, AMissingFileIsReported) {
  RequestList list;
  std::string reason;
  EXPECT_FALSE(ReadRequestFile(::testing::TempDir() + "no-such-request.txt", &list, &reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace discover
