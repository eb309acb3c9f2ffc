// The service manager and journal of a service, against sockets of the test's own, and the
// unit files written for systemd, with a unit folder of the test's own and a systemctl that
// only notes its calls.
#include "platform/service_manager.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "test_support.h"

namespace {

using plat_test::InstallationTest;
using plat_test::ReadText;
using plat_test::WriteText;

// A datagram socket standing for systemd's; a leading '@' makes it abstract.
class Listener {
 public:
  // The bound length covers just the bytes of the path. In an abstract name each byte within the
  // length belongs to the name, so passing the whole structure would bind a different, zero-padded
  // name that a sender would not reach. The '@' is copied first and then turned into the leading
  // zero byte that marks such a name.
  explicit Listener(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
    if (path[0] == '@') a.sun_path[0] = '\0';
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), length), 0);
  }
  ~Listener() { ::close(fd_); }
  // Takes one datagram without waiting and returns an empty string if none is queued. A local
  // datagram is in the queue once the send has returned, so call this after the function that
  // sends.
  std::string Next() {
    char buffer[4096];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    return got > 0 ? std::string(buffer, size_t(got)) : std::string();
  }

 private:
  int fd_;
};

class ServiceManagerTest : public InstallationTest {
 protected:
  // The variables must go before the next test, which runs in the same process and would otherwise
  // use sockets and scripts of a folder already removed.
  void TearDown() override {
    for (const char* name : {"NOTIFY_SOCKET", "PELORIN_JOURNAL_SOCKET", "PELORIN_SYSTEMCTL",
                             "PELORIN_SYSTEMD_UNIT_DIR"})
      unsetenv(name);
    InstallationTest::TearDown();
  }
  // A systemctl that appends its arguments to "calls" and answers is-system-running.
  void UseRecordingSystemctl(const std::string& system_state) {
    const std::string systemctl = Path("systemctl");
    // The script ends with exit 0 for both "running" and "offline", so ServiceManagerRuns has to
    // judge by the printed word and not by the exit code.
    WriteText(systemctl, "#!/bin/sh\necho \"$*\" >> \"" + Path("calls") + "\"\n"
                         "[ \"$1\" = is-system-running ] && echo " + system_state + "\nexit 0\n");
    ::chmod(systemctl.c_str(), 0755);
    ::mkdir(Path("units").c_str(), 0755);
    setenv("PELORIN_SYSTEMCTL", systemctl.c_str(), 1);
    setenv("PELORIN_SYSTEMD_UNIT_DIR", Path("units").c_str(), 1);
  }
};

TEST_F(ServiceManagerTest, StatusReportsGoToTheNotifySocketOnlyWhenItIsSet) {
  // The test program may itself run under a service manager and inherit the variable.
  unsetenv("NOTIFY_SOCKET");
  EXPECT_FALSE(plat::StartedByServiceManager());
  EXPECT_FALSE(plat::NotifyServiceManager("READY=1"));
  // The first address is a file in the test folder, the second an abstract name. Abstract names
  // are not kept apart by folders, so the process id separates test runs going on at the same
  // time.
  for (const std::string& path : {Path("notify.sock"), std::string("@pelorin-notify-") +
                                                           std::to_string(::getpid())}) {
    Listener listener(path);
    setenv("NOTIFY_SOCKET", path.c_str(), 1);
    EXPECT_TRUE(plat::StartedByServiceManager());
    EXPECT_TRUE(plat::NotifyServiceManager("READY=1\nSTATUS=Running"));
    EXPECT_EQ(listener.Next(), "READY=1\nSTATUS=Running") << path;
  }
}

TEST_F(ServiceManagerTest, JournalEntriesUseTheNativeProtocol) {
  // The socket must be bound before the first entry is written, since a datagram needs a receiver.
  Listener journal(Path("journal.sock"));
  setenv("PELORIN_JOURNAL_SOCKET", Path("journal.sock").c_str(), 1);
  ASSERT_TRUE(plat::WriteJournal("PLN_Test", plat::kJournalError, "one line"));
  EXPECT_EQ(journal.Next(), "PRIORITY=3\nSYSLOG_IDENTIFIER=PLN_Test\nMESSAGE=one line\n");
  // A value with a line end goes in the binary form: name, line end, 64-bit length, value.
  ASSERT_TRUE(plat::WriteJournal("PLN_Test", plat::kJournalInfo, "two\nlines"));
  // "two\nlines" is 3 + 1 + 5 = 9 bytes, sent as a little-endian 64-bit 9. The explicit length 8
  // keeps the zero bytes, at which a plain literal would end.
  EXPECT_EQ(journal.Next(), std::string("PRIORITY=6\nSYSLOG_IDENTIFIER=PLN_Test\nMESSAGE\n") +
                                std::string("\x09\0\0\0\0\0\0\0", 8) + "two\nlines\n");
  // Nothing is bound to this path, so the entry cannot be delivered and the caller is told so.
  setenv("PELORIN_JOURNAL_SOCKET", Path("nobody-listens.sock").c_str(), 1);
  EXPECT_FALSE(plat::WriteJournal("PLN_Test", plat::kJournalError, "lost"));
}

TEST_F(ServiceManagerTest, UnitFileKeepsOddPathsIntactAndRefusesLineBreaks) {
  UseRecordingSystemctl("running");
  ASSERT_TRUE(plat::ServiceManagerRuns());
  // The percent signs and quotes have a meaning in unit files: systemd expands % specifiers, so
  // each percent sign has to be doubled. ExecStart is split into words, so its path is quoted and
  // the inner quotes get backslashes, while WorkingDirectory keeps its quotes as they are.
  plat::ServiceDefinition d{"PLN_Test", "Test 100% Service", "What it does.",
                            "/opt/my \"odd\" 50%/prog", "/opt/my \"odd\" 50%", "pelorin"};
  std::string error;
  ASSERT_TRUE(plat::CreateServiceUnit(d, &error)) << error;
  const std::string unit = ReadText(Path("units/PLN_Test.service"));
  EXPECT_NE(unit.find("Description=Test 100%% Service\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("ExecStart=\"/opt/my \\\"odd\\\" 50%%/prog\"\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("WorkingDirectory=/opt/my \"odd\" 50%%\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("# What it does.\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(Path("units/PLN_Test.service").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // An existing unit is not overwritten. The error text carries the system's error number in
  // hexadecimal: 0x11 is 17, EEXIST.
  EXPECT_FALSE(plat::CreateServiceUnit(d, &error));
  EXPECT_EQ(error, "File exists (0x11)");

  d.name = "PLN_Other";
  // The description is written as a comment line, so a line break in it would turn the rest into a
  // directive of its own. Such a definition is refused and leaves no unit file.
  d.description = "first\nExecStartPre=/bin/false";
  EXPECT_FALSE(plat::CreateServiceUnit(d, &error));
  EXPECT_FALSE(plat::ServiceUnitExists("PLN_Other"));

  ASSERT_TRUE(plat::DeleteServiceUnit("PLN_Test", &error)) << error;
  EXPECT_FALSE(plat::ServiceUnitExists("PLN_Test"));
  // The first line comes from ServiceManagerRuns, the second from the successful creation, the
  // last two from the deletion. The two refused creations add none, so they fail before systemctl
  // is called.
  EXPECT_EQ(ReadText(Path("calls")),
            "is-system-running\ndaemon-reload\ndisable PLN_Test.service\ndaemon-reload\n");
}

TEST_F(ServiceManagerTest, OfflineSystemdOrNoSystemctlMeansNoServiceManager) {
  UseRecordingSystemctl("offline");
  EXPECT_FALSE(plat::ServiceManagerRuns());
  setenv("PELORIN_SYSTEMCTL", Path("no-such-systemctl").c_str(), 1);
  EXPECT_FALSE(plat::ServiceManagerRuns());
  // Without a systemctl to ask, the state is unknown, which is not the same as a stopped service.
  EXPECT_EQ(plat::QueryServiceState("PLN_Test"), plat::ServiceState::kUnknown);
}

}  // namespace
