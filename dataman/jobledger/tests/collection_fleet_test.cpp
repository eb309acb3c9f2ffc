// Log runs against the simulated fleet: refreshes that record what each agent serves, the
// progress block as a poller sees it, cancelling, a run that meets another, adding devices,
// SNMPv3, and logrunner as the scheduler starts it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "collection_fixture.h"
#include "common/flag_array.h"
#include "testsupport/net_snmp.h"

namespace ledger_test {
namespace {

constexpr size_t kStandardColumns = 157;

int64_t Number(const std::string& text) { return text.empty() ? -1 : std::stoll(text); }

// Every column of the last record but the date is empty, and the record is marked.
void ExpectConnectionErrorRecord(const MibLog& log, const std::string& what) {
  ASSERT_FALSE(log.records.empty()) << what;
  EXPECT_EQ(log.names.size(), kStandardColumns) << what;
  EXPECT_EQ(log.Value("CONNECTION_ERROR"), "*") << what;
  const auto& record = log.records.back();
  for (size_t i = 2; i < record.size(); ++i) EXPECT_EQ(record[i], "") << what << " " << log.names[i];
}

class RefreshTest : public CollectionTest {
 protected:
  TestDevice Printer() const { return OfFleet(fleet_.Of("printer")); }
  TestDevice Mfp() const { return OfFleet(fleet_.Of("mfp")); }
  TestDevice PrintServer() const { return OfFleet(fleet_.Of("printserver")); }
  TestDevice Other() const { return OfFleet(fleet_.Of("other")); }
  TestDevice Special() const { return OfFleet(fleet_.Log("logspecial")); }
  TestDevice StallAlerts() const { return OfFleet(fleet_.Log("stallalerts")); }
  TestDevice StallHistory() const { return OfFleet(fleet_.Log("stallhistory")); }
  // Another device answers at the listed device's address: it was replaced.
  TestDevice Replaced() const {
    return {"QPA9999001", "021ce0fffff1", fleet_.Of("printer", 1).address, "replaced"};
  }
  // Listed once, silent now.
  TestDevice Silent() const { return {"QPA9999002", "021ce0fffff2", fleet_.silent_address, "gone"}; }

  int Refresh() { return Fn<Refresh_AllLogDeviceP3_fn>("Refresh_AllLogDeviceP3")(); }
};

TEST_F(RefreshTest, EachRecordHoldsWhatItsAgentServesAndASecondRefreshAppendsGrownValues) {
  const int kColour = 4, kLaser = 1;
  MakeFleetLogDevices({{Printer(), kLaser}, {Mfp(), kColour}, {PrintServer(), kLaser},
                       {Other(), kLaser}, {Special(), kLaser}, {StallAlerts(), kLaser},
                       {StallHistory(), kLaser}, {Replaced(), kLaser}, {Silent(), kLaser}});
  CreateBlock();
  std::vector<LogStatusBlock> seen;
  ASSERT_EQ(RunPolled([&] { return Refresh(); }, &seen), 0);

  // The block as the console sees it: cleared, the total, devices done, the phase over.
  const int n = 9;
  for (const LogStatusBlock& s : seen) {
    EXPECT_EQ(s.cancel, 0);
    EXPECT_TRUE(s.total == 0 || s.total == n) << s.total;
    EXPECT_GE(s.done, 0);
    EXPECT_LE(s.done, n + 1);
  }
  EXPECT_EQ(seen.back().done, n + 1);
  EXPECT_EQ(seen.back().total, n);
  EXPECT_EQ(seen.back().csv_phase, 0);
  EXPECT_EQ(seen.back().xml_phase, 0);

  const testfleet::Device& printer = fleet_.Of("printer");
  const MibLog p = MibOf(Printer());
  ASSERT_EQ(p.records.size(), 1u);
  EXPECT_EQ(p.names.size(), kStandardColumns);
  EXPECT_EQ(std::count(p.names.begin(), p.names.end(), "TOTAL_PAGES_PRINTED_PC_PRINT"), 2);
  const int pages = 10000 + 97 * printer.number;
  const std::vector<std::pair<const char*, std::string>> printer_values = {
      {"CONNECTION_ERROR", ""},
      {"STATUS1", ""},
      {"COLOR_PAGE_COUNT", "0"},
      {"TOTAL_CUT_COUNT", std::to_string(30 + printer.number)},
      {"TOTAL_HALF_CUT_COUNT", std::to_string(20 + printer.number)},
      {"TOTAL_FULL_CUT_COUNT", std::to_string(10 + printer.number)},
      {"TOTAL_PRINT_LENGTH", std::to_string(120 * printer.number)},
      {"TOTAL_PAGES_SCANNED", "400"},
      {"TOTAL_PAGES_SCANNED_FLATBED", "200"},
      {"TOTAL_PAGES_PRINTED_COLOR_COPY", "40"},
      {"PRINT_PAGE_COUNT_A4_LETTER", std::to_string(pages / 2)},
      {"PRINT_PAGE_COUNT_LEGAL_FOLIO", std::to_string(pages / 3)},
      {"PRINT_PAGE_COUNT_B5_EXE", std::to_string(pages / 4)},
      {"PRINT_PAGE_COUNT_ENVELOPES", ""},
      {"DRUM_UNIT_REMAINING_LIFE", "1130"},
      {"FUSER_UNIT_REMAINING_LIFE", "1115"},
      {"REVERSE_ROLLER_REMAINING_LIFE", "1195"},
      {"DRUM_UNIT_REPLACE_COUNT", "4"},
      {"WASTE_TONER_BOX_WASTE_TANK_REPLACE_COUNT", "16"},
      {"JAM_TRAY2", "2"},
      {"JAM_MX4", "16"},
      {"ERROR_HISTORY1", "E1101"},
      {"ERROR_HISTORY4", ""},
      {"ERROR_HISTORY3_PAGECOUNT", ""},
  };
  for (const auto& [name, value] : printer_values) EXPECT_EQ(p.Value(name), value) << name;
  for (const char* grown : {"TOTAL_PAGE_COUNT", "MONO_PAGE_COUNT", "TOTAL_2-SIDED_PRINT_COUNT",
                            "DRUM_COUNT", "JAM_TOTAL",
                            "ERROR_HISTORY1_PAGECOUNT", "TOTAL_PAGES_PRINTED_PC_PRINT"})
    EXPECT_GT(Number(p.Value(grown)), 0) << grown;
  EXPECT_FALSE(p.Value("ERROR_HISTORY5").empty());
  // The status log took the device's texts. Its serial, not its location: other suites on the
  // same fleet write the location and contact objects.
  EXPECT_NE(ReadFile(LogFile(1, IdOf(Printer()), ".sal")).find("\"" + Printer().serial + "\""),
            std::string::npos);

  const MibLog m = MibOf(Mfp());
  EXPECT_EQ(m.Value("STATUS1"), "Tray 1 empty");
  EXPECT_EQ(m.Value("STATUS2"), "Waste toner box full");
  EXPECT_EQ(m.Value("STATUS3"), "");
  EXPECT_GT(Number(m.Value("COLOR_PAGE_COUNT")), 0);

  // The print server and the other maker's printer: normal records, the maker's items empty.
  const MibLog ps = MibOf(PrintServer());
  EXPECT_EQ(ps.Value("CONNECTION_ERROR"), "");
  EXPECT_EQ(ps.Value("TOTAL_PAGE_COUNT"), "");
  EXPECT_EQ(ps.Value("DRUM_UNIT_REMAINING_LIFE"), "");
  const MibLog o = MibOf(Other());
  EXPECT_EQ(o.Value("CONNECTION_ERROR"), "");
  EXPECT_GT(Number(o.Value("TOTAL_PAGE_COUNT")), 0);
  EXPECT_EQ(o.Value("MONO_PAGE_COUNT"), "");
  EXPECT_EQ(o.Value("JAM_TOTAL"), "");

  // The special model reads its part lives with its own ids; its serial object answers an
  // error (it passes on its MAC) and its replace-count block holds one byte.
  const MibLog s = MibOf(Special());
  EXPECT_EQ(s.Value("CONNECTION_ERROR"), "");
  // Its error history text spans two lines: the record stays one line of the file, with the
  // breaks marked in the field, and no value after it moves.
  EXPECT_EQ(s.records.size(), 1u);
  EXPECT_EQ(s.records.back().size(), s.names.size());
  EXPECT_NE(ReadFile(LogFile(1, IdOf(Special()), ".mbl")).find("\"Fuser error\"r\"nCall service\""),
            std::string::npos);
  EXPECT_GT(Number(s.Value("ERROR_HISTORY6_PAGECOUNT")), 0);
  EXPECT_EQ(s.Value("DRUM_UNIT_REMAINING_LIFE"), "999");
  EXPECT_EQ(s.Value("PAPER_FEEDING_KIT_1_REMAINING_LIFE"), "953");
  EXPECT_EQ(s.Value("PAPER_FEEDING_KIT_2_REMAINING_LIFE"), "954");
  EXPECT_EQ(s.Value("FUSER_UNIT_REMAINING_LIFE"), "984");
  EXPECT_EQ(s.Value("DRUM_UNIT_BK_REMAINING_LIFE"), "");
  EXPECT_EQ(s.Value("BK_TONER_INK_REPLACE_COUNT"), "");

  ExpectConnectionErrorRecord(MibOf(StallAlerts()), "silent from its first alert");
  ExpectConnectionErrorRecord(MibOf(StallHistory()), "silent from its error history");
  ExpectConnectionErrorRecord(MibOf(Replaced()), "replaced at its address");
  ExpectConnectionErrorRecord(MibOf(Silent()), "silent since it was listed");

  EXPECT_EQ(Fn<Get_PrintLogNumber_fn>("Get_PrintLogNumber")(), n);
  char date[64] = {};
  ASSERT_EQ(Fn<Get_PrintLogDate_fn>("Get_PrintLogDate")(date, sizeof date), 0);
  EXPECT_STRNE(date, "--:--:--");

  // A second refresh appends a record with the values the device has grown to.
  ASSERT_EQ(Refresh(), 0);
  const MibLog again = MibOf(Printer());
  ASSERT_EQ(again.records.size(), 2u);
  for (const char* grown : {"MONO_PAGE_COUNT", "TOTAL_2-SIDED_PRINT_COUNT", "JAM_TOTAL",
                            "ERROR_HISTORY1_PAGECOUNT"})
    EXPECT_GT(Number(again.Value(grown, 1)), Number(again.Value(grown, 0))) << grown;
  EXPECT_EQ(MibOf(Silent()).records.size(), 2u);
}

// The maker's multifunction device whose interface 1 is the software loopback: its identity
// check finds the MAC on interface 2, as discovery and the status check do, so its records
// hold its values (no connection error) and a second refresh logs its grown page counter.
TEST_F(RefreshTest, ADeviceWhoseMacIsBehindALoopbackInterfaceIsLoggedWithItsValues) {
  const testfleet::Device& loop = fleet_.Log("loopmfp");
  MakeFleetLogDevices({{OfFleet(loop), 4}});
  CreateBlock();
  ASSERT_EQ(Refresh(), 0);
  ASSERT_EQ(Refresh(), 0);
  const MibLog log = MibOf(OfFleet(loop));
  ASSERT_EQ(log.records.size(), 2u);
  const int pages = 10000 + 97 * loop.number;
  for (int record = 0; record < 2; ++record) {
    EXPECT_EQ(log.Value("CONNECTION_ERROR", record), "") << record;
    EXPECT_EQ(log.Value("STATUS1", record), "Tray 1 empty") << record;
    EXPECT_GE(Number(log.Value("TOTAL_PAGE_COUNT", record)), pages) << record;
  }
  EXPECT_GT(Number(log.Value("TOTAL_PAGE_COUNT", 1)), Number(log.Value("TOTAL_PAGE_COUNT", 0)));
  EXPECT_GT(Number(log.Value("COLOR_PAGE_COUNT", 1)), 0);
}

// The device that answers at a listed address is collected only when it is the listed one.
// Records of that address that differ from it in their MAC alone (the last digit) or in their
// serial number alone (the last character) get connection-error records; the record of the
// device itself gets its values.
TEST_F(RefreshTest, OnlyTheListedDeviceItselfIsCollectedAtItsAddress) {
  const TestDevice itself = OfFleet(fleet_.Of("printer", 2));
  TestDevice other_mac = itself, other_serial = itself;
  other_mac.mac.back() = other_mac.mac.back() == '0' ? '1' : '0';
  other_mac.name = "another card";
  other_serial.serial.back() = other_serial.serial.back() == '0' ? '1' : '0';
  other_serial.name = "another device";
  MakeFleetLogDevices({{itself, 1}, {other_mac, 1}, {other_serial, 1}});
  CreateBlock();
  ASSERT_EQ(Refresh(), 0);
  const MibLog listed = MibOf(itself);
  ASSERT_EQ(listed.records.size(), 1u);
  EXPECT_EQ(listed.Value("CONNECTION_ERROR"), "");
  EXPECT_GT(Number(listed.Value("TOTAL_PAGE_COUNT")), 0);
  ExpectConnectionErrorRecord(MibOf(other_mac), "another MAC at the address");
  ExpectConnectionErrorRecord(MibOf(other_serial), "another serial number at the address");
}

// A serial number longer than the twelve characters the identity check compares: a record
// whose serial number differs from the device's in its 12th character gets a connection-error
// record, one that differs in the 13th alone is collected like the device's own.
TEST_F(RefreshTest, TheSerialNumberIsComparedToItsTwelfthCharacter) {
  const testfleet::Device& device = fleet_.stranger;
  const std::string serial = "QMA002374100015";
  const testsupport::GivenSerialNumber given(device, serial);
  ASSERT_TRUE(given.ok());
  TestDevice itself = OfFleet(device), twelfth = itself, thirteenth = itself;
  itself.serial = twelfth.serial = thirteenth.serial = serial;
  twelfth.serial[11] = 'X';
  twelfth.name = "twelfth";
  thirteenth.serial[12] = 'X';
  thirteenth.name = "thirteenth";
  MakeFleetLogDevices({{itself, 4}, {twelfth, 4}, {thirteenth, 4}});
  CreateBlock();
  ASSERT_EQ(Refresh(), 0);
  for (const TestDevice* collected : {&itself, &thirteenth}) {
    const MibLog log = MibOf(*collected);
    ASSERT_EQ(log.records.size(), 1u) << collected->name;
    EXPECT_EQ(log.Value("CONNECTION_ERROR"), "") << collected->name;
    EXPECT_GT(Number(log.Value("TOTAL_PAGE_COUNT")), 0) << collected->name;
  }
  ExpectConnectionErrorRecord(MibOf(twelfth), "another serial number in its 12th character");
}

// With the administrator's item table in use the toner and coverage groups are read too: the
// parts block's toner lives in hundredths, the coverage block's whole and hundredths.
TEST_F(RefreshTest, WithTheUserItemTableTheTonerAndCoverageGroupsAreCollected) {
  WriteFile(installation_->folder() + "logitem_user.csv",
            ReadFile(installation_->folder() + "logitem.csv") +
                "US001,BK_TONER_INK_REMAINING_LIFE,Black Toner,Black Toner\r\n"
                "US002,BK_COVERAGE,Black Coverage,Black Coverage\r\n");
  MakeFleetLogDevices({{Printer(), 1}, {Mfp(), 4}, {PrintServer(), 1}, {Silent(), 1}});
  CreateBlock();
  ASSERT_EQ(Refresh(), 0);

  constexpr size_t kExtendedColumns = kStandardColumns + 8;
  const std::vector<std::pair<const char*, std::array<const char*, 2>>> expected = {
      // item, {printer, multifunction device}
      {"BK_TONER_INK_REMAINING_LIFE", {"25", "25"}},
      {"C_TONER_INK_REMAINING_LIFE", {"26", "26"}},
      {"M_TONER_INK_REMAINING_LIFE", {"27", "27"}},
      {"Y_TONER_INK_REMAINING_LIFE", {"28", "28"}},
      {"BK_COVERAGE", {"5.07", "5.07"}},
      {"C_COVERAGE", {"", "5"}},
      {"M_COVERAGE", {"", "12.5"}},
      {"Y_COVERAGE", {"", "0.07"}},
  };
  const MibLog p = MibOf(Printer());
  const MibLog m = MibOf(Mfp());
  EXPECT_EQ(p.names.size(), kExtendedColumns);
  EXPECT_EQ(m.names.size(), kExtendedColumns);
  EXPECT_EQ(p.names.back(), "Y_COVERAGE");
  for (const auto& [name, values] : expected) {
    EXPECT_EQ(p.Value(name), values[0]) << "printer " << name;
    EXPECT_EQ(m.Value(name), values[1]) << "multifunction " << name;
  }
  // The standard items keep their places before the two groups.
  EXPECT_GT(Number(p.Value("MONO_PAGE_COUNT")), 0);
  const MibLog ps = MibOf(PrintServer());
  EXPECT_EQ(ps.names.size(), kExtendedColumns);
  EXPECT_EQ(ps.Value("BK_TONER_INK_REMAINING_LIFE"), "");
  EXPECT_EQ(ps.Value("BK_COVERAGE"), "");
  const MibLog gone = MibOf(Silent());
  EXPECT_EQ(gone.names.size(), kExtendedColumns);
  EXPECT_EQ(gone.Value("CONNECTION_ERROR"), "*");
  EXPECT_EQ(gone.Value("Y_COVERAGE"), "");
}

TEST_F(RefreshTest, ACancelInTheDevicePhaseKeepsTheRefreshTimeAndTheRecordsWritten) {
  MakeFleetLogDevices({{Printer(), 1}, {Silent(), 1}, {StallAlerts(), 1}});
  CreateBlock();
  std::vector<LogStatusBlock> seen;
  bool cancelled = false;
  const int result = RunPolled([&] { return Refresh(); }, &seen, [&](const LogStatusBlock& s) {
    if (!cancelled && s.done >= 1 && s.total == 3) cancelled = Cancel();
  });
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")).substr(0, 3), "0\r\n");  // the old time
  EXPECT_EQ(MibOf(Printer()).records.size(), 1u);
  EXPECT_EQ(MibOf(Printer()).Value("CONNECTION_ERROR"), "");
}

// The refresh's save writes only its own change (the time): a device deleted and one renamed
// by other calls while the refresh runs stay so, and so do settings saved meanwhile.
TEST_F(RefreshTest, ChangesSavedDuringARefreshSurviveItsSave) {
  const TestDevice renamed_before = Other();
  TestDevice renamed = Other();
  renamed.ip = "127.77.0.1";
  MakeFleetLogDevices({{Printer(), 1}, {PrintServer(), 1}, {renamed_before, 1}, {Silent(), 1}});
  auto set_columns = Fn<Set_LogColumnParams_Port_fn>("Set_LogColumnParams_Port");
  ASSERT_EQ(set_columns(1, 1, 1, 1, 1, 1), 0);
  CreateBlock();
  std::vector<LogStatusBlock> seen;
  bool changed = false;
  const int result = RunPolled([&] { return Refresh(); }, &seen, [&](const LogStatusBlock& s) {
    if (changed || s.total != 4 || s.done < 1) return;
    LogDeviceEntry entry{};
    IdOf(PrintServer()).copy(entry.deviceId, 39);
    EXPECT_EQ(Fn<Delete_LogDevice_C_fn>("Delete_LogDevice_C")(1, &entry), 0);
    EXPECT_EQ(Fn<Change_LogDevice_fn>("Change_LogDevice")(
                  renamed.mac.c_str(), IdOf(renamed).c_str(), nullptr, nullptr, nullptr, nullptr,
                  nullptr, renamed.ip.c_str(), nullptr),
              0);
    EXPECT_EQ(set_columns(0, 1, 0, 1, 0, 1), 0);
    changed = true;
  });
  ASSERT_TRUE(changed);
  EXPECT_EQ(result, 0);
  std::vector<std::string> listed;
  for (const Listed& l : ListedDevices()) listed.push_back(l.id);
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected = {IdOf(Printer()), IdOf(renamed), IdOf(Silent())};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  EXPECT_NE(ReadFile(Devlog("foldlist.dat")).substr(0, 3), "0\r\n");  // stamped
  uint8_t columns[6] = {};
  ASSERT_EQ(Fn<Get_LogColumnParams_Port_fn>("Get_LogColumnParams_Port")(
                &columns[0], &columns[1], &columns[2], &columns[3], &columns[4], &columns[5]),
            0);
  EXPECT_EQ(std::vector<uint8_t>(columns, columns + 6), (std::vector<uint8_t>{0, 1, 0, 1, 0, 1}));
}

// The console deletes a device while a refresh still waits for it: the refresh writes none of
// its files again, so a later add of the same device starts without an orphaned history.
TEST_F(RefreshTest, ADeviceDeletedDuringARefreshGetsNoLogFilesWrittenAgain) {
  MakeFleetLogDevices({{Printer(), 1}, {Silent(), 1}});
  CreateBlock();
  std::vector<LogStatusBlock> seen;
  bool deleted = false;
  const int result = RunPolled([&] { return Refresh(); }, &seen, [&](const LogStatusBlock& s) {
    if (deleted || s.total != 2) return;
    LogDeviceEntry entry{};
    IdOf(Silent()).copy(entry.deviceId, 39);
    EXPECT_EQ(Fn<Delete_LogDevice_C_fn>("Delete_LogDevice_C")(1, &entry), 0);
    EXPECT_FALSE(Exists(LogFile(1, IdOf(Silent()), ".sal"))) << "deleted at once";
    deleted = true;
  });
  ASSERT_TRUE(deleted);
  EXPECT_EQ(result, 0);
  for (const char* extension : {".sal", ".mbl"})
    EXPECT_FALSE(Exists(LogFile(1, IdOf(Silent()), extension))) << extension;
  EXPECT_TRUE(Exists(LogFile(1, IdOf(Printer()), ".mbl")));
  EXPECT_EQ(MibOf(Printer()).records.size(), 1u);
  const std::vector<Listed> listed = ListedDevices();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, IdOf(Printer()));
}

TEST_F(RefreshTest, ARunThatMeetsAnotherOrNoBlockFailsAndTouchesNothing) {
  MakeFleetLogDevices({{Printer(), 1}});
  const std::string list = ReadFile(Devlog("foldlist.dat"));
  // Without a progress block.
  EXPECT_EQ(Refresh(), -1);
  LogDeviceEntry entry{};
  Printer().Id().copy(entry.deviceId, 39);
  EXPECT_EQ(Fn<Add_LogDevice_C_fn>("Add_LogDevice_C")(1, &entry), -1);

  // With the run lock held elsewhere: in this process, then in logrunner.
  CreateBlock();
  LogStatusBlock marked{0, 77, 78, 1, 1};
  std::memcpy(plat::BlockData(block_), &marked, sizeof marked);
  LockHandle run_lock = nullptr;
  bool busy = true;
  ASSERT_EQ(TryCreateMutex(&run_lock, names::kLogRunLock, &busy), 0);
  ASSERT_FALSE(busy);
  EXPECT_EQ(Refresh(), -1);
  EXPECT_EQ(Fn<Add_LogDevice_C_fn>("Add_LogDevice_C")(1, &entry), -1);
  std::string output;
  int code = 0;
  ASSERT_EQ(plat::RunForOutput({installation_->folder() + "logrunner", "-pro"}, &output, &code), 0);
  EXPECT_EQ(code, -1);
  Release_GlobalMutex(&run_lock);
  EXPECT_EQ(std::memcmp(plat::BlockData(block_), &marked, sizeof marked), 0);
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), list);
  EXPECT_FALSE(Exists(LogFile(1, IdOf(Printer()), ".mbl")));
}

// Workers: never more than devices, never more than 20; the trace lines of 20 workers that
// write at once each arrive whole.
TEST_F(RefreshTest, WorkersNeverOutnumberTheDevicesNorTwentyAndTheirTracesStayWhole) {
  auto count_lines = [&](const std::string& text) {
    int n = 0;
    for (const std::string& line : TraceLines()) n += line.find(text) != std::string::npos;
    return n;
  };
  MakeFleetLogDevices({{Printer(), 1}, {Other(), 1}, {PrintServer(), 1}});
  CreateBlock();
  ASSERT_EQ(Refresh(), 0);
  EXPECT_EQ(count_lines("RefreshWorker() started. total[3]"), 3);

  // 24 devices that went silent: 20 workers, each device a few seconds.
  std::vector<std::pair<TestDevice, int>> silent;
  for (int i = 0; i < 24; ++i) {
    char mac[13];
    std::snprintf(mac, sizeof mac, "021ce0ffff%02x", i);
    silent.push_back({{"QPA99990" + std::to_string(10 + i), mac, fleet_.silent_address, "gone"}, 1});
  }
  MakeFleetLogDevices(silent);
  ASSERT_EQ(Refresh(), 0);
  EXPECT_EQ(count_lines("RefreshWorker() started. total[24]"), 20);
  int whole = 0;
  for (const std::string& line : TraceLines()) {
    if (line.find("RefreshWorker() collected. deviceid[") == std::string::npos) continue;
    whole += line.find("log_runs.cpp(") != std::string::npos && line.back() == ']';
  }
  EXPECT_EQ(whole, 3 + 24);
}

TEST_F(RefreshTest, TheSnmpV3OnlyDeviceIsReadOverSnmpV3) {
  ASSERT_FALSE(fleet_.v3_only.empty());
  auto protocol = reinterpret_cast<PFN_SetSnmpProtocol>(plat::GetLibraryExport(store_, "SetSnmpProtocol"));
  auto profile = reinterpret_cast<PFN_SetSnmpCurrentProfile>(
      plat::GetLibraryExport(store_, "SetSnmpCurrentProfile"));
  ASSERT_EQ(profile(0), 1);
  ASSERT_EQ(protocol(0, 1), 1);
  const TestDevice v3 = OfFleet(fleet_.v3_only.front());
  MakeFleetLogDevices({{v3, 4}});
  CreateBlock();
  ASSERT_EQ(Refresh(), 0);
  const MibLog log = MibOf(v3);
  EXPECT_EQ(log.Value("CONNECTION_ERROR"), "");
  EXPECT_GT(Number(log.Value("TOTAL_PAGE_COUNT")), 0);
  EXPECT_EQ(log.Value("STATUS1"), "Tray 1 empty");
}

// ---- Adding devices ----

class AddTest : public RefreshTest {
 protected:
  // Lists the fleet device at the address as the console's device search does (discover),
  // then, optionally, a device at the silent address as one that answered once; the
  // DeviceIds the device list store gives them, in list order.
  std::vector<std::string> ListInDeviceStore(const std::string& address, bool with_silent) {
    auto method = reinterpret_cast<PFN_Set_DiscoveryMethod>(
        plat::GetLibraryExport(store_, "Set_DiscoveryMethod"));
    auto range = reinterpret_cast<PFN_Set_IPListDeviceAddresses>(
        plat::GetLibraryExport(store_, "Set_IPListDeviceAddresses"));
    EXPECT_EQ(method(0, 4), 0);
    EXPECT_EQ(range(address.c_str(), address.c_str()), 0);
    int code = -9;
    std::string output;
    EXPECT_EQ(plat::RunForOutput({installation_->folder() + "discover", "-pro", "-map"}, &output, &code), 0);
    EXPECT_EQ(code, 0);
    // The status check fills what the search leaves out (the serial number among it).
    EXPECT_EQ(plat::RunForOutput({installation_->folder() + "pollstat", "-pro", "-map"}, &output, &code), 0);
    EXPECT_EQ(code, 0);
    if (with_silent) {
      void* roster = plat::LoadLibraryByName("rosterlib");
      EXPECT_NE(roster, nullptr);
      auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
      auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
      auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
      const int32_t owner = plat::CurrentProcessId();
      const uint8_t mac[6] = {0x02, 0x1c, 0xe0, 0xff, 0xff, 0xf3};
      uint8_t opened = 0;
      EXPECT_EQ(open(owner, &opened), 0);
      EXPECT_GE(add(1, mac, fleet_.silent_address.c_str(), nullptr, 0, 0), 0);
      EXPECT_EQ(close(1, owner), 0);
      plat::FreeLibraryModule(roster);
    }
    std::vector<std::string> ids;
    std::ifstream in(User("list.dat"), std::ios::binary);
    DeviceRecord r;
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) {
      char id[64] = {};
      BuildDeviceId(r.serialNumber, r.macAddress, r.ipAddress, sizeof id, id);
      ids.push_back(id);
    }
    return ids;
  }
};

TEST_F(AddTest, AddsListedDevicesOnceWithAFirstRecordAndEmptiesEveryEntry) {
  const testfleet::Device& printer = fleet_.Of("printer");
  const std::vector<std::string> ids = ListInDeviceStore(printer.address, true);
  ASSERT_EQ(ids.size(), 2u);
  const std::string printer_id = ids[0].find(printer.mac_text) != std::string::npos ? ids[0] : ids[1];
  const std::string silent_id = printer_id == ids[0] ? ids[1] : ids[0];
  // A log device already: listed and not collected again.
  MakeFleetLogDevices({{Mfp(), 4}});
  const std::string mfp_id = IdOf(Mfp());

  std::vector<LogDeviceEntry> entries(5);
  const std::string unknown = "000000000000000021ce0fffff4127000000009";
  for (const auto& [i, id] : std::vector<std::pair<int, std::string>>{
           {0, printer_id}, {1, mfp_id}, {2, printer_id}, {3, unknown}, {4, silent_id}})
    id.copy(entries[i].deviceId, 39);
  CreateBlock();
  std::vector<LogStatusBlock> seen;
  ASSERT_EQ(RunPolled([&] {
              return Fn<Add_LogDevice_C_fn>("Add_LogDevice_C")(5, entries.data());
            }, &seen), 0);
  for (const LogDeviceEntry& e : entries) EXPECT_EQ(e.deviceId[0], '\0');
  EXPECT_EQ(seen.back().done, 6);
  EXPECT_EQ(seen.back().total, 5);

  std::vector<std::string> listed;
  for (const Listed& l : ListedDevices()) listed.push_back(l.id);
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected = {mfp_id, printer_id, silent_id};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  const MibLog p = ReadMibLog(LogFile(1, printer_id, ".mbl"));
  ASSERT_EQ(p.records.size(), 1u);
  EXPECT_EQ(p.Value("CONNECTION_ERROR"), "") << ReadFile(LogFile(1, printer_id, ".sal")) << printer_id;
  ExpectConnectionErrorRecord(ReadMibLog(LogFile(1, silent_id, ".mbl")), "silent when added");
  EXPECT_FALSE(Exists(LogFile(1, mfp_id, ".mbl")));
  EXPECT_FALSE(Exists(LogFile(1, unknown, ".sal")));
}

// A device whose texts are UTF-8: the status check flags its list record, the add takes the
// flag into the device's status log, and its texts reach both logs in the system's code page
// (Windows-1252 here, so that the conversion shows), on the add and on a later refresh.
TEST_F(AddTest, AUtf8DeviceIsFlaggedAndItsTextsReachTheLogsInTheSystemsCodePage) {
  struct AnsiCodePage {
    AnsiCodePage() { setenv("PELORIN_ANSI_CP", "1252", 1); }  // the programs started inherit it
    ~AnsiCodePage() { unsetenv("PELORIN_ANSI_CP"); }
  } windows_1252;
  const testfleet::Device& utf8 = fleet_.Log("logutf8");
  const std::vector<std::string> ids = ListInDeviceStore(utf8.address, false);
  ASSERT_EQ(ids.size(), 1u);
  std::ifstream list(User("list.dat"), std::ios::binary);
  DeviceRecord record;
  ASSERT_TRUE(list.read(reinterpret_cast<char*>(&record), sizeof record));
  ASSERT_GE(record.charsetSlot, 1);
  EXPECT_TRUE(FlagArray(record.utf8Flags, 30).Get(record.charsetSlot - 1));

  LogDeviceEntry entry{};
  ids[0].copy(entry.deviceId, 39);
  CreateBlock();
  ASSERT_EQ(Fn<Add_LogDevice_C_fn>("Add_LogDevice_C")(1, &entry), 0);
  const std::vector<std::string> status = SplitCsvLine(ReadFile(LogFile(1, ids[0], ".sal")));
  ASSERT_EQ(status.size(), 17u);
  EXPECT_EQ(status[14], "1");                                 // the UTF-8 flag
  EXPECT_EQ(status[2], "B\xfcro S\xfc" "d, 2. Stock");            // location
  EXPECT_EQ(status[3], "J\xfcrgen Wei\xdf");                   // contact
  ASSERT_EQ(Fn<Refresh_AllLogDeviceP3_fn>("Refresh_AllLogDeviceP3")(), 0);
  const MibLog log = ReadMibLog(LogFile(1, ids[0], ".mbl"));
  ASSERT_EQ(log.records.size(), 2u);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(log.Value("CONNECTION_ERROR", r), "") << r;
    EXPECT_EQ(log.Value("ERROR_HISTORY5", r), "Fixierung \xfc" "berhitzt") << r;
    EXPECT_EQ(log.Value("ERROR_HISTORY1", r), "E1101") << r;
  }
}

TEST_F(AddTest, LogrunnerAddsTheListedDevicesAndRefreshesThem) {
  const testfleet::Device& printer = fleet_.Of("printer");
  const std::vector<std::string> ids = ListInDeviceStore(printer.address, false);
  ASSERT_EQ(ids.size(), 1u);
  WriteFile(installation_->folder() + "add.txt", ids[0] + "\n");
  const std::string program = installation_->folder() + "logrunner";
  std::string output;
  int code = -9;
  ASSERT_EQ(plat::RunForOutput({program, "-pro", "-add", installation_->folder() + "add.txt"},
                               &output, &code), 0);
  EXPECT_EQ(code, 0);
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(plat::RunForOutput({program, "-pro"}, &output, &code), 0);
    EXPECT_EQ(code, 0);
  }
  const MibLog log = ReadMibLog(LogFile(1, ids[0], ".mbl"));
  ASSERT_EQ(log.records.size(), 3u);
  EXPECT_EQ(log.names.size(), kStandardColumns);
  EXPECT_GT(Number(log.Value("MONO_PAGE_COUNT", 2)), Number(log.Value("MONO_PAGE_COUNT", 1)));
  EXPECT_EQ(plat::RunForOutput({program, "-bogus"}, &output, &code), 0);
  EXPECT_EQ(code, -3);
}

// ---- The tally server ----

class LocalRunTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    stub_log_ = installation_->folder() + "started.txt";
    // The recording stand-in in place of the log collection server.
    const std::string program = installation_->folder() + "tallyserver";
    unlink(program.c_str());
    WriteFile(program, ReadFile(TALLYSERVER_STUB));
    chmod(program.c_str(), 0755);
    setenv("PELORIN_STUB_LOG", stub_log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PELORIN_STUB_LOG");
    unsetenv("PELORIN_TALLY_DATA");
    LedgerTest::TearDown();
  }
  int RunLocal() { return Fn<Refresh_LocalLogDevice_fn>("Refresh_LocalLogDevice")(); }
  std::string stub_log_;
};

TEST_F(LocalRunTest, StartsTheTallyServerFromTheProgramFolderAndDropsAnEmptyCollection) {
  // Without its column file nothing is started.
  const std::string column_file = installation_->folder() + names::kTallyColumnDefinitionFile;
  unlink(column_file.c_str());
  EXPECT_EQ(RunLocal(), 0);
  EXPECT_FALSE(Exists(stub_log_));

  WriteFile(column_file, "PC\r\n");
  setenv("PELORIN_TALLY_DATA", "empty", 1);
  EXPECT_EQ(RunLocal(), 0);
  std::string folder = installation_->folder();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  EXPECT_EQ(ReadFile(stub_log_), "tallyserver -c -b3 -gc | " + folder + "\n");
  EXPECT_FALSE(Exists(User("tally/printer.dat")));

  WriteFile(installation_->folder() + "collected.dat", "PC1,1,2\r\n");
  setenv("PELORIN_TALLY_DATA", (installation_->folder() + "collected.dat").c_str(), 1);
  EXPECT_EQ(RunLocal(), 0);
  EXPECT_EQ(ReadFile(User("tally/printer.dat")), "PC1,1,2\r\n");
}

}  // namespace
}  // namespace ledger_test
