// The device password query against the fleet: the printer takes the empty password
// without a prompt, the print server its own after one; three refusals, a cancelled
// prompt, a silent device and an empty address end it with their messages.
#include <gtest/gtest.h>

#include "fleetdesk/transfer/device_password.h"
#include "transfer_fixture.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Types the password into the prompt and notes whether it showed the retry text.
winkit::ScriptedInteraction::ModalAnswer Type(const std::string& password, std::vector<int>* retries) {
  return [password, retries](winkit::DialogController& d) {
    auto& prompt = dynamic_cast<CConfirmPasswordDlg&>(d);
    retries->push_back(prompt.retry);
    prompt.OnInitDialog();
    prompt.password = password;
    return winkit::ClickOk(prompt);
  };
}

class DevicePasswordTest : public TransferTest {};

TEST_F(DevicePasswordTest, CheckAgainstThePrinterThePrintServerAndTheSilentAddress) {
  const struct {
    const char* name;
    std::string address;
    const char* password;
    int expected;
  } cases[] = {
      {"printer, empty password", Fleet().Of("printer").address, "", kPasswordAccepted},
      {"printer, any password", Fleet().Of("printer").address, "nonsense", kPasswordWrong},
      {"print server, empty password", Fleet().Of("printserver").address, "", kPasswordWrong},
      {"print server, its password", Fleet().Of("printserver").address, "psadmin", kPasswordAccepted},
      {"silent address", Fleet().silent_address, "", kPasswordNoAnswer},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckDevicePassword(c.address.c_str(), c.password, "id", nullptr), c.expected) << c.name;
}

TEST_F(DevicePasswordTest, ThePrinterTakesTheEmptyPasswordWithoutAPrompt) {
  std::string password = "stale";
  EXPECT_TRUE(QueryDevicePassword(Fleet().Of("printer").address, &password, "id"));
  EXPECT_EQ(password, "");
  EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(DevicePasswordTest, ThePrintServerAsksOnceWithThePlainText) {
  std::vector<int> retries;
  ui_.AnswerModal("confirm-password", Type("psadmin", &retries));
  std::string password;
  EXPECT_TRUE(QueryDevicePassword(Fleet().Of("printserver").address, &password, "id"));
  EXPECT_EQ(password, "psadmin");
  EXPECT_EQ(retries, (std::vector<int>{0}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DevicePasswordTest, ThreeRefusalsGiveThreePromptsThenPRO000000105) {
  std::vector<int> retries;
  ui_.AnswerModal("confirm-password", Type("wrong-1", &retries))
      .AnswerModal("confirm-password", Type("wrong-2", &retries))
      .AnswerModal("confirm-password", Type("wrong-3", &retries))
      .AnswerMessageBox(winkit::IDOK);
  std::string password;
  EXPECT_FALSE(QueryDevicePassword(Fleet().Of("printserver").address, &password, "id"));
  EXPECT_EQ(retries, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000105"}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DevicePasswordTest, CancelInThePromptEndsSilently) {
  ui_.AnswerModal("confirm-password", winkit::ClickCancel);
  std::string password;
  EXPECT_FALSE(QueryDevicePassword(Fleet().Of("printserver").address, &password, "id"));
  EXPECT_TRUE(ui_.MessageIds().empty());
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DevicePasswordTest, NoAnswerTwiceOrNoAddressGivesMES000010101WithoutAPrompt) {
  for (const std::string& address : {Fleet().silent_address, std::string()}) {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    std::string password;
    EXPECT_FALSE(QueryDevicePassword(address, &password, "id")) << address;
    EXPECT_EQ(ui.MessageIds(), (std::vector<std::string>{"MES000010101"})) << address;
    EXPECT_TRUE(ui.Unexpected().empty()) << address;
  }
  // Two attempts at the silent device, none without an address.
  EXPECT_EQ(Sessions(Fleet().silent_address), 2);
}

}  // namespace
}  // namespace fleetdesk_test
