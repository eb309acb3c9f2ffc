// What the address-book tests share: the add-on's argument log (addrbookedit notes every
// run in $PELORIN_ADDRBOOKEDIT_LOG), its hold file, and the RMS files' framing.
#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "transfer_fixture.h"

namespace fleetdesk_test {

struct AddOnCall {
  bool pipe = false;   // standard input was a pipe (a password was handed over)
  std::vector<std::string> args;
};

class AddOnTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    addon_log_ = InstallPath("addon-calls.log");
    hold_ = InstallPath("addon-hold");
    setenv("PELORIN_ADDRBOOKEDIT_LOG", addon_log_.c_str(), 1);
    setenv("PELORIN_ADDRBOOKEDIT_HOLD", hold_.c_str(), 1);
  }
  void TearDown() override {
    std::remove(hold_.c_str());
    unsetenv("PELORIN_ADDRBOOKEDIT_LOG");
    unsetenv("PELORIN_ADDRBOOKEDIT_HOLD");
    TransferTest::TearDown();
  }
  std::vector<AddOnCall> AddOnCalls() const {
    std::vector<AddOnCall> calls;
    std::ifstream in(addon_log_);
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      calls.push_back({line.substr(0, tab) == "pipe", plat::SplitCommandLine(line.substr(tab + 1))});
      calls.back().args.erase(calls.back().args.begin());
    }
    return calls;
  }
  // The add-on's runs once there are at least `count` (the remote setup is not waited for).
  std::vector<AddOnCall> WaitForAddOnCalls(size_t count) const {
    for (int i = 0; i < 3000 && AddOnCalls().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return AddOnCalls();
  }
  void ClearAddOnLog() const { std::remove(addon_log_.c_str()); }
  // While held, every run of the add-on waits before it works.
  void HoldAddOn() const { std::ofstream(hold_) << "hold\n"; }
  void ReleaseAddOn() const { std::remove(hold_.c_str()); }

  std::string addon_log_, hold_;
};

}  // namespace fleetdesk_test
