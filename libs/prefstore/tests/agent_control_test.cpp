// Agent control: the programs started after a change (a stand-in program records how it was
// started) and the alive check against a TCP listener on the loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "store_fixture.h"

namespace {

namespace fs = std::filesystem;

// One-connection TCP listener on 127.0.0.1 that reads the request and sends an answer.
class AgentListener {
 public:
  explicit AgentListener(std::string answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 1);
    thread_ = std::thread([this] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      unsigned char request[2] = {};
      if (::recv(c, request, 2, MSG_WAITALL) == 2) request_.assign(reinterpret_cast<char*>(request), 2);
      if (!answer_.empty()) ::send(c, answer_.data(), answer_.size(), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ::close(c);
    });
  }
  ~AgentListener() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  uint16_t port() const { return port_; }
  const std::string& request() const { return request_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::string answer_;
  std::string request_;
  std::thread thread_;
};

class AgentControlTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    log_ = install_->folder() + "agent-programs.log";
    setenv("PREFSTORE_AGENT_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PREFSTORE_AGENT_LOG");
    StoreTest::TearDown();
  }
  // The web edition with the stand-in in place of its three programs.
  void InstallWebEdition() {
    const std::string web = install_->folder() + "web";
    fs::create_directories(web + "/cgi-bin");
    for (const char* program : {"relaysend", "webagent", "agentrecv"}) {
      fs::copy_file(PREFSTORE_AGENT_STUB, web + "/cgi-bin/" + program);
    }
    plat::RegSetString(plat::Hive::LocalMachine, "Software\\Quenmar\\Web Pelorin", "Install Dir", web);
  }
  std::string Started() const { return ReadAll(log_); }
  void SetAgentPort(uint16_t port) {
    // relaysend of the program folder finds no agent to tell: the port is stored all the same.
    PREF(Set_ServerAgentPortRed3)(port);
    uint16_t stored = 0;
    ASSERT_EQ(PREF(Get_ServerAgentPort)(&stored), 0);
    ASSERT_EQ(stored, port);
  }
  std::string log_;
};

TEST_F(AgentControlTest, AliveAgentAnswersOk) {
  AgentListener agent("OK 1.2");
  SetAgentPort(agent.port());
  EXPECT_EQ(PREF(Check_AgentStatus)("127.0.0.1"), 1);
  EXPECT_EQ(agent.request(), std::string("\x05\x00", 2));
}

TEST_F(AgentControlTest, OtherAnswersAndNoListenerMeanSilent) {
  {
    AgentListener agent("ok");
    SetAgentPort(agent.port());
    EXPECT_EQ(PREF(Check_AgentStatus)("127.0.0.1"), 2);
  }
  {
    AgentListener agent("");   // accepts, never answers
    SetAgentPort(agent.port());
    EXPECT_EQ(PREF(Check_AgentStatus)("127.0.0.1"), 2);
  }
  uint16_t closed_port;
  {
    AgentListener gone("OK");
    closed_port = gone.port();
  }
  SetAgentPort(closed_port);
  EXPECT_EQ(PREF(Check_AgentStatus)("127.0.0.1"), 2);
}

TEST_F(AgentControlTest, AddressMustBeAnIPv4Text) {
  AgentListener agent("OK");
  SetAgentPort(agent.port());
  for (const char* bad : {"", "localhost", "127.0.0.1 ", "127.0.0.256", "127.0.0", "127.0.0.1;x", "0127.0.0.1"}) {
    EXPECT_EQ(PREF(Check_AgentStatus)(bad), 2) << bad;
  }
  EXPECT_EQ(PREF(Check_AgentStatus)(nullptr), 2);
  EXPECT_TRUE(agent.request().empty());
  EXPECT_EQ(PREF(Check_AgentStatus)("127.0.0.1"), 1);
}

TEST_F(AgentControlTest, AddingAnAgentTellsRelaysendWithTheAddressAsOneArgument) {
  InstallWebEdition();
  EXPECT_EQ(PREF(Set_AgentDeviceAddresses)("127.1.2.3"), 0);
  EXPECT_EQ(Started(), "relaysend [-S127.1.2.3]\n");
  EXPECT_NE(ReadUser("wentnega.txt").find("127.1.2.3"), std::string::npos);
  // Text that a shell would act on never reaches a program nor the list.
  EXPECT_EQ(PREF(Set_AgentDeviceAddresses)("127.1.2.4 & touch pwned"), -1);
  EXPECT_EQ(PREF(Set_AgentDeviceAddresses)("127.1.2.4;id"), -1);
  EXPECT_EQ(Started(), "relaysend [-S127.1.2.3]\n");
  EXPECT_EQ(ReadUser("wentnega.txt").find("127.1.2.4"), std::string::npos);
  EXPECT_EQ(PREF(Change_AgentList)("127.1.2.3", "127.1.2.5"), 0);
  EXPECT_EQ(Started(), "relaysend [-S127.1.2.3]\nrelaysend [C]\n");
}

TEST_F(AgentControlTest, WithoutTheWebEditionNothingIsStarted) {
  // A relaysend in the program folder must not stand in for the web edition's one.
  // The stand-in takes the place of the installation's relaysend (a link to the stage's file,
  // which must not be written through).
  fs::remove(install_->folder() + "relaysend");
  fs::copy_file(PREFSTORE_AGENT_STUB, install_->folder() + "relaysend");
  EXPECT_EQ(PREF(Set_AgentDeviceAddresses)("127.1.2.3"), -1);
  EXPECT_NE(ReadUser("wentnega.txt").find("127.1.2.3"), std::string::npos);   // the list changed
  EXPECT_EQ(PREF(Change_AgentList)(nullptr, "127.1.2.6"), -1);
  EXPECT_EQ(PREF(Set_ServerAgentPort)(12000), -1);
  EXPECT_EQ(PREF(Set_AnotherAgentSettings)(1, "127.9.9.9", 12001), 0);
  EXPECT_EQ(Started(), "");
  // An empty folder value counts as not installed.
  plat::RegSetString(plat::Hive::LocalMachine, "Software\\Quenmar\\Web Pelorin", "Install Dir", "");
  EXPECT_EQ(PREF(Set_AgentDeviceAddresses)("127.1.2.7"), -1);
  EXPECT_EQ(Started(), "");
}

TEST_F(AgentControlTest, PortChangesRunTheProgramsInOrder) {
  InstallWebEdition();
  // The stand-in takes the place of the installation's relaysend (a link to the stage's file,
  // which must not be written through).
  fs::remove(install_->folder() + "relaysend");
  fs::copy_file(PREFSTORE_AGENT_STUB, install_->folder() + "relaysend");
  EXPECT_EQ(PREF(Set_ServerAgentPortRed3)(12001), 0);
  EXPECT_EQ(Started(), "relaysend [-P11561]\n");
  EXPECT_EQ(PREF(Set_ServerAgentPort)(12002), 0);
  EXPECT_EQ(Started(), "relaysend [-P11561]\n"
                       "relaysend [-P12001]\nwebagent [-pause]\nagentrecv [-stop]\nagentrecv [-start]\n"
                       "webagent [-resume]\n");
  uint16_t port = 0;
  EXPECT_EQ(PREF(Get_ServerAgentPort)(&port), 0);
  EXPECT_EQ(port, 12002);
}

// A port of 65,536 or more is not stored; the rest of the call is done all the same.
TEST_F(AgentControlTest, PortsThatCannotBeStoredAreSkipped) {
  InstallWebEdition();
  fs::remove(install_->folder() + "relaysend");
  fs::copy_file(PREFSTORE_AGENT_STUB, install_->folder() + "relaysend");
  ASSERT_EQ(PREF(Set_ServerAgentPortRed3)(12001), 0);
  EXPECT_EQ(PREF(Set_ServerAgentPortRed3)(65536), 0);
  EXPECT_EQ(PREF(Set_ServerAgentPort)(70000), 0);
  EXPECT_EQ(Started(), "relaysend [-P11561]\nrelaysend [-P12001]\n"
                       "relaysend [-P12001]\nwebagent [-pause]\nagentrecv [-stop]\nagentrecv [-start]\n"
                       "webagent [-resume]\n");
  uint16_t port = 0;
  EXPECT_EQ(PREF(Get_ServerAgentPort)(&port), 0);
  EXPECT_EQ(port, 12001);

  EXPECT_EQ(PREF(Set_AnotherAgentSettings)(1, "127.20.30.40", 9000), 0);
  EXPECT_EQ(PREF(Set_AnotherAgentSettings)(0, "127.20.30.41", 65536), 0);
  unsigned char on = 9;
  char address[16] = "x";
  EXPECT_EQ(PREF(Get_AnotherAgentSettings)(&on, address, &port), 0);
  EXPECT_EQ(on, 0);
  EXPECT_STREQ(address, "127.20.30.41");
  EXPECT_EQ(port, 9000);
}

TEST_F(AgentControlTest, OtherAgentSettings) {
  InstallWebEdition();
  EXPECT_EQ(PREF(Set_AnotherAgentSettings)(1, "0010.168.100.100", 9000), -1);   // 16 characters
  EXPECT_EQ(PREF(Set_AnotherAgentSettings)(1, "127.0.0.256", 9000), -1);
  unsigned char on = 9;
  char address[16] = "x";
  uint16_t port = 0;
  EXPECT_EQ(PREF(Get_AnotherAgentSettings)(&on, address, &port), 0);
  EXPECT_STREQ(address, "");
  // The other agent used the agent-server port so far: the web agent is paused and resumed
  // to take the new port.
  EXPECT_EQ(PREF(Set_AnotherAgentSettings)(1, "127.20.30.40", 9000), 0);
  EXPECT_EQ(Started(), "relaysend [-R]\nwebagent [-pause]\nwebagent [-resume]\n");
  EXPECT_EQ(PREF(Set_AnotherAgentSettings)(0, "127.20.30.41", 9001), 0);
  EXPECT_EQ(Started(), "relaysend [-R]\nwebagent [-pause]\nwebagent [-resume]\n");
  EXPECT_EQ(PREF(Get_AnotherAgentSettings)(&on, address, &port), 0);
  EXPECT_EQ(on, 0);
  EXPECT_STREQ(address, "127.20.30.41");
  EXPECT_EQ(port, 9001);
}

}  // namespace
