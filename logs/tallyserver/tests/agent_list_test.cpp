// The agent list: its file lines (read back, malformed lines skipped, texts cleaned), the
// duplicate removal, index lists and address ranges.
#include <gtest/gtest.h>

#include "address_range.h"
#include "agent_list.h"
#include "server_context.h"
#include "tally_fixture.h"
#include "testsupport/case_names.h"

namespace tally_test {
namespace {

using namespace tally;
using testsupport::PrintTo;

// The fields not passed here keep the defaults of AgentEntry. The toggle test below depends on one
// of them: a new entry counts as enabled.
AgentEntry Make(const std::string& name, const std::string& address, const std::string& mac,
                uint8_t status) {
  AgentEntry e;
  e.pc_name = name;
  e.address = address;
  e.mac = mac;
  e.status = status;
  return e;
}

std::vector<std::string> Names(const AgentList& list) {
  std::vector<std::string> names;
  for (const AgentEntry& e : list) names.push_back(e.pc_name + "@" + e.address + "/" + std::to_string(e.status));
  return names;
}

// The name and location carry the characters that could break a quoted line. A double quote comes
// back as a single one, and CR and LF each come back as a blank, hence the two blanks before
// "wing". Commas inside a text survive the round trip.
TEST(AgentLineTest, WrittenLinesReadBackAndTextsNeverBreakTheirLine) {
  AgentEntry e = Make("PC \"one\"", "127.0.0.7", "00:11:22:33:44:55", kReplyError);
  e.location = "Room 1,\"east\",\r\nwing";
  e.contact = "ops@example.test";
  e.enabled = 0;
  e.version = "3.1";
  const std::string line = FormatAgentLine(e);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  // The search finds the first line feed, so its being the last character proves that none came
  // from the location.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  AgentEntry back;
  ASSERT_EQ(ParseAgentLine(line, &back), AgentLineRead::kEntry);
  EXPECT_EQ(back.pc_name, "PC 'one'");
  EXPECT_EQ(back.location, "Room 1,'east',  wing");
  EXPECT_EQ(back.contact, "ops@example.test");
  EXPECT_EQ(back.address, "127.0.0.7");
  EXPECT_EQ(back.mac, "00:11:22:33:44:55");
  EXPECT_EQ(back.version, "3.1");
  EXPECT_EQ(back.enabled, 0);
  EXPECT_EQ(back.status, kReplyError);
}

// The enabled and status values are compared only when the line reads as an entry; in the other
// rows they are fillers.
struct LineCase {
  const char* name;
  const char* line;
  AgentLineRead read;
  int enabled;
  int status;
};

class AgentLineCaseTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(AgentLineCaseTest, ReadsTheFieldsByTheirSeparators) {
  const LineCase& c = GetParam();
  AgentEntry e;
  ASSERT_EQ(ParseAgentLine(c.line, &e), c.read);
  if (c.read != AgentLineRead::kEntry) return;
  EXPECT_EQ(int(e.enabled), c.enabled);
  EXPECT_EQ(int(e.status), c.status);
}

// Numbers out of range do not reject a line: enabled 2 reads as 0 and status 7 as 2. A line
// without a leading quote is not an entry at all, while one that starts properly but lacks a later
// field is malformed.
INSTANTIATE_TEST_SUITE_P(
    Lines, AgentLineCaseTest,
    ::testing::Values(
        LineCase{"Plain", "\"pc\",\"127.2.3.4\",\"l\",\"c\",1,1,\"m\",\"v\"", AgentLineRead::kEntry, 1, 1},
        LineCase{"EnabledTwoIsDisabled", "\"pc\",\"127.2.3.4\",\"l\",\"c\",2,0,\"m\",\"v\"", AgentLineRead::kEntry, 0, 0},
        LineCase{"StatusSevenIsTwo", "\"pc\",\"127.2.3.4\",\"l\",\"c\",1,7,\"m\",\"v\"", AgentLineRead::kEntry, 1, 2},
        LineCase{"NoLeadingQuote", "pc,\"127.2.3.4\",\"l\",\"c\",1,1,\"m\",\"v\"", AgentLineRead::kNotAnEntry, 0, 0},
        LineCase{"MissingVersion", "\"pc\",\"127.2.3.4\",\"l\",\"c\",1,1,\"m\"", AgentLineRead::kMalformed, 0, 0},
        LineCase{"CutAfterTheDigits", "\"pc\",\"127.2.3.4\",\"l\",\"c\",1,", AgentLineRead::kMalformed, 0, 0},
        LineCase{"MissingAddressSeparator", "\"pc\"", AgentLineRead::kMalformed, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class AgentListFileTest : public TallyTest {};

// Two of the four lines load: the second breaks off after its address and the third has no leading
// quote. Neither stops the reading, and the save then writes back just the two good entries, byte
// for byte as they stood.
TEST_F(AgentListFileTest, MalformedLineIsSkippedAndTheLinesAfterItStillLoadAndSave) {
  WriteAll(Tally("agentlist.dat"),
           "\"a\",\"127.0.0.1\",\"\",\"\",1,1,\"\",\"3.0\"\r\n"
           "\"broken\",\"127.0.0.2\"\r\n"
           "not an entry\r\n"
           "\"c\",\"127.0.0.3\",\"\",\"\",0,2,\"\",\"1.0\"\r\n");
  ServerContext ctx(PathMode::kUserFolder);
  LoadAgentList(ctx.paths, &ctx.trace, &ctx.agents);
  ASSERT_EQ(ctx.agents.size(), 2u);
  EXPECT_EQ(ctx.agents[1].pc_name, "c");
  EXPECT_EQ(ctx.agents[1].enabled, 0);
  ASSERT_TRUE(SaveAgentList(ctx.paths, &ctx.trace, &ctx.agents));
  // A successful save empties the list in memory, so code that needs the entries afterwards has to
  // load them again.
  EXPECT_TRUE(ctx.agents.empty());
  EXPECT_EQ(ReadAll(Tally("agentlist.dat")),
            "\"a\",\"127.0.0.1\",\"\",\"\",1,1,\"\",\"3.0\"\r\n"
            "\"c\",\"127.0.0.3\",\"\",\"\",0,2,\"\",\"1.0\"\r\n");
}

struct DuplicateCase {
  const char* name;
  std::vector<AgentEntry> list;
  std::vector<std::string> kept;  // name@address/status, in the order left
};

class DuplicateTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateTest, ThreePassesKeepTheRightEntry) {
  AgentList list = GetParam().list;
  RemoveDuplicateAgents(&list);
  EXPECT_EQ(Names(list), GetParam().kept);
}

// At equal addresses a named entry beats an unnamed one; if both have names, the first stays when
// its status is 1, otherwise the second. Equal MACs follow the same status rule, where status 2
// does not count as answered, and a MAC text with an extra ":66" still matches the shorter one. PC
// names match regardless of case. Empty names, addresses and MACs never match each other, and the
// last case also shows the list left in name order: b, empty, a becomes empty, a, b.
INSTANTIATE_TEST_SUITE_P(
    Passes, DuplicateTest,
    ::testing::Values(
        DuplicateCase{"SameAddressOnlySecondNamed",
                      {Make("", "127.0.0.1", "", 0), Make("pc1", "127.0.0.1", "", 0)},
                      {"pc1@127.0.0.1/0"}},
        DuplicateCase{"SameAddressBothNamedFirstAnswered",
                      {Make("pc1", "127.0.0.1", "", 1), Make("pc2", "127.0.0.1", "", 0)},
                      {"pc1@127.0.0.1/1"}},
        DuplicateCase{"SameAddressBothNamedFirstSilent",
                      {Make("pc1", "127.0.0.1", "", 0), Make("pc2", "127.0.0.1", "", 1)},
                      {"pc2@127.0.0.1/1"}},
        DuplicateCase{"SameMacKeepsTheFirstWhenItAnswered",
                      {Make("a", "127.0.0.1", "00:11:22:33:44:55", 1), Make("b", "127.0.0.2", "00:11:22:33:44:55", 0)},
                      {"a@127.0.0.1/1"}},
        DuplicateCase{"SameMacKeepsTheSecondOtherwise",
                      {Make("a", "127.0.0.1", "00:11:22:33:44:55", 2), Make("b", "127.0.0.2", "00:11:22:33:44:55:66", 1)},
                      {"b@127.0.0.2/1"}},
        DuplicateCase{"SamePcNameInOtherCase",
                      {Make("Laptop7", "127.0.0.1", "", 1), Make("laptop7", "127.0.0.2", "", 0)},
                      {"Laptop7@127.0.0.1/1"}},
        DuplicateCase{"ThreeOfOneAddress",
                      {Make("", "127.0.0.1", "", 0), Make("", "127.0.0.1", "", 0), Make("x", "127.0.0.1", "", 0)},
                      {"x@127.0.0.1/0"}},
        DuplicateCase{"EmptyTextsAreNoDuplicates",
                      {Make("b", "", "", 0), Make("", "", "", 0), Make("a", "127.0.0.1", "", 0)},
                      {"@/0", "a@127.0.0.1/0", "b@/0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each name carries its starting position, so the names left after a deletion tell which positions
// went. Address and MAC stay empty.
AgentList Numbered(int count) {
  AgentList list;
  for (int i = 0; i < count; ++i) list.push_back(Make("pc" + std::to_string(i), "", "", 0));
  return list;
}

TEST(IndexListTest, DeletesHighPositionsFirstAndTogglesAsOftenAsListed) {
  AgentList list = Numbered(5);
  // The text is read in groups of four digits as positions counted from 0, here 3 and 1. Both mean
  // the list as it was before the call: if 1 went first, pc4 would move to position 3 and be
  // deleted instead of pc3.
  DeleteAgentsByIndex(&list, "00030001");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"pc0@/0", "pc2@/0", "pc4@/0"}));
  DeleteAgentsByIndex(&list, "0099");  // outside the list
  DeleteAgentsByIndex(&list, "002");   // shorter than one group
  EXPECT_EQ(list.size(), 3u);
  // 9999 stands for the whole list, unlike 0099 above, which is merely a position outside it and
  // is ignored.
  DeleteAgentsByIndex(&list, "9999");
  EXPECT_TRUE(list.empty());

  list = Numbered(3);
  // The sum of 0 shows that all three entries started enabled and were switched off together.
  ToggleAgentsByIndex(&list, "9999");
  EXPECT_EQ(list[0].enabled + list[1].enabled + list[2].enabled, 0);
  // Repeated positions are not merged: entry 1 goes from 0 to 1 and back to 0, while entry 2 is
  // listed once and ends at 1.
  ToggleAgentsByIndex(&list, "000100010002");
  EXPECT_EQ(list[1].enabled, 0);
  EXPECT_EQ(list[2].enabled, 1);
  // The name is matched without regard to case, so "PC0" finds pc0 and switches it from 0 back to
  // 1.
  ToggleAgent(&list, "PC0");
  EXPECT_EQ(list[0].enabled, 1);
  DeleteAgent(&list, "pc1");
  EXPECT_EQ(list.size(), 2u);
}

struct RangeCase {
  const char* name;
  const char* text;
  int check;
};

class AddressRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AddressRangeTest, Check) { EXPECT_EQ(CheckAddressRange(GetParam().text), GetParam().check); }

// The check is looser than a full address parse: fewer than four parts pass, and so does a part of
// four digits such as 0255 as long as its value is at most 255. Five digits fail even when the
// value is 1, as do a fifth part, letters and a second dash.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressRangeTest,
    ::testing::Values(RangeCase{"Address", "127.168.0.1", 0}, RangeCase{"Range", "127.0.0.1-127.0.0.9", 0},
                      RangeCase{"MissingParts", "10.1", 0}, RangeCase{"EveryPartAt255", "255.255.255.255", 0},
                      RangeCase{"FourDigits", "10.0.0.0255", 0}, RangeCase{"PartAbove255", "127.0.0.256", -1},
                      RangeCase{"FiveDigits", "10.0.0.00001", -1}, RangeCase{"FiveParts", "1.2.3.4.5", -1},
                      RangeCase{"Letters", "pc.example", -1}, RangeCase{"TwoDashes", "127.2.3.4-127.2.3.5-1", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ends count: 250 to 255 gives 6 addresses and 0 to 5 in the next block another 6, together
// 12. The largest accepted count is 9999: 39 blocks of 256 plus 14, plus 1 for the first address.
// One address more makes 10000 and returns 0, the same result as a backwards range.
TEST(AddressRangeCountTest, CountsAcrossBlocksAndRefusesBackwardsAndHugeRanges) {
  EXPECT_EQ(CountAddressRange("127.168.0.250", "127.168.1.5"), 12);
  EXPECT_EQ(CountAddressRange("127.168.1.5", "127.168.0.250"), 0);
  EXPECT_EQ(CountAddressRange("127.0.0.0", "127.0.39.14"), 9999);
  EXPECT_EQ(CountAddressRange("127.0.0.0", "127.0.39.15"), 0);
  std::string address = "127.168.0.255";
  // The last part carries into the one before it: after 255 comes 0 of the next block.
  NextAddress(&address);
  EXPECT_EQ(address, "127.168.1.0");
}

}  // namespace
}  // namespace tally_test
