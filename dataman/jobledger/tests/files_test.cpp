// Exports around the log files: writable report paths while viewers hold reports, the
// old-version log, and the tally schedule text from the settings store.
#include <dirent.h>

#include "ledger_fixture.h"
#include "platform/viewed_file.h"
#include "prefstore/schedule_record.h"

namespace ledger_test {
namespace {

class FilesTest : public LedgerTest {
 protected:
  // SetUp sets TMPDIR to the installation's tmp folder, which is why the numbered copies are
  // expected under it.
  std::string Temp(const std::string& name) const {
    return installation_->folder() + "tmp/TempLogFile/" + name;
  }
  // Folds result and path into one string, so a single comparison covers both: a path on success,
  // or a text such as "<-1>" on failure.
  std::string PrintLogUrl(int32_t size = 1024) {
    // The buffer has at least one byte even for a size of 0 or less, while the export still
    // receives the size as given.
    std::vector<char> buffer(size > 0 ? size : 1, '\0');
    const int32_t result = Fn<Get_PrintLogURL_fn>("Get_PrintLogURL")(buffer.data(), size);
    return result == 0 ? std::string(buffer.data()) : "<" + std::to_string(result) + ">";
  }
};

TEST_F(FilesTest, ReportPathIsTheReportUntilAViewerHoldsItThenTheFirstFreeNumberedCopy) {
  EXPECT_EQ(PrintLogUrl(), Devlog("printlog.csv"));
  EXPECT_FALSE(Exists(Devlog("printlog.csv")));  // asking creates nothing
  // Ten bytes cannot hold the path, which is an error and not a cut text; a null buffer on the
  // next line returns 0 instead.
  EXPECT_EQ(PrintLogUrl(10), "<-1>");
  EXPECT_EQ(Fn<Get_PrintLogURL_fn>("Get_PrintLogURL")(nullptr, 100), 0);

  WriteFile(Devlog("printlog.csv"), "report");
  // An existing report that nobody views is still offered under its own name; only a viewer moves
  // the answer to a copy.
  EXPECT_EQ(PrintLogUrl(), Devlog("printlog.csv"));
  // The viewer lives until the end of the test, so the report stays held through the later calls.
  plat::ViewedFile viewer(Devlog("printlog.csv"));
  ASSERT_TRUE(viewer.ok());
  EXPECT_EQ(PrintLogUrl(), Temp("printlog(1).csv"));
  EXPECT_EQ(ModeOf(installation_->folder() + "tmp/TempLogFile"), 0700u);
  WriteFile(Temp("printlog(1).csv"), "first copy");
  WriteFile(Temp("printlog(3).csv"), "a leftover nobody shows");
  plat::ViewedFile copy_viewer(Temp("printlog(1).csv"));
  // Copy 1 is held and copy 2 does not exist, so 2 is the first free number. Copy 3 lies beyond
  // the answer but is removed as well, because no viewer holds it.
  EXPECT_EQ(PrintLogUrl(), Temp("printlog(2).csv"));
  EXPECT_FALSE(Exists(Temp("printlog(3).csv")));
  EXPECT_EQ(ReadFile(Temp("printlog(1).csv")), "first copy");  // probed without emptying
  EXPECT_EQ(ReadFile(Devlog("printlog.csv")), "report");

  // The other two reports use their own names and folders.
  char path[1024];
  ASSERT_EQ(Fn<Get_ViewSelectedDeviceLogURL_fn>("Get_ViewSelectedDeviceLogURL")(path, sizeof path), 0);
  EXPECT_EQ(std::string(path), User("deviceslog.csv"));
  ASSERT_EQ(Fn<Get_QMTallywayLogURL_fn>("Get_QMTallywayLogURL")(path, sizeof path), 0);
  EXPECT_EQ(std::string(path), User("tally/tallywaylog.csv"));
}

TEST_F(FilesTest, NumberedCopiesNeverTouchWhatOthersPlantedThere) {
  WriteFile(Devlog("printlog.csv"), "report");
  plat::ViewedFile viewer(Devlog("printlog.csv"));
  WriteFile(User("victim.csv"), "victim");
  // A copy folder that is a link, or belongs to nobody but a link, is refused.
  ASSERT_EQ(symlink(User("").c_str(), (installation_->folder() + "tmp/TempLogFile").c_str()), 0);
  EXPECT_EQ(PrintLogUrl(), "<-1>");
  // unlink removes the link and not the user folder behind it; the name must be free before mkdir
  // can create a real folder there.
  ASSERT_EQ(unlink((installation_->folder() + "tmp/TempLogFile").c_str()), 0);
  // A link inside the private folder is neither followed nor emptied.
  ASSERT_EQ(mkdir((installation_->folder() + "tmp/TempLogFile").c_str(), 0777), 0);
  ASSERT_EQ(symlink(User("victim.csv").c_str(), Temp("printlog(1).csv").c_str()), 0);
  // The linked name is still the answer, so the proof lies in the next check: the file the link
  // pointed to keeps its text.
  EXPECT_EQ(PrintLogUrl(), Temp("printlog(1).csv"));
  EXPECT_EQ(ReadFile(User("victim.csv")), "victim");
  EXPECT_EQ(ModeOf(installation_->folder() + "tmp/TempLogFile"), 0700u);  // narrowed
}

TEST_F(FilesTest, OldVersionLogHasOneBlockPerDeviceEachFollowedByAnEmptyLine) {
  // Device 3 is given last but belongs to group 1, so the log is expected in the order 1, 3, 2: by
  // group first, then by place within the group.
  MakeLogDevices({{1, Device(1)}, {2, Device(2)}, {1, Device(3)}});
  // Only device 2 has a history file, so only its block gets the "Log History" part. The empty
  // line between d1 and d2 is there to be dropped from the output.
  WriteFile(LogFile(2, Device(2).Id(), ".mbl"), "DATE,A\r\n\"d1\",\"1\"\r\n\r\n\"d2\",\"2\"\r\n");
  auto download = Fn<Download_OldVer_Log_fn>("Download_OldVer_Log");
  ASSERT_EQ(download(User("old.csv").c_str()), 0);
  const std::string caption =
      "Node Name,Model Name,IP Address,Location,Contact,Serial Number,MAC Address\r\n";
  auto device_line = [](const TestDevice& d) {
    return "\"" + d.name + "\",Model X," + d.ip + ",\"Room 1\",\"Admin\"," + d.serial + "," + d.mac +
           "\r\n";
  };
  const std::string expected = caption + device_line(Device(1)) + "\r\n" +           //
                               caption + device_line(Device(3)) + "\r\n" +           //
                               caption + device_line(Device(2)) + "Log History\r\n" +  //
                               "DATE,A\r\n\"d1\",\"1\"\r\n\"d2\",\"2\"\r\n\r\n";
  EXPECT_EQ(ReadFile(User("old.csv")), expected);
  // A relative name is taken inside the user folder; no device still gives an empty file.
  WriteList({});
  ASSERT_EQ(download("relative.csv"), 0);
  EXPECT_EQ(ReadFile(User("relative.csv")), "");
  // A missing folder is not created; the download fails with -1.
  EXPECT_EQ(download((User("no-folder") + "/x.csv").c_str()), -1);
}

TEST_F(FilesTest, TallyScheduleListsTheTallySchedulesUntilTheFirstOfAnotherKind) {
  void* store = plat::LoadLibraryByName("prefstore");
  ASSERT_NE(store, nullptr);
  using SetFn = int (*)(const void*);
  auto set = reinterpret_cast<SetFn>(plat::GetLibraryExport(store, "Set_Schedule"));
  auto schedule = Fn<Get_QMTallywaySchedule_fn>("Get_QMTallywaySchedule");
  using CountFn = int (*)(int32_t, uint32_t*);
  auto count = reinterpret_cast<CountFn>(plat::GetLibraryExport(store, "TimerManager_GetNumOfSchedule"));
  uint32_t schedules = 0;
  char text[64] = "untouched";
  // With no schedules stored, the text is emptied rather than left as "untouched", and the result
  // is whatever the store's count call returns.
  EXPECT_EQ(schedule(text, sizeof text), count(0, &schedules));  // the store's own result
  EXPECT_STREQ(text, "");
  // ASSERT_EQ in a lambda leaves only the lambda, so after a failed add the test continues and the
  // text comparison fails too.
  auto add = [&](int task, int clock, int day_of_month, int day_of_week, int hour, int minute) {
    prefstore::ScheduleRequest request{};
    request.taskKind = task;
    request.clockKind = clock;
    request.dayOfMonth = day_of_month;
    request.dayOfWeek = day_of_week;
    request.hour = hour;
    request.minute = minute;
    ASSERT_EQ(set(&request), 0);
  };
  add(prefstore::kTaskTallyCollection, prefstore::kClockDaily, 0, 0, 9, 5);
  // This entry of another kind is added between tally schedules, yet all three tally entries are
  // expected below, so the order of adding does not cut the list short.
  add(prefstore::kTaskStatusRefresh, prefstore::kClockDaily, 0, 0, 8, 0);
  add(prefstore::kTaskTallyCollection, prefstore::kClockWeekly, 0, 1, 12, 0);
  add(prefstore::kTaskTallyCollection, prefstore::kClockMonthly, 15, 0, 23, 59);
  EXPECT_EQ(schedule(text, sizeof text), 0);
  // Entries are joined with "+". The hour is not padded but the minute is, as in 9:05; the weekly
  // entry shows its day of the week after W, and the monthly one its day of the month, 15, in the
  // last date place.
  EXPECT_STREQ(text, "D*/*/*_9:05+W1_12:00+D*/*/15_23:59");
  // Twelve bytes hold the 11 characters of the first entry and the terminator, so the cut falls
  // just before the "+".
  EXPECT_EQ(schedule(text, 12), 0);  // cut to the buffer
  EXPECT_STREQ(text, "D*/*/*_9:05");
  plat::FreeLibraryModule(store);
}

}  // namespace
}  // namespace ledger_test
