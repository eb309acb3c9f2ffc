// The Export and Import commands in a running console over the fleet's device list: the
// records come from the list (serial number, model, web-settings byte), the dialogs run in
// the commands' order, and the simulated web interfaces of the fleet's multifunction devices
// receive the data sets.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/transfer_commands.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "running_console.h"
#include "transfer_test_support.h"

namespace fleetdesk {
namespace {

using transfertest::ReadFile;
using transfertest::Sim;
using transfertest::TempFolder;
using webtest::WebDevices;
namespace fs = std::filesystem;

// The fixture plays the person at a running console. SelectOnly marks the rows, the Answer methods
// script the dialogs, and OnCommand then runs the whole command, dialogs included, before it
// returns. All answers therefore have to be queued before OnCommand is called. The tests look at
// ui_.Unexpected() afterwards to see that the command asked for nothing beyond the script.
class TransferCommandTest : public fleetdesk_test::RunningConsoleTest {
 protected:
  // An item of the view holds an index into the document's rows, so the address is looked up
  // through Items() and not by the item number. Each item is set either way, which also clears
  // what an earlier call selected. An address that is not in the list selects nothing and gives no
  // error.
  void SelectOnly(const std::vector<std::string>& addresses) {
    for (size_t item = 0; item < view().Items().size(); ++item) {
      const auto& row = doc().Rows()[view().Items()[item]];
      view().SetSelected(item, std::find(addresses.begin(), addresses.end(), row.ipv4) != addresses.end());
    }
  }
  // The person's part in the capability query, the password and a transfer dialog.
  void AnswerQuery() {
    // Nobody clicks here: the query ends by itself while its posted messages are run, and its own
    // result is passed on. After 30 seconds the expectation fails, but the answer still returns,
    // so the command does not hang.
    ui_.AnswerModal("transfer-capability-progress", [this](winkit::DialogController& d) {
      d.OnInitDialog();
      EXPECT_TRUE(ui_.RunPostedUntil([&] { return d.Ended(); }, 30000));
      return d.Result();
    });
  }
  // The text is set after OnInitDialog, so that nothing the initialisation puts into the field can
  // replace it.
  void AnswerPassword() {
    ui_.AnswerModal("transfer-password", [](winkit::DialogController& d) {
      d.OnInitDialog();
      static_cast<CImportExportPasswordDlg&>(d).edit = u"webpass";
      return winkit::ClickOk(d);
    });
  }
  // Dialog must be the class that the command opens under this kind, because the static_cast does
  // not check it. OnOk is called only once the run has finished or 60 seconds have passed, and its
  // answer decides between IDOK and IDCANCEL.
  template <class Dialog>
  void AnswerRun(const char* kind) {
    ui_.AnswerModal(kind, [this](winkit::DialogController& d) {
      auto& dialog = static_cast<Dialog&>(d);
      d.OnInitDialog();
      EXPECT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 60000));
      return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
  }
};

TEST_F(TransferCommandTest, ExportFromOneDeviceAndImportIntoTwoOthers) {
  const auto& mfp = fleetdesk_test::Fleet().Of("mfp", 0);
  const auto& first = fleetdesk_test::Fleet().Of("mfp", 1);
  const auto& second = fleetdesk_test::Fleet().Of("mfp", 2);
  // All three devices offer the same kinds, so the import has a file for each of them and no set
  // is cleared merely because its file is absent.
  const std::vector<int> kinds = {0, 1, 2, 3, 6, 8, 10};
  WebDevices devices({Sim(mfp.address, kinds, "source", "3.2"), Sim(first.address, kinds, "first", "3.2"),
                      Sim(second.address, kinds, "second", "3.1")});
  ASSERT_TRUE(devices.ok());
  UseFleetList();
  InstallViewCommands();
  InstallTransferCommands();
  StartConsole();
  TempFolder folder;

  SelectOnly({mfp.address});
  // The export asks in this order: capability query, folder, password, transfer. The import
  // further down asks for the files first, then the password, and only then queries the devices.
  AnswerQuery();
  ui_.AnswerFolder(folder.path());
  AnswerPassword();
  AnswerRun<CControlExportDlg>("transfer-export");
  ASSERT_TRUE(frame().OnCommand(kCmdExportSettings));  // through the view's rule
  EXPECT_TRUE(ui_.Unexpected().empty());
  // The folder name is built from the serial number and model of the fleet's list. The simulated
  // web interface was given "source" instead, so a name taken from there would not match.
  const std::string exported = folder.path() + "/" + mfp.serial + "_" + mfp.model;
  for (int kind : kinds)
    EXPECT_EQ(ReadFile(exported + "/" + DataSetFileName(kind)), devices.Data(mfp.address, kind) + ExportComment(kind));

  // The second device refuses the shortcuts: it ends empty, its backup holds what it had.
  std::map<int, std::string> before;
  // Taken before the import, which replaces these sets on the device; afterwards only the backup
  // can show them.
  for (int kind : kinds) before[kind] = devices.Data(second.address, kind);
  devices.SetFaults(second.address, R"([{"at": 2, "method": "PUT", "fault": "status:520@2"}])");
  SelectOnly({first.address, second.address});
  // The import reads the folder that the export above has just written, so the two commands are
  // checked against each other's files.
  ui_.AnswerModal("transfer-import-files", [&](winkit::DialogController& d) {
    d.OnInitDialog();
    EXPECT_EQ(static_cast<CImportFileDlg&>(d).ScanImportFolder(exported), 0);
    return winkit::ClickOk(d);
  });
  AnswerPassword();
  AnswerQuery();
  AnswerRun<CControlImportDlg>("transfer-import");
  ASSERT_TRUE(frame().OnCommand(kCmdImportSettings));
  EXPECT_TRUE(ui_.Unexpected().empty());
  // One run makes one backup folder for both devices, with a subfolder for each device inside it.
  const std::vector<std::string> runs = transfertest::RunBackupFolders(UserPath("transfer-backup"));
  ASSERT_EQ(runs.size(), 1u);
  for (int kind : kinds) {
    // Compared without ExportComment: the comment at the end of the file must not end up in the
    // device's stored set.
    EXPECT_EQ(devices.Data(first.address, kind), devices.Data(mfp.address, kind)) << kind;
    // The fault hits the PUT of kind 2 alone, yet all kinds are expected empty, including those
    // the device did not refuse.
    EXPECT_EQ(devices.Data(second.address, kind), WebDevices::DataSet(kind, {})) << kind;
    EXPECT_EQ(ReadFile(runs[0] + "/" + second.serial + "_" + second.model + "/" + DataSetFileName(kind)),
              before[kind] + ExportComment(kind));
  }
}

// An import clears the kinds the device offers but got no file for. Two ordinary imports of
// one groups file: the second reads the sets the first left empty, and the first one's
// backup, the only copy of the address books and shortcuts, is still there.
TEST_F(TransferCommandTest, EveryImportRunKeepsItsOwnBackupAndSaysWhere) {
  const auto& mfp = fleetdesk_test::Fleet().Of("mfp", 0);
  // Only the groups get a file below. The other two kinds are offered without one, which makes the
  // import clear them.
  const std::vector<int> kinds = {kAddressSpeed, kAddressGroups, kShortCut};
  WebDevices devices({Sim(mfp.address, kinds, "held", "3.2")});
  ASSERT_TRUE(devices.ok());
  std::map<int, std::string> before;
  for (int kind : kinds) before[kind] = devices.Data(mfp.address, kind);
  // Without this the check for empty speed dials at the end would also pass on a device that never
  // had any.
  ASSERT_NE(before[kAddressSpeed], WebDevices::DataSet(kAddressSpeed, {})) << "the device holds speed dials";
  UseFleetList();
  InstallViewCommands();
  InstallTransferCommands();
  StartConsole();
  TempFolder files;
  const std::string groups = DataSetFileName(kAddressGroups);
  // The file gets the same closing comment as an exported one. The temporary stream is closed at
  // the end of the statement, so the file is complete before the dialog scans the folder.
  std::ofstream(files.path() + "/" + groups, std::ios::binary)
      << WebDevices::DataSet(kAddressGroups, {"Team"}) + ExportComment(kAddressGroups);

  std::vector<std::u16string> closing_texts;
  // Both runs use the same file and the same device; the answers are scripted anew for each.
  for (int run = 0; run < 2; ++run) {
    SelectOnly({mfp.address});
    ui_.AnswerModal("transfer-import-files", [&](winkit::DialogController& d) {
      d.OnInitDialog();
      EXPECT_EQ(static_cast<CImportFileDlg&>(d).ScanImportFolder(files.path()), 0);
      return winkit::ClickOk(d);
    });
    AnswerPassword();
    AnswerQuery();
    // AnswerRun does not serve here, because the closing text must be read between the end of the
    // run and OnOk.
    ui_.AnswerModal("transfer-import", [&](winkit::DialogController& d) {
      auto& dialog = static_cast<CControlImportDlg&>(d);
      d.OnInitDialog();
      EXPECT_TRUE(ui_.RunPostedUntil([&] { return dialog.Finished(); }, 60000));
      closing_texts.push_back(dialog.state.counter);
      return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
    ASSERT_TRUE(frame().OnCommand(kCmdImportSettings));
    EXPECT_TRUE(ui_.Unexpected().empty());
  }
  EXPECT_EQ(devices.Data(mfp.address, kAddressSpeed), WebDevices::DataSet(kAddressSpeed, {}));
  const std::vector<std::string> runs = transfertest::RunBackupFolders(UserPath("transfer-backup"));
  // The assertions on both sizes protect the indexing below. The folders must come in the order of
  // the runs, since runs[0] is compared with the first import.
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(closing_texts.size(), 2u);
  const std::string device = "/" + mfp.serial + "_" + mfp.model + "/";
  for (int kind : kinds) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(ReadFile(runs[0] + device + DataSetFileName(kind)), before[kind] + ExportComment(kind));
    // After the first run the device holds "Team" in the groups and nothing in the other two
    // kinds, and that is what the second backup has to contain. For the speed dials runs[0] thus
    // has the original entries and runs[1] the empty set.
    const std::string left = kind == kAddressGroups ? WebDevices::DataSet(kind, {"Team"}) : WebDevices::DataSet(kind, {});
    EXPECT_EQ(ReadFile(runs[1] + device + DataSetFileName(kind)), left + ExportComment(kind));
  }
  for (int run = 0; run < 2; ++run)
    EXPECT_NE(winkit::Narrow(closing_texts[run]).find(runs[run]), std::string::npos) << winkit::Narrow(closing_texts[run]);
}

TEST_F(TransferCommandTest, DeviceWithoutTheWebInterfaceIsNeverAsked) {
  // The fleet's printers have no web settings byte: neither command runs for them.
  const auto& printer = fleetdesk_test::Fleet().Of("printer", 0);
  // The simulated device would offer kind 10 if it were asked, so the empty request list at the
  // end is due to the commands and not to a device with nothing to give.
  WebDevices devices({Sim(printer.address, {10}, "printer")});
  UseFleetList();
  InstallViewCommands();
  InstallTransferCommands();
  StartConsole();
  SelectOnly({printer.address});
  EXPECT_FALSE(frame().Commands().Execute(kCmdExportSettings));
  EXPECT_FALSE(frame().Commands().Execute(kCmdImportSettings));
  EXPECT_TRUE(ui_.Asked().empty());
  EXPECT_TRUE(devices.Requests(printer.address).empty());
}

}  // namespace
}  // namespace fleetdesk
