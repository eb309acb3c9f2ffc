// The block decoders of the device log and how a request's load result becomes its status.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "log_blocks.h"

namespace jobledger {
namespace {

// Feeds hand-built SNMP answers to the block decoders and compares the decoded records, texts and
// statuses with fixed expectations. The marked and plain decoders share one case type: a case's
// bytes pass through Answer into an entry, the decoder turns that into records, and Pairs reduces
// these to what a case can list. Coverage blocks and answer texts use Answer too, while the status
// mapping needs only result numbers. No state is shared, so the tests can run in any order.
struct BlockCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int32_t length;  // the answer's length (may claim more than the bytes)
  std::vector<std::pair<int, uint32_t>> records;
};

// An answer entry holding the bytes (the rest 0xEE, which must never count) and claiming the
// length.
OidMessEntry Answer(const std::vector<uint8_t>& bytes, int32_t length) {
  OidMessEntry answer{};
  // A decoder that read too far would show it: {1, 1, 4, 0, 0} would give 0x0000EEEE, that is
  // 61166, instead of no record.
  std::fill(std::begin(answer.value), std::end(answer.value), 0xEE);
  // The copy has no bound of its own, so a case's bytes must fit in value.
  std::copy(bytes.begin(), bytes.end(), answer.value);
  answer.number = length;
  answer.type = SNMP_TYPE_OCTET_STRING;
  return answer;
}

// Keeps the decoder's order, so a case also checks the sequence of its records.
std::vector<std::pair<int, uint32_t>> Pairs(const std::vector<BlockRecord>& records) {
  std::vector<std::pair<int, uint32_t>> out;
  for (const BlockRecord& r : records) out.emplace_back(r.id, r.value);
  return out;
}

class MarkedBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(MarkedBlockTest, Decodes) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(Pairs(ReadMarkedBlock(Answer(c.bytes, c.length))), c.records);
}

// A record is id, marker 1, value length, then the value with its high byte first: 1, 1, 2, 0x01,
// 0x00 is id 1 with 256. In {9, 0, 5, 1, 1, 3} the markers 0 and 5 each move the start by one
// byte, until 5, 1, 1, 3 gives {5, 3}.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedBlockTest,
    ::testing::Values(
        BlockCase{"TwoRecords", {1, 1, 2, 0x01, 0x00, 2, 1, 1, 7}, 9, {{1, 256}, {2, 7}}},
        BlockCase{"MarkerNotOneIsSkippedByteByByte", {9, 0, 5, 1, 1, 3}, 6, {{5, 3}}},
        BlockCase{"LongerThanFourBytesKeepsTheLastFour",
                  {6, 1, 6, 0xAA, 0xBB, 0, 0, 1, 2}, 9, {{6, 258}}},
        BlockCase{"RecordReachingPastTheAnswerIsDropped", {1, 1, 4, 0, 0}, 5, {}},
        BlockCase{"EmptyAndTooShort", {1, 1}, 2, {}},
        BlockCase{"ZeroLengthValue", {7, 1, 0, 8, 1, 1, 9}, 7, {{7, 0}, {8, 9}}},
        BlockCase{"ClaimedLengthAboveTheBufferIsBounded", {}, 100000, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class PlainBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PlainBlockTest, Decodes) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(Pairs(ReadPlainBlock(Answer(c.bytes, c.length))), c.records);
}

// Without a marker byte, 161, 2, 0, 9 is id 161 with value 9. Googletest needs the case names
// unique within a suite and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainBlockTest,
    ::testing::Values(
        BlockCase{"Records", {161, 2, 0, 9, 1, 1, 4}, 7, {{161, 9}, {1, 4}}},
        BlockCase{"LengthZero", {}, 0, {}},
        BlockCase{"LengthOne", {1}, 1, {}},
        BlockCase{"RecordReachingPastTheAnswerIsDropped", {1, 1, 5, 2, 3, 0}, 6, {{1, 5}}},
        BlockCase{"NegativeLength", {1, 1, 5}, -4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoverageBlockTest, WholeAndHundredthsFormattedAsShortestNumber) {
  // Four bytes a record: colour first, whole part third, hundredths last, so 2, 0, 12, 50 is
  // colour 2 at 12.5.
  const std::vector<uint8_t> block = {0, 9, 5, 7, 1, 9, 5, 0, 2, 0, 12, 50, 3, 0, 4};
  const auto records = ReadCoverageBlock(Answer(block, int32_t(block.size())));
  ASSERT_EQ(records.size(), 3u);  // the last record lacks its hundredths byte
  EXPECT_EQ(CoverageText(records[0].value), "5.07");
  EXPECT_EQ(CoverageText(records[1].value), "5");
  EXPECT_EQ(CoverageText(records[2].value), "12.5");
  EXPECT_EQ(records[2].colour, 2);
}

struct LoadCase {
  int result;
  RequestStatus community;
  RequestStatus v3WithValue;
  RequestStatus v3WithoutValue;
};

TEST(RequestStatusTest, LoadResultsMapToStatuses) {
  // The sign alone decides nothing: -21 and 7 count as answered like 0, yet -2 and 4 are error
  // replies. A missing value turns only the answered results into kRefused.
  const LoadCase cases[] = {
      {0, kAnswered, kAnswered, kRefused},     {1, kErrorReply, kErrorReply, kErrorReply},
      {2, kErrorReply, kErrorReply, kErrorReply}, {5, kErrorReply, kErrorReply, kErrorReply},
      {-1, kNoAnswer, kNoAnswer, kNoAnswer},   {-2, kErrorReply, kErrorReply, kErrorReply},
      {-12, kErrorReply, kErrorReply, kErrorReply}, {-21, kAnswered, kAnswered, kRefused},
      {4, kErrorReply, kErrorReply, kErrorReply}, {7, kAnswered, kAnswered, kRefused},
  };
  for (const LoadCase& c : cases) {
    EXPECT_EQ(StatusOfCommunityLoad(c.result), c.community) << c.result;
    EXPECT_EQ(StatusOfV3Load(c.result, true), c.v3WithValue) << c.result;
    EXPECT_EQ(StatusOfV3Load(c.result, false), c.v3WithoutValue) << c.result;
  }
}

TEST(AnswerTextTest, BoundedByLengthLimitAndBuffer) {
  // The smallest of claimed length, limit and buffer wins: 20 with limit 12 gives 12 characters,
  // 5000 without a limit gives 256.
  std::vector<uint8_t> value(256);
  for (int i = 0; i < 256; ++i) value[i] = uint8_t('a' + i % 26);
  EXPECT_EQ(AnswerText(Answer(value, 3)), "abc");
  EXPECT_EQ(AnswerText(Answer(value, 5000)).size(), 256u);
  EXPECT_EQ(AnswerText(Answer(value, 5000), 255).size(), 255u);
  EXPECT_EQ(AnswerText(Answer(value, 20), 12), "abcdefghijkl");
  EXPECT_EQ(AnswerText(Answer(value, -3)), "");
}

}  // namespace
}  // namespace jobledger
