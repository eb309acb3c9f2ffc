// After the demo's everyday steps (a device list and its status check, a notification
// recipient and the check's notification run, the devices as log devices and their
// collection) every path under the user folder belongs to the installation: folders 02770,
// files 0660, secrets included, all of the installation's group; and another local account
// can change none of them.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "common/locks.h"
#include "common/shared_names.h"
#include "notification_fixture.h"
#include "testsupport/other_account.h"

namespace alertcore_test {
namespace {

struct Entry {
  std::string path;
  struct stat st;
};

void Walk(const std::string& folder, std::vector<Entry>* entries) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Entry entry{folder + "/" + name, {}};
    if (lstat(entry.path.c_str(), &entry.st) != 0) continue;
    entries->push_back(entry);
    if (S_ISDIR(entry.st.st_mode)) Walk(entry.path, entries);
  }
  closedir(dir);
}

std::string Listing(const std::vector<Entry>& entries, size_t skip) {
  std::ostringstream text;
  for (const Entry& e : entries) {
    char mode[16];
    std::snprintf(mode, sizeof mode, "%05o", static_cast<unsigned>(e.st.st_mode & 07777));
    text << mode << " " << e.st.st_gid << " " << e.path.substr(skip) << "\n";
  }
  return text.str();
}

// True when the calling account could change anything of the list: write a file, make or
// remove an entry in a folder, rename a file away.
bool AnyChangeable(const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    if (S_ISDIR(e.st.st_mode)) {
      const std::string planted = e.path + "/planted-by-another-account";
      const int fd = open(planted.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
      if (fd >= 0) {
        close(fd);
        return true;
      }
    } else {
      const int fd = open(e.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
      if (fd >= 0) {
        close(fd);
        return true;
      }
      if (rename(e.path.c_str(), (e.path + ".moved").c_str()) == 0) return true;
    }
  }
  return false;
}

class AccessRoadTest : public NotificationTest {
 protected:
  void WaitForTheNotificationRun() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (;;) {
      LockHandle lock = nullptr;
      bool busy = false;
      ASSERT_EQ(Create_GlobalMutex(&lock, names::kAlertrunCheckLock, &busy), 0);
      if (!busy) {
        Release_GlobalMutex(&lock);
        return;
      }
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  std::string User() const { return installation_->UserFolder(); }
};

TEST_F(AccessRoadTest, AfterTheDemosStepsNoPathOfTheUserFolderIsOpenToAnotherAccount) {
  const testfleet::Fleet fleet = testfleet::ReadFleet();
  ASSERT_TRUE(fleet.ok());
  ListDevices({fleet.Of("mfp", 0), fleet.Of("printer", 0)});
  testmail::MailPeer peer;
  UseMailServer(peer);
  NotificationParamsRecord record{};
  record.adminIndex = -1;
  std::strcpy(record.name, "Operator");
  std::strcpy(record.mailAddress, "operator@example.test");
  for (int k = 0; k < 15; ++k) record.notify[k] = 1;
  const std::string file = User() + "NTFaccess.tmp";
  WriteAll(file, std::string(reinterpret_cast<const char*>(&record), sizeof record));
  ASSERT_EQ(RunProgram({"alertrun", "-pro", "-set", file}), 0);
  ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map"}), 0);
  WaitForTheNotificationRun();

  // The devices as log devices, then a collection run, as the scheduler starts it.
  std::string ids;
  int code = -1;
  ASSERT_EQ(plat::RunForOutput({"/usr/bin/python3", std::string(PELORIN_SOURCE_DIR) + "/scripts/show-log.py",
                                "ids", User()},
                               &ids, &code),
            0);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(ids.empty());
  WriteAll(Folder() + "log-devices.txt", ids);
  ASSERT_EQ(RunProgram({"logrunner", "-pro", "-add", Folder() + "log-devices.txt"}), 0);
  ASSERT_EQ(RunProgram({"logrunner", "-pro"}), 0);

  std::vector<Entry> entries;
  std::string user = User();
  user.pop_back();
  struct stat top = {};
  ASSERT_EQ(lstat(user.c_str(), &top), 0);
  entries.push_back({user, top});
  Walk(user, &entries);
  const std::string listing = Listing(entries, Folder().size());
  std::printf("%s", listing.c_str());  // every path with its mode and group
  ASSERT_GT(entries.size(), 10u) << listing;

  struct stat program = {};
  ASSERT_EQ(stat(Folder().c_str(), &program), 0);
  for (const Entry& e : entries) {
    const mode_t mode = e.st.st_mode & 07777;
    SCOPED_TRACE(e.path);
    EXPECT_FALSE(S_ISLNK(e.st.st_mode));
    if (S_ISDIR(e.st.st_mode)) {
      EXPECT_EQ(mode, 02770u);
    } else {
      EXPECT_EQ(mode, 0660u) << std::oct << mode;
    }
    EXPECT_EQ(e.st.st_gid, program.st_gid);
  }
  if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to act as another account";
  EXPECT_FALSE(testsupport::RunAsAccount([&] { return AnyChangeable(entries); })) << listing;
}

}  // namespace
}  // namespace alertcore_test
