// taskclock as a real process in a private installation: debug mode on a stepping clock
// starting its jobs (recording stand-ins take the programs' places), taking up a schedule
// stored through the settings store, stopping on SIGTERM; the service mode against a
// notification and a journal socket of the test's own; -install and -remove with a unit
// folder of the test's own and a recording systemctl.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/locks.h"
#include "common/shared_names.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/schedule_record.h"
#include "scheduler_fixture.h"
#include "testsupport/child_process.h"
#include "testsupport/program_installation.h"

namespace {

namespace fs = std::filesystem;
using taskclock_test::Utc;
using prefstore::ScheduleRecord;
using prefstore::ScheduleRequest;
using testsupport::ChildProcess;
using testsupport::WaitUntil;

// The tests compare this name letter for letter with the program's console messages and with the
// unit's Description line, so a change of the product's display name has to be made here too.
constexpr char kDisplayName[] = "Quenmar PelorinPro Scheduler";

// The account that owns a folder, by name.
std::string OwnerOf(const std::string& folder) {
  // A folder that cannot be read gives "?", which no User= line matches; an account without a
  // passwd entry gives its number in digits.
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return "?";
  const struct passwd* entry = ::getpwuid(st.st_uid);
  return entry != nullptr ? entry->pw_name : std::to_string(st.st_uid);
}

// The search resumes one character after the last hit, so overlapping hits count as well: "aa" in
// "aaa" gives 2. Callers end a part with a space to match a program with whatever arguments, or
// with a newline to pin the end of the command line.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A datagram socket of the test that stands for systemd's notification or journal socket.
class DatagramListener {
 public:
  // Binding creates the socket at the path, so a listener has to exist before the program that
  // sends to it is started. Datagrams sent before the first receive wait in the socket's queue.
  explicit DatagramListener(std::string path) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the copied path stays null-terminated.
    std::strncpy(a.sun_path, path_.c_str(), sizeof a.sun_path - 1);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // Closing leaves the socket's file behind in the installation folder. Two tests can both use
  // journal.sock because gtest builds a new fixture, and with it a new installation, for each
  // test.
  ~DatagramListener() { ::close(fd_); }
  const std::string& path() const { return path_; }
  // Every datagram received until one contains `part` (then true) or the limit passes.
  bool ReceiveUntil(const std::string& part, int timeout_ms) {
    return WaitUntil([&] {
      char buffer[8192];
      ssize_t got;
      // MSG_DONTWAIT makes recv return -1 once the queue is empty, which ends this loop and leaves
      // the waiting to WaitUntil. Without it a silent program would block the test beyond
      // timeout_ms.
      while ((got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        // Built with the received length, since a datagram brings no terminating null.
        received.emplace_back(buffer, size_t(got));
      }
      // The search covers what earlier calls received too, so a text that came in while another
      // was awaited is still found.
      for (const std::string& r : received) {
        if (r.find(part) != std::string::npos) return true;
      }
      return false;
    }, timeout_ms);
  }
  // Kept in order of arrival and not cleared between calls: front() is the first datagram the
  // program sent, back() the latest one taken from the queue.
  std::vector<std::string> received;

 private:
  std::string path_;
  int fd_;
};

// Settings reach the program through environment variables of the test process, so a test sets
// them before it creates the ChildProcess; a later setenv does not touch a running child.
class TaskclockProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a broken
    // installation.
    ASSERT_TRUE(install_.ok());
    // The start times in PELORIN_SCHEDULER_CLOCK name no zone; with TZ at UTC they can be compared
    // with the values of Utc().
    setenv("TZ", "UTC", 1);
    // At 25 ms a pass, the half second in which the clock runs a minute holds 20 passes, so one
    // pass moves the clock by 3 seconds. The times and wait limits in the tests build on this.
    setenv("PELORIN_SCHEDULER_PASS_MS", "25", 1);
    // A test run that is itself started by systemd may carry this variable, and the program would
    // then take itself for a service.
    unsetenv("NOTIFY_SOCKET");
    for (const char* program : {"discover", "pollstat", "relaysend", "logrunner"}) {
      install_.PutRecorder(program, RECORDING_STANDIN);
    }
  }
  void TearDown() override {
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    // The environment belongs to the whole test process, so values left here would reach the next
    // test. The list includes the variables that InstallTest sets.
    for (const char* name : {"TZ", "PELORIN_SCHEDULER_PASS_MS", "PELORIN_SCHEDULER_CLOCK",
                             "NOTIFY_SOCKET", "PELORIN_JOURNAL_SOCKET", "PELORIN_SYSTEMCTL",
                             "PELORIN_SYSTEMD_UNIT_DIR", "SYSTEMCTL_STATE"})
      unsetenv(name);
  }

  // folder() ends with a slash, so names are appended directly.
  std::string Program() const { return install_.folder() + "taskclock"; }
  std::string Started() const { return install_.Started(); }
  std::string Output(const char* name) const { return install_.folder() + name; }

  // The settings store's Set_Schedule, as the console's schedule editor calls it.
  void StoreSchedule(int task_kind, int clock_kind, int hour, int minute, int day_of_month = 0) {
    // Loaded at the first call and kept until TearDown. The ASSERTs in this helper end the helper
    // alone: the test is marked failed, but its body goes on.
    if (store_ == nullptr) store_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
    auto set = reinterpret_cast<PFN_Set_Schedule>(plat::GetLibraryExport(store_, "Set_Schedule"));
    ASSERT_NE(set, nullptr);
    // Zeroed first, so fields that are not set below reach the store as 0.
    ScheduleRequest q{};
    q.taskKind = task_kind;
    q.timingType = prefstore::kTimingClock;
    q.clockKind = clock_kind;
    q.hour = hour;
    q.minute = minute;
    q.dayOfMonth = day_of_month;
    ASSERT_EQ(set(&q), 0);
  }
  std::vector<ScheduleRecord> ScheduleFile() const {
    const std::string bytes = ChildProcess::ReadAll(install_.UserFolder() + "ovpschdl.dat");
    // The file is read as a bare array of records without a header, so its layout must equal
    // ScheduleRecord in this build. The division drops an incomplete record at the end; tests that
    // index the result rely on enough records being there.
    std::vector<ScheduleRecord> records(bytes.size() / sizeof(ScheduleRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(ScheduleRecord));
    return records;
  }

  testsupport::ProgramInstallation install_;
  // Null until StoreSchedule is first called; a test that stores nothing does not load the
  // library. TearDown releases it while install_ still exists.
  void* store_ = nullptr;
};

TEST_F(TaskclockProcessTest, VersionInAnyCaseAndUsageForAnythingElse) {
  for (const char* option : {"-ver", "/VER", "-Ver"}) {
    std::string output;
    // No process can exit with -9, so a 0 afterwards shows that the call really filled in the exit
    // code.
    int code = -9;
    ASSERT_EQ(plat::RunForOutput({Program(), option}, &output, &code), 0);
    EXPECT_EQ(output, "1.54") << option;
    EXPECT_EQ(code, 0);
  }
  DatagramListener journal(install_.folder() + "journal.sock");
  setenv("PELORIN_JOURNAL_SOCKET", journal.path().c_str(), 1);
  std::string output;
  int code = -9;
  // The 0 tells that the program could be run; its own exit status arrives in code.
  ASSERT_EQ(plat::RunForOutput({Program(), "-start"}, &output, &code), 0);
  // Not started by systemd, nothing ran: no success.
  EXPECT_EQ(code, 7);
  EXPECT_EQ(output,
            "TASKCLOCK -install          to install the service\n"
            "TASKCLOCK -remove           to remove the service\n"
            "TASKCLOCK -debug <params>   to run as a console app for debugging\n"
            "\nStartServiceCtrlDispatcher being called.\n"
            "This may take several seconds.  Please wait.\n");
  ASSERT_TRUE(journal.ReceiveUntil("StartServiceCtrlDispatcher failed.", 2000));
  EXPECT_NE(journal.received.back().find("SYSLOG_IDENTIFIER=PLN_Scheduler"), std::string::npos);
  // Priority 3 is the error level of syslog.
  EXPECT_NE(journal.received.back().find("PRIORITY=3"), std::string::npos);
}

// The whole chain on a clock that starts at 09:59 and runs a minute in half a second.
TEST_F(TaskclockProcessTest, DebugModeStartsTheJobsTakesUpAStoredScheduleAndStopsOnSigterm) {
  // With the start at 09:59 the three records fall due a minute apart: discovery at 10:00, the
  // local log collection at 10:01 on the 5th, which is the clock's day, and the hourly network
  // collection at 10:02. That is about 0.5, 1 and 1.5 seconds after the start.
  StoreSchedule(prefstore::kTaskDiscovery, prefstore::kClockDaily, 10, 0);
  StoreSchedule(prefstore::kTaskLogCollection, prefstore::kClockHourly, 0, 2);
  StoreSchedule(prefstore::kTaskLocalLogCollection, prefstore::kClockOnce, 10, 1, 5);
  setenv("PELORIN_SCHEDULER_CLOCK", "2024-03-05 09:59:00", 1);
  ChildProcess taskclock({Program(), "-debug"}, Output("taskclock"));
  ASSERT_TRUE(taskclock.started());

  // The new schedule must wait for the first discovery. It must also be stored before the clock
  // shows 10:08, about 4 seconds after 10:00.
  ASSERT_TRUE(WaitUntil([&] { return Count(Started(), "discover ") == 1; }, 10000)) << Started();
  StoreSchedule(prefstore::kTaskDiscovery, prefstore::kClockDaily, 10, 8);
  // Sent after the record is stored, so that the scheduler finds the new time when it reacts.
  taskclock_test::SignalScheduleChange(0);
  ASSERT_TRUE(WaitUntil([&] { return Count(Started(), "discover ") == 2; }, 15000)) << Started();
  // The status refresh at each of its intervals: 10:04:03 and 10:09:06.
  ASSERT_TRUE(WaitUntil([&] { return Count(Started(), "pollstat ") == 2; }, 15000)) << Started();
  // The second refresh comes at 10:09:06, so the discovery of 10:08 is over by now. The next
  // hourly collection, at 11:02, is still some 26 seconds of real time away, which is why exactly
  // one is expected below.
  taskclock.Signal(SIGTERM);
  ASSERT_TRUE(taskclock.Wait(10000));
  EXPECT_EQ(taskclock.exit_code(), 0);

  const std::string started = Started();
  EXPECT_EQ(Count(started, "discover -C -pro -map\n"), 2u) << started;
  // The newline keeps this count apart from the next one: "logrunner -pro -local" does not contain
  // "logrunner -pro" followed by a line end.
  EXPECT_EQ(Count(started, "logrunner -pro\n"), 1u) << started;
  EXPECT_EQ(Count(started, "logrunner -pro -local\n"), 1u) << started;
  // The two default records, every 5 minutes from 09:59.
  EXPECT_GE(Count(started, "pollstat -pro -map -service -light\n"), 2u) << started;
  EXPECT_GE(Count(started, "relaysend -C\n"), 2u) << started;

  const std::string output = taskclock.Output();
  // rfind with position 0 can match at the very start alone, so this checks that the output begins
  // with the line.
  EXPECT_EQ(output.rfind(std::string("Debugging ") + kDisplayName + ".\n", 0), 0u) << output;
  for (const char* line : {"Exec : CALL_DISCOVERY_FUNCTION \n", "Exec : CALL_REFRESH_STATUS_FUNCTION \n",
                           "Exec : CALL_READ_LOG_FUNCTION \n", "Exec : CALL_AGENT_STATUS_CHECK_FUNCTION \n",
                           "Exec : CALL_TALLY_LOG_COLLECT_ONETIME \n"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line;
  }
  EXPECT_NE(output.find(std::string("Stopping ") + kDisplayName + ".\n"), std::string::npos);
  EXPECT_EQ(taskclock.Errors(), "");

  // Written back at stop: the last network log collection and the once record's flag.
  const std::vector<ScheduleRecord> file = ScheduleFile();
  // Two default records come first, then the four stored ones in order: discovery at 10:00,
  // network logs, local logs and discovery at 10:08. The second discovery is a record of its own
  // and does not replace the first. An ASSERT, because the lines below index into the vector.
  ASSERT_EQ(file.size(), 6u);
  EXPECT_EQ(file[0].taskKind, prefstore::kTaskStatusRefresh);
  EXPECT_EQ(file[3].taskKind, prefstore::kTaskLogCollection);
  EXPECT_EQ(file[3].lastLogCollection, Utc(2024, 3, 5, 10, 2));
  EXPECT_EQ(file[4].firedFlag, 1);
}

TEST_F(TaskclockProcessTest, MissingProgramIsReportedAndSchedulingGoesOn) {
  fs::remove(install_.folder() + "logrunner");
  StoreSchedule(prefstore::kTaskLogCollection, prefstore::kClockHourly, 0, 0);
  // One pass of 3 seconds before 10:00:00, so the collection falls due almost at once.
  setenv("PELORIN_SCHEDULER_CLOCK", "2024-03-05 09:59:57", 1);
  ChildProcess taskclock({Program(), "-debug"}, Output("taskclock"));
  // The status refresh is due about five minutes of the clock after the failed start, so seeing it
  // proves that the loop survived the failure.
  ASSERT_TRUE(WaitUntil([&] { return Count(Started(), "pollstat ") == 1; }, 15000)) << Started();
  taskclock.Signal(SIGINT);
  ASSERT_TRUE(taskclock.Wait(10000));
  EXPECT_EQ(taskclock.exit_code(), 0);
  EXPECT_NE(taskclock.Errors().find("logrunner.exe -pro cannot be started"), std::string::npos)
      << taskclock.Errors();
  // The time is noted although the program could not be started. Index 2 is the first stored
  // record, after the two defaults.
  EXPECT_EQ(ScheduleFile()[2].lastLogCollection, Utc(2024, 3, 5, 10, 0));
}

TEST_F(TaskclockProcessTest, TimerLockHeldElsewhereEndsTheRunAtOnce) {
  LockHandle held = Lock_GlobalMutex(names::kScheduleChangeLock);
  setenv("PELORIN_SCHEDULER_CLOCK", "2024-03-05 09:59:00", 1);
  ChildProcess taskclock({Program(), "-debug"}, Output("taskclock"));
  ASSERT_TRUE(taskclock.Wait(5000));
  // Released after the child has ended; an earlier release could let it take the lock and run its
  // loop.
  Release_GlobalMutex(&held);
  EXPECT_EQ(taskclock.exit_code(), 6);  // the loop did not run
  EXPECT_EQ(Started(), "");
  EXPECT_FALSE(fs::exists(install_.UserFolder() + "ovpschdl.dat"));
}

TEST_F(TaskclockProcessTest, SecondSchedulerEndsAtStartWithAMessageAndDoublesNoJob) {
  StoreSchedule(prefstore::kTaskDiscovery, prefstore::kClockDaily, 10, 0);
  setenv("PELORIN_SCHEDULER_CLOCK", "2024-03-05 09:59:00", 1);
  ChildProcess first({Program(), "-debug"}, Output("first"));
  ASSERT_TRUE(WaitUntil([&] { return Count(Started(), "pollstat ") == 1; }, 10000)) << Started();
  // This one inherits the same start time. If it ran, its own clock would reach 10:00 in half a
  // second and start a second discovery, which the count of exactly 1 below would show.
  ChildProcess second({Program(), "-debug"}, Output("second"));
  ASSERT_TRUE(second.Wait(10000));
  EXPECT_NE(second.Errors().find("another scheduler runs for this installation"), std::string::npos)
      << second.Errors();
  ASSERT_TRUE(WaitUntil([&] { return Count(Started(), "discover ") >= 1; }, 15000)) << Started();
  first.Signal(SIGTERM);
  ASSERT_TRUE(first.Wait(10000));
  EXPECT_EQ(Count(Started(), "discover -C -pro -map\n"), 1u) << Started();
  EXPECT_EQ(first.Errors(), "");
}

// A hang-up stops the scheduler as SIGTERM does: with its stop steps (the run fields written
// back), not by the default action that ends the process without them.
TEST_F(TaskclockProcessTest, HangUpStopsWithTheStopSteps) {
  StoreSchedule(prefstore::kTaskLogCollection, prefstore::kClockHourly, 0, 0);
  setenv("PELORIN_SCHEDULER_CLOCK", "2024-03-05 09:59:57", 1);
  ChildProcess taskclock({Program(), "-debug"}, Output("taskclock"));
  // Waits for the collection at 10:00:00 so that there is a run time to write back; the file check
  // at the end depends on it.
  ASSERT_TRUE(WaitUntil([&] { return Count(Started(), "logrunner ") == 1; }, 15000)) << Started();
  taskclock.Signal(SIGHUP);
  ASSERT_TRUE(taskclock.Wait(10000));
  EXPECT_EQ(taskclock.exit_code(), 0);
  EXPECT_NE(taskclock.Output().find(std::string("Stopping ") + kDisplayName + ".\n"), std::string::npos);
  EXPECT_EQ(ScheduleFile()[2].lastLogCollection, Utc(2024, 3, 5, 10, 0));
}

TEST_F(TaskclockProcessTest, ServiceModeReportsToTheServiceManagerAndTheJournal) {
  fs::remove(install_.folder() + "logrunner");
  StoreSchedule(prefstore::kTaskLogCollection, prefstore::kClockHourly, 0, 0);
  // Both sockets are bound before the start, since the first status message is checked too.
  DatagramListener notify(install_.folder() + "notify.sock");
  DatagramListener journal(install_.folder() + "journal.sock");
  setenv("NOTIFY_SOCKET", notify.path().c_str(), 1);
  setenv("PELORIN_JOURNAL_SOCKET", journal.path().c_str(), 1);
  setenv("PELORIN_SCHEDULER_CLOCK", "2024-03-05 09:59:57", 1);
  ChildProcess taskclock({Program()}, Output("taskclock"));
  ASSERT_TRUE(notify.ReceiveUntil("READY=1", 10000));
  // The first message asks systemd for 3000000 microseconds, that is 3 seconds, more time while
  // the service is starting.
  EXPECT_NE(notify.received.front().find("STATUS=Starting (checkpoint 1)\nEXTEND_TIMEOUT_USEC=3000000"),
            std::string::npos);
  ASSERT_TRUE(journal.ReceiveUntil("logrunner.exe -pro cannot be started", 10000));
  const std::string entry = journal.received.back();
  const size_t head = entry.find("PLN_Scheduler error: ");
  ASSERT_NE(head, std::string::npos);
  // atoi stops at the first character after the digits. The number itself is left open here; it
  // must be nonzero and return as the exit status.
  const int reported = std::atoi(entry.c_str() + head + std::strlen("PLN_Scheduler error: "));
  EXPECT_NE(reported, 0);

  taskclock.Signal(SIGTERM);
  ASSERT_TRUE(notify.ReceiveUntil("STOPPING=1", 10000));
  ASSERT_TRUE(taskclock.Wait(10000));
  // The code of the last reported error is the service's exit status.
  EXPECT_EQ(taskclock.exit_code(), reported);
  // The usage and the dispatcher's notes are for a person who started it by hand: the
  // journal does not get them at every start.
  const std::string output = taskclock.Output();
  for (const char* text : {"TASKCLOCK -install", "StartServiceCtrlDispatcher being called."})
    EXPECT_EQ(output.find(text), std::string::npos) << output;
}

// A systemctl that notes its calls, answers "is-system-running" with $SYSTEMCTL_STATE/system,
// "show" (the unit file it knows) with $SYSTEMCTL_STATE/fragment (none without) and each
// "is-active" with the next line of $SYSTEMCTL_STATE/is-active ("inactive" after).
class InstallTest : public TaskclockProcessTest {
 protected:
  // The base class goes first: it checks the installation in which the folders and the script
  // below are created.
  void SetUp() override {
    TaskclockProcessTest::SetUp();
    state_ = install_.folder() + "systemctl-state";
    units_ = install_.folder() + "units";
    fs::create_directories(state_);
    fs::create_directories(units_);
    const std::string systemctl = install_.folder() + "systemctl-recorder";
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // before anything runs it. Its is-active branch prints the first line of the state file and
    // then rewrites the file without it, one answer per call.
    std::ofstream(systemctl) <<
        "#!/bin/sh\n"
        "echo \"$*\" >> \"$SYSTEMCTL_STATE/calls\"\n"
        "case \"$1\" in\n"
        "  is-system-running) cat \"$SYSTEMCTL_STATE/system\" ;;\n"
        "  show) cat \"$SYSTEMCTL_STATE/fragment\" 2>/dev/null ;;\n"
        "  is-active)\n"
        "    f=\"$SYSTEMCTL_STATE/is-active\"\n"
        "    if [ -s \"$f\" ]; then head -n 1 \"$f\"; tail -n +2 \"$f\" > \"$f.next\"; mv \"$f.next\" \"$f\";\n"
        "    else echo inactive; fi ;;\n"
        "esac\n"
        "exit 0\n";
    // A file made by ofstream is not executable; the owner's execute bit lets the program start
    // the script.
    fs::permissions(systemctl, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    setenv("PELORIN_SYSTEMCTL", systemctl.c_str(), 1);
    setenv("PELORIN_SYSTEMD_UNIT_DIR", units_.c_str(), 1);
    setenv("SYSTEMCTL_STATE", state_.c_str(), 1);
    WriteState("system", "running\n");
  }
  // Opening the stream empties the file first, so writing "" to calls restarts the record of
  // calls.
  void WriteState(const char* name, const std::string& text) { std::ofstream(state_ + "/" + name) << text; }
  std::string Calls() const { return ChildProcess::ReadAll(state_ + "/calls"); }
  std::string Unit() const { return ChildProcess::ReadAll(units_ + "/PLN_Scheduler.service"); }
  // A run that succeeds: its standard output; nothing on standard error.
  std::string Run(const char* option) {
    // The checks in Run and Fails are EXPECTs because gtest's ASSERTs need a function that returns
    // void.
    ChildProcess run({Program(), option}, Output("install"));
    EXPECT_TRUE(run.Wait(20000)) << option;
    EXPECT_EQ(run.exit_code(), 0) << option;
    EXPECT_EQ(run.Errors(), "") << option;
    return run.Output();
  }
  // A run that fails with `code`: its standard error; nothing on standard output.
  std::string Fails(const char* option, int code) {
    ChildProcess run({Program(), option}, Output("install"));
    EXPECT_TRUE(run.Wait(20000)) << option;
    EXPECT_EQ(run.exit_code(), code) << option;
    EXPECT_EQ(run.Output(), "") << option;
    return run.Errors();
  }

  std::string state_, units_;
};

TEST_F(InstallTest, InstallWritesEnablesAndStartsTheUnitAndRemoveStopsAndDeletesIt) {
  EXPECT_EQ(Run("-install"), std::string(kDisplayName) + " installed.\n");
  const std::string unit = Unit();
  std::string folder = install_.folder();
  // The unit names its working directory without the slash that folder() ends with.
  folder.pop_back();
  for (const std::string& line :
       {std::string("Description=") + kDisplayName, std::string("Type=notify"),
        "ExecStart=\"" + Program() + "\"", "WorkingDirectory=" + folder, "User=" + OwnerOf(folder),
        std::string("WantedBy=multi-user.target"),
        std::string("# Maintains an up-to-date list of information for the devices managed by the "
                    "Quenmar Pelorin Professional software.")}) {
    // The added newline makes the end of the line count, so a longer value does not pass.
    EXPECT_NE(unit.find(line + "\n"), std::string::npos) << line << "\n" << unit;
  }
  struct stat st;
  ASSERT_EQ(::stat((units_ + "/PLN_Scheduler.service").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // show finds no fragment file and answers nothing, so the install goes ahead. daemon-reload has
  // to precede enable and start for systemd to know the new file.
  EXPECT_EQ(Calls(), "is-system-running\nshow --property=FragmentPath --value PLN_Scheduler.service\n"
                     "daemon-reload\nenable PLN_Scheduler.service\nstart PLN_Scheduler.service\n");

  // 0x11 is 17, the errno EEXIST on Linux: the unit file of the first install is still there. The
  // option is accepted with a slash and in capitals.
  EXPECT_EQ(Fails("/INSTALL", 2), "CreateService failed - File exists (0x11)\n");

  WriteState("calls", "");
  // Four is-active calls follow: active leads to the stop, deactivating keeps the program waiting,
  // inactive ends the wait, and the fourth finds the list used up and gets the script's own
  // "inactive".
  WriteState("is-active", "active\ndeactivating\ninactive\n");
  EXPECT_EQ(Run("-remove"), std::string("Stopping ") + kDisplayName + "..\n" + kDisplayName +
                                " stopped.\n" + kDisplayName + " removed.\n");
  EXPECT_FALSE(fs::exists(units_ + "/PLN_Scheduler.service"));
  // stop --no-block returns before the service has ended, hence the repeated is-active queries.
  // The unit is disabled after it has stopped, and the reload comes last.
  EXPECT_EQ(Calls(), "is-system-running\nis-active PLN_Scheduler.service\n"
                     "stop --no-block PLN_Scheduler.service\nis-active PLN_Scheduler.service\n"
                     "is-active PLN_Scheduler.service\nis-active PLN_Scheduler.service\n"
                     "disable PLN_Scheduler.service\ndaemon-reload\n");

  EXPECT_EQ(Fails("-remove", 4), "OpenService failed - No such file or directory (0x2)\n");
}

// A unit of the name that systemd loads from elsewhere (a package's) is not shadowed by a
// second one in the unit folder.
TEST_F(InstallTest, AUnitSystemdHasElsewhereIsNotShadowed) {
  WriteState("fragment", "/usr/lib/systemd/system/PLN_Scheduler.service\n");
  EXPECT_EQ(Fails("-install", 2), "CreateService failed - PLN_Scheduler.service is installed already: "
                                  "/usr/lib/systemd/system/PLN_Scheduler.service\n");
  // The refusal comes before anything is written to the unit folder.
  EXPECT_TRUE(fs::is_empty(units_));
}

TEST_F(InstallTest, WithoutSystemdBothSaySoAndChangeNothing) {
  // Replaces the "running" from SetUp; systemctl answers "offline" where systemd is not the
  // running init system.
  WriteState("system", "offline\n");
  EXPECT_EQ(Fails("-install", 1),
            "taskclock: systemd does not run on this machine; the service was not installed "
            "(taskclock -debug runs the scheduler in the foreground)\n");
  EXPECT_EQ(Fails("-remove", 1),
            "taskclock: systemd does not run on this machine; nothing was removed\n");
  EXPECT_TRUE(fs::is_empty(units_));
}

}  // namespace
