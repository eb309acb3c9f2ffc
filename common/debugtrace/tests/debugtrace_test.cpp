// The debug-trace wrapper against the real trace libraries of the installation.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "debugtrace/qm_dbg_out.h"
#include "platform/test_installation.h"

namespace {

// Gives each test its own installation and trace folder, so tests can delete libraries and read
// logs without affecting one another.
class DebugTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    trace_dir_ = installation_->folder() + "traces";
    // Has to be set before a test opens a channel, so that the logs land where Log looks for them.
    setenv("PELORIN_TRACE_DIR", trace_dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PELORIN_TRACE_DIR");
    installation_.reset();
  }
  // A log that does not exist reads as an empty text, so a search for an expected line then fails
  // in the test instead of raising an error here.
  std::string Log(const char* channel) {
    std::ifstream in(trace_dir_ + "/" + channel + ".log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Call it before the front object is created, so that the library is already gone when the front
  // looks for it.
  void RemoveLibrary(const char* name) {
    std::remove((installation_->folder() + name).c_str());
  }

  std::unique_ptr<plat::TestInstallation> installation_;
  std::string trace_dir_;
};

TEST_F(DebugTraceTest, NewStyleLibraryReceivesFormattedLinesCutAt1023Characters) {
  CQmDbgOutA out;
  ASSERT_NE(out.Open("RED3"), 0);
  EXPECT_EQ(out.IsOpen(), 1);
  out.TraceWrite(kTraceLevelDetail, "%s(%d)\tvalue [%s]\n", "file.cpp", 12, "abc");
  std::string long_text(2000, 'x');
  out.TraceWrite(kTraceLevelError, "%s", long_text.c_str());
  std::string log = Log("RED3");
  EXPECT_NE(log.find("file.cpp(12)\tvalue [abc]"), std::string::npos) << log;
  // The two searches together pin the cut exactly: of 2000 characters a run of 1023 is in the log,
  // and a run of 1024 is not.
  EXPECT_NE(log.find(std::string(1023, 'x')), std::string::npos);
  EXPECT_EQ(log.find(std::string(1024, 'x')), std::string::npos);
}

TEST_F(DebugTraceTest, WideFrontFormatsSixteenBitTexts) {
  CQmDbgOutW out;
  ASSERT_NE(out.Open(u"RED3"), 0);
  // Mixes 16-bit arguments with an 8-bit one (%hs) in a 16-bit format; the log is then searched
  // for the whole line as 8-bit text.
  out.TraceWrite(kTraceLevelDetail, u"name [%s] count [%d] narrow [%hs]\n", u"Ünïcode", 7, "ok");
  EXPECT_NE(Log("RED3").find("name [Ünïcode] count [7] narrow [ok]"), std::string::npos)
      << Log("RED3");
}

TEST_F(DebugTraceTest, OpensAreCountedAndTheLastCloseClosesTheChannel) {
  CQmDbgOutA out;
  ASSERT_NE(out.Open("V3URO"), 0);
  // Zero here does not mean failure: the channel is open and its count goes from 1 to 2. The first
  // Close brings it back to 1 and answers 0, the second reaches 0 and answers nonzero, and a third
  // finds nothing to close.
  EXPECT_EQ(out.Open("V3URO"), 0);  // counted only
  EXPECT_EQ(out.Close(), 0);
  EXPECT_EQ(out.IsOpen(), 1);
  EXPECT_NE(out.Close(), 0);
  EXPECT_EQ(out.IsOpen(), 0);
  EXPECT_EQ(out.Close(), 0);
}

TEST_F(DebugTraceTest, FallsBackToOldStyleWhenTracelogIsMissing) {
  // Only the new-style library goes; both old-style ones remain for the front to fall back on.
  RemoveLibrary("tracelog.so");
  CQmDbgOutA out;
  ASSERT_NE(out.Open("OLDST"), 0);
  out.TraceWrite(kTraceLevelDetail, "old style %d\n", 42);
  EXPECT_NE(Log("OLDST").find("old style 42"), std::string::npos);
}

TEST_F(DebugTraceTest, WithoutAnyTraceLibraryEverythingAnswersZero) {
  RemoveLibrary("tracelog.so");
  RemoveLibrary("traceout.so");
  RemoveLibrary("traceoutw.so");
  CQmDbgOutA out;
  EXPECT_EQ(out.Open("RED3"), 0);
  EXPECT_EQ(out.IsOpen(), 0);
  // Writing without a library has nothing to assert; the test only needs these two calls to return
  // normally.
  out.TraceWrite(kTraceLevelDetail, "dropped\n");
  out.DumpWrite("abc", 3, "caption");
  EXPECT_EQ(out.Close(), 0);
}

}  // namespace
