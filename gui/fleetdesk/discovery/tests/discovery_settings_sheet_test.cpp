// The discovery settings sheet against the real settings store: what it loads, what OK
// stores (only what changed, every answer checked), Cancel undoing schedule edits, the
// scheduler's notice, the agent server port, and a search over the fleet with what it stored.
#include <filesystem>
#include <fstream>
#include <set>

#include "common/shared_names.h"
#include "platform/shared_block.h"

#include "fleetdesk/discovery/discovery_settings_sheet.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "settings_test_support.h"
#include "testsupport/case_names.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;
namespace fs = std::filesystem;

using SheetAnswer = std::function<int(CDiscoverSettingSheet&)>;

// Each test fills the store through its exported calls, hands Run a script that edits the pages of
// a live sheet, and then reads the result back from the store and its files. Run queues that
// script as the answer to the sheet's modal dialog, so the script runs inside RunSheet and its
// return value becomes the sheet's result. Data must be stored before Run, because the pages load
// it when the sheet starts. Answers for nested dialogs and message boxes are queued inside the
// script, ahead of the action that asks for them. The tests for a sheet that never appears build
// it directly, with no answer queued.
class SheetTest : public SettingsTest {
 protected:
  // Runs the sheet with the person's part played by `play`; the sheet's result.
  int Run(SheetAnswer play, bool snmp_v1v2c = true) {
    CDiscoverSettingSheet sheet(winkit::GetCatalogString("MES000000505"), snmp_v1v2c);
    // Queued before RunSheet, which asks for the answer while it runs. The script calls
    // OnInitDialog itself, so `play` meets pages that are already loaded.
    ui_.AnswerModal("discovery-settings", [play](winkit::DialogController& d) {
      auto& s = static_cast<CDiscoverSettingSheet&>(d);
      s.OnInitDialog();
      return play(s);
    });
    return sheet.RunSheet();
  }
  // A refused OK comes back as IDCANCEL, so a test that expects IDOK fails when the sheet would
  // have stayed open.
  static int PressOk(CDiscoverSettingSheet& s) { return s.OnOk() ? winkit::IDOK : winkit::IDCANCEL; }
  // A failed ASSERT leaves only this helper; the script that called it carries on with the page it
  // had.
  static void Open(CDiscoverSettingSheet& s, int page) { ASSERT_TRUE(s.SetActivePage(page)); }

  void StoreLists() {
    auto broadcast = Store<PFN_Set_IPBroadcastDeviceAddresses>("Set_IPBroadcastDeviceAddresses");
    ASSERT_EQ(broadcast("127.168.1.255"), 0);
    ASSERT_EQ(broadcast("127.16.255.255"), 0);
    ASSERT_EQ(Store<PFN_Set_IPListDeviceAddresses>("Set_IPListDeviceAddresses")("127.0.0.1", "127.0.0.20"), 0);
    ASSERT_EQ(Store<PFN_Set_IPListDeviceAddress>("Set_IPListDeviceAddress")("127.0.0.5"), 0);
    ASSERT_EQ(Store<PFN_Set_AgentDeviceAddressesEx>("Set_AgentDeviceAddressesEx")("127.0.0.30", 1, 2), 0);
    ASSERT_EQ(Store<PFN_Set_AgentDeviceAddressesEx>("Set_AgentDeviceAddressesEx")("127.0.0.31", 0, 0), 0);
  }
  int32_t Method() {
    // Starts at -1 so that a call which writes nothing cannot pass for a stored combination, 0
    // included.
    int32_t bits = -1;
    EXPECT_EQ(Store<PFN_Get_DiscoveryMethod>("Get_DiscoveryMethod")(0, &bits), 0);
    return bits;
  }
};

TEST_F(SheetTest, NotShownWhenASettingCannotBeRead) {
  StoreLists();
  // Has to follow StoreLists, which still needs to write lpi.txt.
  MakeUnreplaceable("lpi.txt");
  CDiscoverSettingSheet unreadable(u"Discovery Settings", true);
  EXPECT_EQ(unreadable.RunSheet(), winkit::IDCANCEL);
  // No dialog and no message was asked for, so the IDCANCEL came from RunSheet itself and not from
  // an answer.
  EXPECT_TRUE(ui_.Asked().empty());
  // The schedule backup made before stays.
  EXPECT_TRUE(fs::exists(UserPath("ovpschdl_backup.dat")) || !fs::exists(UserPath("ovpschdl.dat")));
}

TEST_F(SheetTest, NotShownWithoutTheStore) {
  // Removed before the sheet is constructed, so the sheet finds no library at whatever step it
  // loads it.
  fs::remove(InstallPath("prefstore.so"));
  CDiscoverSettingSheet missing(u"Discovery Settings", true);
  EXPECT_EQ(missing.RunSheet(), winkit::IDCANCEL);
  EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(SheetTest, LoadsEverySetting) {
  StoreLists();
  // The methods are bits: 1 is IP broadcast, 4 is IP unicast and 8 is agent broadcast. 9 is 8 + 1,
  // so both broadcast boxes must come up ticked and unicast clear.
  ASSERT_EQ(Store<PFN_Set_DiscoveryMethod>("Set_DiscoveryMethod")(0, 9), 0);
  ASSERT_EQ(Store<PFN_Set_IPBroadcastMode>("Set_IPBroadcastMode")(0), 0);
  EXPECT_EQ(Run([](CDiscoverSettingSheet& s) {
              EXPECT_TRUE(s.General().ip_broadcast);
              EXPECT_FALSE(s.General().ip_unicast);
              EXPECT_TRUE(s.General().agent_broadcast);
              EXPECT_FALSE(s.Broadcast().all_ones);
              EXPECT_EQ(s.Broadcast().addresses, (std::vector<std::string>{"127.168.1.255", "127.16.255.255"}));
              // A range is held as one text with a hyphen between its ends, and entries keep the
              // order in which they were stored.
              EXPECT_EQ(s.Unicast().entries, (std::vector<std::string>{"127.0.0.1-127.0.0.20", "127.0.0.5"}));
              EXPECT_EQ(s.Agents().entries.size(), 2u);
              EXPECT_EQ(s.Agents().entries[0].status_text, winkit::GetCatalogString("MES000010101"));
              EXPECT_EQ(s.Agents().entries[1].enabled, 0);
              // Nothing in this test sets a port, so this is the one the fixture starts with.
              EXPECT_EQ(s.Agents().port, 11561);
              // The script never opens the agents page, yet its entries and port are there:
              // loading does not depend on showing the page.
              EXPECT_FALSE(s.Agents().Ready());
              return winkit::IDCANCEL;
            }),
            winkit::IDCANCEL);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(SheetTest, OkWithoutChangeWritesNoListAndTellsTheScheduler) {
  StoreLists();
  UseAgentProgramStub();
  // Bytes and write times are both recorded, because writing an unchanged list again would leave
  // the bytes equal and only move the time.
  const std::vector<std::string> lists = {"cbpi.txt", "lpi.txt", "wentnega.txt"};
  std::vector<std::string> before;
  std::vector<fs::file_time_type> times;
  for (const auto& name : lists) {
    before.push_back(FileBytes(UserPath(name)));
    times.push_back(fs::last_write_time(UserPath(name)));
  }
  // Without the scheduler nothing is written anywhere.
  EXPECT_EQ(Run([](CDiscoverSettingSheet& s) {
              // Pages 1 to 3 are the list pages. Opening them must not count as a change.
              for (int page = 1; page < 4; ++page) Open(s, page);
              return PressOk(s);
            }),
            winkit::IDOK);
  // The sheet only uses a block that someone else made; pressing OK must not create it.
  EXPECT_EQ(plat::OpenSharedBlock(names::kScheduleChangeBlock), nullptr);
  CreateChangeBlock();
  // The second run, now with the block present, shows the notice: byte 0 turns to 1 and byte 1
  // stays 0. OK sends it even though nothing was edited.
  EXPECT_EQ(Run(PressOk), winkit::IDOK);
  EXPECT_EQ(ChangeByte(0), 1);
  EXPECT_EQ(ChangeByte(1), 0);
  for (size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(FileBytes(UserPath(lists[i])), before[i]) << lists[i];
    EXPECT_EQ(fs::last_write_time(UserPath(lists[i])), times[i]) << lists[i] << " was rewritten";
  }
  EXPECT_TRUE(AgentProgramStarts().empty()) << "the port was not changed";
  // The backup exists for Cancel, so OK has to remove it.
  EXPECT_FALSE(fs::exists(UserPath("ovpschdl_backup.dat")));
}

TEST_F(SheetTest, StoresWhatChangedThroughTheRightCalls) {
  StoreLists();
  UseAgentProgramStub();
  EXPECT_EQ(Run([](CDiscoverSettingSheet& s) {
              Open(s, 1);
              s.Broadcast().addresses = {"127.168.1.255", "127.0.0.255"};
              s.Broadcast().all_ones = false;
              Open(s, 2);
              // The single address moves to the front, the old range goes and a new range and
              // address come in. The file must end up in exactly this order.
              s.Unicast().entries = {"127.0.0.5", "127.0.1.1-127.0.1.30", "127.0.2.9"};
              Open(s, 3);
              s.Agents().entries[1].enabled = 1;
              s.Agents().port_text = u"11562";
              return PressOk(s);
            }),
            winkit::IDOK);
  EXPECT_EQ(ListFile("cbpi.txt"), (std::vector<std::string>{"127.168.1.255", "127.0.0.255"}));
  EXPECT_EQ(ListFile("lpi.txt"), (std::vector<std::string>{"127.0.0.5", "127.0.1.1-127.0.1.30", "127.0.2.9"}));
  uint16_t port = 0;
  ASSERT_EQ(Store<PFN_Get_ServerAgentPort>("Get_ServerAgentPort")(&port), 0);
  EXPECT_EQ(port, 11562);
  // The agent program is started once and is given the port in force before the change, 11561,
  // while the store already returns 11562 afterwards.
  EXPECT_EQ(AgentProgramStarts(), std::vector<std::string>{"relaysend [-P11561]"});
  int32_t count = 0;
  ASSERT_EQ(Store<PFN_Get_NumOfAgentAllClient>("Get_NumOfAgentAllClient")(&count), 0);
  ASSERT_EQ(count, 2);
  for (int32_t i = 0; i < count; ++i) {
    // Sixteen characters hold the longest dotted IPv4 address, 15 characters, and its terminating
    // null.
    char address[16] = {};
    unsigned char enabled = 0;
    int32_t status = 0;
    ASSERT_EQ(Store<PFN_Get_InfoOfAgentAllClient>("Get_InfoOfAgentAllClient")(i, address, &enabled, &status), 0);
    EXPECT_EQ(enabled, 1) << address;
  }
  // Starts at 1, the opposite of what is expected, so the 0 must have been written by the store.
  unsigned char all_ones = 1;
  ASSERT_EQ(Store<PFN_Get_IPBroadcastMode>("Get_IPBroadcastMode")(&all_ones), 0);
  EXPECT_EQ(all_ones, 0);
}

// One combination: the bits stored beforehand, the boxes as the person leaves them, and the bits
// OK must store. The boxes map to 4 for unicast, 1 for IP broadcast and 8 for agent broadcast.
struct BitsCase {
  const char* name;
  bool snmp_v1v2c;
  int32_t stored;
  bool unicast, broadcast, agent;
  int32_t saved;
};

class MethodBitsTest : public SheetTest, public ::testing::WithParamInterface<BitsCase> {};

TEST_P(MethodBitsTest, SavedBits) {
  const BitsCase& c = GetParam();
  ASSERT_EQ(Store<PFN_Set_DiscoveryMethod>("Set_DiscoveryMethod")(0, c.stored), 0);
  EXPECT_EQ(Run(
                [&](CDiscoverSettingSheet& s) {
                  s.General().ip_unicast = c.unicast;
                  s.General().ip_broadcast = c.broadcast;
                  s.General().agent_broadcast = c.agent;
                  return PressOk(s);
                },
                c.snmp_v1v2c),
            winkit::IDOK);
  EXPECT_EQ(Method(), c.saved);
}

// Without SNMPv1/v2c only the unicast bit follows its box and the stored broadcast bits survive: 9
// with unicast ticked gives 9 + 4 = 13, and 13 with it cleared gives 9. With SNMPv1/v2c all three
// boxes decide: unicast and agent give 4 + 8 = 12 whatever was stored, and no box gives 0.
INSTANTIATE_TEST_SUITE_P(
    Methods, MethodBitsTest,
    ::testing::Values(BitsCase{"WithoutSnmpV1UnicastTicked", false, 9, true, false, false, 13},
                      BitsCase{"WithoutSnmpV1UnicastCleared", false, 13, false, false, false, 9},
                      BitsCase{"WithSnmpV1AsTicked", true, 9, true, false, true, 12},
                      BitsCase{"WithSnmpV1NoneTicked", true, 13, false, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, CancelRestoresTheScheduleFileAndOkKeepsIt) {
  ASSERT_EQ(AddSchedule(Daily(prefstore::kTaskDiscovery, 1, 0)), 0);
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskStatusRefresh, prefstore::kUnitMinutes, 30)), 0);
  ASSERT_EQ(AddSchedule(Daily(prefstore::kTaskDiscovery, 2, 0)), 0);
  // Taken as raw bytes, so Cancel has to bring back the whole file, including the status refresh
  // entry that the page does not list.
  const std::string before = FileBytes(UserPath("ovpschdl.dat"));
  // Adds one weekly schedule and deletes the one at position 0, so the number of discovery
  // schedules ends where it began. Both runs share it, which makes the closing button the only
  // difference between them.
  auto edit = [this](CDiscoverSettingSheet& s) {
    ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
      auto& e = static_cast<CSCheduleUI&>(d);
      e.OnInitDialog();
      e.OnClockKind(prefstore::kClockWeekly);
      e.day_of_week_index = 5;
      e.hour = 18;
      return e.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
    s.General().OnAdd();
    s.General().schedules.Select(0);
    ui_.AnswerMessageBox(winkit::IDYES);
    s.General().OnDelete();
  };
  EXPECT_EQ(Run([&](CDiscoverSettingSheet& s) {
              edit(s);
              // Schedule edits reach the file at once, not at OK. That is why Cancel needs a
              // backup to restore.
              EXPECT_NE(FileBytes(UserPath("ovpschdl.dat")), before);
              return winkit::IDCANCEL;
            }),
            winkit::IDCANCEL);
  EXPECT_EQ(FileBytes(UserPath("ovpschdl.dat")), before);
  EXPECT_EQ(Run([&](CDiscoverSettingSheet& s) {
              edit(s);
              return PressOk(s);
            }),
            winkit::IDOK);
  // Two stored, one added and one deleted leaves 2; the status refresh schedule is untouched.
  EXPECT_EQ(Schedules(prefstore::kTaskDiscovery).size(), 2u);
  EXPECT_EQ(Schedules(prefstore::kTaskStatusRefresh).size(), 1u);
  EXPECT_FALSE(fs::exists(UserPath("ovpschdl_backup.dat")));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(SheetTest, CancelInAnInstallationWithoutSchedulesLeavesNone) {
  ASSERT_FALSE(fs::exists(UserPath("ovpschdl.dat")));
  EXPECT_EQ(Run([this](CDiscoverSettingSheet& s) {
              ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
                // Accepts the editor's defaults, so the base class interface is enough and no cast
                // is needed.
                d.OnInitDialog();
                return d.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
              });
              s.General().OnAdd();
              // The new schedule is already stored while the sheet is open, so the empty list
              // after Cancel shows an undo and not an edit that was never written.
              EXPECT_EQ(Schedules(prefstore::kTaskDiscovery).size(), 1u);
              return winkit::IDCANCEL;
            }),
            winkit::IDCANCEL);
  EXPECT_TRUE(Schedules(prefstore::kTaskDiscovery).empty());
}

TEST_F(SheetTest, ListTheStoreCannotWriteKeepsTheSheetOpen) {
  StoreLists();
  const std::string before = FileBytes(UserPath("lpi.txt"));
  bool first_ok = true;
  EXPECT_EQ(Run([&](CDiscoverSettingSheet& s) {
              s.Unicast().entries = {"127.0.0.5"};
              // Blocked only after the sheet has loaded. Done earlier, the sheet would not have
              // been shown at all.
              MakeUnreplaceable("lpi.txt");
              ui_.AnswerMessageBox(winkit::IDOK);
              // The first OK fails, shows one message and leaves the old file whole. The sheet
              // must still regard the list as changed, or the second OK would skip it and lpi.txt
              // would keep its old entries.
              first_ok = s.OnOk();
              Restore("lpi.txt");
              EXPECT_EQ(FileBytes(UserPath("lpi.txt")), before);
              return PressOk(s);
            }),
            winkit::IDOK);
  EXPECT_FALSE(first_ok);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000050110"});
  EXPECT_EQ(ListFile("lpi.txt"), std::vector<std::string>{"127.0.0.5"});
}

TEST_F(SheetTest, SearchFindsTheFleetThroughWhatTheSheetStored) {
  const std::string range = PrepareFleetSearch();
  EXPECT_EQ(Run([&](CDiscoverSettingSheet& s) {
              // With both broadcasts off, the stored unicast range is the only search method left,
              // so the search depends on what this sheet wrote.
              s.General().ip_broadcast = false;
              s.General().agent_broadcast = false;
              s.General().ip_unicast = true;
              s.Unicast().entries = {range};
              ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
                auto& e = static_cast<CSCheduleUI&>(d);
                e.OnInitDialog();
                e.OnClockKind(prefstore::kClockWeekly);
                e.day_of_week_index = 1;
                e.hour = 3;
                return e.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
              });
              s.General().OnAdd();
              return PressOk(s);
            }),
            winkit::IDOK);
  EXPECT_EQ(ListFile("lpi.txt"), std::vector<std::string>{range});
  ExpectSearchFindsFleetAndWeeklySchedule(1);
}

}  // namespace
}  // namespace discovery_test
