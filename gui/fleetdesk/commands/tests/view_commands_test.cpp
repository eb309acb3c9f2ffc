// The view's commands in a console started as the program starts it, over the fleet's list
// made by the real discover and pollstat: the configurator stand-in, the real pollstat for
// the selected rows, a recording opener, the real device list and log manager, and recording
// stand-ins of the dialogs the commands open (each dialog has tests of its own).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/user_folder.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/device_commands.h"
#include "fleetdesk/commands/device_list_export.h"
#include "fleetdesk/commands/firmware_commands.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/discovery/unconfig.h"
#include "jobledger/jobledger_api.h"
#include "log_progress_player.h"
#include "prefstore/prefstore_api.h"
#include "running_console.h"
#include "testsupport/recording_opener.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// A file that does not exist yet gives an empty list, not an error: the open fails and the first
// getline ends the loop. The tests that poll the opener's log rely on this, since they may read it
// before the opener has run.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Cells of one CSV line written with every cell quoted.
std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t i = 0;
  // Each round starts on an opening quote; an empty line or a cell without quotes ends the parse,
  // so such a line gives fewer cells than expected. For "a","b""c" the first cell ends with i at
  // 2, and i += 2 puts it at 4, the next opening quote. In the second cell the doubled quote at 6
  // and 7 adds one quote, and the quote at 9, the line's last character, closes it: the cells are
  // a and b"c.
  while (i < line.size() && line[i] == '"') {
    std::string cell;
    for (++i; i < line.size(); ++i) {
      if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (line[i] == '"') {
        break;
      } else {
        cell += line[i];
      }
    }
    cells.push_back(cell);
    i += 2;  // the closing quote and the comma
  }
  return cells;
}

// A test changes the environment, the files or the list first where it needs to, then calls
// StartConsole, then selects rows and runs commands. What the commands did is read from the
// answers recorded in ui_, the logs of the started programs, and the list on disk.
class ViewCommandsTest : public RunningConsoleTest {
 protected:
  // gtest calls this for each suite built on the class, so a process that runs both
  // ViewCommandsTest and LogCommandTest installs the commands twice.
  static void SetUpTestSuite() { InstallViewCommands(); }
  void SetUp() override {
    RunningConsoleTest::SetUp();
    temp_ = InstallPath("tmp");
    std::filesystem::create_directories(temp_);
    // Set before any test starts the console, so that the files handed to other programs land in a
    // folder of this test alone, where TempFiles can find or miss them.
    setenv("TMPDIR", temp_.c_str(), 1);
    opener_log_ = InstallPath("opened.log");
    UseRecordingConfigurator();
    testsupport::UseRecordingOpener(InstallPath("opener.sh"), opener_log_);
    UseFleetList();
    // No check of the whole list when the timers first tick.
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
  }
  void TearDown() override {
    // The environment belongs to the process and outlives the test object; left set, these would
    // point later tests in the same process at this test's folder and script.
    unsetenv("TMPDIR");
    unsetenv("PELORIN_OPENER");
    RunningConsoleTest::TearDown();
  }

  // Selects the shown items whose rows pass, at most `count`; their rows.
  std::vector<const DeviceListRow*> Select(const std::function<bool(const DeviceListRow&)>& pass,
                                           size_t count = 1000) {
    // The walk goes on after `count` rows are taken, because it also deselects every other item: a
    // call replaces the selection and never adds to it. With three passing rows and a count of 2,
    // the first two are selected and the third is cleared. The pointers lead into the document's
    // rows, so a test copies the ids or addresses it needs before a command that may rebuild them.
    std::vector<const DeviceListRow*> rows;
    for (size_t item = 0; item < view().Items().size(); ++item) {
      // Items() holds, for each shown position, the index of its row in the document, so position
      // and row index must not be mixed: SetSelected takes the position.
      const DeviceListRow& row = doc().Rows()[view().Items()[item]];
      const bool take = rows.size() < count && pass(row);
      view().SetSelected(item, take);
      if (take) rows.push_back(&row);
    }
    return rows;
  }
  static bool Ready(const DeviceListRow& row) { return IsUsable(row); }
  static bool Silent(const DeviceListRow& row) { return (row.status_flags & kStatusNoAnswer) != 0; }

  bool Enabled(int command) { return frame().Commands().State(command).enabled; }
  // False means that the command was refused, as for a selection its rule does not allow.
  bool Run(int command) { return frame().OnCommand(command); }

  // Lines of the stand-in log that begin with the text, waiting up to 10 s for `count`.
  std::vector<std::string> WaitForCalls(const std::string& begin, size_t count) {
    std::vector<std::string> calls;
    // 200 rounds of 50 ms make the 10 s. On a timeout the calls found so far are returned, so the
    // caller has to check the number itself; more than `count` are returned as well, which lets a
    // test notice a surplus call.
    for (int i = 0; i < 200 && (calls = StubCalls(begin)).size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return calls;
  }
  std::vector<std::string> TempFiles(const std::string& prefix) {
    std::vector<std::string> found;
    // rfind with position 0 can match only at the start of the name, so this is a "begins with"
    // test. Subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(temp_))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    return found;
  }

  std::string temp_;
  std::string opener_log_;
};

TEST_F(ViewCommandsTest, ConfigureDeviceHandsTheConfiguratorOneLinePerReadyRow) {
  StartConsole();
  std::vector<const DeviceListRow*> ready = Select(Ready, 3);
  ASSERT_EQ(ready.size(), 3u);
  EXPECT_TRUE(Enabled(kCmdConfigureDevice));
  EXPECT_EQ(frame().Commands().State(kCmdConfigureDevice).text, winkit::GetCatalogString("CTL000020405"));
  ASSERT_TRUE(Run(kCmdConfigureDevice));
  // The blank after the name matters: without it the "unitconf-id" and "unitconf-pid" lines would
  // match too. One start but three ids shows that one process got all the rows.
  const std::vector<std::string> started = WaitForCalls("unitconf ", 1);
  const std::vector<std::string> ids = WaitForCalls("unitconf-id ", 3);
  ASSERT_EQ(started.size(), 1u);
  // "-L" and the path with no blank between them; the path is an "ID$" file.
  EXPECT_EQ(started[0].rfind("unitconf -L" + temp_ + "/ID$", 0), 0u) << started[0];
  ASSERT_EQ(ids.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Select collects from the top of the list down, so this also checks that the ids are handed
    // over in the shown order.
    EXPECT_EQ(ids[i], "unitconf-id " + ready[i]->device_id);
    EXPECT_EQ(ready[i]->device_id.size(), 39u);
  }
  EXPECT_TRUE(TempFiles("ID$").empty());  // the configurator deleted it
  EXPECT_TRUE(ui_.MessageIds().empty());
  // The configurator's end is collected: it does not linger as a zombie of the console.
  const std::vector<std::string> pids = WaitForCalls("unitconf-pid ", 1);
  ASSERT_EQ(pids.size(), 1u);
  // A line "unitconf-pid 1234" becomes /proc/1234. An ended process keeps that entry until its
  // parent has waited for it, so the entry's disappearance shows both the end and the collection.
  const std::string process = "/proc/" + pids[0].substr(std::string("unitconf-pid ").size());
  bool gone = false;
  for (int i = 0; i < 200 && !(gone = !std::filesystem::exists(process)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gone) << process << " stays a zombie of the console";

  // One silent row among the selection disables it.
  const DeviceListRow* silent = Select(Silent, 1).front();
  // Selecting the silent row cleared the three ready ones, so one of them is added back by hand.
  // It is found by its address in memory, which works only while the document keeps the same rows.
  for (size_t item = 0; item < view().Items().size(); ++item)
    if (&doc().Rows()[view().Items()[item]] == ready[0]) view().SetSelected(item, true);
  ASSERT_EQ(view().SelectedCount(), 2u);
  EXPECT_NE(silent, nullptr);
  EXPECT_FALSE(Enabled(kCmdConfigureDevice));
  EXPECT_FALSE(Run(kCmdConfigureDevice));
}

TEST_F(ViewCommandsTest, ConfigureDeviceWithoutTheConfiguratorSaysSoAndKeepsTheFile) {
  // SetUp has put the recording configurator there; it goes before the console starts, so the
  // command finds no program to run.
  std::filesystem::remove(InstallPath("unitconf"));
  StartConsole();
  Select(Ready, 1);
  ASSERT_TRUE(Run(kCmdConfigureDevice));
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000000102"});
  ASSERT_EQ(ui_.Asked().size(), 1u);
  EXPECT_NE(ui_.Asked()[0].text.find(u"\"unitconf.exe\""), std::u16string::npos);
  // The file is deleted by the configurator that reads it, not by the console; with none started,
  // exactly one is left behind.
  EXPECT_EQ(TempFiles("ID$").size(), 1u);
}

TEST_F(ViewCommandsTest, DoubleClickGoesByStateCode) {
  WriteList({{"192.0.0.192", TestMac(7), 1, "", 0, 0}});
  StartConsole();
  // Gives the position of the first shown item that passes, or the number of items when none does.
  // That number is no valid position, which is why the result is checked with ASSERT_LT before it
  // is used for the unconfigured row.
  auto item_of = [this](const std::function<bool(const DeviceListRow&)>& pass) {
    for (size_t item = 0; item < view().Items().size(); ++item)
      if (pass(doc().Rows()[view().Items()[item]])) return item;
    return view().Items().size();
  };
  // Not answering: nothing.
  Select(Silent, 1);
  view().Actions().double_click(item_of(Silent));
  // Unconfigured: the setup of that device, its MAC, reference -1 and the local address.
  const size_t unconfigured = item_of([](const DeviceListRow& r) { return r.state_code == 3; });
  ASSERT_LT(unconfigured, view().Items().size());
  const std::array<uint8_t, 6> mac = TestMac(7);
  // The checks run inside the answer, at the moment the console opens the dialog, when its entry
  // is already filled in. The cast relies on the dialog kind named here. Cancel ends the dialog
  // without setting up the device.
  ui_.AnswerModal("unconfigured-setup", [mac](winkit::DialogController& d) {
    auto& setup = static_cast<CSettingUnconfigureDevice&>(d);
    EXPECT_EQ(std::vector<uint8_t>(setup.entry.macAddress, setup.entry.macAddress + 6),
              std::vector<uint8_t>(mac.begin(), mac.end()));
    // The reference -1 seen as an unsigned 32-bit number.
    EXPECT_EQ(setup.entry.referenceAddress, 0xFFFFFFFFu);
    EXPECT_EQ(setup.entry.useLocalAddress, 1);
    return winkit::ClickCancel(d);
  });
  view().Actions().double_click(unconfigured);
  EXPECT_TRUE(ui_.Unexpected().empty());
  // Here the name has no blank after it, so that any line of the configurator counts, its start as
  // well as its ids. This covers both double clicks above, the silent row's and the unconfigured
  // row's.
  EXPECT_TRUE(StubCalls("unitconf").empty());
  // Answering: Configure Device for the selection.
  const std::vector<const DeviceListRow*> ready = Select(Ready, 1);
  // Select and item_of both search from the top, so the item clicked is the very one selected.
  view().Actions().double_click(item_of(Ready));
  EXPECT_EQ(WaitForCalls("unitconf-id ", 1), std::vector<std::string>{"unitconf-id " + ready[0]->device_id});
}

TEST_F(ViewCommandsTest, RefreshSelectedChecksExactlyThoseDevicesWithTheRealPollstat) {
  StartConsole();
  // The list on disk as it was before the run, to be compared record by record with the one after
  // it.
  const std::vector<DeviceRecord> before = ReadList();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the update time has seconds
  std::vector<const DeviceListRow*> chosen = Select(Ready, 2);
  ASSERT_EQ(chosen.size(), 2u);
  // Copied as text before the run, since the row pointers may not outlive the reload of the list
  // that follows it.
  const std::set<std::string> refreshed = {chosen[0]->ipv4, chosen[1]->ipv4};
  ASSERT_TRUE(Run(kCmdRefreshSelected));
  // The command returns while the check is still running; the list may be read only after
  // WaitForQuiet.
  EXPECT_TRUE(frame().OwnRunActive());
  ASSERT_TRUE(WaitForQuiet());
  int changed = 0;
  for (const DeviceRecord& after : ReadList()) {
    for (const DeviceRecord& old : before) {
      // Records are paired by their six MAC bytes, so the order of the two lists does not matter.
      if (std::memcmp(old.macAddress, after.macAddress, 6) != 0) continue;
      const bool times_differ = std::memcmp(old.updateTime, after.updateTime, sizeof old.updateTime) != 0;
      // Checks both directions: a chosen device must have a new time, and any other must have kept
      // its old one.
      EXPECT_EQ(times_differ, refreshed.count(after.ipAddress) == 1) << after.ipAddress;
      changed += times_differ;
    }
  }
  // Needed besides the check in the loop, which would pass without a single comparison if no MAC
  // matched.
  EXPECT_EQ(changed, 2);
  EXPECT_TRUE(TempFiles("$R").empty());   // pollstat consumed it
}

TEST_F(ViewCommandsTest, RefreshSelectedOfOnlyUnconfiguredRowsRequestsNothing) {
  WriteList({{"192.0.0.192", TestMac(8), 1, "", 0, 0}});
  StartConsole();
  ASSERT_EQ(Select([](const DeviceListRow& r) { return r.state_code == 3; }).size(), 1u);
  // Called directly and not through Run, because its return value is checked: an empty string when
  // there is nothing to request.
  EXPECT_EQ(RefreshSelectedDevices(parts()), "");
  EXPECT_FALSE(frame().OwnRunActive());
  EXPECT_TRUE(TempFiles("$R").empty());
}

TEST_F(ViewCommandsTest, DeviceHomePageHandsTheOpenerTheDevicesAddress) {
  StartConsole();
  const std::vector<const DeviceListRow*> one =
      Select([](const DeviceListRow& r) { return IsUsable(r) && r.no_web_page == 0; }, 1);
  ASSERT_EQ(one.size(), 1u);
  const std::string address = DeviceWebPageAddress(one[0]->device_id);
  EXPECT_FALSE(address.empty());
  ASSERT_TRUE(Run(kCmdDeviceHomePage));
  std::vector<std::string> opened;
  // The opener is a process of its own and may write its line after the command has returned,
  // hence the wait of up to 10 s. The whole list is then compared, so a second line would fail the
  // test too.
  for (int i = 0; i < 200 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opened = Lines(opener_log_);
  }
  EXPECT_EQ(opened, std::vector<std::string>{address});
}

TEST_F(ViewCommandsTest, DeleteRemovesTheRowsWithoutAskingAndTellsTheLog) {
  StartConsole();
  const std::vector<const DeviceListRow*> chosen = Select(Ready, 2);
  ASSERT_EQ(chosen.size(), 2u);
  // Copied, because the rows these pointers lead to are gone once the list is rebuilt without
  // them.
  std::set<std::string> ids = {chosen[0]->device_id, chosen[1]->device_id};
  const size_t rows = doc().Rows().size();
  ASSERT_TRUE(Run(kCmdDeleteDevice));
  // The rows are rebuilt by work posted to the window thread, so that work has to be run here; a
  // plain sleep would leave the document building.
  ASSERT_TRUE(ui_.RunPostedUntil([this] { return !doc().IsBuilding(); }, 60000));
  EXPECT_EQ(doc().Rows().size(), rows - 2);
  for (const DeviceListRow& row : doc().Rows()) EXPECT_EQ(ids.count(row.device_id), 0u);
  EXPECT_EQ(ReadList().size(), rows - 2);
  EXPECT_TRUE(ui_.Asked().empty());   // no confirmation, no message: the log forgot them too
}

// A delete whose commit fails says so once (PRO000100054): no second box claims that the list
// could not be opened, and every row stays.
TEST_F(ViewCommandsTest, AFailedCommitOfDeleteIsReportedOnce) {
  StartConsole();
  ASSERT_EQ(Select(Ready, 1).size(), 1u);
  const size_t rows = doc().Rows().size();
  // The commit cannot write its list: the working list holds a record that no list may hold
  // (a device kind the list does not know, as another program could leave it).
  DeviceRecord stray = ReadList().front();
  // A copy of a real record, so the kind is the only thing wrong with it.
  stray.deviceKind = 9;
  // Appends the raw bytes of one record. The stream is a temporary that closes at the end of the
  // statement, so the record is on disk before the command runs.
  std::ofstream(UserPath("tmp.dat"), std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(&stray), sizeof stray);
  // Only one answer is queued; a second box would find none and show up in Unexpected().
  ui_.AnswerMessageBox(winkit::IDOK);
  ASSERT_TRUE(Run(kCmdDeleteDevice));
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100054"});
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(ReadList().size(), rows);
}

TEST_F(ViewCommandsTest, ExportedCsvEqualsTheShownList) {
  StartConsole();
  const std::string path = InstallPath("list.csv");
  // The first path lies in a folder that does not exist, so writing fails; after the message the
  // person is asked again and the second path is used. That makes the three asks counted below:
  // file, message, file.
  ui_.AnswerFile(InstallPath("no-such-folder/list.csv")).AnswerFile(path);
  // A file the user exports to a folder of their own follows the user's umask.
  const mode_t mask = umask(027);
  const bool ran = Run(kCmdExportDeviceList);
  // Put back before the ASSERT, which would otherwise leave the function early and keep the
  // changed mask for the rest of the process.
  umask(mask);
  ASSERT_TRUE(ran);
  struct stat st = {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // A new file asks for 0666, and the mask 027 takes away the group's write bit and all bits of
  // the others: 0666 & ~027 = 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000200003"});   // then asked again
  ASSERT_EQ(ui_.Asked().size(), 3u);
  EXPECT_EQ(ui_.Asked()[0].file.file_name, "pserver");
  EXPECT_FALSE(frame().TimersSuspended());

  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // The split above drops text after the last line end, so the lengths are added up again with 2
  // for each CR LF. "a" and "bc" give 3 + 4 = 7, the whole size; a last line without its CR LF
  // would make the text longer than the sum.
  EXPECT_EQ(text.size(), [&] { size_t n = 0; for (auto& l : lines) n += l.size() + 2; return n; }());
  ASSERT_EQ(lines.size(), view().Items().size() + 1);
  std::vector<size_t> written;
  for (size_t c = 0; c < view().Columns().size(); ++c) {
    const uint16_t id = view().Columns()[c].column_item_id;
    // Without the remaining-life setting the columns with ids 11 and 15 to 18 are not exported: id
    // 14 is written, id 16 is not. The list keeps the column's position, which CellText takes, not
    // its id.
    if (app_->Settings().remaining_life || (id != 11 && (id < 15 || id > 18))) written.push_back(c);
  }
  std::vector<std::string> captions;
  for (size_t c : written) captions.push_back(winkit::Narrow(view().Columns()[c].title));
  EXPECT_EQ(CsvCells(lines[0]), captions);
  for (size_t item = 0; item < view().Items().size(); ++item) {
    std::vector<std::string> cells;
    // The expected cells come from the view's own text, so order, format and wording must all
    // match what is shown.
    for (size_t c : written) cells.push_back(winkit::Narrow(view().CellText(item, c)));
    EXPECT_EQ(CsvCells(lines[item + 1]), cells) << "item " << item;
  }
}

TEST_F(ViewCommandsTest, SendFileRefusesFirmwareInAnyCaseAndSendsPrintFiles) {
  StartConsole();
  const std::vector<const DeviceListRow*> ready = Select(Ready, 2);
  ASSERT_EQ(ready.size(), 2u);
  const std::string job = InstallPath("job.prn"), firmware = InstallPath("FW.BLF");
  std::ofstream(job) << "x";
  std::ofstream(firmware) << "x";
  std::vector<std::string> sent;
  // Takes the place of the real sending, so nothing goes out to a device; each call is kept as one
  // line with the path and the targets. The function holds a reference to the local `sent` and
  // must be taken out before this test returns.
  SetFileSender([&sent](const std::vector<FileSendTarget>& targets, const std::string& path) {
    std::string line = path;
    for (const FileSendTarget& t : targets) line += " " + t.first + "/" + t.second;
    sent.push_back(line);
  });
  // Answers are used in the order they are queued: the first call takes the firmware file and the
  // box that refuses it, the second call takes the print file.
  ui_.AnswerFile(firmware).AnswerMessageBox(winkit::IDOK).AnswerFile(job);
  SendPrintFile(parts());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000161126"});
  SendPrintFile(parts());
  SetFileSender(nullptr);
  // Exactly one line: the refused file never reached the sender, and both selected devices went
  // into a single call.
  EXPECT_EQ(sent, std::vector<std::string>{job + " " + ready[0]->node_name + "/" + ready[0]->ipv4 + " " +
                                           ready[1]->node_name + "/" + ready[1]->ipv4});
  EXPECT_EQ(ui_.Asked()[0].file.filter, winkit::GetCatalogString("PRO000161123") + u"|*.PRN|" +
                                            winkit::GetCatalogString("PRO000161124") + u"|*.*||");
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// One row of the table below: the command, how its questions are answered, and what must be true
// afterwards.
struct LogCase {
  const char* name;
  int command;
  int confirmation;                    // 0: none asked, else the answer
  bool progress;                       // the progress dialog runs the operation
  int log_devices;                     // the log devices afterwards
  // Includes the confirmation as the first entry when there is one.
  std::vector<std::string> messages;   // what was said, in order
};

// gtest finds this through the type's namespace and prints the name for a failing case; without it
// the parameter would appear as raw bytes.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class LogCommandTest : public ViewCommandsTest, public ::testing::WithParamInterface<LogCase> {};

// Each log command through the real print log manager: the two selected devices are logged
// first where the command takes devices.
TEST_P(LogCommandTest, RunsItsOperation) {
  const LogCase& c = GetParam();
  StartConsole();
  Select(Ready, 2);
  auto log_devices = Fn<Get_PrintLogNumber_fn>("jobledger", "Get_PrintLogNumber");
  // Deleting needs devices that are already in the log, so the two selected ones are added first,
  // and the count is checked so that a failed preparation is not taken for a successful delete.
  if (c.command == kCmdDeleteLoggingDevice) {
    ui_.AnswerModal("log-progress", [](winkit::DialogController& d) { return PlayLogProgress(d); });
    ASSERT_TRUE(Run(kCmdAddLoggingDevice));
    ASSERT_EQ(log_devices(), 2);
  }
  // The preparation may have recorded a progress dialog of its own; only what is asked from this
  // position on belongs to the command under test.
  const size_t asked = ui_.Asked().size();
  if (c.confirmation != 0) ui_.AnswerMessageBox(c.confirmation);
  // The confirmation is itself the first message and has its answer already, so counting starts at
  // 1 then. ResetLog, with one message, queues nothing more here; NetworkDevicesLog, with no
  // confirmation and one message, queues one OK.
  for (size_t i = c.confirmation != 0 ? 1 : 0; i < c.messages.size(); ++i) ui_.AnswerMessageBox(winkit::IDOK);
  if (c.progress) ui_.AnswerModal("log-progress", [](winkit::DialogController& d) { return PlayLogProgress(d); });
  ASSERT_TRUE(Run(c.command));
  std::vector<std::string> messages;
  bool progress = false;
  const std::vector<winkit::Ask> asks = ui_.Asked();
  for (size_t i = asked; i < asks.size(); ++i) {
    const winkit::Ask& a = asks[i];
    if (a.kind == winkit::Ask::kMessageBox) messages.push_back(a.message_id);
    if (a.kind == winkit::Ask::kModal) progress |= a.dialog_kind == "log-progress";
  }
  EXPECT_EQ(progress, c.progress);
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(log_devices(), c.log_devices);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// The cancelled delete keeps the 2 devices added beforehand, while the confirmed one leaves 0. The
// reset rows start with none, so their count is 0 for either answer. The last argument makes the
// test names, which must be unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Operations, LogCommandTest,
    ::testing::Values(LogCase{"LogRefresh", kCmdLogRefresh, 0, true, 0, {}},
                      LogCase{"AddLoggingDevice", kCmdAddLoggingDevice, 0, true, 2, {}},
                      LogCase{"DeleteLoggingDevice", kCmdDeleteLoggingDevice, winkit::IDOK, false, 0, {"MES010030005"}},
                      LogCase{"DeleteLoggingDeviceCancelled", kCmdDeleteLoggingDevice, winkit::IDCANCEL, false, 2,
                              {"MES010030005"}},
                      LogCase{"ResetLog", kCmdResetLog, winkit::IDOK, false, 0, {"MES010030010"}},
                      LogCase{"ResetLogCancelled", kCmdResetLog, winkit::IDCANCEL, false, 0, {"MES010030010"}},
                      LogCase{"NetworkDevicesLog", kCmdViewNetworkDevicesLog, 0, false, 0, {"MES000070076"}},
                      LogCase{"LocalDevicesLog", kCmdViewLocalDevicesLog, 0, false, 0, {"MES000070076"}}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST_F(ViewCommandsTest, ViewDeviceLogOpensTheWrittenLogOrSaysWhatFailed) {
  StartConsole();
  // Not a log device: there is no log to show, and that alone is said (no failure).
  Select(Ready, 1);
  ui_.AnswerMessageBox(winkit::IDOK);
  ASSERT_TRUE(Run(kCmdViewDeviceLog));
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000070076"}));
  EXPECT_TRUE(Lines(opener_log_).empty());

  // The row selected above stays selected, so this logs the same device for which there was
  // nothing to show a moment ago.
  ui_.AnswerModal("log-progress", [](winkit::DialogController& d) { return PlayLogProgress(d); });
  ASSERT_TRUE(Run(kCmdAddLoggingDevice));
  ASSERT_TRUE(Run(kCmdViewDeviceLog));
  std::vector<std::string> opened;
  for (int i = 0; i < 100 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opened = Lines(opener_log_);
  }
  // An ASSERT, because opened[0] is read next and the wait above may end after 5 s with nothing.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_GT(std::filesystem::file_size(opened[0]), 0u);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000070076"}));

  // Another device, not logged while the first one is: again no log to show, said alone.
  const std::string logged = Select(Ready, 1).front()->device_id;
  // The call before this one selected the first ready row, which is the logged device; this one
  // replaces that selection with a ready device that is not logged.
  Select([&](const DeviceListRow& r) { return Ready(r) && r.device_id != logged; }, 1);
  ui_.AnswerMessageBox(winkit::IDOK);
  ASSERT_TRUE(Run(kCmdViewDeviceLog));
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000070076", "MES000070076"}));
  EXPECT_EQ(Lines(opener_log_).size(), 1u);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(ViewCommandsTest, LoadFirmwareOffersTheMethodsEveryDeviceAllows) {
  StartConsole();
  const std::vector<const DeviceListRow*> chosen =
      Select([](const DeviceListRow& r) { return IsUsable(r) && r.firmware_kind != 0; });
  ASSERT_FALSE(chosen.empty());
  // Starts with all methods and is narrowed by each chosen device in turn, so the order of the
  // devices does not matter and only methods common to all remain.
  uint32_t mask = kAllMethods;
  for (const DeviceListRow* row : chosen) mask = NarrowMethodMask(mask, row->firmware_kind);
  ASSERT_NE(mask, 0u);
  // True when a single bit is left: 4 needs no choice and no chooser is expected, while 6 (2 and
  // 4) still leaves two and opens it.
  const bool one = mask == 1 || mask == 2 || mask == 4;
  if (!one) {
    ui_.AnswerModal("firmware-method", [mask](winkit::DialogController& d) {
      auto& chooser = static_cast<CLoadFirmwareSelDlg&>(d);
      chooser.OnInitDialog();
      for (int i = 0; i < 3; ++i) EXPECT_EQ(chooser.enabled[i], (mask & CLoadFirmwareSelDlg::kMethods[i]) != 0);
      chooser.Choose(kMethodTftpPut);
      return chooser.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
  }
  const uint32_t method = one ? mask : kMethodTftpPut;
  // The settings are filled in; the runs are answered without starting (their own tests run them).
  auto fill = [](winkit::DialogController& d) {
    auto& settings = static_cast<FirmwareSettingsDialog&>(d);
    settings.OnInitDialog();
    settings.file = "fw.bin";
    // The same function fills the put and the get settings; only the get dialog has a server, and
    // for the other the cast gives null. OnEditChanged follows because the fields are set
    // directly, without the person's typing.
    if (auto* get = dynamic_cast<CLoadFirmwareGetDlg*>(&d)) get->server = "127.0.2.50";
    settings.OnEditChanged();
    return settings.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  };
  auto shown = [](winkit::DialogController&) { return winkit::IDOK; };
  if (method == kMethodTftpPut) {
    ui_.AnswerModal("firmware-put-settings", fill).AnswerModal("firmware-put-load", shown);
  } else {
    ui_.AnswerModal(method == 4 ? "firmware-get-netware" : "firmware-get-tftp", fill)
        .AnswerModal("firmware-get-load", shown);
  }
  EXPECT_EQ(LoadFirmware(parts()), method);
  EXPECT_TRUE(ui_.Unexpected().empty());
  // Together the two checks fix the dialogs exactly: none opened without a queued answer, and none
  // that was queued failed to open.
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
}

TEST_F(ViewCommandsTest, SettingsCommandsOpenTheirDialogs) {
  StartConsole();
  struct Case {
    int command;
    const char* kind;
  };
  for (const Case& c : {Case{kCmdDiscoverySettings, "discovery-settings"}, Case{kCmdPreferences, "preferences"},
                        Case{kCmdNotificationSettings, "notification-settings"},
                        Case{kCmdLogSettings, "log-settings"}}) {
    // Each dialog is cancelled at once; the test is only about which command opens which kind.
    ui_.AnswerModal(c.kind, winkit::ClickCancel);
    EXPECT_TRUE(Run(c.command)) << c.kind;
  }
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
}

TEST_F(ViewCommandsTest, HandlersOfOtherAreasRunUnderTheTablesRules) {
  StartConsole();
  int ran = 0;
  // The handler holds a reference to the local `ran`, so it is taken out again at the end of the
  // test.
  SetViewCommandHandler(kCmdExportSettings, [&ran](CfleetdeskApp&, ConsoleParts&) { ++ran; });
  Select(Ready, 2);
  EXPECT_FALSE(Run(kCmdExportSettings));   // two rows: refused by the rule
  Select([](const DeviceListRow& r) { return IsUsable(r) && r.web_settings_transfer != 0; }, 1);
  // The list may hold no usable device that can transfer its web settings; the second half is then
  // skipped. Where it runs, a count of exactly 1 also shows that the refused call above never
  // reached the handler.
  if (view().SelectedCount() == 1) {
    EXPECT_TRUE(Run(kCmdExportSettings));
    EXPECT_EQ(ran, 1);
  }
  SetViewCommandHandler(kCmdExportSettings, nullptr);
}

}  // namespace
}  // namespace fleetdesk_test
