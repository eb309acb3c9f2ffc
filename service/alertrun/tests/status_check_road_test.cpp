// The road of a notification in the system: the console's record applied by the runner, a
// whole-list status check that starts the runner, and the mails that arrive.
#include <chrono>
#include <thread>

#include "common/locks.h"
#include "common/shared_names.h"
#include "notification_fixture.h"

namespace alertcore_test {
namespace {

class StatusCheckRoadTest : public NotificationTest {
 protected:
  size_t LookedAt() const {
    const std::string log = AppLog();
    size_t count = 0;
    for (size_t at = log.find("[Info] DevID: "); at != std::string::npos; at = log.find("[Info] DevID: ", at + 1))
      ++count;
    return count;
  }
  // Runs the whole-list check, then waits until the notification run it started has looked
  // at every listed device and has ended.
  void CheckTheListAndWaitForTheNotifications(size_t devices) {
    const size_t before = LookedAt();
    ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map"}), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (LookedAt() < before + devices && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(LookedAt(), before + devices) << AppLog();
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
};

TEST_F(StatusCheckRoadTest, AWholeListCheckMailsTheLowCyanOnceAndItsRefill) {
  const testfleet::Fleet fleet = testfleet::ReadFleet();
  ASSERT_TRUE(fleet.ok());
  const testfleet::Device& mfp = fleet.Of("mfp", 0);
  ListDevices({mfp, fleet.Of("printserver", 0), fleet.Of("other", 0)});
  testmail::MailPeer peer;
  UseMailServer(peer);
  NotificationParamsRecord record{};
  record.adminIndex = -1;
  std::strcpy(record.name, "Operator");
  std::strcpy(record.mailAddress, "operator@example.test");
  for (int k = 0; k < 15; ++k) record.notify[k] = record.sendOnce[k] = 1;
  record.notificationUrl = record.restorationMail = record.noSleepRestoration = 1;
  const std::string file = installation_->UserFolder() + "NTFroad.tmp";
  WriteAll(file, std::string(reinterpret_cast<const char*>(&record), sizeof record));
  ASSERT_EQ(RunProgram({"alertrun", "-pro", "-set", file}), 0);

  CheckTheListAndWaitForTheNotifications(3);
  auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u) << AppLog();
  EXPECT_EQ(MailsOf(mails, mfp).size(), 1u);
  EXPECT_NE(mails[0].subject.find("[Toner low (C)]"), std::string::npos) << mails[0].subject;

  CheckTheListAndWaitForTheNotifications(3);
  EXPECT_EQ(peer.Messages().size(), 1u);

  DeviceState refill(mfp, "consumable1=1,level1=100");
  ASSERT_TRUE(refill.ok());
  CheckTheListAndWaitForTheNotifications(3);
  mails = peer.Messages();
  ASSERT_EQ(mails.size(), 2u) << AppLog();
  EXPECT_NE(mails[1].subject.find("Resolved"), std::string::npos) << mails[1].subject;
}

// The maker's multifunction device whose interface 1 is the software loopback, through the
// whole road: the whole-list check lists it as answering, and the notification run it starts
// identifies it by the MAC on interface 2 and mails its low cyan.
TEST_F(StatusCheckRoadTest, TheDeviceBehindALoopbackInterfaceGetsItsLowTonerMail) {
  const testfleet::Fleet fleet = testfleet::ReadFleet();
  ASSERT_TRUE(fleet.ok());
  const testfleet::Device& loop = fleet.Log("loopmfp");
  ListDevices({loop});
  testmail::MailPeer peer;
  UseMailServer(peer);
  Apply(Recipient());
  CheckTheListAndWaitForTheNotifications(1);
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u) << AppLog();
  EXPECT_EQ(MailsOf(mails, loop).size(), 1u) << mails[0].subject;
  EXPECT_NE(mails[0].subject.find("[Toner low (C)]"), std::string::npos) << mails[0].subject;
  EXPECT_NE(mails[0].body.find("Serial Number: " + loop.serial), std::string::npos) << mails[0].body;
  EXPECT_EQ(AppLog().find("Not Match."), std::string::npos) << AppLog();
}

}  // namespace
}  // namespace alertcore_test
