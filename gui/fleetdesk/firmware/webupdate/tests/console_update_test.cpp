// "Check for updates" of a started console against the local HTTPS server behind tinyproxy
// with credentials: the real update program, started with the launch record and the
// password on its standard input, downloads the signed update on the offscreen platform
// and opens it through a recording opener.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fleetdesk/firmware/webupdate/web_update.h"
#include "headless_windows.h"
#include "testsupport/recording_opener.h"
#include "testsupport/tinyproxy_server.h"
#include "update_signing.h"
#include "web_update_fixture.h"

namespace webupdatetest {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class ConsoleUpdateTest : public WebUpdateFixture {
 protected:
  void SetUp() override {
    WebUpdateFixture::SetUp();
    opened_ = InstallPath("opened.log");
    ::mkdir(InstallPath("documents").c_str(), 0777);
    ::setenv("PELORIN_DOCUMENTS_DIR", InstallPath("documents").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("PELORIN_SAVE_DIALOG_ANSWER", "*", 1);
    ::setenv("PELORIN_NOTICE_LOG", InstallPath("notices.log").c_str(), 1);
    ::setenv("PELORIN_OPENER", testsupport::WriteRecordingOpener(InstallPath("opener.sh"), opened_).c_str(), 1);
    ASSERT_TRUE(key_.WritePublicKey(InstallPath("update-signing.pem")));
  }
  void TearDown() override {
    for (const char* name : {"PELORIN_DOCUMENTS_DIR", "QT_QPA_PLATFORM", "PELORIN_SAVE_DIALOG_ANSWER",
                             "PELORIN_NOTICE_LOG", "PELORIN_OPENER"}) {
      ::unsetenv(name);
    }
    fleetdesk::CfleetdeskApp::SetUpdateCheck(nullptr);
    WebUpdateFixture::TearDown();
  }
  // The opener's log once it was written (the update program runs on its own).
  std::string WaitForOpened() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string text = ReadWhole(opened_);
      if (!text.empty()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  uploadertest::SigningKey key_;
  std::string opened_;
};

TEST_F(ConsoleUpdateTest, UpdateThroughAProxyWithCredentialsStartsTheUpdateProgram) {
  testsupport::TinyProxy proxy(InstallPath("proxy"), kProxyUser, kProxyPassword);
  ASSERT_NE(proxy.port(), 0);
  UseBase("/files");
  StoreProxy(1, proxy.port());
  const std::string program(200000, 'P');
  server_->Serve("setup.exe", program);
  server_->Serve("setup.exe.sig", key_.Sign(program));

  ui_.AnswerModal("web-update", [](winkit::DialogController& d) {
    auto& dialog = static_cast<fleetdesk::CWebUpdate&>(d);
    dialog.OnInitDialog();
    dialog.OnUseProxy(true);
    return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ui_.AnswerModal("user-info-prompt", Type(u"office", u"pr0xy"));
  ui_.AnswerMessageBox(winkit::IDYES);

  fleetdesk::InstallWebUpdate();
  fleetdesk::CfleetdeskApp app;
  fleetdesk_test::HeadlessWindows windows;
  ASSERT_TRUE(app.InitInstance(windows, {}));
  app.OnCheckForUpdates();
  EXPECT_TRUE(windows.close_requested);

  const std::string saved = InstallPath("documents") + "/setup.exe";
  EXPECT_EQ(WaitForOpened(), saved + "\n");
  EXPECT_EQ(ReadWhole(saved), program);
  // Everything the update program fetched came through the proxy's tunnel.
  EXPECT_EQ(Served("direct GET /files/setup.exe"), 1u);
  EXPECT_EQ(Served("direct GET /files/setup.exe.sig"), 1u);
  windows.parts.reset();
  app.ExitInstance();
}

// The silent check that finds an update starts the update program in its short form:
// no credentials, nothing on its standard input.
TEST_F(ConsoleUpdateTest, SilentCheckStartsTheShortForm) {
  std::filesystem::remove(InstallPath("uploader"));
  std::filesystem::copy_file(fleetdesk_test::TestProgram("recording_uploader"), InstallPath("uploader"));
  UseBase("/files");
  ui_.AnswerMessageBox(winkit::IDYES);
  fleetdesk::InstallWebUpdate();
  fleetdesk::CfleetdeskApp app;
  fleetdesk_test::HeadlessWindows windows;
  ASSERT_TRUE(app.InitInstance(windows, {}));
  app.OnCheckForUpdates();
  EXPECT_TRUE(windows.close_requested);
  for (int i = 0; i < 500 && StubCalls("uploader").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto calls = StubCalls("uploader");
  ASSERT_EQ(calls.size(), 1u);
  // The SHA-1 of nothing: the standard input stayed empty.
  EXPECT_EQ(calls[0], "uploader\t/URL:" + server_->Url("https", "/files/setup.exe") +
                          "\t/NEW\tsha1=da39a3ee5e6b4b0d3255bfef95601890afd80709");
  windows.parts.reset();
  app.ExitInstance();
}

}  // namespace
}  // namespace webupdatetest
