// The network dialogs against the simulated fleet with the real probewait and paramtool: the
// mail test on a multifunction device to its information message, to a failure with the
// details the device reports, and refused by a result item left running; the wireless
// dialog's search whose networks come into the list, one picked, the wireless page sent and
// its SSID and channel read back.
#include "network_fleet.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/dialogs/wireless_search_dlg.h"

namespace unitconf::testing_fleet {
namespace {

TEST_F(NetworkFleetTest, MailTestGivesTheOutcomeAndTheDevicesDetails) {
  const DeviceRecord* record = Multifunction(2);
  ASSERT_NE(record, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadPage(*record, kNetworkCategory, 4, &root);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(FindItem(page, 470), nullptr);

  // Sent (0x50): the information message, the dialog closes, the files are gone.
  auto sent = RunMailTest(page, *record);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"NIC004720050"});
  EXPECT_TRUE(sent->Ended());
  EXPECT_FALSE(plat::FileExists(UserFolderPath(sent->CommandFile())));
  EXPECT_FALSE(plat::FileExists(UserFolderPath(sent->ResultFile())));

  // 0x80: the dialog stays open with the device's details.
  SetInteger(*record, kMailOutcomeOid, 0x80);
  auto failed = RunMailTest(page, *record);
  SetInteger(*record, kMailOutcomeOid, 0x50);
  EXPECT_FALSE(failed->Ended());
  EXPECT_TRUE(failed->state.detailsShown);
  EXPECT_EQ(failed->state.details, u"SMTP authentication failed: 535 5.7.8 credentials rejected");

  // A result item left at 1: the device is taken to be testing already (-8).
  SetInteger(*record, kMailResultOid, 1);
  auto refused = RunMailTest(page, *record);
  SetInteger(*record, kMailResultOid, 0);
  EXPECT_EQ(ui_.MessageIds().back(), "NIC004720003");
  EXPECT_TRUE(refused->Ended());
}

TEST_F(NetworkFleetTest, WirelessSearchPicksANetworkThatIsSentAndReadBack) {
  const DeviceRecord* listed = Multifunction(2);
  ASSERT_NE(listed, nullptr);
  // The field's multifunction device serves the wireless settings; the search goes to the
  // listed device of its model.
  DeviceRecord full = *listed;
  std::snprintf(full.ipAddress, sizeof full.ipAddress, "%s", fleet_.Field("fullmfp").address.c_str());
  testsupport::DeviceLock full_lock(fleet_.Field("fullmfp").address);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadPage(full, kWirelessCategory, 2, &root);
  ASSERT_NE(page, nullptr);
  const std::vector<DeviceRecord> records = {full};

  CSettingDlg_WirelessGeneral dialog(page, u"0", records, IdOf(full));
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.DialogVersion(), 2);
  EXPECT_TRUE(dialog.AdHocAllowed());

  std::vector<std::vector<std::u16string>> listed_rows;
  ui_.AnswerModal("unitconf-wireless-search", [&](winkit::DialogController& d) {
    auto& list = static_cast<CSettingDlg_WirelessSearch&>(d);
    return testing_guard::Play(list, [&] {
      listed_rows = list.state.rows;
      list.OnSelect(1);
    });
  });
  dialog.OnBrowse();
  EXPECT_TRUE(dialog.state.searching);
  TickUntil(dialog, kWirelessSearchTimer, [&] { return !dialog.state.searching; });
  EXPECT_TRUE(ui_.MessageIds().empty());
  ASSERT_EQ(listed_rows.size(), 3u);
  EXPECT_EQ(listed_rows[0][0], u"office-net");
  EXPECT_EQ(listed_rows[2][0], u"lab-adhoc");
  EXPECT_EQ(dialog.state.ssid, u"guest");
  EXPECT_EQ(dialog.state.channel.SelectedValue(), 11);
  EXPECT_EQ(dialog.state.mode.SelectedValue(), 1);
  EXPECT_FALSE(plat::FileExists(UserFolderPath(dialog.ResultFile())));
  ASSERT_TRUE(dialog.OnOk());
  CheckForSending(&root, page);

  EXPECT_EQ(engine_.SendAllSettings(IdOf(full), full, &root, "", 1, 0), 0);
  InterTreeNode fresh(kRootCategory, -1, u"", 0);
  InterTreeNode* read = ReadPage(full, kWirelessCategory, 2, &fresh);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ReadValueOf(FindItem(read, 423), u"0"), u"guest");
  EXPECT_EQ(ReadValueOf(FindItem(read, 426), u"0"), u"11");
  PutBackWirelessSettings(full);
}

// A card whose wireless interface is off (item 460 at 0) refuses the search (-9).
TEST_F(NetworkFleetTest, SearchRefusedByAnInterfaceThatIsOff) {
  const DeviceRecord* listed = Multifunction(2);
  ASSERT_NE(listed, nullptr);
  InterTreeNode page(kWirelessCategory, 2, u"", 1);
  AddCatalogItems(&page, {423, 424, 426, 428, 430, 462}, 1);
  CSettingDlg_WirelessGeneral dialog(&page, u"0", {*listed}, IdOf(*listed));
  dialog.OnInitDialog();
  SetInteger(*listed, kWirelessInterfaceOid, 0);
  dialog.OnBrowse();
  TickUntil(dialog, kWirelessSearchTimer, [&] { return !dialog.state.searching; });
  SetInteger(*listed, kWirelessInterfaceOid, 1);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100051"});
}

// The device's item 611 at 0: no ad-hoc mode offered, and the ad-hoc network of a search is
// not listed.
TEST_F(NetworkFleetTest, AdHocRefusedByTheDevice) {
  const DeviceRecord* listed = Multifunction(2);
  ASSERT_NE(listed, nullptr);
  DeviceRecord full = *listed;
  std::snprintf(full.ipAddress, sizeof full.ipAddress, "%s", fleet_.Field("fullmfp").address.c_str());
  testsupport::DeviceLock full_lock(fleet_.Field("fullmfp").address);
  SetInteger(full, kAdHocAllowedOid, 0);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadPage(full, kWirelessCategory, 2, &root);
  SetInteger(full, kAdHocAllowedOid, 1);
  ASSERT_NE(page, nullptr);
  CSettingDlg_WirelessGeneral dialog(page, u"0", {full}, IdOf(full));
  dialog.OnInitDialog();
  EXPECT_FALSE(dialog.AdHocAllowed());
  ASSERT_EQ(dialog.state.mode.entries.size(), 1u);
  EXPECT_EQ(dialog.state.mode.entries[0].value, 1);
  size_t rows = 0;
  ui_.AnswerModal("unitconf-wireless-search", [&](winkit::DialogController& d) {
    d.OnInitDialog();
    rows = static_cast<CSettingDlg_WirelessSearch&>(d).state.rows.size();
    return winkit::IDCANCEL;
  });
  dialog.OnBrowse();
  TickUntil(dialog, kWirelessSearchTimer, [&] { return !dialog.state.searching; });
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(dialog.state.ssid, SetValueOf(FindItem(page, 423), u"0"));  // Cancel takes nothing
}

}  // namespace
}  // namespace unitconf::testing_fleet
