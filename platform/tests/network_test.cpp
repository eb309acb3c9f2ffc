// ICMP echo to loopback addresses (every 127.x.y.z answers) and the TCP client against a
// listener of the test's own.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/icmp_echo.h"
#include "platform/tcp_client.h"
#include "testsupport/loopback_listener.h"

namespace {

using Clock = std::chrono::steady_clock;

// Checks ICMP echo and the TCP client on the loopback interface, so no outside host is needed. The
// echo test compares a normal reply with the one for an address listed in an environment variable.
// The TCP tests share a fixture holding a listener, and tell a timeout from a closed peer by the
// return value. The 18 passed with this text is its length without the ending zero.
constexpr char kText[] = "QMAgent alive test";

TEST(IcmpEchoTest, LoopbackAnswersUnlessListedAsSilent) {
  const plat::EchoResult answered = plat::SendIcmpEcho("127.0.158.250", kText, 18, 2000);
  if (answered == plat::EchoResult::kNoSocket) GTEST_SKIP() << "no ICMP socket for this user";
  EXPECT_EQ(answered, plat::EchoResult::kAnswered);

  setenv("PELORIN_SILENT_ADDRESSES", "127.0.158.249,127.0.158.250", 1);
  const auto before = Clock::now();
  EXPECT_EQ(plat::SendIcmpEcho("127.0.158.250", kText, 18, 2000), plat::EchoResult::kNoAnswer);
  EXPECT_EQ(plat::SendIcmpEcho("127.0.158.251", kText, 18, 2000), plat::EchoResult::kAnswered);
  unsetenv("PELORIN_SILENT_ADDRESSES");
  // The limit is below the 2000 ms reply timeout, so a listed address has to give kNoAnswer
  // without waiting it out.
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1500));
  EXPECT_EQ(plat::SendIcmpEcho("127.0.158", kText, 18, 2000), plat::EchoResult::kNoAnswer);
}

class TcpClientTest : public ::testing::Test {
 protected:
  testsupport::LoopbackListener listener_;
};

TEST_F(TcpClientTest, ExactReadsGatherSegmentsAndFailOnTimeOrClose) {
  plat::TcpClient client;
  ASSERT_TRUE(client.Connect(INADDR_LOOPBACK, listener_.port(), 1000));
  // Accepting after Connect works in one thread because the kernel completes the handshake for a
  // listening socket.
  const int peer = listener_.Accept();
  std::thread sender([peer] {
    // Three 2-byte pieces sent 30 ms apart make the 6-byte read continue past a short first
    // segment.
    for (const char* piece : {"ab", "cd", "ef"}) {
      ::send(peer, piece, 2, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  });
  char got[6];
  EXPECT_TRUE(client.ReceiveExact(got, 6, 2000));
  sender.join();
  EXPECT_EQ(std::string(got, 6), "abcdef");
  EXPECT_EQ(client.ReceiveSome(got, 6, 50), -1);  // nothing more came
  EXPECT_FALSE(client.ReceiveExact(got, 1, 50));
  EXPECT_TRUE(client.SendAll("xy", 2));
  char echo[2];
  EXPECT_EQ(::recv(peer, echo, 2, MSG_WAITALL), 2);
  ::close(peer);
  EXPECT_EQ(client.ReceiveSome(got, 6, 1000), 0);  // the peer closed
  EXPECT_FALSE(client.ReceiveExact(got, 1, 1000));
}

TEST_F(TcpClientTest, RefusedConnectionFailsAtOnce) {
  listener_.Close();
  plat::TcpClient client;
  const auto before = Clock::now();
  EXPECT_FALSE(client.Connect(INADDR_LOOPBACK, listener_.port(), 5000));
  // Well under the 5000 ms limit: a refusal must end the attempt, not the timeout.
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
  EXPECT_FALSE(client.connected());
  EXPECT_FALSE(client.SendAll("x", 1));
}

}  // namespace
