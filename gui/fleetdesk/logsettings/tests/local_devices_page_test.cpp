// The local devices page over an agent list the test writes: the switches written back by
// rename with lines beyond those read kept, sorting by address, the status colours' class,
// deletion commands of at most 500 indexes run by the real tally server, and the client
// refresh leaving a once-schedule ten minutes ahead and telling the scheduler.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "common/shared_names.h"
#include "console_fixture.h"
#include "fleetdesk/logsettings/agent_list.h"
#include "fleetdesk/logsettings/log_settings_sheet.h"
#include "platform/shared_block.h"
#include "settings_binding/timer_manager_binding.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

// Builds one agent line with the switch as the fifth field and the status as the sixth. The last
// group uses n % 100, so agents 100 apart share it.
std::string Agent(int n, const std::string& address, int enabled, int status) {
  return "\"pc" + std::to_string(n) + "\",\"" + address + "\",\"room\",\"admin\"," + std::to_string(enabled) + "," +
         std::to_string(status) + ",\"00:00:00:00:" + std::to_string(n % 100) + "\",\"1.0\"\r\n";
}

TEST(DeleteAgentCommandsTest, AtMostFiveHundredIndexesAndOneForAll) {
  std::vector<int> positions;
  // 501 positions are one more than a command may hold, which forces a second command.
  for (int i = 0; i < 501; ++i) positions.push_back(i);
  const std::vector<std::string> commands = DeleteAgentCommands(positions, false);
  ASSERT_EQ(commands.size(), 2u);
  // Each index takes four digits after the prefix, so 500 indexes add 2000 characters.
  EXPECT_EQ(commands[0].size(), std::string("tallyserver.exe -c -lk").size() + 500 * 4);
  EXPECT_EQ(commands[0].substr(0, 30), "tallyserver.exe -c -lk05000499");   // highest first
  EXPECT_EQ(commands[1], "tallyserver.exe -c -lk0000");
  EXPECT_EQ(DeleteAgentCommands(positions, true), std::vector<std::string>{"tallyserver.exe -c -lk9999"});
  EXPECT_TRUE(DeleteAgentCommands({}, false).empty());
}

class LocalDevicesPageTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The folder must exist before WriteAgents runs, because an ofstream does not create
    // directories.
    fs::create_directories(UserPath(names::kTallyFolder));
  }
  void WriteAgents(const std::string& text) { std::ofstream(AgentListPath(), std::ios::binary) << text; }
  std::string ReadAgents() {
    std::ifstream in(AgentListPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(LocalDevicesPageTest, SwitchesAreWrittenBackAndLinesBeyondThoseReadKept) {
  WriteAgents("header line\r\n" + Agent(1, "127.0.0.1", 1, 1) + Agent(2, "127.0.0.2", 0, 0) + Agent(3, "127.0.0.3", 1, 2));
  // Two switches for three agents: the third line must survive as it was, while the header line is
  // not written back.
  EXPECT_TRUE(SaveClientSwitches(AgentListPath(), {false, true}));
  EXPECT_EQ(ReadAgents(), Agent(1, "127.0.0.1", 0, 1) + Agent(2, "127.0.0.2", 1, 0) + Agent(3, "127.0.0.3", 1, 2));
  WriteAgents(Agent(1, "127.0.0.1", 1, 1) + "\"broken\r\n");
  // One unreadable line makes the whole save fail, even though the switch given belongs to the
  // good line before it.
  EXPECT_FALSE(SaveClientSwitches(AgentListPath(), {false}));
  EXPECT_EQ(ReadAgents(), Agent(1, "127.0.0.1", 1, 1) + "\"broken\r\n");   // unchanged
}

TEST_F(LocalDevicesPageTest, SortsByAddressAndColoursTheStatusCell) {
  WriteAgents(Agent(1, "127.168.0.1", 1, 1) + Agent(2, "127.0.0.1", 1, 0) + Agent(3, "127.0.0.20", 0, 2));
  CLogSettingsDlg sheet;
  sheet.OnInitDialog();
  sheet.SetActivePage(3);
  CLogSettingsLocalDevice& page = sheet.LocalPage();
  ASSERT_EQ(page.clients.items.size(), 3u);
  page.OnSort(1);
  EXPECT_EQ(page.clients.items[0].texts[1], u"127.0.0.1");
  EXPECT_EQ(page.clients.items[1].texts[1], u"127.0.0.20");
  EXPECT_EQ(page.clients.items[2].texts[1], u"127.168.0.1");
  // Sorting the same column again reverses the order, which puts the first line of the file in row
  // 0.
  page.OnSort(1);
  EXPECT_EQ(page.clients.items[0].texts[1], u"127.168.0.1");
  EXPECT_EQ(ClientStatusClass(page.clients.items[0].texts[4]), 2);   // answered
  EXPECT_EQ(ClientStatusClass(page.clients.items[1].texts[4]), 4);   // error
  EXPECT_EQ(ClientStatusClass(page.clients.items[2].texts[4]), 4);   // no answer
  // Leaving the page writes the marks, whatever the order of the rows.
  page.clients.items[0].checked = false;   // 127.168.0.1, the first line
  // LoadClients returns the agents in file order, so the mark cleared in row 0 must show up at
  // index 0 and the next agent must stay enabled.
  sheet.SetActivePage(0);
  EXPECT_EQ(LoadClients(AgentListPath())[0].enabled, 0);
  EXPECT_EQ(LoadClients(AgentListPath())[1].enabled, 1);
}

TEST_F(LocalDevicesPageTest, DeletingAgentsRunsCommandsOfAtMostFiveHundredIndexes) {
  std::string text;
  // Splitting n by 250 keeps each address part in range: agent 599 gets 127.1.2.99.
  for (int n = 0; n < 600; ++n) text += Agent(n, "127.1." + std::to_string(n / 250) + "." + std::to_string(n % 250), 1, 1);
  WriteAgents(text);
  CLogSettingsDlg sheet;
  sheet.OnInitDialog();
  sheet.SetActivePage(3);
  CLogSettingsLocalDevice& page = sheet.LocalPage();
  ASSERT_EQ(page.clients.items.size(), 600u);
  // Rows 0 to 500 are selected, so the deletion needs two commands.
  for (int row = 0; row < 501; ++row) page.clients.Select(row);
  // The answer has to be in place before OnDelete, which asks for confirmation.
  ui_.AnswerMessageBox(winkit::IDOK);
  page.OnDelete();
  EXPECT_EQ(page.Entries().size(), 99u);
  // 600 - 501 leaves 99 agents. The first being pc501 shows that the second command still hit the
  // intended line after the first had run.
  EXPECT_EQ(page.Entries().front().pc_name, "pc501");
  for (size_t row = 0; row < page.clients.items.size(); ++row) page.clients.Select(static_cast<int>(row));
  ui_.AnswerMessageBox(winkit::IDOK);
  page.OnDelete();   // every row: "9999"
  EXPECT_TRUE(page.Entries().empty());
}

TEST_F(LocalDevicesPageTest, ClientRefreshLeavesAOnceScheduleAndTellsTheScheduler) {
  WriteAgents(Agent(1, "127.0.0.1", 1, 1));
  bool existed = false;
  // The test creates the 4-byte block before the refresh so that it can see the change signal,
  // which is byte 3 becoming 1.
  plat::SharedBlock* change = plat::CreateSharedBlock(names::kScheduleChangeBlock, 4, &existed);
  CLogSettingsDlg sheet;
  sheet.Bind();
  sheet.OnInitDialog();
  sheet.SetActivePage(3);
  // The clock is read on both sides of the call, because the exact moment the refresh used is not
  // known.
  const std::time_t before = std::time(nullptr);
  sheet.LocalPage().OnClientRefresh();
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(plat::BlockData(change))[3], 1);
  plat::CloseSharedBlock(change);
  // The schedules are read back through a separate binding, so the test sees what was stored and
  // not the page's own state.
  TimerManagerBinding timers;
  uint32_t count = 0;
  timers.GetNumOfSchedule(0, &count);
  std::vector<prefstore::ScheduleRecord> once;
  for (uint32_t i = 0; i < count; ++i) {
    prefstore::ScheduleRecord r{};
    // A negative result ends the loop; the kind is then checked again so that only local log
    // collections are counted.
    if (timers.GetScheduleData(0, prefstore::kTaskLocalLogCollection, static_cast<int32_t>(i), &r) < 0) break;
    if (r.taskKind == prefstore::kTaskLocalLogCollection) once.push_back(r);
  }
  ASSERT_EQ(once.size(), 1u);
  EXPECT_EQ(once[0].clockKind, prefstore::kClockOnce);
  // The refresh may cross a minute boundary: the run is due ten minutes after some moment
  // between the two clock readings.
  const auto minute_of_day = [](std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 60 + local.tm_min;
  };
  // Both sides are minutes of the day. A call running from 10:59:59 to 11:00:01 allows 669 (11:09)
  // or 670 (11:10). Adding 600 seconds before the conversion also handles midnight: 23:55 gives 5.
  const int scheduled = once[0].hour * 60 + once[0].minute;
  EXPECT_TRUE(scheduled == minute_of_day(before + 600) || scheduled == minute_of_day(after + 600))
      << scheduled;
}

}  // namespace
}  // namespace fleetdesk_test
