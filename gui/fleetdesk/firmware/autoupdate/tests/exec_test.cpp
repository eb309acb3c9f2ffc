// The query and the execution of an automatic firmware update against the simulated fleet,
// the simulated update service, the HTTPS file server, the real autoflash, opsbridge,
// firmpush and tftpsend, and tftpd-hpa on each device's address.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "common/device_record.h"
#include "common/locks.h"
#include "common/shared_names.h"
#include "console_fixture.h"
#include "firm_service.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_command.h"
#include "fleetdesk/firmware/autoupdate/error_report.h"
#include "fleetdesk/firmware/autoupdate/exec_dialog.h"
#include "fleetdesk/firmware/autoupdate/query_dialog.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "fleetdesk/snmp_access.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "testsupport/case_names.h"
#include "testsupport/device_lock.h"
#include "testsupport/tftpd_server.h"
#include "winkit/catalog_text.h"

namespace fleetdesk::autofirm {
namespace {

using testsupport::PrintTo;

using fleetdesk_test::Fleet;

// A firmware file that the loader's check takes for both models of the fleet.
std::string FirmwareBytes(const std::string& tag) {
  std::string bytes = "@PJL ENTER LANGUAGE=PCL\r\n@PJL COMMENT MODEL=2XD 2R7 QM-4055ci QP-2040dn\r\n";
  bytes.resize(6000, ' ');
  for (size_t i = 128; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13 + tag.size()) & 0xFF);
  return bytes + tag;
}

class ExecTest : public fleetdesk_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    UseFleetList();
    ASSERT_TRUE(LoadSNMPLibrary());
    temp_ = UserPath("tmp");
    ::mkdir(temp_.c_str(), 0700);
    ::setenv("TMPDIR", temp_.c_str(), 1);
    ::setenv("PELORIN_AUTOFIRM_FAST_WAITS", "1", 1);
    ::setenv("PELORIN_TFTP_ACK_WAIT_MS", "1000", 1);
    ::setenv("PELORIN_TFTP_END_PAUSE_MS", "0", 1);
    service_ = std::make_unique<fleetdesk_test::FirmService>(UserPath("firm"));
    ASSERT_TRUE(service_->ok());
    service_->files().Serve("main.bin", FirmwareBytes("main"));
    service_->files().Serve("pclps.bin", FirmwareBytes("pclps"));
  }
  void TearDown() override {
    service_.reset();
    for (const char* name : {"TMPDIR", "PELORIN_AUTOFIRM_FAST_WAITS", "PELORIN_TFTP_ACK_WAIT_MS",
                             "PELORIN_TFTP_END_PAUSE_MS", "PELORIN_NAMES_FILE", "PELORIN_SILENT_ADDRESSES",
                             "PELORIN_DOCUMENTS_DIR", "PELORIN_OPENER"})
      ::unsetenv(name);
    FreeSNMPLibrary();
    ConsoleTest::TearDown();
  }

  // The run's record of a listed device.
  AutoFirmDeviceInfo DeviceOf(const testfleet::Device& device) {
    for (const DeviceRecord& record : ReadList()) {
      if (std::memcmp(record.macAddress, device.mac.data(), 6) != 0) continue;
      AutoFirmDeviceInfo info;
      info.node_name = record.nodeName;
      info.ipv4 = record.ipAddress;
      info.model_name = record.modelName;
      // The console's DeviceId: the record's key and its address as 12 digits.
      char id[kDeviceIdLength + 1] = {};
      BuildDeviceId(record.serialNumber, record.macAddress, record.ipAddress, sizeof id, id);
      info.device_id = id;
      info.mac = device.mac_text;
      return info;
    }
    ADD_FAILURE() << device.address << " is not listed";
    return {};
  }

  // The query over the devices: its report type.
  int32_t Query() {
    CAutoFirmLoadQueryDlg query;
    query.devices = &devices_;
    query.result_map = &map_;
    query.categories = &categories_;
    query.OnInitDialog();
    for (int tick = 0; tick < 3000 && !query.Ended(); ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      query.OnTimer(kQueryTimer);
    }
    EXPECT_TRUE(query.Ended());
    query.CloseList();
    return query.report_type;
  }

  // The execution for every device with a file, with the password; its dialog, run to the end.
  std::unique_ptr<CAutoFirmLoadExecDlg> Execute(const std::string& password,
                                                const std::function<void(CAutoFirmLoadExecDlg&)>& during = {}) {
    CAutoFirmLoad context;
    context.devices = &devices_;
    context.result_map = &map_;
    context.categories = &categories_;
    context.password = password;
    context.password_given = 1;
    for (AutoFirmDeviceInfo& device : devices_) device.selected = device.needs_update;
    auto exec = std::make_unique<CAutoFirmLoadExecDlg>(context, 0);
    exec->OnInitDialog();
    if (during) during(*exec);
    EXPECT_TRUE(ui_.RunPostedUntil([&] { return exec->state.over; }, 240000));
    return exec;
  }

  std::vector<std::u16string> RowStates(const CAutoFirmLoadExecDlg& exec) const {
    std::vector<std::u16string> states;
    for (const winkit::ListItem& item : exec.state.list.items) states.push_back(item.texts[5]);
    return states;
  }

  int Served(const std::string& line) const {
    const auto requests = service_->files().Requests();
    return static_cast<int>(std::count(requests.begin(), requests.end(), line));
  }

  std::vector<std::string> ReportsOf(const std::string& serial) const {
    std::vector<std::string> reports;
    for (const std::string& line : service_->Requests())
      if (line.rfind("ok https 0 " + serial + " ", 0) == 0) reports.push_back(line);
    return reports;
  }

  std::vector<std::string> DownloadFilesLeft() const {
    std::vector<std::string> left;
    if (DIR* dir = ::opendir(temp_.c_str())) {
      while (dirent* entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, "AF$", 3) == 0) left.push_back(entry->d_name);
      ::closedir(dir);
    }
    return left;
  }

  std::string temp_;
  std::unique_ptr<fleetdesk_test::FirmService> service_;
  std::vector<AutoFirmDeviceInfo> devices_;
  FirmwareResultMap map_;
  FirmwareCategoryList categories_;
};

TEST_F(ExecTest, QueryOverTheFleetGivesStatusesAndTheCategoryOrder) {
  testsupport::DeviceLock lock(Fleet().Of("mfp", 2).address);   // others switch its table
  for (const testfleet::Device& device : Fleet().devices) devices_.push_back(DeviceOf(device));
  devices_.push_back(DeviceOf(Fleet().v3_only.front()));
  AutoFirmDeviceInfo silent = devices_.front();
  silent.ipv4 = Fleet().silent_address;
  devices_.push_back(silent);
  ASSERT_EQ(Query(), kReportAnswered);
  for (size_t i = 0; i < Fleet().devices.size(); ++i) {
    const std::string& kind = Fleet().devices[i].personality;
    SCOPED_TRACE(Fleet().devices[i].address);
    EXPECT_EQ(devices_[i].status, kind == "printer" || kind == "mfp" ? kStatusAnswered : kStatusNoTable);
  }
  EXPECT_EQ(devices_[devices_.size() - 2].status, kStatusAnswered);   // read through SNMPv3
  EXPECT_EQ(devices_.back().status, kStatusSilent);
  EXPECT_EQ(categories_, (FirmwareCategoryList{{"MAIN", 100}, {"PCLPS", 100}, {"ENG", 0}}));
  EXPECT_EQ(map_.size(), 2u);
}

struct ReportCase {
  const char* name;
  const char* config;     // the service's settings
  bool service_down;
  int32_t report;
  size_t files;           // in the result map
};

class QueryReportTest : public ExecTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(QueryReportTest, GivesTheReportType) {
  const ReportCase& c = GetParam();
  service_->Configure(c.config);
  if (c.service_down) fleetdesk_test::FirmService::PointHostsAt(0, 0);
  devices_.push_back(DeviceOf(Fleet().Of("printer")));
  devices_.push_back(DeviceOf(Fleet().Of("other")));
  EXPECT_EQ(Query(), c.report);
  EXPECT_EQ(map_.size(), c.files);
}

INSTANTIATE_TEST_SUITE_P(Services, QueryReportTest,
                         ::testing::Values(ReportCase{"ServiceDown", "{}", true, kReportServiceFailed, 0},
                                           ReportCase{"EmptyAnswers", "{\"faults\": {\"*\": \"empty\"}}", false,
                                                      kReportServiceFailed, 0},
                                           ReportCase{"EverythingCurrent", "{\"faults\": {\"*\": \"current\"}}",
                                                      false, kReportAnswered, 0},
                                           ReportCase{"PrinterOffered", "{}", false, kReportAnswered, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExecTest, SilentAndTablelessDevicesEndTheQueryEarly) {
  AutoFirmDeviceInfo silent = DeviceOf(Fleet().Of("printer"));
  silent.ipv4 = Fleet().silent_address;
  devices_ = {silent};
  EXPECT_EQ(Query(), kReportNoDevice);
  devices_ = {DeviceOf(Fleet().Of("printserver")), DeviceOf(Fleet().Of("other"))};
  EXPECT_EQ(Query(), kReportNoTable);
  EXPECT_TRUE(service_->Requests().empty());
}

// Everything is current: the query ends with report 0 and no file, and the command shows the
// result dialog of nothing needed (-2) instead of the selection.
TEST_F(ExecTest, NothingToUpdateShowsTheResultOfNothingNeeded) {
  service_->Configure("{\"faults\": {\"*\": \"current\"}}");
  int32_t query_report = 1, shown_report = 1;
  ui_.AnswerModal("autofirm-query", [&](winkit::DialogController& d) {
    auto& query = static_cast<CAutoFirmLoadQueryDlg&>(d);
    query.OnInitDialog();
    for (int tick = 0; tick < 3000 && !query.Ended(); ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      query.OnTimer(kQueryTimer);
    }
    query_report = query.report_type;
    return query.Result();
  });
  ui_.AnswerModal("autofirm-result", [&](winkit::DialogController& d) {
    auto& result = static_cast<CAutoFirmLoadResultDlg&>(d);
    result.OnInitDialog();
    shown_report = result.report_type;
    EXPECT_EQ(result.text, winkit::GetCatalogString("MES000230010"));
    return winkit::IDOK;
  });
  RunAutoFirmwareLoad({DeviceOf(Fleet().Of("printer")), DeviceOf(Fleet().Of("mfp"))});
  EXPECT_EQ(query_report, kReportAnswered);
  EXPECT_EQ(shown_report, kReportNothingNeeded);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// The service names its files at plain http:// addresses. Nothing is downloaded from them,
// and the person learns why where the query's outcome shows: the result dialog (everything
// refused) or the selection (the printer's file refused, the multifunction device's offered
// over HTTPS), and the error report lists what was refused.
TEST_F(ExecTest, FirmwareOfferedOverPlainHttpIsRefusedAndThePersonIsToldWhy) {
  const std::string documents = UserPath("documents");
  ::mkdir(documents.c_str(), 0700);
  ::setenv("PELORIN_DOCUMENTS_DIR", documents.c_str(), 1);
  ::setenv("PELORIN_OPENER", "true", 1);
  std::string printer_serial;   // known once the query read the printer's table
  auto run_query = [&](winkit::DialogController& d) {
    auto& query = static_cast<CAutoFirmLoadQueryDlg&>(d);
    query.OnInitDialog();
    for (int tick = 0; tick < 3000 && !query.Ended(); ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      query.OnTimer(kQueryTimer);
    }
    printer_serial = query.devices->front().model.serial;
    return query.Result();
  };
  auto error_report_lines = [&] {
    std::ifstream in(documents + "/" + kErrorReportName, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  const std::string refused = "\"" + winkit::Narrow(winkit::GetCatalogString("MES000230018")) + "\"\r";
  const AutoFirmDeviceInfo printer = DeviceOf(Fleet().Of("printer"));
  const AutoFirmDeviceInfo mfp = DeviceOf(Fleet().Of("mfp"));

  service_->Configure("{\"faults\": {\"*\": \"plainhttp\"}}");
  bool result_shown = false;
  ui_.AnswerModal("autofirm-query", run_query);
  ui_.AnswerModal("autofirm-result", [&](winkit::DialogController& d) {
    auto& result = static_cast<CAutoFirmLoadResultDlg&>(d);
    result.OnInitDialog();
    result_shown = true;
    EXPECT_EQ(result.report_type, kReportNothingNeeded);
    EXPECT_EQ(result.text, winkit::GetCatalogString("MES000230017"));
    EXPECT_TRUE(result.error_icon);
    EXPECT_TRUE(result.failed_report_enabled);
    result.OnFailedReport();
    return winkit::IDOK;
  });
  RunAutoFirmwareLoad({printer, mfp});
  EXPECT_TRUE(result_shown);
  std::vector<std::string> lines = error_report_lines();
  ASSERT_EQ(lines.size(), 3u);   // the header and both devices
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(lines[i].ends_with(refused)) << lines[i];

  ASSERT_FALSE(printer_serial.empty());
  service_->Configure("{\"faults\": {\"" + printer_serial + "\": \"plainhttp\"}}");
  bool selection_shown = false;
  ui_.AnswerModal("autofirm-query", run_query);
  ui_.AnswerModal("autofirm-main", [&](winkit::DialogController& d) {
    auto& selection = static_cast<CAutoFirmLoadMainDlg&>(d);
    selection.OnInitDialog();
    selection_shown = true;
    EXPECT_EQ(selection.notice, winkit::GetCatalogString("MES000230017"));
    EXPECT_EQ(selection.list.items.size(), 1u);   // the multifunction device, over HTTPS
    EXPECT_TRUE(selection.error_report_enabled);
    selection.OnErrorReport();
    return winkit::IDCANCEL;
  });
  RunAutoFirmwareLoad({printer, mfp});
  EXPECT_TRUE(selection_shown);
  lines = error_report_lines();
  ASSERT_EQ(lines.size(), 2u);   // the header and the printer
  EXPECT_NE(lines[1].find(printer.node_name), std::string::npos) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(refused)) << lines[1];

  for (const std::string& line : service_->files().Requests()) EXPECT_EQ(line.find("GET"), std::string::npos) << line;
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// Two devices need the same two files: one size query and one download per file, both
// sends from that one local file, one report request per send, no download file left.
TEST_F(ExecTest, TwoDevicesShareEachDownload) {
  const testfleet::Device& first = Fleet().Of("mfp", 0);
  const testfleet::Device& second = Fleet().Of("mfp", 1);
  testsupport::DeviceLock lock_first(first.address);
  testsupport::DeviceLock lock_second(second.address);
  testsupport::TftpdServer tftp_first(first.address, UserPath("tftp-first"));
  testsupport::TftpdServer tftp_second(second.address, UserPath("tftp-second"));
  ASSERT_TRUE(tftp_first.ok() && tftp_second.ok());
  devices_ = {DeviceOf(first), DeviceOf(second)};
  ASSERT_EQ(Query(), kReportAnswered);
  ASSERT_EQ(map_.size(), 2u);
  auto exec = Execute("mfpadmin");
  const std::u16string done = winkit::GetCatalogString("MES000161110");
  EXPECT_EQ(RowStates(*exec), std::vector<std::u16string>(4, done));
  for (const std::string name : {"main.bin", "pclps.bin"}) {
    EXPECT_EQ(Served("direct HEAD /files/" + name), 1) << name;
    EXPECT_EQ(Served("direct GET /files/" + name), 1) << name;
  }
  // The pushed file arrives under the password's name; the last one sent is the PCLPS file.
  EXPECT_EQ(tftp_first.Received("mfpadmin"), FirmwareBytes("pclps"));
  EXPECT_EQ(tftp_second.Received("mfpadmin"), FirmwareBytes("pclps"));
  EXPECT_EQ(ReportsOf(first.serial).size(), 2u);
  EXPECT_EQ(ReportsOf(second.serial).size(), 2u);
  for (const AutoFirmDeviceInfo& device : devices_) {
    EXPECT_EQ(device.password_mode, 2);
    for (const FirmwareFileInfo& file : device.files)
      if (file.version_check == 0) {
        EXPECT_EQ(file.result, 0);
      }
  }
  EXPECT_TRUE(DownloadFilesLeft().empty());
  for (const auto& [path, entry] : map_) EXPECT_TRUE(entry.local_file.empty()) << path;
}

// Six devices: five workers at once, the sixth after; a file the server does not have ends
// at the size query (code 2) and nothing is downloaded.
TEST_F(ExecTest, SixDevicesFiveWorkersAndAMissingFile) {
  service_->Configure("{\"faults\": {\"*\": \"missingfile\"}}");
  // Locked: other tests set these devices' permission objects.
  std::vector<std::unique_ptr<testsupport::DeviceLock>> locks;
  for (const char* kind : {"printer", "mfp"})
    for (int n = 0; n < 3; ++n) {
      locks.push_back(std::make_unique<testsupport::DeviceLock>(Fleet().Of(kind, n).address));
      devices_.push_back(DeviceOf(Fleet().Of(kind, n)));
    }
  ASSERT_EQ(Query(), kReportAnswered);
  auto exec = Execute("mfpadmin");
  EXPECT_EQ(exec->most_workers_at_once, 5);
  const std::u16string no_file =
      winkit::FormatText(winkit::GetCatalogString("MES000161115"), {winkit::GetCatalogString("MES000230012")});
  EXPECT_EQ(RowStates(*exec), std::vector<std::u16string>(9, no_file));
  for (const AutoFirmDeviceInfo& device : devices_)
    for (const FirmwareFileInfo& file : device.files)
      if (file.version_check == 0) {
        EXPECT_EQ(file.result, 404);
      }
  for (const std::string& line : service_->files().Requests()) EXPECT_EQ(line.find("GET"), std::string::npos) << line;
  EXPECT_TRUE(DownloadFilesLeft().empty());
}

// A refused password is tried once more as the empty password; a device refusing both
// keeps its password mode unknown and its file ends with the send's code.
TEST_F(ExecTest, RefusedPasswordIsRetriedEmpty) {
  const testfleet::Device& mfp = Fleet().Of("mfp", 2);
  testsupport::DeviceLock lock(mfp.address);
  testsupport::TftpdServer tftp(mfp.address, UserPath("tftp"));
  ASSERT_TRUE(tftp.ok());
  devices_ = {DeviceOf(mfp)};
  ASSERT_EQ(Query(), kReportAnswered);
  auto exec = Execute("not the password");
  for (const FirmwareFileInfo& file : devices_[0].files)
    if (file.version_check == 0) {
      EXPECT_EQ(file.result, 5);
    }
  EXPECT_EQ(devices_[0].password_mode, 0);
  EXPECT_EQ(RowStates(*exec)[0], FirmwareSendResultText(5));
  EXPECT_TRUE(ReportsOf(mfp.serial).empty());
  EXPECT_FALSE(tftp.Has("mfpadmin"));
}

// Stopping during the restart wait ends that file as cancelled at the next step, and the
// device's later file as cancelled too.
TEST_F(ExecTest, CancelDuringTheRestartWait) {
  service_->Configure("{\"dltime\": 600000}");
  const testfleet::Device& mfp = Fleet().Of("mfp", 0);
  testsupport::DeviceLock lock(mfp.address);
  testsupport::TftpdServer tftp(mfp.address, UserPath("tftp"));
  ASSERT_TRUE(tftp.ok());
  devices_ = {DeviceOf(mfp)};
  ASSERT_EQ(Query(), kReportAnswered);
  auto exec = Execute("mfpadmin", [&](CAutoFirmLoadExecDlg& dialog) {
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return ReportsOf(mfp.serial).size() == 1; }, 120000));
    EXPECT_FALSE(dialog.OnOk());   // button 1 stops the run
  });
  std::vector<int32_t> results;
  for (const FirmwareFileInfo& file : devices_[0].files)
    if (file.version_check == 0) results.push_back(file.result);
  EXPECT_EQ(results, (std::vector<int32_t>{kFileCancelled, kFileCancelled}));
  EXPECT_EQ(exec->state.progress_text, winkit::GetCatalogString("PRO000100030"));
  EXPECT_TRUE(exec->OnOk());   // over: button 1 closes
}

// Stopping while one job downloads a slow file that another job waits for: both end as
// cancelled without sending, the waiting one at once, and the run leaves no download file.
TEST_F(ExecTest, CancelDuringASharedSlowDownload) {
  service_->Configure("{\"faults\": {\"*\": \"slow\"}}");
  std::string big = FirmwareBytes("main");
  big.resize(1 << 20, 'x');   // 256 pieces of the slow path, about ten seconds
  service_->files().Serve("main.bin", big);
  devices_ = {DeviceOf(Fleet().Of("mfp", 0)), DeviceOf(Fleet().Of("mfp", 1))};
  ASSERT_EQ(Query(), kReportAnswered);
  auto exec = Execute("mfpadmin", [&](CAutoFirmLoadExecDlg& dialog) {
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return Served("direct GET /slow/main.bin") == 1; }, 120000));
    EXPECT_FALSE(dialog.OnOk());
  });
  for (const AutoFirmDeviceInfo& device : devices_)
    for (const FirmwareFileInfo& file : device.files)
      if (file.version_check == 0) {
        EXPECT_EQ(file.result, kFileCancelled) << device.ipv4 << " " << file.firmware_id;
      }
  EXPECT_EQ(RowStates(*exec), std::vector<std::u16string>(4, winkit::GetCatalogString("PRO000100030")));
  EXPECT_EQ(Served("direct GET /slow/main.bin"), 1);
  EXPECT_EQ(service_->Requests().size(), 4u);   // the queries only, no report
  EXPECT_TRUE(DownloadFilesLeft().empty());
}

// The permission objects: the multifunction device allows, the printer does not know them
// (allowed), the silent address gives no answer (not allowed).
TEST_F(ExecTest, FirmwareUpdatePermission) {
  CAutoFirmLoad context;
  CAutoFirmLoadExecDlg exec(context, 0);
  const AutoFirmDeviceInfo mfp = DeviceOf(Fleet().Of("mfp"));
  const AutoFirmDeviceInfo printer = DeviceOf(Fleet().Of("printer"));
  testsupport::DeviceLock lock(Fleet().Of("printer").address);   // others set its objects
  EXPECT_TRUE(exec.IsFirmwareUpdateEnabled(mfp.device_id, mfp.ipv4));
  EXPECT_TRUE(exec.IsFirmwareUpdateEnabled(printer.device_id, printer.ipv4));
  EXPECT_FALSE(exec.IsFirmwareUpdateEnabled(printer.device_id, Fleet().silent_address));
}

// Writes the device's two firmware update permission objects with net-snmp's snmpset (the
// fleet's write community); -1 makes an object missing again. snmpset's exit code.
int SetPermission(const testfleet::Device& device, int first, int second) {
  const std::string base = "1.3.6.1.4.1.6947.2.4.3.6947.5.101.";
  const std::string command = "snmpset -v2c -c galvoset -t 2 -r 2 -Oqv " + device.address + ":" +
                              std::to_string(Fleet().port) + " " + base + "1.0 i " + std::to_string(first) + " " +
                              base + "2.0 i " + std::to_string(second) + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

// Permission objects a test sets: 1 and 1 allow; a 0 in either refuses, and then each of the
// device's files ends with result 8 before anything is sized or downloaded for it.
TEST_F(ExecTest, PermissionObjectsSetOnTheDevice) {
  const testfleet::Device& printer = Fleet().Of("printer", 2);
  testsupport::DeviceLock lock(printer.address);
  const AutoFirmDeviceInfo info = DeviceOf(printer);
  CAutoFirmLoad context;
  CAutoFirmLoadExecDlg probe(context, 0);
  struct Case {
    int first, second;
    bool allowed;
  };
  for (const Case& c : {Case{1, 1, true}, Case{1, 0, false}, Case{0, 1, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
    ASSERT_EQ(SetPermission(printer, c.first, c.second), 0);
    EXPECT_EQ(probe.IsFirmwareUpdateEnabled(info.device_id, info.ipv4), c.allowed);
  }
  devices_ = {info};
  ASSERT_EQ(Query(), kReportAnswered);
  ASSERT_FALSE(map_.empty());
  auto exec = Execute("mfpadmin");
  size_t offered = 0;
  for (const FirmwareFileInfo& file : devices_[0].files)
    if (file.version_check == 0) {
      EXPECT_EQ(file.result, kFileUpdateOff);
      ++offered;
    }
  EXPECT_EQ(offered, 1u);
  const std::u16string refused =
      winkit::FormatText(winkit::GetCatalogString("MES000161115"), {winkit::GetCatalogString("PRO000000112")});
  EXPECT_EQ(RowStates(*exec), std::vector<std::u16string>(offered, refused));
  EXPECT_TRUE(service_->files().Requests().empty());
  EXPECT_TRUE(ReportsOf(printer.serial).empty());
  EXPECT_EQ(SetPermission(printer, -1, -1), 0);
}

// The addresses of the installation's list records of the device (by its MAC).
std::vector<std::string> ListedAddresses(const std::vector<DeviceRecord>& list, const testfleet::Device& device) {
  std::vector<std::string> addresses;
  for (const DeviceRecord& record : list)
    if (std::memcmp(record.macAddress, device.mac.data(), 6) == 0) addresses.push_back(record.ipAddress);
  return addresses;
}

// Makes the name lookup's test hook answer the node name with the address.
void NameAnswers(const std::string& file, const std::string& node_name, const std::string& address) {
  std::ofstream(file) << node_name << " " << address << "\n";
  ::setenv("PELORIN_NAMES_FILE", file.c_str(), 1);
}

// A device that comes back under another address is found by its node name: the new
// address is taken only when the device there has the record's MAC and serial number, and
// the list record follows once pollstat's status check has let go of its lock.
TEST_F(ExecTest, DeviceFoundAgainByNameOnlyWithItsIdentity) {
  const testfleet::Device& mfp = Fleet().Of("mfp", 1);
  ASSERT_EQ(Fleet().moved.serial, mfp.serial);
  ASSERT_EQ(Fleet().moved.mac_text, mfp.mac_text);
  ASSERT_NE(Fleet().stranger.serial, mfp.serial);
  testsupport::DeviceLock lock(mfp.address);
  CAutoFirmLoad context;
  CAutoFirmLoadExecDlg exec(context, 0);
  AutoFirmDeviceInfo device = DeviceOf(mfp);
  device.model.serial = mfp.serial;
  const std::string old_id = device.device_id;

  // A stranger answers the name: nothing changes.
  NameAnswers(UserPath("names.txt"), device.node_name, Fleet().stranger.address);
  EXPECT_EQ(exec.ExecNameResolution(&device), 0);
  EXPECT_EQ(device.ipv4, mfp.address);
  EXPECT_EQ(device.device_id, old_id);
  EXPECT_EQ(ListedAddresses(ReadList(), mfp), std::vector<std::string>{mfp.address});

  // The device there differs from the record in one of the two alone, in its last character:
  // its serial number (of the same length) or its MAC. Nothing changes.
  NameAnswers(UserPath("names.txt"), device.node_name, Fleet().moved.address);
  const auto last_changed = [](std::string text) {
    text.back() = text.back() == '0' ? '1' : '0';
    return text;
  };
  AutoFirmDeviceInfo other_serial = device;
  other_serial.model.serial = last_changed(mfp.serial);
  AutoFirmDeviceInfo other_mac = device;
  other_mac.mac = last_changed(mfp.mac_text);
  for (AutoFirmDeviceInfo* listed : {&other_serial, &other_mac}) {
    SCOPED_TRACE(listed == &other_serial ? "another serial number" : "another MAC");
    // On a worker, as the update runs it: a wrong match would post the record's update to
    // the window thread, whose work runs here.
    std::atomic<int> found{-1};
    std::thread worker([&] { found = exec.ExecNameResolution(listed); });
    EXPECT_TRUE(ui_.RunPostedUntil([&] { return found.load() >= 0; }, 120000));
    worker.join();
    ASSERT_EQ(found.load(), 0);   // a wrong match moves the list: stop here
    EXPECT_EQ(listed->ipv4, mfp.address);
    EXPECT_EQ(ListedAddresses(ReadList(), mfp), std::vector<std::string>{mfp.address});
  }

  // The name gives two addresses, one of them the device's own: no single new address.
  std::ofstream(UserPath("names.txt")) << device.node_name << " " << Fleet().moved.address << "\n"
                                       << device.node_name << " " << Fleet().stranger.address << "\n";
  EXPECT_EQ(exec.ExecNameResolution(&device), 0);
  EXPECT_EQ(device.ipv4, mfp.address);
  EXPECT_EQ(device.device_id, old_id);

  // Its own identity at the new address, while pollstat's status check holds its lock.
  NameAnswers(UserPath("names.txt"), device.node_name, Fleet().moved.address);
  LockHandle pollstat = nullptr;
  bool busy = false;
  ASSERT_EQ(TryCreateMutex(&pollstat, (std::string(kGlobalLockPrefix) + names::kStatusCheckRunLock).c_str(), &busy), 0);
  ASSERT_FALSE(busy);
  std::atomic<int> found{-1};
  std::thread worker([&] { found = exec.ExecNameResolution(&device); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(found.load(), -1);   // still waiting for the status check
  EXPECT_EQ(ListedAddresses(ReadList(), mfp), std::vector<std::string>{mfp.address});
  Close_MutexHandle(&pollstat);
  EXPECT_TRUE(ui_.RunPostedUntil([&] { return found.load() >= 0; }, 120000));
  worker.join();
  EXPECT_EQ(found.load(), 1);
  EXPECT_EQ(device.ipv4, Fleet().moved.address);
  unsigned a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(std::sscanf(Fleet().moved.address.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03u%03u%03u%03u", a, b, c, d);
  EXPECT_EQ(device.device_id.substr(device.device_id.size() - 12), digits);
  EXPECT_EQ(device.device_id.substr(0, device.device_id.size() - 12), old_id.substr(0, old_id.size() - 12));
  EXPECT_EQ(ListedAddresses(ReadList(), mfp), std::vector<std::string>{Fleet().moved.address});
}

// The record of a device found again is updated only after a running status check of the
// real pollstat has let go of its lock, so the check's own writes cannot undo it.
TEST_F(ExecTest, RecordUpdateWaitsForARunningStatusCheck) {
  const testfleet::Device& mfp = Fleet().Of("mfp", 1);
  testsupport::DeviceLock lock(mfp.address);
  CAutoFirmLoad context;
  CAutoFirmLoadExecDlg exec(context, 0);
  exec.waits.pollstat_limit_ms = DefaultExecWaits().pollstat_limit_ms * 20;   // the whole check, under load too
  plat::ProcessHandle check;
  ASSERT_TRUE(StartProgram({"pollstat", "-pro", "-map"}, &check));
  for (int i = 0; i < 6000 && !plat::NamedMutexExists(names::kStatusCheckRunLock); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(plat::NamedMutexExists(names::kStatusCheckRunLock));
  std::atomic<int> updated{-1};
  std::thread worker([&] { updated = exec.UpdateRecord(Fleet().moved.address) ? 1 : 0; });
  EXPECT_TRUE(ui_.RunPostedUntil([&] { return updated.load() >= 0; }, 120000));
  worker.join();
  EXPECT_FALSE(plat::NamedMutexExists(names::kStatusCheckRunLock));
  int code = -1;
  EXPECT_EQ(plat::WaitProcess(&check, 120000, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(updated.load(), 1);
  EXPECT_EQ(ListedAddresses(ReadList(), mfp), std::vector<std::string>{Fleet().moved.address});
}

struct MoveCase {
  const char* name;
  bool stranger;   // the name leads to another device
};

class MovedDeviceTest : public ExecTest, public ::testing::WithParamInterface<MoveCase> {};

// The device stops answering at its address after its first file; its node name leads to
// the moved device (the second file goes there, the list follows) or to a stranger (the
// second file ends with result 2, nothing is sent there, the list stays).
TEST_P(MovedDeviceTest, SecondFileFollowsTheDeviceOnlyToItsIdentity) {
  const testfleet::Device& mfp = Fleet().Of("mfp", 1);
  const testfleet::Device& there = GetParam().stranger ? Fleet().stranger : Fleet().moved;
  testsupport::DeviceLock lock(mfp.address);
  testsupport::TftpdServer tftp_before(mfp.address, UserPath("tftp-before"));
  testsupport::TftpdServer tftp_after(there.address, UserPath("tftp-after"));
  ASSERT_TRUE(tftp_before.ok() && tftp_after.ok());
  devices_ = {DeviceOf(mfp)};
  ASSERT_EQ(Query(), kReportAnswered);
  NameAnswers(UserPath("names.txt"), devices_[0].node_name, there.address);
  ::setenv("PELORIN_SILENT_ADDRESSES", mfp.address.c_str(), 1);
  auto exec = Execute("mfpadmin");
  std::vector<std::pair<std::string, int32_t>> results;
  for (const FirmwareFileInfo& file : devices_[0].files)
    if (file.version_check == 0) results.push_back({file.firmware_id, file.result});
  const int32_t second = GetParam().stranger ? kFileUnreachable : 0;
  EXPECT_EQ(results, (std::vector<std::pair<std::string, int32_t>>{{"MAIN", 0}, {"PCLPS", second}}));
  EXPECT_TRUE(tftp_before.Received("mfpadmin") == FirmwareBytes("main"));
  const std::string listed_now = GetParam().stranger ? mfp.address : Fleet().moved.address;
  EXPECT_EQ(devices_[0].ipv4, listed_now);
  EXPECT_EQ(ListedAddresses(ReadList(), mfp), std::vector<std::string>{listed_now});
  if (GetParam().stranger) {
    EXPECT_FALSE(tftp_after.Has("mfpadmin"));
    EXPECT_EQ(ReportsOf(mfp.serial).size(), 1u);
    EXPECT_EQ(RowStates(*exec)[1], winkit::FormatText(winkit::GetCatalogString("MES000161115"),
                                                      {winkit::GetCatalogString("MES000161112")}));
  } else {
    EXPECT_TRUE(tftp_after.Received("mfpadmin") == FirmwareBytes("pclps"));
    EXPECT_EQ(ReportsOf(mfp.serial).size(), 2u);
  }
  EXPECT_TRUE(DownloadFilesLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(NameLookup, MovedDeviceTest,
                         ::testing::Values(MoveCase{"Moved", false}, MoveCase{"Stranger", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fleetdesk::autofirm
