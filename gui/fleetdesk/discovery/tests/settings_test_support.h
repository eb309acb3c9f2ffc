// What the discovery settings tests share: a console test installation with the settings
// store reached by name, schedules written and read back, the scheduler's change block made
// as the scheduler makes it, the store's agent programs replaced by its recording stand-in,
// and a store file turned into something the store cannot replace.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/schedule_record.h"

namespace plat {
struct SharedBlock;
}

namespace discovery_test {

class SettingsTest : public fleetdesk_test::ConsoleTest {
 protected:
  void TearDown() override;

  template <class F>
  F Store(const char* name) {
    return Fn<F>("prefstore", name);
  }
  // A schedule stored the way the store's callers store it; the store's answer.
  int AddSchedule(prefstore::ScheduleRequest request);
  static prefstore::ScheduleRequest Weekly(int kind, int day, int hour, int minute);
  static prefstore::ScheduleRequest Daily(int kind, int hour, int minute);
  static prefstore::ScheduleRequest Interval(int kind, int unit, int count);
  // The stored schedules of a task kind, in store order.
  std::vector<prefstore::ScheduleRecord> Schedules(int kind);
  // Lines of a list file of the user folder.
  std::vector<std::string> ListFile(const std::string& name) const;
  std::string FileBytes(const std::string& path) const;

  // The store's agent programs become its stand-in, which notes each start in a log.
  void UseAgentProgramStub();
  std::vector<std::string> AgentProgramStarts() const;

  // Short network waits and both SNMP protocols for a search over the fleet; the unicast
  // range over the fleet's devices.
  std::string PrepareFleetSearch();
  // The stored search finds every device of the fleet, and one weekly discovery schedule on
  // that day is stored.
  void ExpectSearchFindsFleetAndWeeklySchedule(int day_of_week);

  // The scheduler's change block, made as the scheduler makes it (four bytes, zero).
  void CreateChangeBlock();
  uint8_t ChangeByte(int n) const;

  // A file of the user folder becomes a folder (with something in it), which the store can
  // neither read nor replace, also for root; Restore puts the file back.
  void MakeUnreplaceable(const std::string& name);
  void Restore(const std::string& name);

  plat::SharedBlock* change_block_ = nullptr;
  std::string agent_log_;
};

}  // namespace discovery_test
