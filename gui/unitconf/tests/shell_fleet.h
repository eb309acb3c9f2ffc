// The engine's fleet list with the shell's status checks running the installation's
// pollstat, and the listed record of a fleet device by personality: what the shell's and the
// window's fleet tests share.
#pragma once

#include <string>

#include "engine_fleet.h"
#include "unitconf/shell/status_check.h"

namespace unitconf::testing_fleet {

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
};

}  // namespace unitconf::testing_fleet
