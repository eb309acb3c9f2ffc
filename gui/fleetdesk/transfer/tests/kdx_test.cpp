// KDX against the fleet: each device's check by its status object and the model lists, the
// enabling of one device against the real password check, filesender and the print sink
// (which marks the device enabled), the enabling dialog's workers and results, the licence
// and password rules, and KDX Enable's command over 45 rows in batches of 20, 20 and 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fleetdesk/transfer/kdx.h"
#include "kdx_fleet_support.h"
#include "platform/registry.h"
#include "print_sink.h"
#include "transfer_fixture.h"
#include "transfer_test_support.h"
#include "winkit/catalog_text.h"
#include "winkit/modal_wait.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Runs each batch as the command does and notes its size.
struct BatchLog {
  // One entry for each batch, in the order they ran; it stays empty when the command gives up
  // before checking devices.
  std::vector<size_t> sizes;
  // The returned function holds a pointer to this log, so the log has to outlive the command it is
  // handed to.
  KdxBatchRunner Runner() {
    return [this](const std::vector<std::function<void()>>& jobs) {
      sizes.push_back(jobs.size());
      winkit::RunThreadsModal(jobs);
    };
  }
};

// Over the fleet's list, so that each device's access modes come from its own record; the
// model lists of the test's own data file (the print server's model in list B).
class KdxTest : public TransferTest {
 protected:
  // The base class goes first, since the paths and the fleet list used here belong to its set-up.
  // In the model file the letter names the list and the rest of the line the model. The stream is
  // a temporary, so the file is closed before the test makes its first record.
  void SetUp() override {
    TransferTest::SetUp();
    UseFleetList();
    std::ofstream(InstallPath(kKdxModelFile)) << "A QM-9060ci\r\nB QS-300\r\n";
  }
  // An empty model means the device's own. Passing another one lets a test check the same address
  // under a model that is on a list, or on none.
  KdxDevice DeviceAt(const testfleet::Device& d, const std::string& model = "") {
    return KdxDevice(ListedDeviceId(d.address), "node-" + d.address, d.address, model.empty() ? d.model : model);
  }
};

TEST_F(KdxTest, EachDeviceIsCheckedByItsStatusObjectAndTheModelLists) {
  // The first cases need the device to read status 1, which other tests change, so it is held for
  // as long as this test runs.
  KdxDevicesHeld held({Fleet().Of("mfp")});
  // Has an address and nothing else, so its case below has to give a model of its own.
  testfleet::Device silent;
  silent.address = Fleet().silent_address;
  const struct {
    const char* name;
    testfleet::Device device;
    std::string model;
    int result, state;
  } cases[] = {
      {"multifunction device (status 1)", Fleet().Of("mfp"), "", kKdxEnabled, kKdxStateReady},
      {"multifunction device of a list-A model", Fleet().Of("mfp"), "QM-9060ci", kKdxAlreadyEnabled, kKdxStateEnabled},
      {"SNMPv3-only multifunction device", Fleet().v3_only.at(0), "", kKdxEnabled, kKdxStateReady},
      {"printer (status 0)", Fleet().Of("printer"), "", kKdxNotOffered, kKdxStateUnknown},
      {"print server (error reply), list B", Fleet().Of("printserver"), "", kKdxEnabled, kKdxStateReady},
      {"print server (error reply), no list", Fleet().Of("printserver"), "QS-301x", kKdxErrorReply, kKdxStateUnknown},
      {"other maker's printer (error reply)", Fleet().Of("other"), "", kKdxErrorReply, kKdxStateUnknown},
      {"silent address", silent, "LX-1", kKdxNoAnswer, kKdxStateSilent},
  };
  // The lists can overrule the device. The multifunction device reads 1, yet as QM-9060ci it
  // counts as enabled because that model is on list A. The print server answers with an error, yet
  // as QS-300 it is ready because of list B; as QS-301x, on neither list, the error stands. From
  // CheckDevice, kKdxEnabled comes with the state kKdxStateReady: the device can be enabled.
  for (const auto& c : cases) {
    KdxDevice device = DeviceAt(c.device, c.model);
    EXPECT_EQ(device.CheckDevice(), c.result) << c.name;
    EXPECT_EQ(device.state, c.state) << c.name;
  }
}

TEST_F(KdxTest, AStopBeforeTheCheckAndAnUnboundManager) {
  KdxDevice device = DeviceAt(Fleet().Of("mfp"));
  // The request stays in force for the record: both the check and the enabling that follows end as
  // stopped.
  device.RequestStop();
  EXPECT_EQ(device.CheckDevice(), kKdxStopped);
  EXPECT_FALSE(device.Enable("mfpadmin"));
  EXPECT_EQ(device.result, kKdxStopped);
  EXPECT_EQ(Sessions(device.address), 0);   // no SNMP traffic
  // From here on there is no SNMP library. CheckDevice reports that by throwing, while Enable
  // returns false and leaves kKdxNotReady in the result, so a caller of Enable needs no handler
  // for this case.
  FreeSNMPLibrary();
  KdxDevice unbound = DeviceAt(Fleet().Of("mfp"));
  EXPECT_THROW(unbound.CheckDevice(), KdxFailure);
  EXPECT_FALSE(unbound.Enable("mfpadmin"));
  EXPECT_EQ(unbound.result, kKdxNotReady);
}

TEST_F(KdxTest, ThePayloadLivesWhileAnyRecordLives) {
  std::string path;
  std::string bytes;
  {
    // The first record brings the payload file into being, and the file lasts as long as the count
    // of live records stays above zero.
    KdxDevice first;
    path = KdxDevice::PayloadPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("KDX", 0), 0u) << path;
    {
      // A copy counts as a record of its own. When it goes, the count falls from 2 to 1 and the
      // file has to stay for the first.
      KdxDevice second = first;
      EXPECT_EQ(KdxDevice::LiveCount(), 2);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    // Read while the first record is still alive, because the file is gone after the next brace.
    bytes = transfertest::ReadFile(path);
  }
  EXPECT_EQ(KdxDevice::LiveCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The eight pieces decoded: the enabling file the print sink recognises.
  EXPECT_EQ(bytes.rfind("\x1b%-12345X@PJL KDX ENABLE", 0), 0u);
  EXPECT_GT(bytes.size(), 150u);
}

TEST_F(KdxTest, EnablingOneDeviceProvesThePasswordAndSendsTheFile) {
  // The first device really gets enabled here and the second must read 1 at the start; both are
  // set back to 1 when the test ends.
  KdxDevicesHeld held({Fleet().Of("mfp"), Fleet().Of("mfp", 1)});
  const testfleet::Device mfp = Fleet().Of("mfp"), other_mfp = Fleet().Of("mfp", 1), printer = Fleet().Of("printer"),
                          server = Fleet().Of("printserver");
  // The printer and the print server get a sink too, so a transfer sent to the wrong device would
  // be noticed rather than lost.
  PrintSink sink(InstallPath("sink"), {{mfp.address, "store"}, {other_mfp.address, "store"},
                                       {printer.address, "store"}, {server.address, "store"}});
  ASSERT_TRUE(sink.ok());
  KdxDevice keep;   // the payload, for the comparison below
  const std::string payload = transfertest::ReadFile(KdxDevice::PayloadPath());
  const struct {
    const char* name;
    testfleet::Device device;
    std::string model, password;
    int result;
    bool sent, marked;
  } cases[] = {
      {"multifunction device", mfp, "", "mfpadmin", kKdxEnabled, true, true},
      {"enabled already (status 2 after the first case)", mfp, "", "mfpadmin", kKdxAlreadyEnabled, false, false},
      {"wrong password", other_mfp, "", "wrong", kKdxPasswordRefused, false, false},
      {"list-A model: no password check, no transfer", other_mfp, "QM-9060ci", "wrong", kKdxAlreadyEnabled, false, false},
      {"printer", printer, "", "", kKdxNotOffered, false, false},
      {"print server of list B", server, "", "psadmin", kKdxEnabled, true, false},
  };
  // The order of the cases matters: the second expects the device to be enabled because the first
  // has just done it. In the list-A case the wrong password doesn't lead to a refusal, which shows
  // that the lists are consulted before the password.
  for (const auto& c : cases) {
    KdxDevice device = DeviceAt(c.device, c.model);
    // Enable returns true just for a device it enabled itself; one that was enabled already gives
    // false, and the result tells the two apart.
    EXPECT_EQ(device.Enable(c.password), c.result == kKdxEnabled) << c.name;
    EXPECT_EQ(device.result, c.result) << c.name;
    if (c.sent) {
      EXPECT_EQ(sink.Received(c.device.address), payload) << c.name;
      if (c.marked) {
        EXPECT_EQ(sink.KdxMark(c.device.address), 0) << c.name;
      }
    }
  }
  // Neither the wrong password nor the list-A model may lead even to a connection, so the password
  // check has to come before the transfer.
  EXPECT_FALSE(sink.Connected(other_mfp.address));
  EXPECT_FALSE(sink.Connected(printer.address));
  // The device now reads 2: enabled already.
  KdxDevice again = DeviceAt(mfp);
  // A fresh record, so the answer comes from the device and not from what an earlier record
  // remembered.
  EXPECT_EQ(again.CheckDevice(), kKdxAlreadyEnabled);
  EXPECT_EQ(again.state, kKdxStateEnabled);
}

TEST_F(KdxTest, SilentAddressAndMissingFilesender) {
  {
    // Kept in a block of its own, so that no record is alive when filesender is removed and the
    // next one is again the first of a run.
    KdxDevice silent("", "node", Fleet().silent_address, "QM-4055ci");
    EXPECT_FALSE(silent.Enable("mfpadmin"));
    EXPECT_EQ(silent.result, kKdxNoAnswer);
  }
  // filesender is bound when the first record of a run is made.
  std::filesystem::remove(InstallPath("filesender.so"));
  KdxDevice device = DeviceAt(Fleet().Of("mfp"));
  EXPECT_FALSE(device.Enable("mfpadmin"));
  EXPECT_EQ(device.result, kKdxNotReady);
  // The missing filesender is found before the device is asked anything.
  EXPECT_EQ(Sessions(Fleet().Of("mfp").address), 0);
}

// ---- the enabling dialog ----

class KdxEnablingTest : public KdxTest {
 protected:
  // Runs the reports until every device reported.
  void RunToEnd(CKdxEnablingDlg& dialog) {
    // A timeout ends this helper but not the calling test, whose later checks then fail as well.
    ASSERT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 120000));
  }
  // Column 2 of the list holds the result text.
  std::u16string RowText(const CKdxEnablingDlg& dialog, int row) { return dialog.list.Text(row, 2); }
};

TEST_F(KdxEnablingTest, TwentyFiveDevicesStartTwentyWorkersAndTheTwentyFirstAfterTheFirstReport) {
  CKdxEnablingDlg dialog;
  // Three printers stand in for 25 devices, their addresses repeating. A printer isn't offered
  // KDX, so no status changes and the test needs no device lock.
  for (int i = 0; i < 25; ++i) dialog.devices.emplace_back(DeviceAt(Fleet().Of("printer", i % 3)));
  dialog.password = "unused";
  dialog.OnInitDialog();
  // next is the index of the first device not started yet: 0 to 19 have their workers, 20 is
  // waiting.
  EXPECT_EQ(dialog.next, 20u);
  EXPECT_EQ(dialog.status, winkit::FormatText(winkit::GetCatalogString("PRO000161118"), {1, 25}));
  ASSERT_TRUE(ui_.RunPostedUntil([&] { return dialog.done >= 1; }, 60000));
  // Several reports may have been handled by the time the wait returns, so the value is worked out
  // from done: one report gives 21, while seven would give 27 and are capped at 25.
  EXPECT_EQ(dialog.next, std::min<size_t>(25, 20 + dialog.done));
  RunToEnd(dialog);
  EXPECT_EQ(dialog.next, 25u);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(RowText(dialog, row), winkit::GetCatalogString("MES000240013")) << row;
  EXPECT_TRUE(dialog.ok_visible && dialog.save_visible && !dialog.stop_visible);
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161120"));
  // A second report of a row already shown changes nothing; a late stop keeps the text.
  dialog.OnDeviceFinished(&dialog.devices[0].device);
  dialog.OnStop();
  EXPECT_EQ(dialog.done, 25u);
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161120"));
}

TEST_F(KdxEnablingTest, AStopMarksTheDevicesNotStartedYetAndEndsWithTheStoppedText) {
  CKdxEnablingDlg dialog;
  // Two more than the 20 workers, so both kinds of device are there: 20 running when the stop
  // comes and two not started. The silent address gives no answer that could finish a device
  // first.
  for (int i = 0; i < 22; ++i) dialog.devices.emplace_back(KdxDevice("", "node", Fleet().silent_address, "QM-4055ci"));
  dialog.password = "unused";
  dialog.OnInitDialog();
  dialog.OnStop();
  RunToEnd(dialog);
  // Running and waiting devices end alike, as stopped.
  for (const KdxEnablingInfo& info : dialog.devices) EXPECT_EQ(info.device.result, kKdxStopped);
  // The closing text differs from the one of a run that went through, PRO000161120.
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161119"));
}

TEST_F(KdxEnablingTest, TheResultsFileQuotesEveryCell) {
  CKdxEnablingDlg dialog;
  // The quotes in the name are the point of this row: the file has to hold them doubled, as "the
  // ""front"" desk".
  dialog.devices.emplace_back(KdxDevice("", "the \"front\" desk", Fleet().Of("printer").address, "QP-2040dn"));
  dialog.devices.emplace_back(KdxDevice("", "lab", Fleet().Of("printer", 1).address, "QP-2040dn"));
  dialog.password = "unused";
  dialog.OnInitDialog();
  RunToEnd(dialog);
  ui_.AnswerFile(UserPath("results.csv"));
  dialog.OnSaveResults();
  const winkit::FileDialogRequest request = ui_.Asked().back().file;
  EXPECT_EQ(request.file_name, kKdxResultsFile);
  EXPECT_EQ(request.default_extension, "csv");
  EXPECT_TRUE(request.prompt_overwrite);
  const std::string text = transfertest::ReadFile(UserPath("results.csv"));
  const std::string not_offered = winkit::Narrow(winkit::GetCatalogString("MES000240013"));
  // Written out in full, so the comparison also covers the header taken from the catalog, the
  // column order and the CR LF after the last row.
  const std::string expected =
      "\"" + winkit::Narrow(winkit::GetCatalogString("MES000001002")) + "\",\"" +
      winkit::Narrow(winkit::GetCatalogString("MES000001004")) + "\",\"" +
      winkit::Narrow(winkit::GetCatalogString("MES000161100")) + "\"\r\n" + "\"the \"\"front\"\" desk\",\"" +
      Fleet().Of("printer").address + "\",\"" + not_offered + "\"\r\n" + "\"lab\",\"" +
      Fleet().Of("printer", 1).address + "\",\"" + not_offered + "\"\r\n";
  EXPECT_EQ(text, expected);
  // A file that cannot be created.
  ui_.AnswerFile(UserPath("missing-folder/results.csv")).AnswerMessageBox(winkit::IDOK);
  dialog.OnSaveResults();
  EXPECT_EQ(ui_.MessageIds().back(), "PRO000050103");
}

// ---- the licence and the password ----

TEST_F(KdxTest, TheLicenceEnablesOkOnlyWhileAccepted) {
  CKdxEulaConfirmDlg dialog;
  dialog.OnInitDialog();
  EXPECT_FALSE(dialog.ok_enabled);
  EXPECT_FALSE(dialog.remember_enabled);
  // With no choice made yet OnOk refuses by itself, so the rule doesn't rest on the button being
  // disabled.
  EXPECT_FALSE(dialog.OnOk());
  dialog.OnChoice(CKdxEulaConfirmDlg::kAccept);
  EXPECT_TRUE(dialog.ok_enabled && dialog.remember_enabled);
  // Declining after accepting takes both back, so they follow the latest choice.
  dialog.OnChoice(CKdxEulaConfirmDlg::kDecline);
  EXPECT_FALSE(dialog.ok_enabled || dialog.remember_enabled);
  dialog.OnChoice(CKdxEulaConfirmDlg::kAccept);
  EXPECT_TRUE(dialog.OnOk());
  EXPECT_EQ(dialog.intro, winkit::GetCatalogString("MES000240002") + u"\r\n" + winkit::GetCatalogString("MES000240003"));
}

TEST_F(KdxTest, ThePasswordRefusesEmptyAndFactoryDefaults) {
  const struct {
    const char* name;
    std::string setting, password;
    bool accepted;
  } cases[] = {
      {"empty", "", "", false},
      {"first default", "", "tolvir", false},
      {"second default", "", "quorlimb", false},
      {"defaults are case-sensitive", "", "Tolvir", true},
      {"40 characters are cut to 32", "", std::string(40, 'x'), true},
      {"a default of the setting", "depot-admin", "depot-admin", false},
      {"the built-in default no longer refused", "depot-admin", "tolvir", true},
  };
  for (const auto& c : cases) {
    // The setting outlives a case, so each one sets or deletes it before the dialog is made.
    // Without the setting the built-in defaults are refused. With it they give way to its value,
    // which is why "tolvir" passes in the last case.
    if (c.setting.empty()) {
      plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, kKdxFactoryPasswordValues[0]);
    } else {
      ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, kKdxFactoryPasswordValues[0], c.setting),
                plat::kRegOk);
    }
    // A scripted interaction for each case, so the messages checked below are those of this case
    // alone.
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    CKdxPasswordDlg dialog;
    dialog.OnInitDialog();
    dialog.password = c.password;
    EXPECT_EQ(dialog.OnOk(), c.accepted) << c.name;
    EXPECT_EQ(ui.MessageIds(), c.accepted ? std::vector<std::string>{} : std::vector<std::string>{"MES000240012"})
        << c.name;
    if (c.accepted) {
      // 40 characters come back as 32; for a shorter password substr returns the whole text.
      EXPECT_EQ(dialog.password, c.password.substr(0, 32)) << c.name;
    }
  }
}

// ---- the command ----

TEST_F(KdxTest, FortyFiveRowsInBatchesOf20And20And5ThenTheLicenceThePasswordAndTheEnabling) {
  KdxDevicesHeld held({Fleet().Of("mfp")});
  // Row i takes address i % 4. The multifunction device gets rows 0, 4, up to 44, twelve in all,
  // and the other three addresses eleven each.
  const std::string cycle[] = {Fleet().Of("mfp").address, Fleet().Of("printer").address,
                               Fleet().Of("printserver").address, Fleet().silent_address};
  std::vector<DeviceListRow> rows;
  for (int i = 0; i < 45; ++i) rows.push_back(RowAt(cycle[i % 4], "QM-4055ci"));
  std::u16string shown;
  size_t listed = 0;
  std::string enabling_password;
  ui_.AnswerModal("kdx-licence",
                  [&](winkit::DialogController& d) {
                    auto& licence = dynamic_cast<CKdxEulaConfirmDlg&>(d);
                    // Noted before OnInitDialog, so the text has to be in place when the command
                    // opens the dialog.
                    shown = licence.agreement;
                    licence.OnInitDialog();
                    licence.OnChoice(CKdxEulaConfirmDlg::kAccept);
                    return winkit::ClickOk(d);
                  })
      .AnswerModal("kdx-password",
                   [](winkit::DialogController& d) {
                     d.OnInitDialog();
                     // Set after OnInitDialog, in the order a user would type it, so the
                     // preparation of the dialog can't wipe it out.
                     dynamic_cast<CKdxPasswordDlg&>(d).password = "solution";
                     return d.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
                   })
      .AnswerModal("kdx-enabling", [&](winkit::DialogController& d) {
        auto& enabling = dynamic_cast<CKdxEnablingDlg&>(d);
        listed = enabling.devices.size();
        enabling_password = enabling.password;
        // The enabling dialog is closed without its OnInitDialog, so no worker starts. The test
        // takes down what the command handed over and enables no device.
        return winkit::IDOK;
      });
  BatchLog batches;
  RunKdxEnable(Pointers(rows), batches.Runner());
  EXPECT_EQ(batches.sizes, (std::vector<size_t>{20, 20, 5}));
  // The library is started and ended once for the whole command, not once for each batch.
  EXPECT_EQ(Watch().startups, 1);
  EXPECT_EQ(Watch().cleanups, 1);
  EXPECT_EQ(Sessions(cycle[0]), 12);   // every ready row asked once
  // The licence without its version line, its lines joined with CR LF.
  std::ifstream file(InstallPath(kKdxLicenceFile));
  std::string version, second;
  // The first line of the file is its version, which the shown text must leave out; the text has
  // to begin with the second line.
  std::getline(file, version);
  std::getline(file, second);
  const std::string text = winkit::Narrow(shown);
  EXPECT_EQ(text.rfind(second + "\r\n", 0), 0u) << text;
  EXPECT_EQ(text.find(version), std::string::npos);
  // The rows that can't be enabled are handed on as well, not just the twelve that are ready.
  EXPECT_EQ(listed, 45u);
  EXPECT_EQ(enabling_password, "solution");
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_TRUE(ui_.MessageIds().empty());
}

TEST_F(KdxTest, NoDeviceReadyStopsBeforeTheLicence) {
  const std::string printer = Fleet().Of("printer").address, server = Fleet().Of("printserver").address,
                    silent = Fleet().silent_address;
  // The message depends on the mix of answers: nobody answered, everybody answered but none can
  // take it, or some of each. The model QX-1 is on neither list, so the devices' own answers
  // decide.
  const struct {
    const char* name;
    std::vector<std::string> addresses;
    const char* message;
  } cases[] = {
      {"every device silent", {silent, silent}, "MES000010101"},
      {"every device answered, none can take it", {printer, server}, "MES000240016"},
      {"some silent, the others cannot take it", {printer, silent}, "MES000240017"},
  };
  for (const auto& c : cases) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    std::vector<DeviceListRow> rows;
    for (const std::string& address : c.addresses) rows.push_back(RowAt(address, "QX-1"));
    BatchLog batches;
    RunKdxEnable(Pointers(rows), batches.Runner());
    EXPECT_EQ(ui.MessageIds(), (std::vector<std::string>{c.message})) << c.name;
    EXPECT_TRUE(ui.Unexpected().empty()) << c.name;   // no licence, no password
  }
}

TEST_F(KdxTest, ADeclinedLicenceEnablesNothing) {
  KdxDevicesHeld held({Fleet().Of("mfp")});
  std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("mfp").address, "QM-4055ci")};
  ui_.AnswerModal("kdx-licence", winkit::ClickOk);   // OK stays disabled while declined
  BatchLog batches;
  RunKdxEnable(Pointers(rows), batches.Runner());
  EXPECT_TRUE(ui_.Unexpected().empty());   // neither the password nor the enabling
  // The single question is the licence itself.
  EXPECT_EQ(ui_.Asked().size(), 1u);
}

TEST_F(KdxTest, WithoutTheLicenceFileNothingHappens) {
  std::filesystem::remove(InstallPath(kKdxLicenceFile));
  std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("mfp").address)};
  BatchLog batches;
  RunKdxEnable(Pointers(rows), batches.Runner());
  // With no batch run and no session opened, the licence file has to be looked for before the
  // devices are checked, not when its text is about to be shown.
  EXPECT_TRUE(batches.sizes.empty());
  EXPECT_TRUE(ui_.Asked().empty());
  EXPECT_EQ(Sessions(Fleet().Of("mfp").address), 0);
}

}  // namespace
}  // namespace fleetdesk_test
