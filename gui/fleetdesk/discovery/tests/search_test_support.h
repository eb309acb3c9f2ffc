// What the tests of the search area share: playing the search dialog in place of a person
// (the test ticks its timer), the fleet's addresses as host-order numbers, what an agent's
// listener received, and the console fixture of the area.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/discovery/search_area.h"
#include "platform/registry.h"
#include "running_console.h"
#include "testsupport/loopback_listener.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk_test {

// Plays the search dialog: starts it, then ticks timer 101 every tick_ms until it ends by
// itself, or presses Stop once stop_when() holds. The dialog's result (0 when it did not end
// within the limit).
inline int PlaySearch(winkit::DialogController& dialog, int tick_ms,
                      const std::function<bool(fleetdesk::CDiscoverExec&)>& stop_when = nullptr,
                      int limit_ms = 120000) {
  auto& search = static_cast<fleetdesk::CDiscoverExec&>(dialog);
  search.OnInitDialog();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!search.Ended() && std::chrono::steady_clock::now() < deadline) {
    if (stop_when && stop_when(search)) {
      search.OnStop();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(tick_ms));
    search.OnTimer(fleetdesk::kTimerDiscoverProgress);
  }
  return search.Ended() ? search.Result() : 0;
}

// a.b.c.d as a number with a the most significant byte.
inline uint32_t HostAddress(const std::string& dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted.c_str(), &a);
  return ntohl(a.s_addr);
}

// The bytes of the listener's next connection, until its peer closes; empty when none
// comes within the wait.
inline std::vector<uint8_t> ReceiveMessage(testsupport::LoopbackListener& listener, int wait_ms = 2000) {
  pollfd p{listener.Descriptor(), POLLIN, 0};
  if (::poll(&p, 1, wait_ms) != 1) return {};
  const int c = listener.Accept();
  std::vector<uint8_t> bytes;
  uint8_t buffer[64];
  for (ssize_t n; (n = ::recv(c, buffer, sizeof buffer, 0)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  ::close(c);
  return bytes;
}

// A console of the test's installation with this area installed, both SNMP protocols on
// and one second per silent address.
class SearchConsoleTest : public RunningConsoleTest {
 protected:
  void SetUp() override {
    RunningConsoleTest::SetUp();
    fleetdesk::InstallSearchArea();
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Wait_Broadcast", 1), plat::kRegOk);
    UseBothProtocols();
  }
};

}  // namespace fleetdesk_test
