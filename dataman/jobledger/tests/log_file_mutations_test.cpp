// The log files damaged in many ways (testsupport/file_mutations.h): the device list
// "foldlist.dat", a status log ".sal" and a MIB log ".mbl". Every reading export gives a
// clear result, never crashes or hangs, and leaves the list and the MIB log as they were
// (a status log may only be written anew as a whole line of the current layout).
#include <chrono>
#include <cstring>
#include <sstream>
#include <functional>

#include "ledger_fixture.h"
#include "testsupport/file_mutations.h"

namespace {

using ledger_test::Device;
using ledger_test::ReadFile;
using ledger_test::WriteFile;
using testsupport::FileMutation;
using testsupport::CheckMutationsWithin;

constexpr std::chrono::milliseconds kBudgetPerFile(2000);

class LogFileMutationsTest : public ledger_test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    MakeLogDevices({{1, Device(1)}, {2, Device(2)}, {1, Device(3)}});
    WriteFile(MibLog(), "DATE,TOTAL,BLACK\r\n\"Wed Jan 02 02:03:55 2026\",\"120\",\"80\"\r\n"
                        "\"Thu Jan 03 02:03:55 2026\",\"150\",\"95\"\r\n");
  }

  std::string MibLog() const { return LogFile(2, Device(2).Id(), ".mbl"); }
  std::string StatusLog() const { return LogFile(2, Device(2).Id(), ".sal"); }

  // Every export that reads the logs without changing them.
  void ReadEverything(const std::string& what) {
    const int32_t listed = Fn<Get_PrintLogNumber_fn>("Get_PrintLogNumber")();
    EXPECT_TRUE(listed >= 0 && listed <= 5 * 65536) << what << ": " << listed;
    char date[64];
    EXPECT_EQ(Fn<Get_PrintLogDate_fn>("Get_PrintLogDate")(date, sizeof date), 0) << what;
    EXPECT_LT(strnlen(date, sizeof date), sizeof date) << what;
    const int32_t known = Fn<Check_LogDevice_fn>("Check_LogDevice")(Device(2).Id().c_str());
    EXPECT_TRUE(known == 0 || known == -1) << what;
    const char old_data = Fn<CheckOldLogDataExist_fn>("CheckOldLogDataExist")();
    EXPECT_TRUE(old_data == 0 || old_data == 1) << what;
    LogCheckHandle handle = nullptr;
    if (Fn<LogCheck_CreateObject_fn>("LogCheck_CreateObject")(&handle)) {
      const int32_t all = Fn<Check_GetLogDeviceAll_fn>("Check_GetLogDeviceAll")(handle);
      EXPECT_TRUE(all == 0 || all == -1) << what;
      Fn<Check_DeviceIsInLogList_fn>("Check_DeviceIsInLogList")(Device(1).Id().c_str(), handle);
      Fn<LogCheck_ReleaseObject_fn>("LogCheck_ReleaseObject")(handle);
    }
    const int32_t written = Fn<Download_OldVer_Log_fn>("Download_OldVer_Log")(User("old.csv").c_str());
    EXPECT_TRUE(written == 0 || written == -1) << what;
  }

  void CheckEveryMutation(const std::string& path,
                          const std::function<void(const FileMutation&)>& check_after) {
    const std::string seed = ReadFile(path);
    ASSERT_FALSE(seed.empty()) << path;
    const size_t tried = CheckMutationsWithin(seed, kBudgetPerFile, [&](const FileMutation& m) {
      WriteFile(path, m.bytes);
      ReadEverything(m.what);
      check_after(m);
    });
    EXPECT_GE(tried, 3u) << path;
    WriteFile(path, seed);
  }
};

// A list of the current layout: the time, then each group's line and as many entries as
// it counts.
bool IsWholeList(const std::string& text) {
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }();
  size_t next = 1;
  for (int g = 1; g <= 5; ++g) {
    char name[24];
    std::snprintf(name, sizeof name, "lgmfold%04d,", g);
    if (next >= lines.size() || lines[next].rfind(name, 0) != 0) return false;
    next += 1 + std::stoul(lines[next].substr(std::strlen(name)));
  }
  return !lines.empty() && next == lines.size();
}

TEST_F(LogFileMutationsTest, DeviceList) {
  CheckEveryMutation(Devlog("foldlist.dat"), [&](const FileMutation& m) {
    // Left as it was, or (empty or of the older layout) written anew as a whole list.
    const std::string after = ReadFile(Devlog("foldlist.dat"));
    EXPECT_TRUE(after == m.bytes || IsWholeList(after)) << m.what << ": " << after;
  });
}

TEST_F(LogFileMutationsTest, MibLog) {
  CheckEveryMutation(MibLog(), [&](const FileMutation& m) {
    EXPECT_EQ(ReadFile(MibLog()), m.bytes) << m.what << ": changed by a reader";
  });
}

TEST_F(LogFileMutationsTest, StatusLog) {
  CheckEveryMutation(StatusLog(), [&](const FileMutation& m) {
    const std::string after = ReadFile(StatusLog());
    if (after == m.bytes) return;
    // Written anew: one line of 17 quoted fields, without a line end.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 0) << m.what;
    EXPECT_TRUE(after.size() >= 2 && after.front() == '"' && after.back() == '"') << m.what;
  });
}

}  // namespace
