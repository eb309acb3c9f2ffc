// The engine's fleet list with the shell's status checks running the installation's
// pollstat, and the listed record of a fleet device by personality: what the shell's and the
// window's fleet tests share.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "engine_fleet.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "unitconf/shell/status_check.h"

namespace unitconf::testing_fleet {

// The fleet's manager, but the front panel's walk ends with the answer a test gives: a print
// server whose Printer MIB is partly missing answers it with an error status of its own.
class ConsoleWalkEnds : public SnmpWrapper {
 public:
  ConsoleWalkEnds(SnmpWrapper& real, int end) : real_(real), end_(end) {}
  bool LoadSNMPLibrary() override { return real_.LoadSNMPLibrary(); }
  bool IsLoaded() const override { return real_.IsLoaded(); }
  void MarkNotLoaded() override { real_.MarkNotLoaded(); }
  int WinsockStart() override { return real_.WinsockStart(); }
  int WinSNMPStartupMG() override { return real_.WinSNMPStartupMG(); }
  void WinSNMPCleanupMG() override { real_.WinSNMPCleanupMG(); }
  void WinsockClose() override { real_.WinsockClose(); }
  void FreeSNMPLibrary() override { real_.FreeSNMPLibrary(); }
  int GetRequest(std::vector<SNMPVarBind>* b, const SnmpRequestTarget& t) override { return real_.GetRequest(b, t); }
  int GetNextRequest(std::vector<SNMPVarBind>*, const SnmpRequestTarget&) override { return end_; }
  int SetRequest(std::vector<SNMPVarBind>* b, const SnmpRequestTarget& t) override { return real_.SetRequest(b, t); }

 private:
  SnmpWrapper& real_;
  int end_;
};

class ShellFleetListTest : public EngineFleetListTest {
 protected:
  void SetUp() override {
    EngineFleetListTest::SetUp();
    SetStatusCheckProgram(install_.Path("pollstat"));
  }
  void TearDown() override {
    SetStatusCheckProgram("pollstat.exe");
    EngineFleetListTest::TearDown();
  }
  // The listed record of the nth fleet device of a personality (an empty one when missing).
  const DeviceRecord& Listed(const std::string& personality, int nth = 0) {
    const DeviceRecord* record = Find(fleet_.Of(personality, nth));
    EXPECT_NE(record, nullptr) << personality;
    static DeviceRecord none{};
    return record != nullptr ? *record : none;
  }
  // Ticks a multi-device send's timer until the run is over, as the dialog's timer would.
  static int RunSendDialog(winkit::DialogController& d, int stop_at_index = -1) {
    auto& dialog = static_cast<CSendMultiSettingDlg&>(d);
    dialog.OnInitDialog();
    while (dialog.state.running) {
      if (stop_at_index >= 0 && dialog.CurrentIndex() == static_cast<size_t>(stop_at_index) &&
          dialog.WorkerRunning()) {
        dialog.OnOk();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      dialog.OnTimer(kSendProgressTimer);
    }
    return winkit::IDOK;
  }
};

}  // namespace unitconf::testing_fleet
