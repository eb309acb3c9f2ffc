// Two calls side by side: a save writes only its own call's changes onto the files as they are
// when it saves, so a long call never undoes what another call saved meanwhile.
#include <gtest/gtest.h>

#include "ledger_fixture.h"
#include "log_device_manager.h"
#include "platform/profile_ini.h"

namespace ledger_test {
namespace {

using jobledger::LogDeviceManager;
using jobledger::LogSettings;
using jobledger::SettingKey;
using jobledger::SettingKeySet;

class ManagerTest : public LedgerTest {
 protected:
  ManagerTest() { load_at_setup_ = false; }
};

SettingKeySet Keys(std::initializer_list<SettingKey> keys) {
  SettingKeySet set;
  for (SettingKey key : keys) set.set(static_cast<int>(key));
  return set;
}

TEST_F(ManagerTest, ALongCallKeepsWhatOthersSavedMeanwhile) {
  MakeLogDevices({{1, Device(1)}, {1, Device(2)}, {2, Device(3)}});
  LogDeviceManager long_call;  // a refresh, say: loaded at its start, saved at its end
  ASSERT_EQ(long_call.Load(0), 0);

  {  // Meanwhile: device 1 is deleted and the mail server is edited.
    LogDeviceManager other;
    ASSERT_EQ(other.Load(0), 0);
    ASSERT_EQ(other.DeleteLogDevice(Device(1).Id()), 0);
    other.ChangeSettings(Keys({SettingKey::kSmtpServer}),
                         [](LogSettings& s) { s.smtpServer = "edited.example.test"; });
    ASSERT_EQ(other.SaveListAndSettings(), 0);
  }
  {  // ... and device 3 changes its address (its files are renamed at once).
    LogDeviceManager other;
    ASSERT_EQ(other.Load(0), 0);
    TestDevice moved = Device(3);
    moved.ip = "127.9.3.3";
    ASSERT_EQ(other.ChangeLogDevice(Device(3).mac.c_str(), moved.Id().c_str(), nullptr, nullptr,
                                    nullptr, nullptr, nullptr, moved.ip.c_str()),
              0);
    ASSERT_EQ(other.SaveListAndSettings(), 0);
  }

  long_call.SetLastRefreshTime(4000);
  long_call.ChangeSettings(Keys({SettingKey::kOutputEh}), [](LogSettings& s) { s.outputEh = 0; });
  ASSERT_EQ(long_call.SaveListAndSettings(), 0);

  TestDevice moved = Device(3);
  moved.ip = "127.9.3.3";
  EXPECT_EQ(ListedDevices(), (std::vector<Listed>{{1, Device(2).Id()}, {2, moved.Id()}}));
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")).substr(0, 6), "4000\r\n");
  const std::string ini = Devlog("LogSetting.ini");
  EXPECT_EQ(plat::GetProfileString("EmailServerSetting", "SMTPServerAddress", "", ini),
            "edited.example.test");
  EXPECT_EQ(plat::GetProfileString("LogSetting", "OutputEH", "", ini), "0");
}

TEST_F(ManagerTest, ChangesReplayOnTheListAsTheFileHoldsIt) {
  MakeLogDevices({{1, Device(1)}, {3, Device(3)}});
  LogDeviceManager first;
  ASSERT_EQ(first.Load(0), 0);
  ASSERT_EQ(first.DeleteLogDevice(Device(3).Id()), 0);
  // Another call already removed device 1 and listed device 4.
  MakeStatusLog(1, Device(4));
  WriteList({{1, Device(4)}, {3, Device(3)}});
  ASSERT_EQ(first.SaveDeviceList(), 0);
  EXPECT_EQ(ListedDevices(), (std::vector<Listed>{{1, Device(4).Id()}}));
  // A save without changes writes nothing.
  WriteList({{5, Device(5)}});
  const std::string list = ReadFile(Devlog("foldlist.dat"));
  ASSERT_EQ(first.SaveDeviceList(), 0);
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")), list);
}

TEST_F(ManagerTest, TheRefreshTimeIsStoredAsItsLow32Bits) {
  LogDeviceManager manager;
  ASSERT_EQ(manager.LoadDeviceList(), 0);
  manager.SetLastRefreshTime((int64_t{1} << 32) + 5);  // after 2106
  ASSERT_EQ(manager.SaveDeviceList(), 0);
  EXPECT_EQ(ReadFile(Devlog("foldlist.dat")).substr(0, 3), "5\r\n");
}

TEST_F(ManagerTest, GroupsWithoutAFolderNameUseTheirOwnFolder) {
  // Written by an older release after every device had been deleted.
  WriteFile(Devlog("foldlist.dat"), "0\r\n,0\r\n,0\r\n,0\r\n,0\r\n,0\r\n");
  LogDeviceManager manager;
  ASSERT_EQ(manager.LoadDeviceList(), 0);
  for (int g = 0; g < jobledger::kGroupCount; ++g)
    EXPECT_EQ(manager.list().groups[g].folderName, jobledger::DefaultGroupFolder(g));
}

TEST_F(ManagerTest, CountIsTheSameBeforeAndAfterTheDevicesAreBuilt) {
  MakeLogDevices({{1, Device(1)}, {2, Device(2)}, {5, Device(5)}});
  LogDeviceManager manager;
  ASSERT_EQ(manager.LoadListAndSettings(), 0);
  EXPECT_EQ(manager.GetLogDeviceCount(), 3);
  manager.BuildLogDevices();
  EXPECT_EQ(manager.logDevices().size(), 3u);
  EXPECT_EQ(manager.GetLogDeviceCount(), 3);
}

}  // namespace
}  // namespace ledger_test
