// The update program's window with QTest on the offscreen platform: the progress bar follows
// a slow download, and Cancel stops it and closes the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>

#include "common/http_download_progress.h"
#include "common/shared_names.h"
#include "platform/files.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"
#include "testsupport/ended_first.h"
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
    ::unsetenv("PELORIN_NOTICE_LOG");
    served_.reset();
  }

  static QApplication* application_;
  std::unique_ptr<testsupport::ServedInstallation> served_;
  testsupport::HttpTestServer* server_ = nullptr;
};

QApplication* UploaderViewTest::application_ = nullptr;

// The window's texts, each its own so that a test can tell them apart.
uploader::UploaderTexts Texts() {
  return {"Program Update", "Downloading", "Cancel", "", "n", "f", "b", "k", "s"};
}

TEST_F(UploaderViewTest, CancelDuringTheDownloadClosesTheWindow) {
  server_->Serve("big.exe", std::string(2 * 1024 * 1024, 'B'));
  const std::string target = served_->Path("big.exe");
  ::setenv("PELORIN_SAVE_DIALOG_ANSWER", target.c_str(), 1);
  uploader::UploaderCommandLine command_line;
  command_line.url = server_->Url("http", "/slow/big.exe");
  command_line.no_credentials = true;
  const uploader::UploaderTexts texts = Texts();
  uploader::UploaderController controller(command_line, texts);
  uploader::UploaderDialog dialog(controller);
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
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.DownloadRunning(); }, 30000));
  EXPECT_FALSE(plat::FileExists(target));
}

// A caller may end the controller while its window shows the download: the window's timer,
// its Cancel and Esc then reach nothing of the controller, and the window only closes.
TEST_F(UploaderViewTest, TheWindowOutlivingItsControllerOnlyCloses) {
  server_->Serve("big.exe", std::string(2 * 1024 * 1024, 'B'));
  ::setenv("PELORIN_SAVE_DIALOG_ANSWER", served_->Path("big.exe").c_str(), 1);
  // A notice the window would tell goes to a file, never to a box that waits for a person.
  const std::string notices = served_->Path("notices.txt");
  ::setenv("PELORIN_NOTICE_LOG", notices.c_str(), 1);
  uploader::UploaderCommandLine command_line;
  command_line.url = server_->Url("http", "/slow/big.exe");
  command_line.no_credentials = true;
  const uploader::UploaderTexts texts = Texts();
  testsupport::EndedFirst<uploader::UploaderController> controller(command_line, texts);
  uploader::UploaderDialog dialog(*controller);
  ASSERT_TRUE(dialog.Start());
  // The download goes on without its controller; the test stops it at its end as Cancel
  // would have.
  struct StopDownload {
    ~StopDownload() {
      if (plat::SharedBlock* block = plat::OpenSharedBlock(names::kHttpDownloadProgressBlock)) {
        __atomic_store_n(&static_cast<HttpDownloadProgress*>(plat::BlockData(block))->abort, 1, __ATOMIC_RELAXED);
        plat::CloseSharedBlock(block);
      }
    }
  } stop;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.progress_bar()->value() > 0; }, 10000));
  controller.End();
  const int shown = dialog.progress_bar()->value();
  QSignalSpy ticks(&dialog.timer(), &QTimer::timeout);
  ASSERT_TRUE(ticks.wait(10000));
  EXPECT_FALSE(dialog.timer().isActive());   // the first tick after the end stops the timer
  EXPECT_EQ(dialog.progress_bar()->value(), shown);
  EXPECT_TRUE(dialog.isVisible());
  QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(controller.Untouched());
  EXPECT_FALSE(plat::FileExists(notices));
}

}  // namespace
