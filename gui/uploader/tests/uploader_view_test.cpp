// The update program's window with QTest on the offscreen platform: the progress bar follows
// a slow download, and Cancel stops it and closes the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>

#include "common/http_download_progress.h"
#include "common/shared_names.h"
#include "platform/files.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"
#include "testsupport/http_test_server.h"
#include "uploader_dialog.h"

namespace {

class UploaderViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "uploader_view_tests";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
  }
  void SetUp() override {
    served_ = std::make_unique<testsupport::ServedInstallation>();
    ASSERT_TRUE(served_->ok());
    server_ = &served_->server();
  }
  void TearDown() override {
    ::unsetenv("PELORIN_SAVE_DIALOG_ANSWER");
    served_.reset();
  }

  static QApplication* application_;
  std::unique_ptr<testsupport::ServedInstallation> served_;
  testsupport::HttpTestServer* server_ = nullptr;
};

QApplication* UploaderViewTest::application_ = nullptr;

TEST_F(UploaderViewTest, CancelDuringTheDownloadClosesTheWindow) {
  server_->Serve("big.exe", std::string(2 * 1024 * 1024, 'B'));
  const std::string target = served_->Path("big.exe");
  ::setenv("PELORIN_SAVE_DIALOG_ANSWER", target.c_str(), 1);
  uploader::UploaderCommandLine command_line;
  command_line.url = server_->Url("http", "/slow/big.exe");
  command_line.no_credentials = true;
  uploader::UploaderTexts texts{"Program Update", "Downloading", "Cancel", "", "n", "f", "b", "k", "s"};
  uploader::UploaderController controller(command_line, texts);
  uploader::UploaderDialog dialog(&controller);
  ASSERT_TRUE(dialog.Start());
  dialog.show();
  EXPECT_EQ(dialog.cancel_button()->text(), "Cancel");
  EXPECT_EQ(dialog.progress_bar()->maximum(), kProgressRange);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.progress_bar()->value() > 0; }, 10000));
  EXPECT_LT(dialog.progress_bar()->value(), kProgressRange);
  QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  plat::SharedBlock* block = plat::OpenSharedBlock(names::kHttpDownloadProgressBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<HttpDownloadProgress*>(plat::BlockData(block))->abort, 1);
  plat::CloseSharedBlock(block);
  QTest::qWait(500);
  EXPECT_FALSE(plat::FileExists(target));
}

}  // namespace
