// What the tests of the check for program updates share: a console test installation with
// the local HTTPS server (basic authentication for /auth/), the installed product's
// language and version, a temporary folder of the test's own, and the base address setting.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console_fixture.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "fleetdesk/firmware/webupdate/update_address.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/http_test_server.h"

namespace webupdatetest {

inline constexpr char kServerUser[] = "updates";
inline constexpr char kServerPassword[] = "upd-pw";
inline constexpr char kProxyUser[] = "office";
inline constexpr char kProxyPassword[] = "pr0xy";
inline constexpr char kNewerList[] = "eng,Pelorin Professional,3,3.10,full,setup.exe,\r\n";

class WebUpdateFixture : public fleetdesk_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    testsupport::HttpServerOptions options;
    options.user = kServerUser;
    options.password = kServerPassword;
    server_ = std::make_unique<testsupport::HttpTestServer>(InstallPath("served"), options);
    ASSERT_TRUE(server_->ok());
    ::setenv("PELORIN_HTTP_EXTRA_CA", server_->CaFile().c_str(), 1);
    temp_ = InstallPath("tmp");
    ::mkdir(temp_.c_str(), 0700);
    ::setenv("TMPDIR", temp_.c_str(), 1);
    SetProduct("Localization", "eng");
    SetProduct("Product Version", "3.9");
    server_->Serve("verlist.dat", kNewerList);
  }
  void TearDown() override {
    ::unsetenv("PELORIN_HTTP_EXTRA_CA");
    ::unsetenv("TMPDIR");
    server_.reset();
    ConsoleTest::TearDown();
  }

  static void SetProduct(const char* name, const std::string& value) {
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, name, value);
  }
  // The base address setting: the test server's path over https.
  void UseBase(const std::string& path) const {
    SetProduct(fleetdesk::webupdate::kUpdateBaseValue, server_->Url("https", path));
  }
  // The settings store's proxy.
  void StoreProxy(int use, uint16_t port) {
    auto set = Fn<PFN_Set_ProxySettings>("prefstore.dll", "Set_ProxySettings");
    ASSERT_NE(set, nullptr);
    ASSERT_GE(set(use, "127.0.0.1", port, "", ""), 0);
  }
  // Nothing of a download is left in the temporary folder.
  bool TempFolderEmpty() const { return std::filesystem::is_empty(temp_); }
  size_t Served(const std::string& request) const {
    size_t count = 0;
    for (const std::string& line : server_->Requests()) count += line == request;
    return count;
  }

  // A prompt answer: the typed user name and password, OK.
  static winkit::ScriptedInteraction::ModalAnswer Type(std::u16string user, std::u16string password) {
    return [user, password](winkit::DialogController& d) {
      auto& prompt = static_cast<fleetdesk::CInputUserInfo&>(d);
      prompt.OnInitDialog();
      prompt.user_name = user;
      prompt.password = password;
      return winkit::IDOK;
    };
  }

  std::unique_ptr<testsupport::HttpTestServer> server_;
  std::string temp_;
};

}  // namespace webupdatetest
