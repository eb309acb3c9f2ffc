// The firmware table read over the simulated fleet and the service client against the
// simulated update service.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/case_names.h"
#include "testsupport/device_lock.h"

#include "console_fixture.h"
#include "firm_service.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/firmware/autoupdate/firmware_table.h"
#include "fleetdesk/firmware/autoupdate/service_client.h"
#include "fleetdesk/snmp_access.h"
#include "opsbridge/opsbridge_api.h"

namespace fleetdesk::autofirm {
namespace {

using testsupport::PrintTo;

using fleetdesk_test::Fleet;

// Keeps one set of read inputs for the tests: both community names, the current SNMPv3 profile and
// a retry wait of 1. inputs_ points at profile_ instead of holding a copy, so the two have to stay
// members of the same fixture.
class TableTest : public fleetdesk_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    UseBothProtocols();
    ASSERT_TRUE(LoadSNMPLibrary());
    char write_name[261] = {}, read_name[261] = {};
    // The buffers start zeroed, so they are valid empty strings even before the call fills them.
    Fn<PFN_Get_CommunityNames>("opsbridge", "Get_CommunityNames")(261, write_name, 261, read_name);
    inputs_.write_community = write_name;
    inputs_.read_community = read_name;
    inputs_.retry_wait = 1;
    ASSERT_EQ(GetCurrentSnmpProfile(&profile_), 0);
    inputs_.profile = &profile_;
  }
  // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so FreeSNMPLibrary is also
  // reached when the load itself did not succeed.
  void TearDown() override {
    FreeSNMPLibrary();
    ConsoleTest::TearDown();
  }
  // The modes are the access ways to try: the tests pass 0 for community access and 1 for SNMPv3.
  // Callers clear the lines between reads whose line count they check.
  int Read(const std::string& address, std::vector<int> modes, std::vector<std::string>* lines) {
    return GetDeviceInfo(*SnmpEntries(), address, "", lines, modes, inputs_);
  }
  TableSessionInputs inputs_;
  SnmpV3Settings profile_{};
};

TEST_F(TableTest, PrinterTableParsesIntoTwoPairs) {
  const auto& printer = Fleet().Of("printer");
  std::vector<std::string> lines;
  ASSERT_EQ(Read(printer.address, {0}, &lines), kTableRead);
  ASSERT_EQ(lines.size(), 7u);
  AutoFirmModelInfo model;
  ASSERT_EQ(ParseFirmwareInfoLines(lines, &model), kParseOk);
  EXPECT_EQ(model.serial, printer.serial);
  EXPECT_EQ(model.model, printer.model);
  // Has to be an ASSERT, because the next line indexes the second pair.
  ASSERT_EQ(model.firmware.size(), 2u);
  EXPECT_EQ(model.firmware[1], (std::pair<std::string, std::string>{"ENG", "E1.04"}));
}

TEST_F(TableTest, OutcomesByDevice) {
  std::vector<std::string> lines;
  // A device that answers but has no firmware table gives kTableMissing, which is kept apart from
  // the kTableNoAnswer of a silent address.
  EXPECT_EQ(Read(Fleet().Of("printserver").address, {0}, &lines), kTableMissing);
  EXPECT_EQ(Read(Fleet().Of("other").address, {0}, &lines), kTableMissing);
  EXPECT_TRUE(lines.empty());
  // Silent in community access, then read through SNMPv3.
  ASSERT_FALSE(Fleet().v3_only.empty());
  // Mode 0 gets no answer here, so a full table of 7 lines shows that the read went on to mode 1.
  EXPECT_EQ(Read(Fleet().v3_only[0].address, {0, 1}, &lines), kTableRead);
  EXPECT_EQ(lines.size(), 7u);
  lines.clear();
  EXPECT_EQ(Read(Fleet().silent_address, {0}, &lines), kTableNoAnswer);
  // With no modes at all the result is the same as for a device that stays silent.
  EXPECT_EQ(Read(Fleet().silent_address, {}, &lines), kTableNoAnswer);
}

// Switches the device's firmware table variant in the simulator (0 as served, 1 never ends,
// 2 line 3 unreadable) with net-snmp's snmpset and the fleet's write community.
int SetTableVariant(const testfleet::Device& device, int variant) {
  // With -t 2 and -r 2, snmpset makes one try and two retries of 2 s each, so an unreachable
  // device holds the test for about 6 s.
  const std::string command = "snmpset -v2c -c galvoset -t 2 -r 2 " + device.address + ":" +
                              std::to_string(Fleet().port) + " 1.3.6.1.4.1.6947.2.4.3.99.3.1.6.2.0 i " +
                              std::to_string(variant) + " >/dev/null 2>&1";
  // The command's output is discarded, so this status is the only sign of failure; 0 means the
  // variant was set.
  return std::system(command.c_str());
}

// A table that never ends stops at the line limit and is no usable table; a line the device
// answers with an error ends the read with the manager's error after the lines before it.
TEST_F(TableTest, EndlessTableAndUnreadableLine) {
  const testfleet::Device& mfp = Fleet().Of("mfp", 2);
  // The variant is state of the simulated device, seen by whoever reads it, so the lock comes
  // before the first change. Being declared ahead of restore, it is destroyed after it, and the
  // device is back on variant 0 before the lock is released.
  testsupport::DeviceLock lock(mfp.address);
  struct ServedAsBefore {   // whatever fails below, the device serves its own table again
    const testfleet::Device& device;
    ~ServedAsBefore() { SetTableVariant(device, 0); }
  } restore{mfp};
  std::vector<std::string> lines;
  ASSERT_EQ(SetTableVariant(mfp, 1), 0);
  EXPECT_EQ(Read(mfp.address, {0}, &lines), kTableTooLong);
  EXPECT_LE(lines.size(), static_cast<size_t>(kMaxTableLines));
  lines.clear();
  ASSERT_EQ(SetTableVariant(mfp, 2), 0);
  // The value is the manager's own error code, so the test only rules out the three table outcomes
  // it must not be confused with.
  const int unreadable = Read(mfp.address, {0}, &lines);
  EXPECT_NE(unreadable, kTableRead);
  EXPECT_NE(unreadable, kTableMissing);
  EXPECT_NE(unreadable, kTableNoAnswer);
  EXPECT_EQ(lines.size(), 2u);
  // Set back here as well as in the destructor, so that the last read can show the full table
  // returning.
  ASSERT_EQ(SetTableVariant(mfp, 0), 0);
  lines.clear();
  EXPECT_EQ(Read(mfp.address, {0}, &lines), kTableRead);
  EXPECT_EQ(lines.size(), 7u);
}

// Runs a simulated update service for each test. context_ writes into map_ through a pointer,
// which lets the tests look at the shared results directly.
class ServiceTest : public fleetdesk_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    service_ = std::make_unique<fleetdesk_test::FirmService>(UserPath("firm"));
    ASSERT_TRUE(service_->ok());
    context_.result_map = &map_;
  }
  void TearDown() override {
    // The service was started on a folder from UserPath, so it ends before the base fixture tears
    // down.
    service_.reset();
    ConsoleTest::TearDown();
  }
  // Devices differ in serial number alone; the shared model and versions let two of them meet in
  // one map entry.
  AutoFirmDeviceInfo Device(const std::string& serial) {
    AutoFirmDeviceInfo device;
    device.model = {"QP-2040dn", serial, "EU", {{"MAIN", "2R7_2000.003.012"}, {"ENG", "E1.04"}}};
    return device;
  }
  std::unique_ptr<fleetdesk_test::FirmService> service_;
  FirmwareResultMap map_;
  CAutoFirmLoad context_;
};

TEST_F(ServiceTest, QueryOverBothSchemesAddsOneMapEntry) {
  for (int plain : {0, 1}) {
    context_.plain_http = plain;
    // The https pass comes first with QPA0002, the plain http pass second with QPA0001.
    AutoFirmDeviceInfo device = Device(plain ? "QPA0001" : "QPA0002");
    ASSERT_EQ(context_.SendXML(device.model.firmware[0], 0, kLogQuery, 1, &device), 0);
    EXPECT_EQ(device.status, kStatusAnswered);
    ASSERT_EQ(device.files.size(), 1u);
    EXPECT_EQ(device.files[0].version_check, 0);
    EXPECT_EQ(device.files[0].firmware_id, "MAIN");
    EXPECT_EQ(device.files[0].current_version, "2R7_2000.003.012");
    // The second query appends to the same device, so the ENG record is files[1] beside the MAIN
    // record in files[0].
    ASSERT_EQ(context_.SendXML(device.model.firmware[1], 0, kLogQuery, 1, &device), 0);
    EXPECT_EQ(device.files[1].version_check, 1);
  }
  // Four queries for two serial numbers leave one entry.
  EXPECT_EQ(map_.size(), 1u);
  const auto requests = service_->Requests();
  ASSERT_EQ(requests.size(), 4u);
  // The firmware asked about is named first and also leads the version list: MAIN here, ENG in the
  // fourth request.
  EXPECT_EQ(requests[0], "ok https 2 QPA0002 MAIN MAIN=2R7_2000.003.012,ENG=E1.04");
  EXPECT_EQ(requests[3], "ok http 2 QPA0001 ENG ENG=E1.04,MAIN=2R7_2000.003.012");
}

TEST_F(ServiceTest, ReportIsSentAndItsAnswerLeftAlone) {
  AutoFirmDeviceInfo device = Device("QPA0003");
  device.status = kStatusAnswered;
  ASSERT_EQ(context_.SendXML({"MAIN", "9.9.9"}, 1, kLogUpdated, 0, &device), 0);
  EXPECT_TRUE(device.files.empty());
  EXPECT_EQ(service_->Requests(), std::vector<std::string>{"ok https 0 QPA0003 MAIN -"});
}

// One faulty answer and what SendXML must make of it. A negative version_check means that no
// record may be added.
struct FaultCase {
  const char* name;
  const char* fault;
  int result;
  int32_t status;
  int32_t version_check;   // of the record, when one was added
};

class ServiceFaultTest : public ServiceTest, public ::testing::WithParamInterface<FaultCase> {};

// The map must stay empty in each case, so that a bad answer is not kept as a result for other
// devices.
TEST_P(ServiceFaultTest, GivesStatusAndNoPath) {
  const FaultCase& c = GetParam();
  // For the first case this gives {"faults": {"*": "duplicate"}}.
  service_->Configure(std::string("{\"faults\": {\"*\": \"") + c.fault + "\"}}");
  AutoFirmDeviceInfo device = Device("QPA0005");
  EXPECT_EQ(context_.SendXML(device.model.firmware[0], 0, kLogQuery, 1, &device), c.result);
  EXPECT_EQ(device.status, c.status);
  EXPECT_TRUE(map_.empty());
  if (c.version_check >= 0) {
    ASSERT_EQ(device.files.size(), 1u);
    EXPECT_EQ(device.files[0].version_check, c.version_check);
    EXPECT_TRUE(device.files[0].path.empty());
  } else {
    EXPECT_TRUE(device.files.empty());
  }
}

// Five cases count as answered but leave a record with version_check 2 and no path. An empty body
// returns 0 without a record, while an answer that is not XML or is too large returns -1. The
// names become test name suffixes, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServiceFaultTest,
    ::testing::Values(FaultCase{"DuplicatePath", "duplicate", 0, kStatusAnswered, 2},
                      FaultCase{"MissingDltime", "missing", 0, kStatusAnswered, 2},
                      FaultCase{"EmptyBody", "empty", 0, kStatusNoAnswer, -1},
                      FaultCase{"NotXml", "notxml", -1, kStatusAnswerUnanalysed, -1},
                      FaultCase{"AboveTheLimit", "huge", -1, kStatusAnswerUnreadable, -1},
                      FaultCase{"DoctypeEntity", "doctype", 0, kStatusAnswered, 2},
                      FaultCase{"PathWithLineBreak", "linebreak", 0, kStatusAnswered, 2},
                      FaultCase{"FileScheme", "filescheme", 0, kStatusAnswered, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, UnreachableServiceAndUntrustedCertificate) {
  AutoFirmDeviceInfo device = Device("QPA0007");
  fleetdesk_test::FirmService::PointHostsAt(0, 0);
  EXPECT_EQ(context_.SendXML(device.model.firmware[0], 0, kLogQuery, 1, &device), -1);
  EXPECT_EQ(device.status, kStatusSendFailed);
  // The ports are valid again, so the second failure can only come from the certificate, whose
  // extra CA is removed next.
  fleetdesk_test::FirmService::PointHostsAt(service_->https_port(), service_->http_port());
  ::unsetenv("PELORIN_HTTP_EXTRA_CA");
  // Cleared so that the second check cannot pass on the status left by the first.
  device.status = 0;
  EXPECT_EQ(context_.SendXML(device.model.firmware[0], 0, kLogQuery, 1, &device), -1);
  EXPECT_EQ(device.status, kStatusSendFailed);
  EXPECT_TRUE(device.files.empty());
}

}  // namespace
}  // namespace fleetdesk::autofirm
