// The machine hive and the runtime folder belong to the installation's accounts: another
// local account can neither write them nor plant anything the installation's programs use.
#include "platform/installation_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "platform/registry.h"
#include "platform/shared_block.h"
#include "test_support.h"
#include "testsupport/other_account.h"

namespace {

using namespace plat;
using plat_test::InstallationTest;
using testsupport::kOtherAccount;
using testsupport::kOtherGroup;
using testsupport::RunAsAccount;

// Checks that ownership and modes, not mere existence, decide whether the installation's hive,
// locks, shared blocks and data folders are used. The tests run as root, prepare files as the
// installation's account, then either repeat an operation as a second account or hand a path to
// that account and expect a refusal. The hive and the runtime folder are reached through the same
// calls that programs use, and the file system is then inspected directly. Tests are skipped where
// the process cannot act as another account.
constexpr Hive kLM = Hive::LocalMachine;
const std::string kKey = kProductKey;

// Uses lstat so that a link is reported as itself. A failed call leaves the structure zeroed, and
// mode 0 would pass a test for missing permission bits, which is why the folder checks also ask
// for S_ISDIR.
struct stat StatOf(const std::string& path) {
  struct stat st = {};
  lstat(path.c_str(), &st);
  return st;
}

// Writes a value that differs from the real folder, so a later read by the installation's account
// shows whether the write got through.
bool OtherAccountCanWriteInstallDir() {
  return RegSetString(kLM, kKey, "Install Dir", "/home/nobody") == kRegOk;
}

// Success means only that a handle was obtained. Whether the mutex already existed is ignored, and
// the handle is closed again so that later steps find the lock free.
bool OtherAccountCanTakeALock() {
  bool existed = false;
  MutexHandle* lock = CreateNamedMutex("Global\\PLN-Add-DeviceRecord", true, &existed);
  if (lock == nullptr) return false;
  CloseMutex(lock);
  return true;
}

class LocalAccountsTest : public InstallationTest {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once, so the base class is not asked to set up an installation that
    // the test cannot use.
    if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to act as another account";
    InstallationTest::SetUp();
    // Another account may reach the installation's folders (as on a machine where it is
    // installed below a folder that everyone may enter); only their own modes keep it out.
    chmod(install_->folder().c_str(), 0755);
  }
  // Inside the fixture this name hides the Hive enumeration, so the tests pass kLM instead of
  // spelling out the enumerator.
  std::string Hive() const { return Path("registry/machine.hive"); }
};

TEST_F(LocalAccountsTest, MachineHiveAndRuntimeFolderAreTheInstallations) {
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "Install Dir", install_->folder()));
  MutexHandle* lock = CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr);
  ASSERT_NE(nullptr, lock);
  CloseMutex(lock);
  for (const std::string& path : {Path("registry"), RuntimeFolder(), RuntimeFolder() + "locks"}) {
    // The mask picks the bits for everyone else: 0770 leaves 0 and passes, while 0775 leaves 5 and
    // fails.
    EXPECT_EQ(0u, StatOf(path).st_mode & 0007) << path;
    EXPECT_TRUE(S_ISDIR(StatOf(path).st_mode)) << path;
  }
  // The wider mask takes in the set-id and sticky bits too, so the mode has to match exactly.
  EXPECT_EQ(kInstallationFileMode, StatOf(Hive()).st_mode & 07777);
  EXPECT_EQ(kInstallationFileMode, StatOf(RuntimeFolder() + "locks/PLN-Add-DeviceRecord.lock").st_mode & 07777);

  EXPECT_FALSE(RunAsAccount(OtherAccountCanWriteInstallDir));
  EXPECT_FALSE(RunAsAccount(OtherAccountCanTakeALock));
  std::string value;
  ASSERT_EQ(kRegOk, RegGetString(kLM, kKey, "Install Dir", &value));
  EXPECT_EQ(install_->folder(), value);
}

TEST_F(LocalAccountsTest, WideModesOfAnOlderVersionAreNarrowedOnFirstUse) {
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "Install Dir", install_->folder()));
  MutexHandle* first = CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr);
  ASSERT_NE(nullptr, first);
  CloseMutex(first);
  const std::string lock_file = RuntimeFolder() + "locks/PLN-Add-DeviceRecord.lock";
  for (const std::string& folder : {Path("registry"), RuntimeFolder(), RuntimeFolder() + "locks"})
    chmod(folder.c_str(), 0777);
  // The only registry call between this and the mode check is a read, so reading alone must narrow
  // the hive.
  chmod(Hive().c_str(), 0666);
  chmod(lock_file.c_str(), 0666);

  std::string value;
  EXPECT_EQ(kRegOk, RegGetString(kLM, kKey, "Install Dir", &value));
  MutexHandle* lock = CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr);
  ASSERT_NE(nullptr, lock);
  CloseMutex(lock);
  EXPECT_EQ(kInstallationFileMode, StatOf(Hive()).st_mode & 07777);
  EXPECT_EQ(kInstallationFileMode, StatOf(lock_file).st_mode & 07777);
  EXPECT_EQ(0u, StatOf(RuntimeFolder() + "locks").st_mode & 0007);
  EXPECT_FALSE(RunAsAccount(OtherAccountCanWriteInstallDir));
  EXPECT_FALSE(RunAsAccount(OtherAccountCanTakeALock));
}

TEST_F(LocalAccountsTest, TheInstallationsGroupSharesThem) {
  // The service and the console under two accounts: the second one is in the program
  // folder's group.
  ASSERT_EQ(0, chown(install_->folder().c_str(), 0, kOtherGroup));
  // The first use by the installation's own account hands the folders to the group.
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "Timeout", "15"));
  // Makes the runtime folders under the installation's own account before the group member tries
  // to use them.
  MutexHandle* lock = CreateNamedMutex("Global\\warm-up", false, nullptr);
  ASSERT_NE(nullptr, lock);
  CloseMutex(lock);
  EXPECT_TRUE(RunAsAccount(OtherAccountCanWriteInstallDir));
  EXPECT_TRUE(RunAsAccount(OtherAccountCanTakeALock));
  // What the group's member wrote is the installation's own.
  std::string value;
  EXPECT_EQ(kRegOk, RegGetString(kLM, kKey, "Install Dir", &value));
  EXPECT_EQ("/home/nobody", value);
  EXPECT_EQ(kOtherGroup, StatOf(Hive()).st_gid);
}

// What the console tells a desktop user who cannot use the installation: not a member of
// its group, and which group that is.
TEST_F(LocalAccountsTest, AnAccountOutsideTheGroupIsToldApartFromAMember) {
  EXPECT_TRUE(CallerBelongsToInstallation());
  EXPECT_EQ("root", InstallationGroupName());
  // The lambda negates the answer, so the expectation holds only if the other account really got
  // "not a member".
  EXPECT_TRUE(RunAsAccount([] { return !CallerBelongsToInstallation(); }));
  ASSERT_EQ(0, chown(install_->folder().c_str(), 0, kOtherGroup));
  EXPECT_TRUE(RunAsAccount([] { return CallerBelongsToInstallation(); }));
  EXPECT_EQ("nogroup", InstallationGroupName());
}

TEST_F(LocalAccountsTest, AHiveAnotherAccountCouldWriteIsNotUnderstood) {
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "Install Dir", install_->folder()));
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
  } cases[] = {
      {"owned by another account", kOtherAccount, 0600},
      {"writable by everyone, and not ours to narrow", kOtherAccount, 0666},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, chown(Hive().c_str(), c.owner, kOtherGroup));
    ASSERT_EQ(0, chmod(Hive().c_str(), c.mode));
    const std::string before = plat_test::ReadText(Hive());
    std::string value;
    // The value is still in the file, yet it reads as not found. Root could open the file whatever
    // its mode, so the refusal comes from the check of the hive's owner and not from the kernel.
    EXPECT_EQ(kRegNotFound, RegGetString(kLM, kKey, "Install Dir", &value)) << c.what;
    EXPECT_EQ(kRegAccessDenied, RegSetString(kLM, kKey, "Timeout", "15")) << c.what;
    EXPECT_EQ(before, plat_test::ReadText(Hive())) << c.what;
  }
}

TEST_F(LocalAccountsTest, ARuntimeFolderOfAnotherAccountOrALinkIsNotUsed) {
  const std::string foreign = Path("foreign-run/");
  ASSERT_EQ(0, mkdir(foreign.c_str(), 0777));
  ASSERT_EQ(0, chown(foreign.c_str(), kOtherAccount, kOtherGroup));
  setenv("PELORIN_RUNTIME_DIR", foreign.c_str(), 1);
  EXPECT_EQ(nullptr, CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr));
  EXPECT_EQ(nullptr, CreateSharedBlock("Qm_Status_Check_Progress_Info_Pro", 12, nullptr));

  const std::string linked = Path("linked-run");
  ASSERT_EQ(0, symlink(install_->runtime_folder().c_str(), linked.c_str()));
  setenv("PELORIN_RUNTIME_DIR", linked.c_str(), 1);
  // The link leads to the genuine runtime folder, so being a link is the only ground for refusal.
  EXPECT_EQ(nullptr, CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr));
  setenv("PELORIN_RUNTIME_DIR", install_->runtime_folder().c_str(), 1);
}

// A folder check that passed is kept for the process, but never past a change: a runtime
// folder put in its place by another account (or a link to ours) after the first lock is
// refused at the next use, like on the first.
TEST_F(LocalAccountsTest, ARuntimeFolderReplacedAfterItsCheckIsRefused) {
  const std::string runtime = install_->runtime_folder();
  // This first lock makes the folder check pass once, which the replacements below must not profit
  // from.
  MutexHandle* first = CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr);
  ASSERT_NE(nullptr, first);
  CloseMutex(first);
  // The slash has to go because unlink fails on a link named with a trailing slash. "/x/run/"
  // becomes "/x/run", and the folder is set aside as "/x/run-aside".
  std::string trimmed = runtime;
  while (trimmed.back() == '/') trimmed.pop_back();
  const std::string aside = trimmed + "-aside";
  ASSERT_EQ(0, rename(trimmed.c_str(), aside.c_str()));
  ASSERT_EQ(0, mkdir(trimmed.c_str(), 0777));
  ASSERT_EQ(0, mkdir((runtime + "locks").c_str(), 0777));
  for (const std::string& folder : {trimmed, runtime + "locks"})
    ASSERT_EQ(0, chown(folder.c_str(), kOtherAccount, kOtherGroup));
  EXPECT_EQ(nullptr, CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr));
  EXPECT_EQ(nullptr, CreateSharedBlock("Qm_Status_Check_Progress_Info_Pro", 12, nullptr));

  ASSERT_EQ(0, rmdir((runtime + "locks").c_str()));
  ASSERT_EQ(0, rmdir(trimmed.c_str()));
  ASSERT_EQ(0, symlink(aside.c_str(), trimmed.c_str()));
  EXPECT_EQ(nullptr, CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr));
  // The link goes first, since rename cannot put a folder in the place of a link.
  ASSERT_EQ(0, unlink(trimmed.c_str()));
  ASSERT_EQ(0, rename(aside.c_str(), trimmed.c_str()));
  // A refusal is not remembered either: with the original folder back, the same process gets its
  // lock again.
  MutexHandle* again = CreateNamedMutex("Global\\PLN-Add-DeviceRecord", false, nullptr);
  EXPECT_NE(nullptr, again);
  CloseMutex(again);
}

TEST_F(LocalAccountsTest, ALinkPlantedAsALockFileIsNotFollowed) {
  // Creating any lock makes the locks folder, which must exist before the link can be planted in
  // it.
  MutexHandle* warm_up = CreateNamedMutex("Global\\warm-up", false, nullptr);
  ASSERT_NE(nullptr, warm_up);
  CloseMutex(warm_up);
  const std::string target = Path("target.txt");
  plat_test::WriteText(target, "keep");
  chmod(target.c_str(), 0600);
  ASSERT_EQ(0, symlink(target.c_str(), (RuntimeFolder() + "locks/planted.lock").c_str()));
  EXPECT_EQ(nullptr, CreateNamedMutex("Global\\planted", false, nullptr));
  // Mode and content are both checked, because following the link could change the target's mode
  // without touching its text.
  EXPECT_EQ(0600u, StatOf(target).st_mode & 07777);
  EXPECT_EQ("keep", plat_test::ReadText(target));
}

TEST(DataFolders, OutsideTheInstallationOnlyOfATrustedAccount) {
  if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to own as another account";
  TestInstallation install(PLATFORM_FIXTURE_DIR);
  ASSERT_TRUE(install.ok());
  const std::string inside = install.folder() + "user";
  ASSERT_EQ(0, mkdir(inside.c_str(), 0777));
  ASSERT_EQ(0, chown(inside.c_str(), kOtherAccount, kOtherGroup));
  // The folder belongs to the other account and is still accepted, because it lies inside the
  // installation.
  EXPECT_TRUE(IsUsableDataFolder(inside));  // the installation's own folder decides

  // Must be a writable array, as mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/pelorin-foreign-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string outside = pattern;
  // Accepted while the caller owns it. Only the owner and group change before the next check, so
  // ownership makes the difference.
  EXPECT_TRUE(IsUsableDataFolder(outside));
  ASSERT_EQ(0, chown(outside.c_str(), kOtherAccount, kOtherGroup));
  EXPECT_FALSE(IsUsableDataFolder(outside));
  rmdir(outside.c_str());
}

}  // namespace
