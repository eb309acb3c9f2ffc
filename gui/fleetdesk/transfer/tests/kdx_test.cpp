// KDX Enable against the fleet: each device's check by its status object, 45 rows checked
// in batches of 20, 20 and 5 between one start and one stop of the SNMPv3 layer, then the
// licence, the password and the enabling; the runs that stop before the licence, a declined
// licence and a missing licence file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "fleetdesk/transfer/kdx.h"
#include "transfer_fixture.h"
#include "winkit/catalog_text.h"
#include "winkit/modal_wait.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Runs each batch as the command does and notes its size.
struct BatchLog {
  std::vector<size_t> sizes;
  KdxBatchRunner Runner() {
    return [this](const std::vector<std::function<void()>>& jobs) {
      sizes.push_back(jobs.size());
      winkit::RunThreadsModal(jobs);
    };
  }
};

class KdxTest : public TransferTest {};

TEST_F(KdxTest, EachDeviceIsCheckedByItsStatusObject) {
  const struct {
    const char* name;
    std::string address;
    int expected;
  } cases[] = {
      {"multifunction device (status 1)", Fleet().Of("mfp").address, kKdxReady},
      {"printer (status 0)", Fleet().Of("printer").address, kKdxSecondModelList},
      {"print server (no status object)", Fleet().Of("printserver").address, kKdxSecondModelList},
      {"silent address", Fleet().silent_address, kKdxNoAnswer},
  };
  for (const auto& c : cases) {
    KdxDevice device("id", "node", c.address, "model");
    device.Check();
    EXPECT_EQ(device.result, c.expected) << c.name;
  }
}

TEST_F(KdxTest, FortyFiveRowsInBatchesOf20And20And5ThenTheLicenceThePasswordAndTheEnabling) {
  const std::string cycle[] = {Fleet().Of("mfp").address, Fleet().Of("printer").address,
                               Fleet().Of("printserver").address, Fleet().silent_address};
  std::vector<DeviceListRow> rows;
  for (int i = 0; i < 45; ++i) rows.push_back(RowAt(cycle[i % 4]));
  std::u16string shown;
  size_t enabled = 0;
  std::string enabling_password;
  ui_.AnswerModal("kdx-licence",
                  [&](winkit::DialogController& d) {
                    shown = dynamic_cast<CKdxEulaConfirmDlg&>(d).agreement;
                    return winkit::ClickOk(d);
                  })
      .AnswerModal("kdx-password",
                   [](winkit::DialogController& d) {
                     d.OnInitDialog();
                     dynamic_cast<CKdxPasswordDlg&>(d).password = "solution";
                     return winkit::ClickOk(d);
                   })
      .AnswerModal("kdx-enabling", [&](winkit::DialogController& d) {
        auto& enabling = dynamic_cast<CKdxEnablingDlg&>(d);
        enabled = enabling.infos.size();
        enabling_password = enabling.password;
        return winkit::ClickOk(d);
      });
  BatchLog batches;
  RunKdxEnable(Pointers(rows), batches.Runner());
  EXPECT_EQ(batches.sizes, (std::vector<size_t>{20, 20, 5}));
  EXPECT_EQ(Watch().startups, 1);
  EXPECT_EQ(Watch().cleanups, 1);
  EXPECT_EQ(Sessions(cycle[0]), 12);   // every row asked once
  EXPECT_EQ(Sessions(cycle[3]), 11);
  // The licence without its version line, its lines joined with CR LF.
  std::ifstream file(InstallPath(kKdxLicenceFile));
  std::string version, second;
  std::getline(file, version);
  std::getline(file, second);
  const std::string text = winkit::Narrow(shown);
  EXPECT_EQ(text.rfind(second + "\r\n", 0), 0u) << text;
  EXPECT_EQ(text.find(version), std::string::npos);
  EXPECT_EQ(enabled, 45u);
  EXPECT_EQ(enabling_password, "solution");
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_TRUE(ui_.MessageIds().empty());
}

TEST_F(KdxTest, NoDeviceReadyStopsBeforeTheLicence) {
  const std::string printer = Fleet().Of("printer").address, server = Fleet().Of("printserver").address,
                    silent = Fleet().silent_address;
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
    for (const std::string& address : c.addresses) rows.push_back(RowAt(address));
    BatchLog batches;
    RunKdxEnable(Pointers(rows), batches.Runner());
    EXPECT_EQ(ui.MessageIds(), (std::vector<std::string>{c.message})) << c.name;
    EXPECT_TRUE(ui.Unexpected().empty()) << c.name;   // no licence, no password
  }
}

TEST_F(KdxTest, ADeclinedLicenceEnablesNothing) {
  std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("mfp").address)};
  ui_.AnswerModal("kdx-licence", winkit::ClickCancel);
  BatchLog batches;
  RunKdxEnable(Pointers(rows), batches.Runner());
  EXPECT_TRUE(ui_.Unexpected().empty());   // neither the password nor the enabling
  EXPECT_EQ(ui_.Asked().size(), 1u);
}

TEST_F(KdxTest, WithoutTheLicenceFileNothingHappens) {
  std::filesystem::remove(InstallPath(kKdxLicenceFile));
  std::vector<DeviceListRow> rows = {RowAt(Fleet().Of("mfp").address)};
  BatchLog batches;
  RunKdxEnable(Pointers(rows), batches.Runner());
  EXPECT_TRUE(batches.sizes.empty());
  EXPECT_TRUE(ui_.Asked().empty());
  EXPECT_EQ(Sessions(Fleet().Of("mfp").address), 0);
}

}  // namespace
}  // namespace fleetdesk_test
