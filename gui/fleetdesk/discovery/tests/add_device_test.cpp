// Add Device against the real discover and pollstat over the simulated fleet: a range of
// four fleet devices through the request mode (-R -U), its -L file and the console's check
// of exactly those devices; one address through RunDiscover; the silent address.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/shared_names.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/search_area.h"
#include "platform/registry.h"
#include "running_console.h"
#include "search_test_support.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using AddDeviceTest = SearchConsoleTest;

// The two dialogs nest: the command opens add-device, and its OnOk opens discover-exec while the
// first answer is still running. The test follows the request file, the added-devices file and the
// check that comes after them.
TEST_F(AddDeviceTest, ARangeIsSearchedOnRequestAndExactlyItsDevicesAreChecked) {
  StartConsole();  // an empty list; its first tick is never given, so no search opens
  const testfleet::Device& first = Fleet().At(1);
  const testfleet::Device& last = Fleet().At(4);
  std::vector<std::string> added_lines;
  std::string added_file;
  std::u16string at_start;
  // Set by the outer answer and used by the inner one, which is valid because the dialog object
  // lives until its OnOk has returned.
  CAddDevice* add = nullptr;
  ui_.AnswerModal("add-device", [&](winkit::DialogController& d) {
       auto& dialog = static_cast<CAddDevice&>(d);
       add = &dialog;
       dialog.OnInitDialog();
       dialog.state.range_start = IpAddressField::FromText(winkit::Widen(first.address));
       // Focus on a range field is what switches the dialog to range mode, as the expectation
       // below confirms.
       dialog.OnFieldFocus(kIdcRangeStart);
       dialog.state.range_end = IpAddressField::FromText(winkit::Widen(last.address));
       EXPECT_EQ(dialog.state.mode, kAddByRange);
       const bool ok = dialog.OnOk();
       added_file = dialog.added_devices_file;
       return ok ? winkit::IDOK : winkit::IDCANCEL;
     })
      .AnswerModal("discover-exec", [&](winkit::DialogController& d) {
        auto& search = static_cast<CDiscoverExec&>(d);
        // The request file has to exist while the search dialog is open and be gone once the
        // command returns.
        EXPECT_TRUE(fs::exists(UserPath(kAddDeviceRequestFile)));
        const int result = PlaySearch(d, 50, [&](CDiscoverExec& s) {
          // Keeps the first count shown, before any progress; the four addresses of the range
          // appear as the total.
          if (at_start.empty()) at_start = s.state.second_count;
          return false;
        });
        EXPECT_TRUE(search.RequestMode());
        EXPECT_EQ(search.TemplateId(), kRequestTemplate);
        EXPECT_EQ(at_start, u"    0 /     4");
        // Read now, because pollstat deletes the file after the search and later lines could not
        // inspect it.
        added_lines = FileLines(add->added_devices_file);
        return result;
      });
  ASSERT_TRUE(frame().OnCommand(kCmdAddDevices));
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_FALSE(fs::exists(UserPath(kAddDeviceRequestFile)));
  // discover's -L file: one line per added device, as pollstat -add reads it.
  std::vector<std::string> expected;
  // This list is not sorted, so the comparison relies on the fleet's first four entries already
  // being in ascending text order.
  for (int n = 1; n <= 4; ++n) expected.push_back(Fleet().At(n).address + "," + Fleet().At(n).mac_text);
  std::sort(added_lines.begin(), added_lines.end());  // in the order the devices answered
  EXPECT_EQ(added_lines, expected);
  // The 32831 request: pollstat -add checks those devices and consumes the file.
  EXPECT_TRUE(frame().OwnRunActive());
  // The check must cover the added devices only, not the whole list.
  EXPECT_FALSE(frame().WholeListRun());
  // The check runs in its own process, so the rows and the deleted file can be judged only after
  // it has ended.
  ASSERT_TRUE(WaitForQuiet());
  EXPECT_FALSE(fs::exists(added_file));
  ASSERT_EQ(doc().Rows().size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    const DeviceListRow* row = RowOf(Fleet().At(n).address);
    ASSERT_NE(row, nullptr) << Fleet().At(n).address;
    EXPECT_EQ(row->state_code, 0);
    EXPECT_FALSE(row->model_name.empty());
  }
}

// Calls RunDiscover without opening the Add Device dialog, and the last expectation makes sure
// that nothing was asked on the way. The device must appear both in the list file and in the
// device list.
TEST_F(AddDeviceTest, OneAddressThroughRunDiscover) {
  const testfleet::Device& device = Fleet().At(2);
  const std::string list_file = MakeTempFileName("AD");
  CAddDevice adder;
  ASSERT_TRUE(adder.RunDiscover(HostAddress(device.address), kDiscoverByAddress, "", list_file));
  EXPECT_TRUE(adder.devices_added);
  EXPECT_EQ(FileLines(list_file), (std::vector<std::string>{device.address + "," + device.mac_text}));
  const std::vector<DeviceRecord> list = ReadList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::string(list[0].ipAddress), device.address);
  // RunDiscover leaves the caller's file in place, as the read above shows, so the test removes
  // it.
  std::remove(list_file.c_str());
  EXPECT_TRUE(ui_.Asked().empty());
}

// An address that does not answer gives false, a single message and an unchanged, empty device
// list.
TEST_F(AddDeviceTest, TheSilentAddressAddsNothing) {
  const std::string list_file = MakeTempFileName("AD");
  CAddDevice adder;
  EXPECT_FALSE(adder.RunDiscover(HostAddress(Fleet().silent_address), kDiscoverByAddress, "", list_file));
  EXPECT_FALSE(adder.devices_added);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000030013"}));
  EXPECT_TRUE(ReadList().empty());
  std::remove(list_file.c_str());
}

// No field receives the focus, so OnOk works in the mode OnInitDialog leaves, reading the single
// address.
TEST_F(AddDeviceTest, AFailedRunLeavesNoAddedDevicesFileBehind) {
  CAddDevice dialog;
  dialog.OnInitDialog();
  dialog.state.single_address = IpAddressField::FromText(winkit::Widen(Fleet().silent_address));
  EXPECT_FALSE(dialog.OnOk());
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000030013"}));
  EXPECT_FALSE(dialog.devices_added);
  // Without this check an empty name would make the next expectation pass for the wrong reason,
  // since an empty path does not exist.
  ASSERT_FALSE(dialog.added_devices_file.empty());
  EXPECT_FALSE(fs::exists(dialog.added_devices_file));  // nobody would ever read it
  // The dialog must be usable for another attempt after the failure.
  EXPECT_TRUE(dialog.state.buttons_enabled);
}

// One address in the file answers and one stays silent, so a single run both adds a device and
// leaves an error report. The result dialog is expected after the search dialog.
TEST_F(AddDeviceTest, AListFileRunThatLeftAnErrorReportShowsTheResultDialog) {
  StartConsole();
  const std::string path = InstallPath("devices.txt");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it.
  std::ofstream(path) << Fleet().At(3).address << "\n" << Fleet().silent_address << "\n";
  ui_.AnswerModal("add-device", [&](winkit::DialogController& d) {
       auto& dialog = static_cast<CAddDevice&>(d);
       dialog.OnInitDialog();
       dialog.state.list_file = winkit::Widen(path);
       // Selects the list file as the source, in the same way as the range field does in the first
       // test.
       dialog.OnFieldFocus(kIdcListFile);
       return dialog.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
     })
      .AnswerModal("discover-exec", [](winkit::DialogController& d) { return PlaySearch(d, 50); })
      .AnswerModal("add-device-result", [&](winkit::DialogController& d) {
        // The report must still exist while the result dialog is open, because clicking OK there
        // is what removes it.
        EXPECT_TRUE(fs::exists(UserPath(names::kDiscoverErrorReportFile)));
        return winkit::ClickOk(d);
      });
  ASSERT_TRUE(frame().OnCommand(kCmdAddDevices));
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_FALSE(fs::exists(UserPath(names::kDiscoverErrorReportFile)));  // OK deleted it
  ASSERT_TRUE(WaitForQuiet());
  // The silent address must not gain a row, so the list holds just the device that answered.
  ASSERT_EQ(doc().Rows().size(), 1u);
  EXPECT_NE(RowOf(Fleet().At(3).address), nullptr);
}

}  // namespace
}  // namespace fleetdesk_test
