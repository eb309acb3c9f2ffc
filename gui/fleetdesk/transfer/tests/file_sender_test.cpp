// Send File against the print sink (sim/print-sink) on the fleet's addresses: four devices
// with a stop during the second, a small file's bars, a refused connection and an address
// that is no dotted IPv4 text, and the dialog without filesender.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "console_fixture.h"
#include "print_sink.h"
#include "fleetdesk/transfer/file_sender_dialog.h"
#include "testsupport/process_group.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// The tests take the place of the message loop: they start the dialog, call its timer handler
// themselves through Tick, and then compare the list rows and bars with what the print sink
// received.
class FileSenderTest : public ConsoleTest {
 protected:
  std::string MakeFile(size_t size) {
    std::string bytes(size, '\0');
    // The bytes run 1, 14, 27 and so on and repeat only after 256, so lost or shifted data shows
    // up in the comparison with the sink.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + 1);
    const std::string path = InstallPath("job.prn");
    // The stream is a temporary and closes with the statement, so the file is complete when the
    // dialog opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
  }
  // Ticks timer 300 until the run ends (or `until` holds).
  bool Tick(CfilesenderDlg& dialog, const std::function<bool()>& until = nullptr, int ms = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      // The condition is checked before each tick, so a state that already holds is not ticked
      // past. Without a condition the stopped timer is the sign that the run has ended.
      if (until ? until() : !dialog.Timers().IsTimerRunning(CfilesenderDlg::kTimerId)) return true;
      // The handler is called about every 20 ms and not at the timer's own period, which keeps the
      // tests short.
      dialog.OnTimer(CfilesenderDlg::kTimerId);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Time is up. The callers assert the result, so a run that hangs ends the test.
    return false;
  }
  std::vector<FileSendTarget> Targets(const std::vector<std::string>& addresses) {
    std::vector<FileSendTarget> targets;
    for (const std::string& a : addresses) targets.emplace_back("node-" + a, a);
    return targets;
  }
};

TEST_F(FileSenderTest, AStopDuringTheSecondOfFourDevicesLeavesTheOthersNotSent) {
  const std::vector<std::string> addresses = {Fleet().At(1).address, Fleet().At(2).address, Fleet().At(3).address,
                                              Fleet().At(4).address};
  // Only the second device reads slowly, so the run reaches it quickly and then stays there.
  PrintSink sink(InstallPath("sink"), {{addresses[0], "store"}, {addresses[1], "slow=1024"},
                                       {addresses[2], "store"}, {addresses[3], "store"}});
  ASSERT_TRUE(sink.ok());
  // Larger than what the sockets between the two can hold, so that the second device is
  // still receiving when the stop comes.
  const std::string bytes = MakeFile(16 * 1024 * 1024);
  // The dialog is given the address of this list, so the list is declared first and outlives it.
  const std::vector<FileSendTarget> targets = Targets(addresses);
  CfilesenderDlg dialog;
  dialog.SetTargets(&targets, InstallPath("job.prn"));
  dialog.OnInitDialog();
  EXPECT_TRUE(dialog.Running());
  EXPECT_EQ(dialog.Timers().TimerPeriod(CfilesenderDlg::kTimerId), 400);
  // Devices are counted from 0, so 1 is the second. The position above 0 makes sure that part of
  // the file has gone out before the stop.
  ASSERT_TRUE(Tick(dialog, [&] { return dialog.Current() == 1 && dialog.WorkerBusy() && dialog.device_position > 0; }));
  // The bars count in units of 1024 bytes: 16 * 1024 * 1024 bytes give 16384 steps per device, and
  // four devices give 65536.
  EXPECT_EQ(dialog.device_maximum, 16 * 1024);
  EXPECT_EQ(dialog.whole_range, 4 * 16 * 1024);   // beyond what a 16-bit range holds
  EXPECT_FALSE(dialog.OnOk());                    // the stop: the dialog stays open
  EXPECT_FALSE(dialog.Running());
  // The first device was finished before the stop and keeps its result, the second shows that it
  // was interrupted. The last two were never started and get a text of their own from the catalog.
  EXPECT_EQ(dialog.list.Text(0, 2), FileSendResultText(0));
  EXPECT_EQ(dialog.list.Text(1, 2), FileSendResultText(1));
  EXPECT_EQ(dialog.list.Text(2, 2), winkit::GetCatalogString("MES000161111"));
  EXPECT_EQ(dialog.list.Text(3, 2), winkit::GetCatalogString("MES000161111"));
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161119"));
  EXPECT_EQ(dialog.ok_text, winkit::GetCatalogString("MES000161110"));
  // Compared inside EXPECT_TRUE, so that a failure does not print 16 MiB of data.
  EXPECT_TRUE(sink.Received(addresses[0]) == bytes);
  // The same button that stopped the run now closes the dialog.
  EXPECT_TRUE(dialog.OnOk());
}

TEST_F(FileSenderTest, ASmallFileGivesARangeOfOneAndEveryDeviceGetsItWhole) {
  const std::vector<std::string> addresses = {Fleet().At(5).address, Fleet().At(6).address};
  PrintSink sink(InstallPath("sink"), {{addresses[0], "store"}, {addresses[1], "store"}});
  ASSERT_TRUE(sink.ok());
  const std::string bytes = MakeFile(500);
  const std::vector<FileSendTarget> targets = Targets(addresses);
  CfilesenderDlg dialog;
  dialog.SetTargets(&targets, InstallPath("job.prn"));
  dialog.OnInitDialog();
  ASSERT_TRUE(Tick(dialog));
  // 500 bytes are less than one unit of 1024, and plain division would give 0. The range is 1 all
  // the same, so the bar can still reach its end, and two devices make 2 for the whole.
  EXPECT_EQ(dialog.device_range, 1);
  EXPECT_EQ(dialog.device_position, 1);
  EXPECT_EQ(dialog.whole_range, 2);
  EXPECT_EQ(dialog.whole_position, 2);
  for (int row = 0; row < 2; ++row) EXPECT_EQ(dialog.list.Text(row, 2), FileSendResultText(0)) << row;
  EXPECT_EQ(dialog.status, winkit::GetCatalogString("PRO000161120"));
  for (const std::string& a : addresses) EXPECT_TRUE(sink.Received(a) == bytes) << a;
  EXPECT_TRUE(dialog.OnOk());
}

TEST_F(FileSenderTest, RefusedBrokenAndUnusableAddressesShowTheirRows) {
  const std::vector<std::string> addresses = {Fleet().At(7).address, Fleet().At(8).address, "fe80::1",
                                              "printer.example"};
  PrintSink sink(InstallPath("sink"), {{Fleet().At(9).address, "store"}, {addresses[0], "refuse"},
                                       {addresses[1], "close=1000"}});
  ASSERT_TRUE(sink.ok());
  // Far more than the 1000 bytes after which the second device closes, so the connection breaks
  // while data is still being sent. The returned bytes are not needed, as no device gets the whole
  // file.
  MakeFile(2 * 1024 * 1024);
  const std::vector<FileSendTarget> targets = Targets(addresses);
  CfilesenderDlg dialog;
  dialog.SetTargets(&targets, InstallPath("job.prn"));
  dialog.OnInitDialog();
  // A failed device does not end the run: the dialog goes on to the next, and each of the four
  // rows gets its own result.
  ASSERT_TRUE(Tick(dialog));
  EXPECT_EQ(dialog.list.Text(0, 2), FileSendResultText(2));   // refused: no answer
  EXPECT_EQ(dialog.list.Text(1, 2), FileSendResultText(4));   // closed in mid-file
  // An IPv6 address and a host name end with the same result as a refused connection; the name is
  // not looked up.
  EXPECT_EQ(dialog.list.Text(2, 2), FileSendResultText(2));   // no dotted IPv4 text
  EXPECT_EQ(dialog.list.Text(3, 2), FileSendResultText(2));
  // A code without a text gives an empty string.
  EXPECT_EQ(FileSendResultText(7), u"");
}

TEST_F(FileSenderTest, AnUnreadableFileFailsEveryDeviceItsOwnWay) {
  // The device is there and would accept the data, so the failure below can only come from the
  // file, which is never created.
  PrintSink sink(InstallPath("sink"), {{Fleet().At(10).address, "store"}});
  ASSERT_TRUE(sink.ok());
  const std::vector<FileSendTarget> targets = Targets({Fleet().At(10).address});
  CfilesenderDlg dialog;
  dialog.SetTargets(&targets, InstallPath("missing.prn"));
  dialog.OnInitDialog();
  ASSERT_TRUE(Tick(dialog));
  // Code 3 keeps a file that cannot be read apart from a device that does not answer, which has
  // code 2.
  EXPECT_EQ(dialog.list.Text(0, 2), FileSendResultText(3));
}

}  // namespace
}  // namespace fleetdesk_test
