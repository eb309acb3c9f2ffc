// The PUT run through its view offscreen over the fleet: the printer model's firmware into the
// fleet's printers, which take their empty password as the file's name, and the multifunction
// model's into a multifunction device and the SNMPv3-only one, whole in each device's TFTP
// folder, while the printer whose permission objects answer 1 and 0 shows the text of result
// 8; Escape leaves the running dialog open and the button closes it at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "firmware_fleet.h"
#include "fleetdesk/firmware/manual/load_firmware_runs.h"
#include "fleetdesk/firmware/manual/manual_firmware_views.h"
#include "platform/registry.h"
#include "qt_test_support.h"
#include "testsupport/tftpd_server.h"
#include "winkit/catalog_text.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

class QtLoadFirmwareTest : public FirmwareFleetTest {
 protected:
  void SetUp() override {
    FirmwareFleetTest::SetUp();
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1), plat::kRegOk);
    winkit::qt::EnsureApplication();
    static bool registered = false;
    if (!registered) views::RegisterManualFirmwareViews();
    registered = true;
    use_qt_ = std::make_unique<winkit::ScopedInteraction>(qt_);
  }
  void TearDown() override {
    use_qt_.reset();
    FirmwareFleetTest::TearDown();
  }
  // Runs the PUT through its view: the first target refuses by its permission objects, every
  // later one has a server in servers (in the same order) and gets the file, whole and alone in
  // the server's folder.
  void ExpectTheRefusingFirstAndTheOthersLoaded(const std::vector<LoadFirmwareTarget>& targets,
                                                const LoadFirmwarePutParams& params,
                                                const std::vector<std::unique_ptr<testsupport::TftpdServer>>& servers,
                                                const std::string& firmware) {
    CLoadFirmwareDlg run(&targets, params);
    std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(run, nullptr));
    ASSERT_NE(view, nullptr);
    view->Initialize();
    view->show();
    // Escape while the workers run leaves the dialog open.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(view->isVisible());
    ASSERT_TRUE(WaitFor([&] { return !run.Running(); }, 180000));
    QApplication::processEvents();

    auto* list = view->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(targets.size()));
    const FirmwareResultTexts texts = MakeFirmwareResultTexts();
    EXPECT_EQ(list->topLevelItem(0)->text(2).toStdU16String(), FirmwareResultText(texts, kFirmwareNotAllowed));
    for (size_t row = 1; row < targets.size(); ++row) {
      EXPECT_EQ(list->topLevelItem(static_cast<int>(row))->text(2).toStdU16String(),
                FirmwareResultText(texts, kFirmwareDone)) << servers[row - 1]->address();
      const std::vector<std::string> received = FilesIn(servers[row - 1]->PathOf(""));
      ASSERT_EQ(received.size(), 1u) << servers[row - 1]->address();
      EXPECT_TRUE(received[0] == firmware) << servers[row - 1]->address();
    }
    QPushButton* button = ButtonNamed(view.get(), QString::fromStdU16String(winkit::GetCatalogString("MES000070041")));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view->result(), winkit::IDOK);
  }

  TestInteraction qt_;
  std::unique_ptr<winkit::ScopedInteraction> use_qt_;
};

TEST_F(QtLoadFirmwareTest, PrinterFirmwareReachesThePrintersButNotTheOneThatRefuses) {
  UseBothProtocols();
  const testfleet::Device& refusing = Fleet().Of("printer", 0);
  DeviceLock lock_refusing(refusing.address);
  ASSERT_TRUE(SetPermission(refusing.address, 1, 0));
  std::vector<std::unique_ptr<testsupport::TftpdServer>> servers;
  std::vector<LoadFirmwareTarget> targets = {TargetOf(refusing)};
  for (const testfleet::Device& printer : Fleet().devices) {
    if (printer.personality != "printer" || printer.address == refusing.address) continue;
    servers.push_back(std::make_unique<testsupport::TftpdServer>(
        printer.address, InstallPath("tftp-" + std::to_string(targets.size())),
        testsupport::TftpdServer::EmptyName::kAccepted));
    ASSERT_TRUE(servers.back()->ok());
    targets.push_back(TargetOf(printer));
  }
  ASSERT_GE(servers.size(), 2u);
  const std::string firmware = PjlFirmware("2R7", refusing.model, 40000);
  WriteFile(InstallPath("printer.bin"), firmware);
  LoadFirmwarePutParams params;   // the printers' empty password
  params.file = InstallPath("printer.bin");

  ExpectTheRefusingFirstAndTheOthersLoaded(targets, params, servers, firmware);
  SetPermission(refusing.address, -1, -1);
  // Each printer was sent the empty name, which its server stores under the fixed name.
  for (const auto& server : servers) EXPECT_TRUE(server->Has(testsupport::kTftpNamelessFile)) << server->address();
}

TEST_F(QtLoadFirmwareTest, MultifunctionFirmwareReachesTheDevicesButNotThePrinterThatRefuses) {
  UseBothProtocols();
  const testfleet::Device& refusing = Fleet().Of("printer", 0);
  const testfleet::Device& mfp = Fleet().Of("mfp", 0);
  ASSERT_FALSE(Fleet().v3_only.empty());
  const testfleet::Device& v3_only = Fleet().v3_only.front();
  DeviceLock lock_printer(refusing.address);
  DeviceLock lock_mfp(mfp.address);
  ASSERT_TRUE(SetPermission(refusing.address, 1, 0));
  std::vector<std::unique_ptr<testsupport::TftpdServer>> servers;
  std::vector<LoadFirmwareTarget> targets = {TargetOf(refusing)};
  for (const testfleet::Device* device : {&mfp, &v3_only}) {
    servers.push_back(std::make_unique<testsupport::TftpdServer>(device->address,
                                                                 InstallPath("tftp-" + std::to_string(targets.size()))));
    ASSERT_TRUE(servers.back()->ok());
    targets.push_back(TargetOf(*device));
  }
  const std::string firmware = PjlFirmware("2XD", mfp.model, 40000);
  WriteFile(InstallPath("mfp.bin"), firmware);
  LoadFirmwarePutParams params;
  params.password = "mfpadmin";
  params.file = InstallPath("mfp.bin");

  ExpectTheRefusingFirstAndTheOthersLoaded(targets, params, servers, firmware);
  SetPermission(refusing.address, -1, -1);
}

}  // namespace
}  // namespace fleetdesk_test
