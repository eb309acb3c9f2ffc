// Unconfigured devices against the real stores, addrassign, discover and pollstat: a record
// written at 192.0.0.192 with a fleet printer's MAC and a loopback listener on the agent
// port as its current address; Static sends the listener the address message, discover -S
// lists the device at its fleet address, pollstat -i completes the record and the list
// drops the entry. Also the quiet rule, DHCP without discover, and SNMPv1/v2c off.
#include <gtest/gtest.h>

#include <fstream>

#include "fleetdesk/discovery/unconfig.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "running_console.h"
#include "search_test_support.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

constexpr uint32_t kLoopback = 0x7F000001;

class UnconfigTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Wait_Broadcast", 1), plat::kRegOk);
    UseBothProtocols();
    ASSERT_EQ(Fn<PFN_Set_NetworkSettings>("prefstore", "Set_NetworkSettings")(1), 0);
  }
  void SetAgentPort(uint16_t port) {
    // The local edition's setter tells the agents through relaysend; its result does not
    // matter here.
    Fn<int (*)(int32_t)>("prefstore", "Set_ServerAgentPortRed3")(port);
    uint16_t read = 0;
    ASSERT_EQ(Fn<int (*)(uint16_t*)>("prefstore", "Get_ServerAgentPort")(&read), 0);
    ASSERT_EQ(read, port);
  }
  // The fleet printer as a factory-fresh device whose agent answers on the loopback.
  const testfleet::Device& FactoryFreshPrinter() {
    const testfleet::Device& printer = Fleet().Of("printer");
    WriteList({{"192.0.0.192", printer.mac, kKindMaker, "", kLoopback, 0}});
    return printer;
  }
  int32_t UnconfiguredCount() {
    int32_t count = -1;
    Fn<Get_NumOfUncofigredDevices_fn>("rosterlib", "Get_NumOfUncofigredDevices")(&count);
    return count;
  }
};

TEST_F(UnconfigTest, StaticSendsTheAddressAddsTheDeviceAndConfirmsIt) {
  testsupport::LoopbackListener agent;
  SetAgentPort(agent.port());
  const testfleet::Device& printer = FactoryFreshPrinter();
  ASSERT_EQ(UnconfiguredCount(), 1);
  int setup_result = 0;
  ui_.AnswerModal("unconfigured-list", [&](winkit::DialogController& d) {
       auto& list = static_cast<CUnconfigList&>(d);
       list.OnInitDialog();
       EXPECT_EQ(list.state.list.items.size(), 1u);
       EXPECT_EQ(list.state.list.Text(0, 0), MacDisplayText(printer.mac.data()));
       EXPECT_FALSE(list.state.configure_enabled);
       list.state.list.Select(0);
       list.OnListChanged();
       EXPECT_TRUE(list.state.configure_enabled);
       list.OnConfigure();
       EXPECT_TRUE(list.state.list.items.empty());  // the entry was dropped
       return list.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
     })
      .AnswerModal("unconfigured-setup", [&](winkit::DialogController& d) {
        auto& setup = static_cast<CSettingUnconfigureDevice&>(d);
        setup.OnInitDialog();
        EXPECT_EQ(setup.state.method, kMethodAuto);
        setup.state.address = IpAddressField::FromText(winkit::Widen(printer.address));
        setup.OnAddressEdited();
        EXPECT_EQ(setup.state.method, kMethodStatic);
        setup.state.mask = IpAddressField::FromText(u"255.255.255.0");
        setup.state.gateway = IpAddressField::FromText(winkit::Widen(Fleet().AddressPrefix() + "254"));
        setup.OnOk();
        setup_result = setup.Result();
        return setup.Result();
      });
  CUnconfigList list(1, nullptr);
  std::pair<int, int> result;
  ASSERT_EQ(list.Run(true, &result), 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_TRUE(ui_.MessageIds().empty());
  EXPECT_EQ(setup_result, 1);
  EXPECT_EQ(result, (std::pair<int, int>{1, 1}));
  // The agent got address, mask and gateway for the MAC.
  const std::vector<uint8_t> message = ReceiveMessage(agent);
  ASSERT_EQ(message.size(), 20u);
  EXPECT_TRUE(std::equal(printer.mac.begin(), printer.mac.end(), message.begin() + 2));
  const uint32_t address = HostAddress(printer.address);
  EXPECT_EQ(message[8], address >> 24);
  EXPECT_EQ(message[11], address & 0xFF);
  // The record now lives at the fleet address, checked and complete.
  EXPECT_EQ(UnconfiguredCount(), 0);
  const std::vector<DeviceRecord> records = ReadList();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::string(records[0].ipAddress), printer.address);
  EXPECT_NE(records[0].answered, 0);
  EXPECT_NE(records[0].modelName[0], '\0');
}

TEST_F(UnconfigTest, DhcpEndsRightAfterTheStoreWithoutDiscover) {
  testsupport::LoopbackListener agent;
  SetAgentPort(agent.port());
  FactoryFreshPrinter();
  CUnconfigList list(1, nullptr);
  ASSERT_EQ(list.ReadEntries(), 0);
  ASSERT_EQ(list.Entries().size(), 1u);
  CSettingUnconfigureDevice setup(1, nullptr);
  ASSERT_TRUE(setup.Bound());
  setup.entry = list.Entries()[0];
  setup.OnInitDialog();
  setup.state.method = kMethodDhcp;
  EXPECT_FALSE(setup.OnOk());
  EXPECT_EQ(setup.Result(), 1);
  EXPECT_EQ(setup.configured, 1);
  EXPECT_EQ(ReceiveMessage(agent).size(), 20u);
  EXPECT_EQ(UnconfiguredCount(), 1);  // nobody added the device anywhere else
}

TEST_F(UnconfigTest, NoUnconfiguredDeviceQuietNoDialogElseOneDisabledRow) {
  CUnconfigList quiet(1, nullptr);
  std::pair<int, int> result{0, 7};
  EXPECT_EQ(quiet.Run(true, &result), 0);
  EXPECT_EQ(result, (std::pair<int, int>{1, 0}));
  EXPECT_TRUE(ui_.Asked().empty());
  ui_.AnswerModal("unconfigured-list", [](winkit::DialogController& d) {
    auto& list = static_cast<CUnconfigList&>(d);
    list.OnInitDialog();
    EXPECT_FALSE(list.state.list_enabled);
    EXPECT_EQ(list.state.list.Text(0, 0), u"NO UNCONFIGURED DEVICE");
    list.state.list.Select(0);
    list.OnConfigure();  // nothing happens
    return winkit::ClickCancel(d);  // Esc: 2
  });
  CUnconfigList shown(1, nullptr);
  EXPECT_EQ(shown.Run(false, &result), 0);
  EXPECT_EQ(result, (std::pair<int, int>{2, 0}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(UnconfigTest, WithSnmpV1V2cOffTheDialogsRefuseInputAndTheStoreSendsNothing) {
  testsupport::LoopbackListener agent;
  SetAgentPort(agent.port());
  FactoryFreshPrinter();
  CUnconfigList list(0, nullptr);
  ASSERT_EQ(list.ReadEntries(), 0);
  list.OnInitDialog();
  EXPECT_FALSE(list.state.list_enabled);
  CSettingUnconfigureDevice setup(0, nullptr);
  setup.entry = list.Entries()[0];
  setup.OnInitDialog();
  EXPECT_FALSE(setup.state.input_enabled);
  // The store refuses too when the protocol is off there.
  ASSERT_EQ(Fn<PFN_SetSnmpProtocol>("prefstore", "SetSnmpProtocol")(0, 1), 1);
  setup.state.method = kMethodDhcp;
  setup.OnOk();
  EXPECT_EQ(setup.Result(), 2);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000100"}));
  EXPECT_TRUE(ReceiveMessage(agent, 300).empty());
}

}  // namespace
}  // namespace fleetdesk_test
