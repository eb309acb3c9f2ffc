// The agent protocol's bytes: datagrams with and without a host name, the payloads, the
// schedule encoding, the identity data and which agents a command serves.
#include <gtest/gtest.h>

#include "agent_messages.h"
#include "tally_fixture.h"
#include "udp_socket.h"
#include "testsupport/case_names.h"

namespace tally_test {
namespace {

using namespace tally;
using testsupport::PrintTo;

// The layout is the command text, one count byte, the host name, the payload and a closing zero
// byte. The literals carry explicit lengths because they hold zero bytes, and they are split after
// a hex escape so that a following digit is not read into it.
TEST(AgentDatagramTest, HostNameIsCountedAndLeftOutWhenUnreadable) {
  std::string datagram;
  ASSERT_TRUE(BuildAgentDatagram("AAGENTSET:", "srv", std::string("\x01" "0\x05" "12000\0", 9), &datagram));
  // 10 bytes of command, 1 count byte, 3 of name, 9 of payload and 1 terminator make 24. Of the
  // two zeros at the end, the first belongs to the payload.
  EXPECT_EQ(datagram, std::string("AAGENTSET:\x03srv\x01" "0\x05" "12000\0\0", 24));
  ASSERT_TRUE(BuildAgentDatagram("AAREFRESH:", "", "", &datagram));
  // An empty host name drops its count byte too, so the 10 command characters are followed
  // directly by the terminator.
  EXPECT_EQ(datagram, std::string("AAREFRESH:\0", 11));
  // The whole datagram, terminator included, fits into 4096 bytes.
  EXPECT_TRUE(BuildAgentDatagram("AAREPORTSET:", "h", std::string(4096 - 12 - 2 - 1, 'x'), &datagram));
  // The command takes 12 bytes, the counted "h" 2 and the terminator 1, which leaves 4081 for the
  // payload; 4082 would make 4097.
  EXPECT_FALSE(BuildAgentDatagram("AAREPORTSET:", "h", std::string(4096 - 12 - 2, 'x'), &datagram));
  // Here the name has no count byte and runs up to the zero: 15 + 3 + 1 = 19.
  EXPECT_EQ(BuildDiscoveryBroadcast("srv"), std::string("AAGENTDISCOVER:srv\0", 19));
}

// Datagrams that find a socket's receive buffer full are dropped by the system; the socket
// tells how many, so that a report that lost some is known as such.
TEST(UdpSocketTest, DatagramsDroppedForWantOfRoomAreCounted) {
  UdpSocket receiver;
  ASSERT_TRUE(receiver.Bind("127.0.0.1", 0));
  ASSERT_GT(receiver.SetReceiveBuffer(4096), 0);
  UdpSocket sender;
  const std::string datagram(1000, 'r');
  constexpr int kSent = 64;
  // The whole burst of 64,000 bytes is sent before the first read, so it must overrun the small
  // buffer. Reading in between could empty the buffer in time and leave nothing to count.
  for (int i = 0; i < kSent; ++i) ASSERT_TRUE(sender.SendTo("127.0.0.1", receiver.LocalPort(), datagram));
  int arrived = 0;
  std::string data, source;
  int port = 0, error = 0;
  bool cut = false;
  while (receiver.ReceiveFrom(0, 4096, &data, &source, &port, &cut, &error) == UdpSocket::Receive::kData) {
    ++arrived;
    EXPECT_EQ(data, datagram);
  }
  // With no arrivals the comparison of the counts would say nothing about a partly lost burst.
  ASSERT_GT(arrived, 0);
  EXPECT_LT(arrived, kSent);
  EXPECT_EQ(receiver.Dropped(), uint32_t(kSent - arrived));
}

TEST(AgentPayloadTest, ScheduleItemsAndServerChangesAreLengthPrefixed) {
  std::string encoded;
  ASSERT_TRUE(EncodeSchedule("D*/*/*_9:05+W1_18:30", &encoded));
  EXPECT_EQ(encoded, std::string("\x0b" "D*/*/*_9:05" "\x08" "W1_18:30"));
  // Each "+" gives way to a count byte and the first item gains one, so the encoded form is one
  // byte longer than the text: 20 becomes 21.
  EXPECT_EQ(encoded.size(), std::string("D*/*/*_9:05+W1_18:30").size() + 1);
  // A counted text takes its full 255 characters.
  ASSERT_TRUE(EncodeSchedule(std::string(255, 'D'), &encoded));
  EXPECT_EQ(encoded, "\xff" + std::string(255, 'D'));
  // 256 does not fit into the single count byte, so the text is refused and not cut.
  EXPECT_FALSE(EncodeSchedule(std::string(256, 'D'), &encoded));

  std::string payload;
  ASSERT_TRUE(PortChangePayload("12000", &payload));
  // A counted "0", the counted port and a zero byte: 2 + 6 + 1 = 9.
  EXPECT_EQ(payload, std::string("\x01" "0" "\x05" "12000" "\0", 9));
  ASSERT_TRUE(AddressChangePayload("10.1.2.3", &payload));
  EXPECT_EQ(payload, std::string("\x08" "10.1.2.3" "\0", 10));
}

// Builds six counted texts, with fixed ones for the third and fourth. No limit is applied here, so
// that a case can hold a well-formed text that is too long for the reader; the count byte limits a
// text to 255 characters.
std::string Identity(const std::string& name, const std::string& address, const std::string& mac,
                     const std::string& version) {
  auto counted = [](const std::string& t) { return std::string(1, char(t.size())) + t; };
  return counted(name) + counted(address) + counted("Room") + counted("Ops") + counted(mac) + counted(version);
}

struct IdentityCase {
  const char* name;
  std::string data;
  bool read;
  std::string address, mac, version;
};

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// A refused reply ends the test early, as its case states no field values.
TEST_P(IdentityTest, LengthsAreCheckedAgainstTheData) {
  const IdentityCase& c = GetParam();
  AgentIdentity id;
  ASSERT_EQ(ReadIdentity(c.data, &id), c.read);
  if (!c.read) return;
  EXPECT_EQ(id.address, c.address);
  EXPECT_EQ(id.mac, c.mac);
  EXPECT_EQ(id.version, c.version);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, IdentityTest,
    ::testing::Values(
        IdentityCase{"Whole", Identity("pc", "10.0.0.1", "00:11:22:33:44:55", "3.1"), true, "10.0.0.1",
                     "00:11:22:33:44:55", "3.1"},
        IdentityCase{"NoVersionIsOnePointZero", Identity("pc", "10.0.0.1", "m", ""), true, "10.0.0.1", "m", "1.0"},
        IdentityCase{"VersionOver15IsOnePointZero", Identity("pc", "10.0.0.1", "m", std::string(16, '9')), true,
                     "10.0.0.1", "m", "1.0"},
        IdentityCase{"AddressOf16StopsAfterTheName", Identity("pc", std::string(16, '1'), "m", "3.1"), true, "",
                     "", ""},
        IdentityCase{"MacOf32StopsAfterTheContact", Identity("pc", "10.0.0.1", std::string(32, 'm'), "3.1"), true,
                     "10.0.0.1", "", ""},
        IdentityCase{"NameBeyondTheData", std::string("\x40pc", 3), false, "", "", ""},
        IdentityCase{"CutBeforeTheVersion", Identity("pc", "10.0.0.1", "m", "3.1").substr(0, 23), false, "", "", ""},
        IdentityCase{"VersionBeyondTheData", Identity("pc", "10.0.0.1", "m", "3.1").substr(0, 26), false, "", "", ""},
        IdentityCase{"Empty", std::string(), false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The agent list keeps quoted fields on lines, so a quote would end a field and a line break would
// start a new entry. A quote becomes an apostrophe, and CR and LF become one blank each; the comma
// may stay inside the quotes.
TEST(IdentityTextTest, QuotesAndControlCharactersNeverEnterTheList) {
  AgentIdentity id;
  ASSERT_TRUE(ReadIdentity(Identity("pc\",\"x", "10.0.0.1", "m\r\n", "3.1"), &id));
  EXPECT_EQ(id.pc_name, "pc','x");
  EXPECT_EQ(id.mac, "m  ");
}

struct ServedCase {
  const char* name;
  AgentCommandKind kind;
  uint8_t enabled;
  uint8_t status;
  const char* version;
  bool served;
};

class ServedTest : public ::testing::TestWithParam<ServedCase> {};

// An empty reason means the agent is served.
TEST_P(ServedTest, EachKindServesItsAgents) {
  const ServedCase& c = GetParam();
  AgentEntry e;
  e.enabled = c.enabled;
  e.status = c.status;
  e.version = c.version;
  EXPECT_EQ(SkipReason(c.kind, e, 0).empty(), c.served);
}

// The silent test goes by the status and not by the enabled flag: a disabled agent with status 2
// is tested, an enabled one with status 1 is not. The notification cases differ in the version
// alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ServedTest,
    ::testing::Values(
        ServedCase{"RefreshReachesDisabled", AgentCommandKind::kRefresh, 0, 0, "3.1", true},
        ServedCase{"CollectSkipsDisabled", AgentCommandKind::kCollectLogs, 0, 1, "3.1", false},
        ServedCase{"TestSilentSkipsAnswered", AgentCommandKind::kTestSilent, 1, 1, "3.1", false},
        ServedCase{"TestSilentTestsErrors", AgentCommandKind::kTestSilent, 0, 2, "3.1", true},
        ServedCase{"GetInfoSkipsDisabled", AgentCommandKind::kGetInfo, 0, 1, "3.1", false},
        ServedCase{"NotificationTo31", AgentCommandKind::kSetNotification, 1, 0, "3.1", true},
        ServedCase{"NoNotificationTo30", AgentCommandKind::kSetNotification, 1, 0, "3.0", false},
        ServedCase{"NoNotificationTo21", AgentCommandKind::kSetNotification, 1, 0, "2.1", false},
        ServedCase{"NoNotificationTo10", AgentCommandKind::kSetNotification, 1, 0, "1.0", false},
        ServedCase{"SetAllSkipsDisabled", AgentCommandKind::kSetAll, 0, 1, "1.0", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tally_test
