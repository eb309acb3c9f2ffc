// The manual firmware load's runs against the fleet: the permission check per device, a PUT
// of the model's file into the device's TFTP folder and another model's file refused, 25
// devices through 20 workers, a cancel in the middle, and TFTP and NetWare GET runs as the
// device's pull objects record them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "firmware_fleet.h"
#include "fleetdesk/firmware/manual/load_firmware_runs.h"
#include "opsbridge/opsbridge_api.h"
#include "testsupport/tftpd_server.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Runs the PUT and GET controllers against the test fleet and compares results, list texts and
// what the devices received. OnInitDialog starts the workers, and their reports are handled as
// posted calls, so a test has to pump ui_ before it reads Done(), the rows or the status. A GET
// run also needs its timer, which the tests fire by hand. Tests that change a device's objects or
// receive files at its address hold its DeviceLock, and those that set the permission objects put
// them back to missing.
class FirmwareRunTest : public FirmwareFleetTest {
 protected:
  // Looks up the two module functions that a direct call of CheckFirmwareLoadAllowed needs. Tests
  // that go through a run do not need them, as the controllers take only targets and parameters.
  FirmwareLoadFunctions Functions() {
    FirmwareLoadFunctions f;
    f.get_community_names = Fn<PFN_Get_CommunityNames>("opsbridge", "Get_CommunityNames");
    f.get_network_settings = Fn<PFN_Get_NetworkSettings>("prefstore", "Get_NetworkSettings");
    return f;
  }
  // Pumps posted calls until the run has no work left; false when ms milliseconds pass first.
  bool Finish(CLoadFirmwareDlg& run, int ms = 120000) {
    return ui_.RunPostedUntil([&] { return !run.Running(); }, ms);
  }
  std::u16string Text(int32_t code) { return FirmwareResultText(MakeFirmwareResultTexts(), code); }
  // Targets at the silent address: the check gets no answer and refuses them (result 8).
  std::vector<LoadFirmwareTarget> Unlisted(int count) {
    // All targets share one address and differ only in name and id, so a test can have more
    // targets than the fleet has devices.
    std::vector<LoadFirmwareTarget> targets;
    for (int i = 0; i < count; ++i)
      targets.push_back({"node-" + std::to_string(i), Fleet().silent_address, "QP-2040dn", "unlisted-" + std::to_string(i)});
    return targets;
  }
};

// Calls the check directly, without a run. Where the objects exist, both have to read 1; 1 and 0
// is refused just like 0 and 1. An error reply for missing objects still allows the load, while no
// reply at all refuses it.
TEST_F(FirmwareRunTest, ThePermissionObjectsDecideWhetherADeviceIsLoaded) {
  const testfleet::Device& printer = Fleet().Of("printer", 0);
  DeviceLock lock(printer.address);
  const struct {
    const char* name;
    std::string address;
    int first, second;   // set on the printer first (-1: missing)
    bool expected;
  } cases[] = {
      {"multifunction device: 1 and 1", Fleet().Of("mfp", 0).address, -1, -1, true},
      {"printer without the objects: an error reply", printer.address, -1, -1, true},
      {"printer answering 1 and 0", printer.address, 1, 0, false},
      {"printer answering 0 and 1", printer.address, 0, 1, false},
      {"printer answering 1 and 1", printer.address, 1, 1, true},
      {"silent address", Fleet().silent_address, -1, -1, false},
  };
  for (const auto& c : cases) {
    // Set on the printer in every pass, even when the case asks another address, so that no case
    // inherits the values of the one before.
    ASSERT_TRUE(SetPermission(printer.address, c.first, c.second)) << c.name;
    EXPECT_EQ(CheckFirmwareLoadAllowed(IdOf(c.address), c.address, Functions()), c.expected) << c.name;
  }
  // The device keeps its objects after the test, so they go back to missing while the lock is
  // still held; a leftover 0 would have a later load to this printer refused.
  ASSERT_TRUE(SetPermission(printer.address, -1, -1));
}

TEST_F(FirmwareRunTest, ARefusedPermissionGivesResult8WithoutATransfer) {
  const testfleet::Device& printer = Fleet().Of("printer", 0);
  DeviceLock lock(printer.address);
  ASSERT_TRUE(SetPermission(printer.address, 1, 0));
  const std::string file = InstallPath("printer.bin");
  // The file is made for the printer's own model, so the refusal can only come from the permission
  // objects and not from the check of the file.
  WriteFile(file, PjlFirmware("2R7", printer.model, 3000));
  const std::vector<LoadFirmwareTarget> targets = {TargetOf(printer)};
  LoadFirmwarePutParams params;
  params.file = file;
  CLoadFirmwareDlg run(&targets, params);
  run.OnInitDialog();
  ASSERT_TRUE(Finish(run));
  // The run has ended, so the objects can be put back here; the checks below read only what the
  // run has recorded.
  SetPermission(printer.address, -1, -1);
  EXPECT_EQ(run.Devices()[0]->result, kFirmwareNotAllowed);
  EXPECT_EQ(run.Devices()[0]->sent, 0);
  EXPECT_EQ(run.list.Text(0, 2), Text(kFirmwareNotAllowed));
  // A refused device does not change how the run ends: the status is the same as for a run without
  // devices, and only the row tells of the refusal.
  EXPECT_EQ(run.status, winkit::GetCatalogString("PRO000100031"));
  EXPECT_TRUE(run.OnOk());
}

// Sends each case's file in a run of its own. At TFTP's standard block of 512 bytes, 70000 bytes
// are 136 full blocks and a last one of 368, so a lost, repeated or cut block shows when the bytes
// are compared.
TEST_F(FirmwareRunTest, APutLeavesTheModelsFileWholeAndRefusesAnotherModels) {
  const testfleet::Device& mfp = Fleet().Of("mfp", 0);
  DeviceLock lock(mfp.address);
  // Listens at the device's own address, so what the run sends to the device lands in tftp-root.
  // It has to be up before the run starts.
  testsupport::TftpdServer server(mfp.address, InstallPath("tftp-root"));
  ASSERT_TRUE(server.ok());
  const std::vector<LoadFirmwareTarget> targets = {TargetOf(mfp)};
  const struct {
    const char* name;
    std::string bytes;
    int32_t expected;
  } cases[] = {
      {"the model's file", PjlFirmware("2XD", mfp.model, 70000), kFirmwareDone},
      {"a printer's file", PjlFirmware("2R7", "QP-2040dn", 3000), kFirmwareFileRefused},
  };
  // FilesIn returns whatever lies in the folder, so it is emptied before each case; otherwise the
  // first case's file would still be there when the refused one expects none.
  for (const auto& c : cases) {
    // The server keeps its folder: only its files go.
    for (const auto& entry : std::filesystem::directory_iterator(InstallPath("tftp-root")))
      std::filesystem::remove(entry.path());
    const std::string file = InstallPath("firmware.bin");
    WriteFile(file, c.bytes);
    LoadFirmwarePutParams params;
    params.password = "mfpadmin";
    params.file = file;
    CLoadFirmwareDlg run(&targets, params);
    run.OnInitDialog();
    ASSERT_TRUE(Finish(run)) << c.name;
    EXPECT_EQ(run.Devices()[0]->result, c.expected) << c.name;
    EXPECT_EQ(run.list.Text(0, 2), Text(c.expected)) << c.name;
    const std::vector<std::string> received = FilesIn(InstallPath("tftp-root"));
    if (c.expected == kFirmwareDone) {
      ASSERT_EQ(received.size(), 1u) << c.name;
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 70000-byte strings.
      EXPECT_TRUE(received[0] == c.bytes) << c.name;
    } else {
      // An empty folder shows that the refusal came before anything was stored, even a partial
      // file.
      EXPECT_TRUE(received.empty()) << c.name;
    }
    EXPECT_TRUE(run.OnOk());
  }
}

// The print server's model file (a printer-language job with its firmware key "QS3"), sent
// under its plain password, whole in its TFTP folder; the multifunction model's file is
// refused by the check (6).
TEST_F(FirmwareRunTest, APrintServerTakesItsModelsFile) {
  const testfleet::Device& server_device = Fleet().Of("printserver", 0);
  DeviceLock lock(server_device.address);
  testsupport::TftpdServer server(server_device.address, InstallPath("tftp-root"));
  ASSERT_TRUE(server.ok());
  const std::vector<LoadFirmwareTarget> targets = {TargetOf(server_device)};
  const std::string own = PjlFirmware("QS3", server_device.model, 50000);
  const struct {
    const char* name;
    std::string bytes;
    int32_t expected;
  } cases[] = {
      {"the multifunction model's file", PjlFirmware("2XD", "QM-4055ci", 3000), kFirmwareFileRefused},
      {"the print server's file", own, kFirmwareDone},
  };
  // The refused file goes first and the folder is not emptied in between, so after both runs the
  // accepted file has to lie there alone and whole.
  for (const auto& c : cases) {
    const std::string file = InstallPath("server.bin");
    WriteFile(file, c.bytes);
    LoadFirmwarePutParams params;
    params.password = "psadmin";
    params.file = file;
    CLoadFirmwareDlg run(&targets, params);
    run.OnInitDialog();
    ASSERT_TRUE(Finish(run)) << c.name;
    EXPECT_EQ(run.Devices()[0]->result, c.expected) << c.name;
  }
  const std::vector<std::string> received = FilesIn(InstallPath("tftp-root"));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == own);
}

TEST_F(FirmwareRunTest, TwentyFiveDevicesStartTwentyWorkersAndOneMorePerReport) {
  const std::vector<LoadFirmwareTarget> targets = Unlisted(25);
  CLoadFirmwareDlg run(&targets, LoadFirmwarePutParams{});
  run.OnInitDialog();
  EXPECT_EQ(run.Started(), kMaxFirmwareWorkers);
  // The workers are started inside OnInitDialog, so Started() can be read at once. Done() is still
  // 0 because no posted report has been handled yet, even if a worker has already finished.
  EXPECT_EQ(run.Done(), 0);
  EXPECT_EQ(run.progress_range, 25);
  while (run.Running()) {
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return run.Done() > 0; }, 30000));
    // Each handled report starts one more device until none is left: 3 reports give 23 started, 5
    // give 25, and later reports start nothing.
    EXPECT_EQ(run.Started(), std::min(25, kMaxFirmwareWorkers + run.Done()));
    if (run.Done() == 25) break;
    // The condition is never true, so this pumps for the whole 10 ms and lets more reports in. The
    // wait at the top of the loop returns as soon as one report has ever been counted.
    ui_.RunPostedUntil([] { return false; }, 10);
  }
  EXPECT_EQ(run.Done(), 25);
  EXPECT_EQ(run.status, winkit::GetCatalogString("PRO000100031"));
  EXPECT_EQ(run.button_text, winkit::GetCatalogString("MES000070041"));
}

TEST_F(FirmwareRunTest, ACancelMarksTheDevicesStartedAfterItAndEndsWithPRO000100030) {
  const std::vector<LoadFirmwareTarget> targets = Unlisted(25);
  CLoadFirmwareDlg run(&targets, LoadFirmwarePutParams{});
  run.OnInitDialog();
  ASSERT_TRUE(ui_.RunPostedUntil([&] { return run.Done() >= 3; }, 30000));
  // The counts taken before the cancel bound the number of cancelled rows: with 23 started and 3
  // done, between 2 and 22 rows may read cancelled. If all 25 had been started by then, the lower
  // bound is 0.
  const int started_before = run.Started();
  const int done_before = run.Done();
  EXPECT_FALSE(run.OnOk());   // the cancel: the dialog stays open
  // The cancel does not wait for the workers: those under way still have to report, so the run
  // either goes on or has all 25 reports.
  EXPECT_TRUE(run.Running() || run.Done() == 25);
  ASSERT_TRUE(Finish(run));
  int cancelled = 0;
  for (size_t row = 0; row < 25; ++row) cancelled += run.list.Text(static_cast<int>(row), 2) == Text(kFirmwareCancelled);
  // Every device started after the cancel reads "cancelled"; so may devices whose worker had
  // started but not yet begun; none that had reported before.
  EXPECT_GE(cancelled, 25 - started_before);
  EXPECT_LE(cancelled, 25 - done_before);
  EXPECT_EQ(run.status, winkit::GetCatalogString("PRO000100030"));
  EXPECT_TRUE(run.OnOk());
}

// A null list counts as an empty one. No worker starts, so OnInitDialog sets the final status
// itself and nothing has to be pumped.
TEST_F(FirmwareRunTest, WithoutDevicesTheRunHasEndedAtOnce) {
  CLoadFirmwareDlg run(nullptr, LoadFirmwarePutParams{});
  run.OnInitDialog();
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(run.status, winkit::GetCatalogString("PRO000100031"));
  EXPECT_TRUE(run.OnOk());
}

// ---- GET ----

class FirmwareGetTest : public FirmwareRunTest {
 protected:
  // The pull objects' values as text: server address, first and second server text, command.
  std::vector<std::string> PullObjects(const std::string& address) {
    std::vector<SNMPVarBind> records;
    for (const char* oid : {"1.3.6.1.4.1.3791.2.3.4.6.1.0", "1.3.6.1.4.1.3791.2.3.4.6.2.0",
                            "1.3.6.1.4.1.3791.2.3.4.6.3.0", "1.3.6.1.4.1.3791.2.3.4.6.4.0",
                            "1.3.6.1.4.1.6947.2.4.3.6947.5.200.3.0"}) {
      records.emplace_back(oid, 0, 0);
    }
    SnmpTarget target;
    target.address = address;
    target.timeout = 2;
    EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv4), 0);
    std::vector<std::string> values;
    for (const SNMPVarBind& r : records) {
      // The types are SNMP's tags: 2 is an integer, 4 an octet string and 64 an IP address.
      if (r.type == 2) {
        values.push_back(std::to_string(r.integerValue));
      } else if (r.type == 64 || (r.type == 4 && r.valueLength == 4 && values.empty())) {
        // An address may also come as an octet string of four bytes. Only the first record is read
        // that way, while values is still empty; a later text that happens to have four characters
        // stays text.
        values.push_back(std::to_string(r.value[0]) + "." + std::to_string(r.value[1]) + "." +
                         std::to_string(r.value[2]) + "." + std::to_string(r.value[3]));
      } else {
        // The text is taken by its length and not up to a zero byte, so a length of 0 gives an
        // empty string.
        values.emplace_back(reinterpret_cast<const char*>(r.value), static_cast<size_t>(r.valueLength));
      }
    }
    return values;
  }
  // Takes a GET run from its start to its end, with the cancel, if asked for, before the first
  // timer tick. The end is known by the run stopping its own timer, not by Running().
  void RunGet(const std::vector<LoadFirmwareTarget>& targets, const LoadFirmwareGetParams& params,
              CLoadFirmwareGETProgress* run, bool cancel_at_once = false) {
    run->OnInitDialog();
    EXPECT_EQ(run->Timers().TimerPeriod(CLoadFirmwareGETProgress::kTimerId), 400);
    if (cancel_at_once) {
      EXPECT_FALSE(run->OnOk());
    }
    ASSERT_TRUE(ui_.RunPostedUntil([&] {
      // The condition itself does the work: each time it is evaluated it plays one tick, since no
      // real timer calls OnTimer here.
      run->OnTimer(CLoadFirmwareGETProgress::kTimerId);
      return !run->Timers().IsTimerRunning(CLoadFirmwareGETProgress::kTimerId);
    }, 120000));
    // Handles what is still posted after the last tick, before the caller reads the rows.
    ui_.RunPosted();
    (void)targets;
    (void)params;
  }
};

TEST_F(FirmwareGetTest, TftpAndNetwareGetsReachThePullObjects) {
  const testfleet::Device& mfp = Fleet().Of("mfp", 0);
  DeviceLock lock(mfp.address);
  const std::vector<LoadFirmwareTarget> targets = {TargetOf(mfp)};
  const struct {
    const char* name;
    uint32_t method;
    std::string server;
    std::vector<std::string> objects;
  } cases[] = {
      {"TFTP GET", kMethodTftpGet, "127.0.2.50", {"127.0.2.50", "", "qm4055.bin", "90", "1"}},
      {"NETWARE GET", kMethodNetwareGet, "NWSERVER1", {"0.0.0.0", "NWSERVER1", "qm4055.bin", "90", "1"}},
  };
  for (const auto& c : cases) {
    LoadFirmwareGetParams params;
    params.method = c.method;
    params.password = "mfpadmin";
    params.file = "qm4055.bin";
    (c.method == kMethodNetwareGet ? params.netware_server : params.tftp_server) = c.server;
    CLoadFirmwareGETProgress run(&targets, params);
    RunGet(targets, params, &run);
    EXPECT_EQ(run.list.Text(0, 2), Text(kFirmwareDone)) << c.name;
    EXPECT_EQ(run.status, winkit::GetCatalogString("PRO000100031")) << c.name;
    EXPECT_EQ(PullObjects(mfp.address), c.objects) << c.name;
    EXPECT_TRUE(run.OnOk());
  }
}

// Cancels straight after the start. The first row still ends with the outcome of its own lookup,
// while the last one shows the text of the cancel.
TEST_F(FirmwareGetTest, ACancelLeavesTheLaterRowsNotSent) {
  std::vector<LoadFirmwareTarget> targets = Unlisted(5);
  LoadFirmwareGetParams params;
  params.tftp_server = "127.0.2.50";
  params.file = "fw.bin";
  CLoadFirmwareGETProgress run(&targets, params);
  RunGet(targets, params, &run, true);
  EXPECT_EQ(run.status, winkit::GetCatalogString("PRO000100030"));
  // A device the list does not know gets a negative lookup result: no text.
  EXPECT_EQ(run.list.Text(0, 2), u"");
  EXPECT_EQ(run.list.Text(4, 2), winkit::GetCatalogString("PRO000100030"));
  EXPECT_TRUE(run.OnOk());
}

TEST_F(FirmwareGetTest, AWorkerThatCannotStartMarksEveryRow) {
  std::vector<LoadFirmwareTarget> targets = Unlisted(3);
  CLoadFirmwareGETProgress run(&targets, LoadFirmwareGetParams{});
  // Has to be set before OnInitDialog, which starts the worker. The one failed start marks all
  // three rows, with PRO000100026 as the reason inside PRO000100034, and a single tick is enough
  // to end the run.
  run.fail_thread_start = true;
  run.OnInitDialog();
  run.OnTimer(CLoadFirmwareGETProgress::kTimerId);
  EXPECT_FALSE(run.Running());
  const std::u16string failed = winkit::FormatText(winkit::GetCatalogString("PRO000100034"),
                                                   {winkit::GetCatalogString("PRO000100026")});
  for (int row = 0; row < 3; ++row) EXPECT_EQ(run.list.Text(row, 2), failed);
  EXPECT_TRUE(run.OnOk());
}

}  // namespace
}  // namespace fleetdesk_test
