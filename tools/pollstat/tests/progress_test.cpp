// The progress file's stop request and the progress block as a consumer sees it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "kernel_names.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"
#include "common/locks.h"
#include "common/user_folder.h"
#include "progress_report.h"

namespace pollstat {
namespace {

bool AsksStop(const std::string& text) { return ProgressFileAsksStop(text.data(), text.size()); }

TEST(ProgressFile, StopRequestIsTrueCloseAfterTheCancelTag) {
  EXPECT_FALSE(AsksStop("<Pollstat Device>\n3/9\n<Pollstat Cancel>\nFALSE\n"));
  EXPECT_TRUE(AsksStop("<Pollstat Device>\n3/9\n<Pollstat Cancel>\nTRUE\n"));
  // The tag is 17 characters long, so the CR and LF put "TRUE" at 19, the last position that
  // counts.
  EXPECT_TRUE(AsksStop("<Pollstat Device>\n3/9\n<Pollstat Cancel>\r\nTRUE\r\n"));
  // "TRUE" 19 characters after the tag's start still counts, 20 no longer.
  EXPECT_TRUE(AsksStop("<Pollstat Cancel>  TRUE"));
  EXPECT_FALSE(AsksStop("<Pollstat Cancel>   TRUE"));
  EXPECT_FALSE(AsksStop("TRUE <Pollstat Device>"));
}

class ProgressReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    // The program's user folder follows the installation of each test.
    Get_UserFolder().SetFolder(installation_->UserFolder().c_str(), 1);
  }
  // A file that doesn't exist reads as "", the same as an empty one; the checks after Finish rely
  // on this.
  std::string ReadFile(const std::string& name) {
    std::ifstream in(installation_->UserFolder() + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::unique_ptr<plat::TestInstallation> installation_;
};

TEST_F(ProgressReporterTest, BlockCarriesCountsAndTheConsumersStop) {
  const KernelNames& names = NamesFor(true);
  // With true the reporter works through the shared block, with false through the progress file.
  ProgressReporter reporter(names, true);
  ASSERT_TRUE(reporter.CreateBlock());
  ASSERT_TRUE(reporter.Report(true, 0, 0));
  ASSERT_TRUE(reporter.Report(false, 4, 13));

  plat::SharedBlock* consumer = plat::OpenSharedBlock(names.progress_block);
  ASSERT_NE(consumer, nullptr);
  // The block's layout: the stop byte at 0, the done count at 4 and the total at 8, both 32-bit.
  ASSERT_EQ(plat::BlockSize(consumer), 12u);
  auto* bytes = static_cast<uint8_t*>(plat::BlockData(consumer));
  int32_t done, total;
  std::memcpy(&done, bytes + 4, 4);
  std::memcpy(&total, bytes + 8, 4);
  EXPECT_EQ(done, 4);
  EXPECT_EQ(total, 13);
  // The consumer asks for the stop by setting the first byte; the next report tells the caller
  // through its false result.
  bytes[0] = 1;
  EXPECT_FALSE(reporter.Report(false, 5, 13));
  plat::CloseSharedBlock(consumer);

  reporter.Finish(false);
  // The consumer's own handle is closed by now, so after Finish the name must lead to no block.
  EXPECT_EQ(plat::OpenSharedBlock(names.progress_block), nullptr);
}

TEST_F(ProgressReporterTest, FileIsRewrittenUntilTheConsumerAsksTheStop) {
  ProgressReporter reporter(NamesFor(false), false);
  ASSERT_TRUE(reporter.Report(true, 0, 0));
  EXPECT_EQ(ReadFile(kProgressFile), "<Pollstat Device>\n0/0\n<Pollstat Cancel>\nFALSE\n");
  ASSERT_TRUE(reporter.Report(false, 2, 7));
  EXPECT_EQ(ReadFile(kProgressFile), "<Pollstat Device>\n2/7\n<Pollstat Cancel>\nFALSE\n");
  {
    // Opening truncates the file, and the end of this scope closes it, so the whole request is on
    // disk before the next report looks for it.
    std::ofstream out(installation_->UserFolder() + kProgressFile);
    out << "<Pollstat Device>\n2/7\n<Pollstat Cancel>\nTRUE\n";
  }
  // The reporter can see the request only if it reads the file before putting 3/7 over it.
  EXPECT_FALSE(reporter.Report(false, 3, 7));
  reporter.Finish(false);
  // A stopped run still cleans up: Finish leaves no progress text behind.
  EXPECT_EQ(ReadFile(kProgressFile), "");
}

TEST_F(ProgressReporterTest, BusyStatusFileLockRefusesTheStartOnly) {
  ProgressReporter reporter(NamesFor(false), false);
  // The first report is made while the lock is free, so the file exists before the lock is taken.
  ASSERT_TRUE(reporter.Report(true, 0, 0));
  LockHandle held = nullptr;
  bool existed = false;
  ASSERT_EQ(Create_GlobalMutex(&held, NamesFor(false).status_file_lock, &existed), 0);
  // A lock that did not exist before shows that the reporter lets go of it between reports instead
  // of keeping it for the run.
  ASSERT_FALSE(existed);
  ProgressReporter second(NamesFor(false), false);
  EXPECT_FALSE(second.Report(true, 0, 0));
  // A later report without the lock only reads: the counts stay as they were.
  EXPECT_TRUE(reporter.Report(false, 5, 7));
  EXPECT_EQ(ReadFile(kProgressFile), "<Pollstat Device>\n0/0\n<Pollstat Cancel>\nFALSE\n");
  // Released before the second reporter finishes, so a busy lock can't be what keeps the file in
  // place below.
  Release_GlobalMutex(&held);
  // The refused second reporter never made the file and leaves it alone.
  second.Finish(false);
  EXPECT_NE(ReadFile(kProgressFile), "");
}

}  // namespace
}  // namespace pollstat
