// The agent page against agents on the loopback: one that answers "OK", one that does not.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "fleetdesk/discovery/agent_page.h"
#include "fleetdesk/discovery/address_input.h"
#include "settings_test_support.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;

// An agent on 127.0.0.1 at a free port: answers the alive check with "OK" and counts them.
class LoopbackAgent {
 public:
  // The port in the address stays 0, so the system picks a free one and getsockname reads it back.
  // The thread starts last, when the socket is listening and the port is known.
  LoopbackAgent() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t length = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The shutdown makes the blocked accept fail, which ends Serve. Joining before it would wait
  // forever.
  ~LoopbackAgent() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  uint16_t port() const { return port_; }
  int checks() const { return checks_; }

 private:
  // Serves one connection at a time until accept fails.
  void Serve() {
    for (;;) {
      const int peer = ::accept(fd_, nullptr, nullptr);
      if (peer < 0) return;
      unsigned char request[2] = {};
      // MSG_WAITALL waits for both bytes even if they arrive apart. A peer that sends something
      // else, or closes early, gets no answer and is not counted.
      if (::recv(peer, request, 2, MSG_WAITALL) == 2 && request[0] == 0x05 && request[1] == 0x00) {
        // Counted before the answer goes out, so a test that has seen the agent answer also sees
        // the new count.
        ++checks_;
        ::send(peer, "OK", 2, MSG_NOSIGNAL);
      }
      ::close(peer);
    }
  }
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> checks_{0};
  std::thread thread_;
};

// Works like a person entering one agent address, and also checks that the page opened the dialog
// in its agent mode. The address is copied because the answer runs later.
winkit::ScriptedInteraction::ModalAnswer TypeAgent(const std::string& address) {
  return [address](winkit::DialogController& d) {
    auto& dialog = static_cast<CInputIpAddr&>(d);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetMode(), CInputIpAddr::kAgentAddress);
    uint32_t value = 0;
    EXPECT_TRUE(InetAddr(address, &value));
    dialog.address.Set(value);
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  };
}

// The loopback agent is a member and so already listens when SetUp stores its port. The port is
// read back because the checks would otherwise go to some other port and every agent would look
// silent.
class AgentPageTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The store checks agents at its agent server port.
    // (Telling the web edition's agent programs fails here: there is none.)
    Store<PFN_Set_ServerAgentPort>("Set_ServerAgentPort")(agent_.port());
    uint16_t port = 0;
    ASSERT_EQ(Store<PFN_Get_ServerAgentPort>("Get_ServerAgentPort")(&port), 0);
    ASSERT_EQ(port, agent_.port());
    silent_ = fleetdesk_test::Fleet().silent_address;
  }
  // Returns the row of an address, or -1. Tests look the row up each time, since a change to the
  // list can move it.
  int Find(const std::string& address) const {
    for (size_t i = 0; i < page.list.items.size(); ++i)
      if (winkit::Narrow(page.list.Text(int(i), 0)) == address) return int(i);
    return -1;
  }
  LoopbackAgent agent_;
  std::string silent_;
  CDiscoverAgentPage page{u"Agent", true};
};

TEST_F(AgentPageTest, EveryChangeChecksEveryAgent) {
  // The silent agent starts unticked and unchecked, so both its new status and its untouched tick
  // can be seen after the add.
  page.entries = {{silent_, 0, kAgentNotChecked, u""}};
  page.port = page.loaded_port = agent_.port();
  page.OnSetActive();
  ASSERT_TRUE(page.Ready());
  // Two answers with the same address: the first adds the agent, the second serves the repeated
  // add further down.
  ui_.AnswerModal("address-input", TypeAgent("127.0.0.1")).AnswerModal("address-input", TypeAgent("127.0.0.1"));
  page.OnAdd();
  // Only the loopback agent counts checks. That the silent one was checked too shows in its status
  // below.
  EXPECT_EQ(agent_.checks(), 1);
  const std::u16string answered = winkit::GetCatalogString("MES000070041");
  const std::u16string silent = winkit::GetCatalogString("MES000010101");
  ASSERT_EQ(page.entries.size(), 2u);
  for (const AgentEntry& e : page.entries) {
    const bool loopback = e.address == "127.0.0.1";
    EXPECT_EQ(e.status, loopback ? kAgentAnswered : kAgentSilent) << e.address;
    EXPECT_EQ(e.status_text, loopback ? answered : silent);
    EXPECT_EQ(e.enabled, loopback ? 1 : 0) << "a new agent is ticked, the others keep theirs";
    EXPECT_EQ(page.list.Text(Find(e.address), 1), e.status_text);
  }
  // Adding one that is listed is refused and still checks every agent.
  ui_.AnswerMessageBox(winkit::IDOK);
  page.OnAdd();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000050102"});
  EXPECT_EQ(agent_.checks(), 2);

  // Unticking changes only the flag: no check.
  page.list.items[Find("127.0.0.1")].checked = false;
  // The row is unticked directly and the page told afterwards, as the list control would do.
  page.OnCheckChanged();
  EXPECT_EQ(agent_.checks(), 2);
  for (const AgentEntry& e : page.entries) {
    if (e.address == "127.0.0.1") {
      EXPECT_EQ(e.enabled, 0);
      EXPECT_EQ(e.status, kAgentAnswered);
    }
  }

  // An edited agent comes back ticked.
  page.list.ClearSelection();
  page.list.Select(Find(silent_));
  ui_.AnswerModal("address-input", [&](winkit::DialogController& d) {
    auto& dialog = static_cast<CInputIpAddr&>(d);
    dialog.OnInitDialog();
    EXPECT_EQ(winkit::Narrow(dialog.address.fields[0]) + "." + winkit::Narrow(dialog.address.fields[3]),
              silent_.substr(0, silent_.find('.')) + "." + silent_.substr(silent_.rfind('.') + 1));
    // Only the last octet changes, which makes a new address in the same network. The entry was
    // unticked before the edit, so the tick found below comes from the edit.
    dialog.address.fields[3] = u"253";
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  page.OnEdit();
  const std::string edited = silent_.substr(0, silent_.rfind('.')) + ".253";
  ASSERT_GE(Find(edited), 0);
  EXPECT_TRUE(page.list.items[Find(edited)].checked);
  // The edit concerned the other agent, yet the loopback agent was checked again, its third time.
  EXPECT_EQ(agent_.checks(), 3);

  // Deleting asks first and checks those that stay.
  page.OnListFocus(true);
  page.list.ClearSelection();
  page.list.Select(Find(edited));
  page.OnListClick();
  EXPECT_TRUE(page.controls.Enabled(kPageEdit));
  ui_.AnswerMessageBox(winkit::IDYES);
  page.OnDelete();
  ASSERT_EQ(page.entries.size(), 1u);
  EXPECT_EQ(page.entries[0].address, "127.0.0.1");
  EXPECT_EQ(agent_.checks(), 4);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(AgentPageTest, PortOutsideItsRangeKeepsThePage) {
  page.port = page.loaded_port = 11561;
  page.OnSetActive();
  EXPECT_EQ(page.port_text, u"11561");
  // One above the largest 16-bit value; cut to 16 bits it would pass as 0. OnKillActive returns
  // false, so the page stays in front until the text is corrected.
  page.port_text = u"65536";
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_FALSE(page.OnKillActive());
  page.port_text = u"11562";
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(page.port, 11562);
  // Only the refused value raised a message; leaving with 11562 asked nothing.
  ASSERT_EQ(ui_.Asked().size(), 1u);
  EXPECT_EQ(winkit::Narrow(ui_.Asked()[0].text), "Enter an integer between 0 and 65535.");
}

TEST_F(AgentPageTest, WithoutSnmpV1TheListAndPortAreDisabled) {
  // A page of its own, built without SNMP v1; the fixture's page is not used here.
  CDiscoverAgentPage off(u"Agent", false);
  off.entries = {{"127.0.0.1", 1, kAgentAnswered, winkit::GetCatalogString("MES000070041")}};
  off.OnSetActive();
  EXPECT_FALSE(off.Ready());
  for (int id : {int(kAgentList), int(kAgentPort), int(kAgentPortSpin), int(kAgentPortLabel), int(kPageAdd)})
    EXPECT_FALSE(off.controls.Enabled(id)) << id;
  // The row changes but the entry keeps its flag, so a notification that arrives while the page is
  // disabled cannot alter what is stored.
  off.list.items[0].checked = false;
  off.OnCheckChanged();
  EXPECT_EQ(off.entries[0].enabled, 1) << "notifications are ignored while the page is not ready";
}

}  // namespace
}  // namespace discovery_test
