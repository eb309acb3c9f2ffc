// The notification runner's command line, locks and exit codes.
#include <cstdio>

#include "common/locks.h"
#include "common/shared_names.h"
#include "notification_fixture.h"

namespace alertcore_test {
namespace {

class RunnerTest : public NotificationTest {
 protected:
  // The record as the console's administrator dialog writes it.
  std::string WriteRecord(const std::string& name, size_t size = sizeof(NotificationParamsRecord)) {
    NotificationParamsRecord record{};
    record.adminIndex = -1;
    std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
    std::strcpy(record.mailAddress, "night@example.test");
    for (int k = 0; k < 15; ++k) {
      // Only index 3 is off, so a shift in the numbering shows up when the settings are read back.
      record.notify[k] = k != 3;
      record.sendOnce[k] = 1;
      const int32_t wait = k == 14 ? 90 : 0;
      // Each wait is copied to its byte offset, 4 * k from the start of the field. Only k = 14
      // gets 90, at offset 56.
      std::memcpy(reinterpret_cast<char*>(&record) + offsetof(NotificationParamsRecord, waitMinutes) + 4 * k,
                  &wait, 4);
    }
    record.notificationUrl = 1;
    record.restorationMail = 0;
    record.noSleepRestoration = 1;
    record.ignoreErrorsFlag = 1;
    std::strcpy(record.ignoredErrors, "*jam*");
    const std::string path = installation_->UserFolder() + "NTF" + name + ".tmp";
    // A smaller size cuts the end off the record, which is how a test gets a file that is too
    // short.
    WriteAll(path, std::string(reinterpret_cast<const char*>(&record), size));
    return path;
  }
  std::string StubLog() const { return ReadAll(Folder() + "stub-calls.log"); }
  std::string Language() {
    // The language is the third line of the file; each pass overwrites the line before it.
    std::istringstream lines(ReadAll(NotifFolder() + "ntfmail.dat"));
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(lines, line);
    return line;
  }
};

TEST_F(RunnerTest, VersionIsPrintedWithoutALineEnd) {
  // A pipe is used because the printed text itself is checked. The quotes keep the shell from
  // splitting a folder name that holds spaces. "-set missing" does no harm, as parsing stops at
  // "-ver".
  FILE* pipe = popen(("'" + Folder() + "alertrun' -pro -ver -set missing").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char text[32] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, pipe);
  EXPECT_EQ(pclose(pipe), 0);
  // The comparison covers every byte received, so a line end would make the text five characters
  // long and fail.
  EXPECT_EQ(std::string(text, got), "1.52");
}

TEST_F(RunnerTest, AConsoleRecordIsAppliedAndItsFileDeleted) {
  const std::string file = WriteRecord("Night shift");
  ASSERT_EQ(RunProgram({"alertrun", "-pro", "-set", file}), 0);
  EXPECT_FALSE(plat::FileExists(file));
  char name[1024], address[1024], notify[16], once[16], url, restoration, no_sleep, filter_name[1024], clear, ignore,
      ignored[1024];
  int32_t wait[16];
  int16_t filter;
  // The runner has already ended, so what is read here must have been stored and not just held in
  // its memory.
  ASSERT_EQ(ALERT(Get_NotificationParams)(0, name, address, notify, wait, once, &url, &restoration, &no_sleep,
                                          &filter, filter_name, &clear, &ignore, ignored),
            0);
  EXPECT_STREQ(name, "Night shift");
  EXPECT_STREQ(address, "night@example.test");
  // The arrays read back count from 1 where the record counts from 0: notify[3], the one switched
  // off, returns as notify[4], and the wait of 90 written at 14 returns at 15.
  EXPECT_EQ(notify[4], 0);
  EXPECT_EQ(notify[5], 1);
  EXPECT_EQ(wait[15], 90);
  EXPECT_EQ(restoration, 0);
  EXPECT_EQ(ignore, 1);
  EXPECT_STREQ(ignored, "*jam*");
  // The record was zeroed and its filter number never set, so filter 0 comes back under this name.
  EXPECT_STREQ(filter_name, "All Devices");
}

TEST_F(RunnerTest, CommandLineAndParameterFileFailures) {
  EXPECT_EQ(RunProgram({"alertrun", "-pro", "-set"}), 1);
  // One byte less than a record is enough to be refused, and the file is deleted all the same.
  const std::string shorter = WriteRecord("Short", sizeof(NotificationParamsRecord) - 1);
  EXPECT_EQ(RunProgram({"alertrun", "-pro", "-set", shorter}), 1);
  EXPECT_FALSE(plat::FileExists(shorter));
  EXPECT_EQ(RunProgram({"alertrun", "-set", Folder() + "missing.tmp"}), 1);
  char name[1024];
  // None of the failed runs may have stored a recipient, so even the first index is refused.
  EXPECT_EQ(ALERT(Get_NotificationParams)(0, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr),
            -1);
}

TEST_F(RunnerTest, ARunOfTheSameJobThatIsBusyEndsAtOnce) {
  LockHandle held = nullptr;
  bool existed = false;
  // The test holds the lock itself and so plays the part of a running check.
  ASSERT_EQ(Create_GlobalMutex(&held, names::kAlertrunCheckLock, &existed), 0);
  EXPECT_EQ(RunProgram({"alertrun", "-pro"}), 100);
  // A settings run may go on beside a check.
  EXPECT_EQ(RunProgram({"alertrun", "-pro", "-set", WriteRecord("Beside")}), 0);
  Release_GlobalMutex(&held);
  ASSERT_EQ(Create_GlobalMutex(&held, names::kAlertrunSetLock, &existed), 0);
  const std::string file = WriteRecord("Busy");
  EXPECT_EQ(RunProgram({"alertrun", "-pro", "-set", file}), 100);
  // The file is read and deleted while the arguments are parsed, before the lock is tried, so a
  // busy run uses it up as well.
  EXPECT_FALSE(plat::FileExists(file));
  // The check's lock was released above and only the settings lock is held, so this run can go
  // ahead.
  EXPECT_EQ(RunProgram({"alertrun"}), 0);   // the check, product mode by default
  Release_GlobalMutex(&held);
}

TEST_F(RunnerTest, WebModeCallsTheWebLibraryAndABusyWebRunIsNoFailure) {
  // Programs started from here inherit the variable, and the log then shows which library calls
  // they made.
  setenv("PELORIN_STUB_LOG", (Folder() + "stub-calls.log").c_str(), 1);
  EXPECT_EQ(RunProgram({"alertrun", "-pro", "-ovp"}), 0);
  EXPECT_EQ(StubLog(), "alertweb Check_NotificationStatus\n");
  LockHandle held = nullptr;
  bool existed = false;
  ASSERT_EQ(Create_GlobalMutex(&held, "ALERTRUN_EXE_MUTEX_FOR_WEB_PELORIN", &existed), 0);
  EXPECT_EQ(RunProgram({"alertrun", "-ovp"}), 0);
  Release_GlobalMutex(&held);
  // Exit code 0 alone would not tell a busy run from a completed one; the log still holding a
  // single line shows that the library was not called again.
  EXPECT_EQ(StubLog(), "alertweb Check_NotificationStatus\n");
  EXPECT_EQ(RunProgram({"alertrun", "-ovp", "-pro"}), 0);   // the last mode wins
  EXPECT_EQ(StubLog(), "alertweb Check_NotificationStatus\n");
  unsetenv("PELORIN_STUB_LOG");
  // With the library gone and the lock free, the web run gets as far as loading and fails there.
  std::remove((Folder() + "alertweb.so").c_str());
  EXPECT_EQ(RunProgram({"alertrun", "-ovp"}), 1);
}

TEST_F(RunnerTest, AMissingLibraryOrExportFailsTheRun) {
  // The test process lets go of its own copy before the file is removed, and the handle is cleared
  // because it no longer refers to a loaded library.
  plat::FreeLibraryModule(alertcore_);
  alertcore_ = nullptr;
  const std::string library = Folder() + "alertcore.so";
  std::remove(library.c_str());
  EXPECT_EQ(RunProgram({"alertrun", "-pro"}), 1);
  // A library without the runner's exports.
  ASSERT_EQ(plat::CopyFileTo(Folder() + "alertweb.so", library, true), 0);
  // The library now loads, so these two runs fail one step later than the one above, at the lookup
  // of the check's export and then of the setter's.
  EXPECT_EQ(RunProgram({"alertrun", "-pro"}), 1);
  EXPECT_EQ(RunProgram({"alertrun", "-pro", "-set", WriteRecord("Nobody")}), 1);
}

TEST_F(RunnerTest, TheCheckRunsInTheInstallationsLanguage) {
  plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "Language ID");
  ASSERT_EQ(RunProgram({"alertrun", "-pro"}), 0);
  EXPECT_EQ(Language(), "1");
  plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 3);
  ASSERT_EQ(RunProgram({"alertrun", "-pro"}), 0);
  EXPECT_EQ(Language(), "3");
  // The notification manager's own language wins; one without catalog texts counts as 1.
  plat::RegSetDword(plat::Hive::LocalMachine, std::string(plat::kProductKey) + "\\Notification", "LanguageId", 5);
  // "Language ID" is still 3 here. Getting 1 and not 3 shows that the value 5 was taken first and
  // then replaced for lack of texts.
  ASSERT_EQ(RunProgram({"alertrun", "-pro"}), 0);
  EXPECT_EQ(Language(), "1");
}

}  // namespace
}  // namespace alertcore_test
