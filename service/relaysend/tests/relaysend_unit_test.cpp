// relaysend's parts on their own: the bytes of each message, which job an argument names, the
// worker count rule, and a device report read by its structure from a real connection.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "agent_discovery.h"
#include "agent_messages.h"
#include "agent_send.h"
#include "device_report.h"
#include "testsupport/loopback_listener.h"
#include "testsupport/case_names.h"

namespace relaysend {
namespace {

using testsupport::PrintTo;

std::string Hex(const Bytes& bytes) {
  std::string text;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    text += two;
  }
  return text;
}

TEST(AgentMessagesTest, BytesAreBigEndianWithTheAddressFirstOctetFirst) {
  const uint32_t local = 0x0A010203;  // 10.1.2.3
  // The port takes four bytes: 9123 is 0x23A3, so the message ends in 000023a3 after the four
  // address octets.
  EXPECT_EQ(Hex(PortChangeMessage(local, 9123)), "01080a010203000023a3");
  EXPECT_EQ(Hex(DiscoveryRequestMessage(7)), "0207");
  EXPECT_EQ(Hex(ResultRequestMessage()), "0400");
  EXPECT_EQ(Hex(AliveCheckMessage()), "0500");
  EXPECT_EQ(Hex(OtherAgentSettingsMessage(local)), "80380a0102030a010203");
  EXPECT_EQ(Hex(DefinitionSizeMessage(0x01020304)), "01020304");
  uint32_t number = 0;
  ASSERT_TRUE(AgentAddressToNumber("192.168.10.200", &number));
  EXPECT_EQ(number, 0xC0A80AC8u);
  EXPECT_FALSE(AgentAddressToNumber("192.168.10", &number));
  EXPECT_EQ(NumberToAgentAddress(0xC0A80AC8u), "192.168.10.200");
}

struct ArgumentCase {
  const char* name;
  const char* argument;
  AgentJob job;
  uint16_t port;
  const char* address;
};

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, NamesItsJobInTheOrderPCSRdp3d) {
  const JobRequest r = ParseJobArgument(GetParam().argument);
  EXPECT_EQ(int(r.job), int(GetParam().job));
  EXPECT_EQ(r.port, GetParam().port);
  EXPECT_EQ(r.address, GetParam().address);
}

const ArgumentCase kArguments[] = {
    {"PortChange", "-P8000", AgentJob::kChangePort, 8000, ""},
    {"PortWithoutNumber", "-P", AgentJob::kNone, 0, ""},
    {"PortOutOfRange", "-P70000", AgentJob::kNone, 0, ""},
    {"FirstPort", "-P1", AgentJob::kChangePort, 1, ""},
    {"LastPort", "-P65535", AgentJob::kChangePort, 65535, ""},
    {"PortZero", "-P0", AgentJob::kNone, 0, ""},
    {"PortAfterTheLast", "-P65536", AgentJob::kNone, 0, ""},
    {"PortWithTrailingC", "-P80C", AgentJob::kCheckAll, 0, ""},
    {"CheckAllAsTheSchedulerStartsIt", "-C", AgentJob::kCheckAll, 0, ""},
    {"CheckAllAsTheStoreStartsIt", "C", AgentJob::kCheckAll, 0, ""},
    {"CBeforeS", "-SC", AgentJob::kCheckAll, 0, ""},
    {"CheckOne", "-S10.0.0.5", AgentJob::kCheckOne, 0, "10.0.0.5"},
    {"SBeforeR", "-RS10.0.0.5", AgentJob::kCheckOne, 0, "10.0.0.5"},
    {"OtherAgent", "-R", AgentJob::kOtherAgent, 0, ""},
    {"ProductDiscovery", "dp3", AgentJob::kDiscoverProduct, 0, ""},
    {"WebDiscovery", "d", AgentJob::kDiscoverWeb, 0, ""},
    {"Nothing", "xyz", AgentJob::kNone, 0, ""},
};

// GoogleTest takes only letters, digits and underscores in these names and wants them unique, so a
// new row needs its own name in that form.
INSTANTIATE_TEST_SUITE_P(Arguments, ArgumentTest, ::testing::ValuesIn(kArguments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkerCountTest, FollowsTheAgentCountInThreeSteps) {
  // Up to 20 agents get a worker each, from 20 to 100 the count stays at 20, and above that it is
  // a fifth of the agents, capped at 50: 120 gives 24, 250 gives 50, and 1000 gives 50 rather than
  // 200.
  const std::pair<int, int> table[] = {{0, 0},   {1, 1},   {7, 7},    {19, 19},  {20, 20},
                                       {60, 20}, {99, 20}, {100, 20}, {120, 24}, {150, 30},
                                       {250, 50}, {1000, 50}};
  for (const auto& [agents, workers] : table) EXPECT_EQ(WorkerCount(agents), workers) << agents;
}

// ---- Reports ---------------------------------------------------------------------------------

Bytes Report(uint32_t text_length, const std::string& text, uint32_t mac_length,
             const Bytes& mac, uint32_t number) {
  Bytes r = {'P', 'L', 'R', 'E', 'P', 10, 0, 0, 9, 2, 1, 0};
  AppendBigEndian32(&r, text_length);
  r.insert(r.end(), text.begin(), text.end());
  r.push_back(2);
  r.push_back(0);
  AppendBigEndian32(&r, mac_length);
  r.insert(r.end(), mac.begin(), mac.end());
  r.insert(r.end(), {9, 0, 0, 0, 0, 0});
  AppendBigEndian32(&r, number);
  return r;
}

const Bytes kMac = {0x02, 0x1c, 0xe0, 0x00, 0x01, 0x02};

TEST(DeviceReportTest, WholeReportBecomesTheAnswerTheMakerTestTakes) {
  const std::string oid = "1.3.6.1.4.1.6947.1.1.2040";
  const Bytes r = Report(uint32_t(oid.size()), oid, 6, kMac, 6);
  size_t needed = 0;
  // Starts as the opposite of the expected value, so the check below shows that CheckReport really
  // wrote it.
  bool rest_unknown = true;
  std::string reason;
  ASSERT_EQ(CheckReport(r.data(), r.size(), &needed, &rest_unknown, &reason), ReportShape::kComplete);
  EXPECT_FALSE(rest_unknown);
  const AgentDeviceAnswer a = ParseDeviceReport(r.data(), r.size());
  EXPECT_STREQ(a.address, "10.0.0.9");
  EXPECT_EQ(a.answer_kind, 1);
  // The report carries the text before the MAC, but the answer holds the text in bindings[1];
  // bindings[0] has the kind 2 written before the MAC length.
  EXPECT_EQ(a.bindings[0].kind, 2);
  EXPECT_EQ(Bytes(a.mac(), a.mac() + 6), kMac);
  EXPECT_EQ(a.bindings[1].kind, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(a.bindings[1].value), oid.c_str());
  EXPECT_EQ(a.bindings[2].kind, 9);
  EXPECT_EQ(a.bindings[2].number, 6);
}

struct ShapeCase {
  const char* name;
  Bytes bytes;
  ReportShape shape;
  size_t needed;  // for kNeedMore
  bool zero_mac;  // for kComplete
};

class ReportShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ReportShapeTest, LengthsAreCheckedAgainstTheirBoundAndTheBytes) {
  const ShapeCase& c = GetParam();
  size_t needed = 0;
  bool rest_unknown = false;
  std::string reason;
  ASSERT_EQ(CheckReport(c.bytes.data(), c.bytes.size(), &needed, &rest_unknown, &reason), c.shape);
  if (c.shape == ReportShape::kNeedMore) {
    EXPECT_EQ(needed, c.needed);
  }
  if (c.shape == ReportShape::kBad) {
    EXPECT_FALSE(reason.empty());
  }
  if (c.shape == ReportShape::kComplete) {
    const AgentDeviceAnswer a = ParseDeviceReport(c.bytes.data(), c.bytes.size());
    // kMac begins and ends with 02, so a MAC that was taken over cannot pass for the zero one.
    EXPECT_EQ(a.mac()[0] == 0 && a.mac()[5] == 0, c.zero_mac);
    EXPECT_EQ(rest_unknown, c.zero_mac);
  }
}

Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The needed sizes are totals from the report's start. Ten bytes need the head's 16; with text
// length 3 known, 16 + 3 + 2 + 4 = 25 reaches the end of the MAC length; then 25 + 6 + 10 = 41 is
// the whole. 0xFFFFFFF0 plus 16 would wrap to 0 in 32 bits, so that length must be refused from
// the head alone.
const ShapeCase kShapes[] = {
    {"HeadNotComplete", Cut(Report(3, "abc", 6, kMac, 6), 10), ReportShape::kNeedMore, 16, false},
    {"TextNotComplete", Cut(Report(3, "abc", 6, kMac, 6), 18), ReportShape::kNeedMore, 25, false},
    {"MacNotComplete", Cut(Report(3, "abc", 6, kMac, 6), 27), ReportShape::kNeedMore, 41, false},
    {"LongestText", Report(511, std::string(511, 't'), 6, kMac, 6), ReportShape::kComplete, 0, false},
    {"TextOverItsBuffer", Report(512, std::string(512, 't'), 6, kMac, 6), ReportShape::kBad, 0, false},
    {"HugeText", Cut(Report(0xFFFFFFF0u, "", 6, kMac, 6), 16), ReportShape::kBad, 0, false},
    {"MacOfAnotherLengthKeepsAZeroMac", Report(3, "abc", 8, Bytes(8, 0x11), 6), ReportShape::kComplete, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Reports, ReportShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// A report arriving over a real connection in pieces is read whole; a close in its middle
// fails it.
class ReportConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client_.Connect(INADDR_LOOPBACK, listener_.port(), 1000));
    peer_ = listener_.Accept();
  }
  void TearDown() override {
    if (peer_ >= 0) ::close(peer_);
  }
  // The pauses make it likely that the reader sees separate pieces, since TCP keeps no message
  // borders. A 41-byte report in pieces of 5 takes nine sends, the last of one byte.
  void SendInPieces(const Bytes& bytes, size_t piece) {
    for (size_t at = 0; at < bytes.size(); at += piece) {
      ::send(peer_, bytes.data() + at, std::min(piece, bytes.size() - at), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  testsupport::LoopbackListener listener_;
  int peer_ = -1;
  plat::TcpClient client_;
};

TEST_F(ReportConnectionTest, ReportInSeveralSegmentsIsReadWhole) {
  const Bytes r = Report(3, "abc", 6, kMac, 6);
  std::thread sender([&] { SendInPieces(r, 5); });
  AgentDeviceAnswer a;
  std::string reason;
  // This must stay an EXPECT: an ASSERT would return before the join, and destroying a joinable
  // std::thread ends the program. The join also has to come before r, which the thread reads by
  // reference, goes away.
  EXPECT_EQ(ReadDeviceReport(&client_, &a, &reason), ReportRead::kTaken) << reason;
  sender.join();
  EXPECT_EQ(Bytes(a.mac(), a.mac() + 6), kMac);
}

TEST_F(ReportConnectionTest, CloseInTheMiddleOfAReportFailsIt) {
  // The 20 bytes sent below cover the head, the text and one byte more, so the reader knows that
  // more is due when the close comes.
  const Bytes r = Report(3, "abc", 6, kMac, 6);
  ::send(peer_, r.data(), 20, 0);
  ::close(peer_);
  // Keeps TearDown from closing the same descriptor number a second time.
  peer_ = -1;
  AgentDeviceAnswer a;
  std::string reason;
  EXPECT_EQ(ReadDeviceReport(&client_, &a, &reason), ReportRead::kFailed);
  EXPECT_NE(reason.find("closed"), std::string::npos);
}

TEST_F(ReportConnectionTest, ReportShorterThanItsLengthsIsSkippedAndTheNextOneRead) {
  Bytes short_one = Report(3, "abc", 6, kMac, 6);
  // Byte 15 is the low byte of the big-endian text length, so the claimed length turns from 3 to
  // 200 while the report still ends after 41 bytes.
  short_one[15] = 200;  // binding A claims 200 bytes; the agent sent 3
  ::send(peer_, short_one.data(), short_one.size(), 0);
  AgentDeviceAnswer a;
  std::string reason;
  EXPECT_EQ(ReadDeviceReport(&client_, &a, &reason), ReportRead::kSkipped);
  // Sent only after the first read has returned, so these bytes cannot be taken as the rest of the
  // short report. The same connection must still be usable.
  const Bytes good = Report(3, "abc", 6, kMac, 6);
  ::send(peer_, good.data(), good.size(), 0);
  EXPECT_EQ(ReadDeviceReport(&client_, &a, &reason), ReportRead::kTaken);
}

}  // namespace
}  // namespace relaysend
