// The console's Configure Device starts the real configurator: the console offscreen over the
// fleet's list, `unitconf` started by the command as its own process (offscreen too) and played
// by a script (PELORIN_UNITCONF_SCRIPT, app/scripted_run.h): its first read against the
// devices, Load Settings of a settings file with another contact, Send Settings; the console's
// list then shows the contact the configurator sent. The script then loads and sends the
// contact each device had, and closes the configurator.
#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/views/device_list_widget.h"
#include "prefstore/prefstore_api.h"
#include "qt_console_fixture.h"
#include "testsupport/device_lock.h"
#include "unitconf/shell/main_frame_controller.h"
#include "winkit/qt/screenshot.h"

namespace {

using namespace fleetdesk_test;

// The item both runs change: the contact text, kept in the device list too.
constexpr char kContactLine[] = "5004,0,0,";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ConsoleConfigureTest : public QtConsoleFixture {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    fleetdesk::views::RegisterCoreViews();
    fleetdesk::InstallViewCommands();
  }
  void SetUp() override {
    QtConsoleFixture::SetUp();
    UseFleetList();
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
    // The configurator inherits these: Qt's offscreen platform and its script.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    script_ = UserPath("configure.script");
    setenv("PELORIN_UNITCONF_SCRIPT", script_.c_str(), 1);
    Start();
    interaction_.SetParentWindow(windows_->Window());
  }
  void TearDown() override {
    unsetenv("PELORIN_UNITCONF_SCRIPT");
    QtConsoleFixture::TearDown();
  }

  const fleetdesk::DeviceListRow* RowOf(const std::string& address) {
    for (const fleetdesk::DeviceListRow& row : Window().Document().Rows())
      if (row.ipv4 == address) return &row;
    return nullptr;
  }
  std::string ContactOf(const std::string& address) {
    const fleetdesk::DeviceListRow* row = RowOf(address);
    return row != nullptr ? row->text5004 : "(not listed)";
  }
  // Selects the listed rows of these addresses, as a person's clicks would.
  void Select(const std::vector<std::string>& addresses) {
    fleetdesk::views::DeviceListWidget& list = *Window().List();
    list.clearSelection();
    const auto& items = Window().ListView().Items();
    for (size_t item = 0; item < items.size(); ++item) {
      const std::string& address = Window().Document().Rows()[items[item]].ipv4;
      if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) continue;
      list.selectionModel()->select(list.Model()->index(static_cast<int>(item), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // A settings file of the multifunction model with the contact.
  std::string SettingsFile(const std::string& name, const std::string& contact) {
    const std::string path = UserPath(name);
    std::ofstream(path, std::ios::binary) << "<Model>\nQM-4055ci\n\n<Page>\n\n<FuncID>\n10\n<SubID>\n1\n<Settings>\n"
                                          << kContactLine << contact << "\n\n";
    return path;
  }
  // The steps of one load and send; several devices send through dialog 148.
  static std::string LoadAndSend(const std::string& file, bool several) {
    using namespace unitconf;
    return "command " + std::to_string(kCmdLoadSettings) + "\nfile " + file + "\ncommand " +
           std::to_string(kCmdSendSettings) + "\nbox ok\n" + (several ? "send-multi\n" : "");
  }
  // Configure Device on the devices: the contact sent, the console's list shows it, then the
  // contact each had is sent back and the configurator closes.
  void ConfigureAndSend(const std::vector<std::string>& addresses) {
    const bool several = addresses.size() > 1;
    const std::string old_contact = ContactOf(addresses[0]);
    for (const std::string& address : addresses) ASSERT_EQ(ContactOf(address), old_contact) << address;
    const std::string go_ahead = UserPath("refreshed");
    std::ofstream(script_) << "password mfpadmin\n"
                           << LoadAndSend(SettingsFile("console-run.uxs", "console-run"), several)
                           << "wait-for " << go_ahead << "\n"
                           << LoadAndSend(SettingsFile("back.uxs", old_contact), several) << "close\n";
    Select(addresses);
    QAction* configure = Window().Action(fleetdesk::kCmdConfigureDevice);
    ASSERT_TRUE(configure->isEnabled());
    configure->trigger();

    const std::string log = script_ + ".log";
    auto every_contact = [&](const std::string& contact) {
      for (const std::string& address : addresses)
        if (ContactOf(address) != contact) return false;
      return true;
    };
    const bool refreshed = WaitFor([&] { return every_contact("console-run") || std::filesystem::exists(log); }, 400000);
    std::ofstream(go_ahead) << "go\n";
    EXPECT_TRUE(refreshed && every_contact("console-run")) << ContactOf(addresses[0]) << "\n" << ReadText(log);
    ASSERT_TRUE(WaitFor([&] { return ReadText(log).find("end ") != std::string::npos; }, 400000));
    const std::string steps = ReadText(log);
    EXPECT_EQ(steps.find("unexpected"), std::string::npos) << steps;
    EXPECT_EQ(steps.find("disabled"), std::string::npos) << steps;
    EXPECT_EQ(steps.find("timeout"), std::string::npos) << steps;
    EXPECT_NE(steps.find("end 0"), std::string::npos) << steps;
    EXPECT_TRUE(WaitFor([&] { return every_contact(old_contact); }, 60000)) << "sent back: " << ContactOf(addresses[0]);
  }

  std::string script_;
};

TEST_F(ConsoleConfigureTest, TheConfiguratorsSendShowsInTheConsolesList) {
  const std::string device = Fleet().Of("mfp", 0).address;
  testsupport::DeviceLock lock(device);
  ConfigureAndSend({device});
}

TEST_F(ConsoleConfigureTest, ThreeRowsOpenOneConfiguratorWhoseSendReloadsTheConsole) {
  std::vector<std::string> devices;
  std::vector<std::unique_ptr<testsupport::DeviceLock>> locks;
  for (int nth = 0; nth < 3; ++nth) {
    devices.push_back(Fleet().Of("mfp", nth).address);
    locks.push_back(std::make_unique<testsupport::DeviceLock>(devices.back()));
  }
  ConfigureAndSend(devices);
}

}  // namespace
