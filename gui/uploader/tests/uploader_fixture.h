// What the update program's tests share: a test installation with a local HTTP(S) server,
// the installation's update-signing key (the test holds the private half), a recording
// opener, a notice log, and an update to serve.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "signature_check.h"
#include "testsupport/http_test_server.h"
#include "testsupport/recording_opener.h"
#include "update_signing.h"

namespace uploadertest {

class UploaderFixture : public ::testing::Test {
 protected:
  void StartServer(const testsupport::HttpServerOptions& options = {}) {
    served_ = std::make_unique<testsupport::ServedInstallation>(options);
    ASSERT_TRUE(served_->ok());
    server_ = &served_->server();
    opener_log_ = Path("opened.log");
    notice_log_ = Path("notices.log");
    ::setenv("PELORIN_OPENER", testsupport::WriteRecordingOpener(Path("opener.sh"), opener_log_).c_str(), 1);
    ::setenv("PELORIN_NOTICE_LOG", notice_log_.c_str(), 1);
    ASSERT_TRUE(key_.WritePublicKey(Path(uploader::kSigningKeyFile)));
    program_ = std::string(150000, 'U');
  }
  void SetUp() override { StartServer(); }
  void TearDown() override {
    ::unsetenv("PELORIN_OPENER");
    ::unsetenv("PELORIN_NOTICE_LOG");
    served_.reset();
  }

  std::string Path(const std::string& name) const { return served_->Path(name); }
  // Serves the update, with its signature when signed.
  void ServeUpdate(const std::string& name, bool signed_by_key) {
    server_->Serve(name, program_);
    if (signed_by_key) server_->Serve(name + ".sig", key_.Sign(program_));
  }
  // A log's text; the opener runs detached, so it gets a moment to write.
  static std::string ReadLog(const std::string& path) {
    for (int i = 0; i < 50; ++i) {
      std::ifstream in(path);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      if (!text.empty()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

  std::unique_ptr<testsupport::ServedInstallation> served_;
  testsupport::HttpTestServer* server_ = nullptr;
  SigningKey key_;
  std::string opener_log_, notice_log_;
  std::string program_;
};

}  // namespace uploadertest
