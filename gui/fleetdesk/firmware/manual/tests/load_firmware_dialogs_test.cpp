// The manual firmware load's dialogs: the allowed methods, the chooser, and when OK of the
// PUT and GET settings is enabled and what it hands on.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Checks how the connection types narrow the load methods, and drives the chooser, PUT and GET
// controllers without a view. The dialog tests stand in for a view: they set a controller's public
// fields, call OnEditChanged to have ok_enabled worked out again, then call OnOk, which writes the
// outcome into the mask or parameter struct given to the constructor. That struct must therefore
// outlive the controller.
TEST(MethodMaskTest, IsTheIntersectionOverTheConnectionTypes) {
  const struct {
    const char* name;
    std::vector<int32_t> types;
    uint32_t expected;
  } cases[] = {
      {"no device", {}, kAllMethods},
      {"type 3: all three", {3}, kAllMethods},
      {"type 2: TFTP PUT and GET", {2}, kMethodTftpPut | kMethodTftpGet},
      {"type 1: TFTP PUT", {1}, kMethodTftpPut},
      {"types 2 and 3", {2, 3}, kMethodTftpPut | kMethodTftpGet},
      {"type 0 among others: nothing", {3, 0, 2}, 0},
      {"type 5 does not narrow", {5, 2}, kMethodTftpPut | kMethodTftpGet},
      {"types 1 and 2", {2, 1}, kMethodTftpPut},
  };
  for (const auto& c : cases) {
    uint32_t mask = kAllMethods;
    // Narrowing only takes methods away, so the order of the types does not matter: {2, 1} has PUT
    // and GET left after type 2 and PUT alone after type 1. Once type 0 has brought the mask to 0,
    // a later type 2 does not bring anything back.
    for (int32_t type : c.types) mask = NarrowMethodMask(mask, type);
    EXPECT_EQ(mask, c.expected) << c.name;
  }
}

class FirmwareDialogTest : public ConsoleTest {
 protected:
  std::vector<LoadFirmwareTarget> devices_ = {{"node-a", "127.0.2.1", "QP-2040dn", "id-a"},
                                              {"node-b", "127.0.2.2", "QM-4055ci", "id-b"}};
};

TEST_F(FirmwareDialogTest, TheChooserChecksTheFirstAllowedMethodAndKeepsDisabledOnesOff) {
  // The mask goes in as the allowed methods and comes out of OnOk as the single chosen one. PUT is
  // missing from it, so the first allowed method is the TFTP GET.
  uint32_t mask = kMethodTftpGet | kMethodNetwareGet;
  CLoadFirmwareSelDlg chooser(devices_, &mask);
  chooser.OnInitDialog();
  EXPECT_EQ(chooser.caption, winkit::GetCatalogString("MES000140000"));
  EXPECT_FALSE(chooser.enabled[0]);
  EXPECT_EQ(chooser.chosen, kMethodTftpGet);
  chooser.Choose(kMethodTftpPut);   // disabled: nothing changes
  EXPECT_EQ(chooser.chosen, kMethodTftpGet);
  chooser.Choose(kMethodNetwareGet);
  ASSERT_TRUE(chooser.OnOk());
  EXPECT_EQ(mask, kMethodNetwareGet);
}

TEST_F(FirmwareDialogTest, PutSettingsNeedAFileButNoPassword) {
  LoadFirmwarePutParams params;
  CLoadFirmwarePUTDlg put(devices_, &params);
  put.OnInitDialog();
  ASSERT_EQ(put.list.items.size(), 2u);
  EXPECT_EQ(put.list.Text(1, 2), u"QM-4055ci");
  EXPECT_FALSE(put.ok_enabled);
  put.password = "secret";
  put.OnEditChanged();
  EXPECT_FALSE(put.ok_enabled);
  // The answer has to be waiting before OnBrowse asks for a file. OnBrowse updates ok_enabled
  // itself, so no OnEditChanged is needed after it.
  ui_.AnswerFile(InstallPath("fw.bin"));
  put.OnBrowse();
  EXPECT_EQ(ui_.Asked()[0].file.filter, winkit::GetCatalogString("PRO000100039") + u"|*.blf;*.bin;*.djf|");
  EXPECT_EQ(ui_.Asked()[0].file.folder, "");
  EXPECT_TRUE(put.ok_enabled);
  put.password.clear();
  put.OnEditChanged();
  EXPECT_TRUE(put.ok_enabled);
  ASSERT_TRUE(put.OnOk());
  EXPECT_EQ(params.file, InstallPath("fw.bin"));
  EXPECT_EQ(params.password, "");
}

TEST_F(FirmwareDialogTest, GetSettingsNeedServerAndFileAndTakeTheServerByMethod) {
  for (uint32_t method : {kMethodTftpGet, kMethodNetwareGet}) {
    const bool netware = method == kMethodNetwareGet;
    LoadFirmwareGetParams params;
    CLoadFirmwareGetDlg get(devices_, &params, method);
    get.OnInitDialog();
    EXPECT_EQ(get.Kind(), netware ? "firmware-get-netware" : "firmware-get-tftp");
    EXPECT_EQ(get.heading, winkit::GetCatalogString(netware ? "MES000140003" : "MES000140002"));
    EXPECT_EQ(get.server_label, winkit::GetCatalogString(netware ? "MES000140015" : "MES000140013"));
    get.file = "fw.bin";
    get.OnEditChanged();
    EXPECT_FALSE(get.ok_enabled) << method;
    // OnOk checks the fields on its own and does not rely on the button being disabled.
    EXPECT_FALSE(get.OnOk()) << method;
    get.server = "server-1";
    get.OnEditChanged();
    EXPECT_TRUE(get.ok_enabled) << method;
    ASSERT_TRUE(get.OnOk());
    EXPECT_EQ(params.method, method);
    // The one server field is handed on under the method's own parameter; the other parameter
    // stays empty.
    EXPECT_EQ(params.tftp_server, netware ? "" : "server-1");
    EXPECT_EQ(params.netware_server, netware ? "server-1" : "");
    EXPECT_EQ(params.file, "fw.bin");
    EXPECT_EQ(params.password, "");
  }
}

}  // namespace
}  // namespace fleetdesk_test
