// Window messages across processes.
#include "platform/window_message.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include "test_support.h"

namespace {

using plat_test::InstallationTest;
using plat_test::ReadText;
using plat_test::WaitForFile;

const char kConsoleClass[] = "Pelorin Professional 3";
constexpr uint32_t kDeviceListReload = plat::kWmApp + 10;

class WindowMessageTest : public InstallationTest {};

// Follows one window from opening to closing. While it is open, a second one of the same class is
// refused; once it is closed, both the lookup and a post report false.
TEST_F(WindowMessageTest, PostedMessageArrivesAndAWindowClassIsSingle) {
  plat::MessageWindow window;
  ASSERT_TRUE(window.Open(kConsoleClass));
  EXPECT_TRUE(plat::FindWindowByClass(kConsoleClass));
  plat::MessageWindow second;
  EXPECT_FALSE(second.Open(kConsoleClass));
  // The negative last value shows that the sign survives the transport.
  EXPECT_TRUE(plat::PostMessageToClass(kConsoleClass, kDeviceListReload, 32832, -5));
  plat::WindowMessage m;
  ASSERT_TRUE(window.Receive(&m, 1000));
  EXPECT_EQ(kDeviceListReload, m.msg);
  EXPECT_EQ(32832u, m.wparam);
  EXPECT_EQ(-5, m.lparam);
  // The first Receive took the only message, so a wait of 0 ms finds nothing.
  EXPECT_FALSE(window.Receive(&m, 0));
  window.Close();
  EXPECT_FALSE(plat::FindWindowByClass(kConsoleClass));
  EXPECT_FALSE(plat::PostMessageToClass(kConsoleClass, kDeviceListReload, 0, 0));
  EXPECT_FALSE(plat::PostMessageToClass("", kDeviceListReload, 0, 0));
}

TEST_F(WindowMessageTest, MessageCrossesProcessesBothWays) {
  std::string ready = Path("ready"), got = Path("got");
  plat::ProcessHandle* console = StartChild({"window", kConsoleClass, ready, got});
  // The post must not come before the child's window exists, since posting to a class without a
  // window returns false. The ready file is the signal for that.
  ASSERT_TRUE(WaitForFile(ready));
  EXPECT_TRUE(plat::PostMessageToClass(kConsoleClass, kDeviceListReload, 7, 9));
  int code = -1;
  ASSERT_EQ(0, plat::WaitProcess(console, 10000, &code));
  EXPECT_EQ(0, code);
  // Read only after the child has ended, so its output is complete: message number, then 7 and 9,
  // separated by spaces.
  EXPECT_EQ(std::to_string(kDeviceListReload) + " 7 9", ReadText(got));

  plat::MessageWindow mine;
  ASSERT_TRUE(mine.Open("Receiver"));
  // The window is open before the child starts, and the child has ended before Receive is called,
  // so the message has to outlive its sender.
  EXPECT_EQ(0, RunChild({"post", "Receiver", "32798", "1", "2"}));
  plat::WindowMessage m;
  ASSERT_TRUE(mine.Receive(&m, 1000));
  EXPECT_EQ(32798u, m.msg);
}

TEST_F(WindowMessageTest, PostingToNoWindowIsASilentNoOp) {
  EXPECT_EQ(1, RunChild({"post", kConsoleClass, "32778", "0", "0"}));
}

TEST_F(WindowMessageTest, WindowOfAKilledProcessIsGoneAndItsClassReusable) {
  std::string ready = Path("ready");
  plat::ProcessHandle* owner = StartChild({"window", kConsoleClass, ready, Path("got")});
  ASSERT_TRUE(WaitForFile(ready));
  // SIGKILL cannot be caught, so the child gets no chance to close its window. The wait that
  // follows makes sure the process has ended before the lookups.
  kill(owner->pid, SIGKILL);
  plat::WaitProcess(owner, -1, nullptr);
  EXPECT_FALSE(plat::FindWindowByClass(kConsoleClass));
  EXPECT_FALSE(plat::PostMessageToClass(kConsoleClass, kDeviceListReload, 0, 0));
  plat::MessageWindow window;
  ASSERT_TRUE(window.Open(kConsoleClass));  // the dead window's socket file is replaced
  EXPECT_TRUE(plat::PostMessageToClass(kConsoleClass, kDeviceListReload, 0, 0));
}

TEST_F(WindowMessageTest, WorksUnderALongRuntimeFolder) {
  // The 120 letters alone exceed the 108 bytes that Linux allows for a Unix socket path, yet they
  // stay within the 255 bytes of one folder name.
  std::string deep = install_->runtime_folder() + std::string(120, 'd') + "/";
  setenv("PELORIN_RUNTIME_DIR", deep.c_str(), 1);
  plat::MessageWindow window;
  ASSERT_TRUE(window.Open(kConsoleClass));
  EXPECT_TRUE(plat::PostMessageToClass(kConsoleClass, 1, 2, 3));
  plat::WindowMessage m;
  EXPECT_TRUE(window.Receive(&m, 1000));
  window.Close();
  setenv("PELORIN_RUNTIME_DIR", install_->runtime_folder().c_str(), 1);
}

}  // namespace
