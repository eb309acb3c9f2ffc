// The check for program updates against the local HTTPS server (and tinyproxy for a proxy
// that wants credentials): the silent check, the dialog's check with its prompts and errors,
// the list by language and the base address given by updateprobe.
#include <gtest/gtest.h>

#include <filesystem>

#include "fleetdesk/firmware/webupdate/auth_download.h"
#include "fleetdesk/firmware/webupdate/web_update.h"
#include "testsupport/tinyproxy_server.h"
#include "web_update_fixture.h"

namespace webupdatetest {
namespace {

using fleetdesk::CWebUpdate;
using fleetdesk::WebUpdateLaunchInfo;
using Ids = std::vector<std::string>;

class WebUpdateTest : public WebUpdateFixture {};

TEST_F(WebUpdateTest, SilentCheckFindsANewerVersion) {
  UseBase("/files");
  ui_.AnswerMessageBox(winkit::IDYES);
  CWebUpdate update;
  WebUpdateLaunchInfo launch;
  EXPECT_EQ(update.CheckForUpdate(&launch), 1);
  EXPECT_EQ(launch.url, server_->Url("https", "/files/setup.exe"));
  EXPECT_EQ(update.silent_success, 1);
  EXPECT_EQ(launch.use_proxy, 0);
  EXPECT_TRUE(launch.user_name.empty());
  EXPECT_EQ(ui_.MessageIds(), Ids{"MES000210401"});
  EXPECT_EQ(Served("direct GET /files/verlist.dat"), 1u);
  EXPECT_TRUE(TempFolderEmpty());   // the "qmt" file is gone
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(WebUpdateTest, DeclinedOrNothingNewerEndsWithNothingToDo) {
  UseBase("/slow/");   // a slow list and a base ending in "/"
  ui_.AnswerMessageBox(winkit::IDNO);
  CWebUpdate declined;
  WebUpdateLaunchInfo launch;
  EXPECT_EQ(declined.CheckForUpdate(&launch), 0);
  EXPECT_EQ(Served("direct GET /slow/verlist.dat"), 1u);

  SetProduct("Product Version", "3.10");   // 3.10 is not newer than 3.10 (nor 3.9 than 3.10)
  ui_.AnswerMessageBox(winkit::IDOK);
  CWebUpdate current;
  EXPECT_EQ(current.CheckForUpdate(&launch), 0);
  EXPECT_EQ(ui_.MessageIds(), (Ids{"MES000210401", "MES000210400"}));
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WebUpdateTest, JapaneseInstallationReadsItsOwnList) {
  UseBase("/files");
  server_->Serve("verlistj.dat", "jpn,Pelorin Professional,3,3.10,full,setupj.exe,\n");
  SetProduct("Localization", "jpn");
  ui_.AnswerMessageBox(winkit::IDYES);
  CWebUpdate japanese;
  WebUpdateLaunchInfo launch;
  ASSERT_EQ(japanese.CheckForUpdate(&launch), 1);
  EXPECT_EQ(launch.url, server_->Url("https", "/files/setupj.exe"));

  SetProduct("Localization", "JPN");   // not exactly "jpn": the common list, no "JPN" line
  ui_.AnswerMessageBox(winkit::IDOK);
  CWebUpdate capitals;
  EXPECT_EQ(capitals.CheckForUpdate(&launch), 0);
  EXPECT_EQ(Served("direct GET /files/verlistj.dat"), 1u);
  EXPECT_EQ(Served("direct GET /files/verlist.dat"), 1u);
  EXPECT_EQ(ui_.MessageIds(), (Ids{"MES000210401", "MES000210400"}));
}

// A list that is not there: the dialog appears, and its check says the list could not be
// downloaded instead of reading an error page; the dialog stays open.
TEST_F(WebUpdateTest, MissingListIsAnErrorAndTheDialogStaysOpen) {
  UseBase("/missing");
  bool stayed_open = false;
  ui_.AnswerModal("web-update", [&](winkit::DialogController& d) {
    auto& dialog = static_cast<CWebUpdate&>(d);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.proxy_button_enabled);
    EXPECT_EQ(dialog.use_proxy, 0);
    stayed_open = !dialog.OnOk();
    return winkit::IDCANCEL;
  });
  ui_.AnswerMessageBox(winkit::IDOK);
  CWebUpdate update;
  WebUpdateLaunchInfo launch;
  EXPECT_EQ(update.CheckForUpdate(&launch), winkit::IDCANCEL);
  EXPECT_TRUE(stayed_open);
  EXPECT_EQ(ui_.MessageIds(), Ids{"MES000210414"});
  EXPECT_EQ(Served("direct GET /missing/verlist.dat"), 2u);
  EXPECT_TRUE(launch.url.empty());
  EXPECT_TRUE(TempFolderEmpty());
}

// The server asks (401): three wrong answers end the check with the error; the next check
// with the right ones finds the update, and its credentials go into the launch record.
TEST_F(WebUpdateTest, ServerCredentialsAskedAtMostThreeTimes) {
  UseBase("/auth");
  int checks = 0;
  ui_.AnswerModal("web-update", [&](winkit::DialogController& d) {
    auto& dialog = static_cast<CWebUpdate&>(d);
    dialog.OnInitDialog();
    ++checks;
    if (dialog.OnOk()) return winkit::IDOK;   // wrong three times: stays open
    ++checks;
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  for (int i = 0; i < 3; ++i) ui_.AnswerModal("user-info-prompt", Type(u"updates", u"wrong"));
  ui_.AnswerMessageBox(winkit::IDOK);
  ui_.AnswerModal("user-info-prompt", Type(u"updates", u"upd-pw"));
  ui_.AnswerMessageBox(winkit::IDYES);
  CWebUpdate update;
  WebUpdateLaunchInfo launch;
  EXPECT_EQ(update.CheckForUpdate(&launch), 1);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(ui_.MessageIds(), (Ids{"MES000210414", "MES000210401"}));
  EXPECT_EQ(launch.url, server_->Url("https", "/auth/setup.exe"));
  EXPECT_EQ(launch.user_name, kServerUser);
  EXPECT_EQ(launch.password, kServerPassword);
  EXPECT_EQ(update.silent_success, 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(WebUpdateTest, CancelledPromptAndOverlongCredentials) {
  UseBase("/auth");
  ui_.AnswerModal("user-info-prompt", [](winkit::DialogController&) { return winkit::IDCANCEL; });
  ui_.AnswerMessageBox(winkit::IDOK);
  // 32 characters of three bytes each: 96 bytes, refused, never cut.
  ui_.AnswerModal("user-info-prompt", Type(std::u16string(32, u'\u20ac'), u"upd-pw"));
  ui_.AnswerMessageBox(winkit::IDOK);
  ui_.AnswerModal("user-info-prompt", Type(u"updates", u"upd-pw"));
  ui_.AnswerMessageBox(winkit::IDNO);
  CWebUpdate update;
  update.OnInitDialog();
  EXPECT_FALSE(update.OnOk());   // cancelled: the list could not be fetched
  EXPECT_FALSE(update.OnOk());   // refused once, then the right ones; the update declined
  EXPECT_EQ(ui_.MessageIds(), (Ids{"MES000210414", "MES000210417", "MES000210401"}));
  EXPECT_EQ(update.user_name, u"updates");
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// A proxy that wants credentials (tinyproxy with BasicAuth): the silent check through the
// stored proxy gets 407; the dialog's check with the proxy ticked asks once and sends the
// answer as proxy credentials (mode 1).
TEST_F(WebUpdateTest, ProxyCredentialsThroughTinyproxy) {
  testsupport::TinyProxy proxy(InstallPath("proxy"), kProxyUser, kProxyPassword);
  ASSERT_NE(proxy.port(), 0);
  UseBase("/files");
  StoreProxy(1, proxy.port());
  ui_.AnswerModal("web-update", [&](winkit::DialogController& d) {
    auto& dialog = static_cast<CWebUpdate&>(d);
    dialog.OnInitDialog();
    EXPECT_EQ(std::string(dialog.proxy.server), "127.0.0.1");
    EXPECT_EQ(dialog.proxy.port, proxy.port());
    dialog.OnUseProxy(true);
    EXPECT_TRUE(dialog.proxy_button_enabled);
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ui_.AnswerModal("user-info-prompt", Type(u"office", u"pr0xy"));
  ui_.AnswerMessageBox(winkit::IDYES);
  CWebUpdate update;
  WebUpdateLaunchInfo launch;
  ASSERT_EQ(update.CheckForUpdate(&launch), 1);
  EXPECT_EQ(launch.use_proxy, 1);
  EXPECT_EQ(launch.proxy_server, "127.0.0.1");
  EXPECT_EQ(launch.proxy_port, proxy.port());
  EXPECT_EQ(launch.user_name, kProxyUser);
  EXPECT_EQ(launch.password, kProxyPassword);
  EXPECT_EQ(Served("direct GET /files/verlist.dat"), 1u);   // only the answered request got through
  EXPECT_EQ(ui_.MessageIds(), Ids{"MES000210401"});

  // The stored credentials of the proxy stay as they were.
  auto get = Fn<PFN_Get_ProxySettings>("prefstore.dll", "Get_ProxySettings");
  unsigned char use = 0;
  char user[256] = {}, password[256] = {};
  uint16_t port = 0;
  ASSERT_GE(get(&use, nullptr, &port, user, password), 0);
  EXPECT_EQ(use, 1);
  EXPECT_STREQ(user, "");
}

TEST_F(WebUpdateTest, UpdateProbeGivesTheBaseAddress) {
  std::filesystem::copy_file(fleetdesk_test::TestProgram("test_updateprobe.so"), InstallPath("updateprobe.so"));
  UseBase("/missing");
  ::setenv("PELORIN_TEST_UPDATE_URL", server_->Url("https", "/files").c_str(), 1);
  ui_.AnswerMessageBox(winkit::IDYES);
  CWebUpdate probed;
  WebUpdateLaunchInfo launch;
  EXPECT_EQ(probed.CheckForUpdate(&launch), 1);
  EXPECT_EQ(launch.url, server_->Url("https", "/files/setup.exe"));

  ::unsetenv("PELORIN_TEST_UPDATE_URL");   // the probe answers -1: the setting counts
  ui_.AnswerModal("web-update", winkit::ClickCancel);
  CWebUpdate setting;
  EXPECT_EQ(setting.CheckForUpdate(&launch), winkit::IDCANCEL);
  EXPECT_EQ(Served("direct GET /missing/verlist.dat"), 1u);
}

// A 401 that names no way of authentication (bit 0 of the answer flags clear) is not asked
// about: no prompt, the download failed.
TEST_F(WebUpdateTest, NoPromptWhenTheAnswerNamesNoAuthentication) {
  fleetdesk::webupdate::AuthDownload download;
  EXPECT_EQ(download.Fetch(server_->Url("https", "/status/401"), temp_ + "/", "x.dat"), -1);
  EXPECT_EQ(download.prompts, 0);
  EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(WebUpdateTest, WithoutHttpkitNothingIsFetched) {
  std::filesystem::remove(InstallPath("httpkit.so"));
  fleetdesk::webupdate::AuthDownload download;
  EXPECT_EQ(download.Fetch(server_->Url("https", "/files/verlist.dat"), temp_ + "/", "x.dat"), 0);
}

}  // namespace
}  // namespace webupdatetest
