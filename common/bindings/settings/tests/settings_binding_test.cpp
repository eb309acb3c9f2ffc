// The settings-store bindings bind every export of their family or none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/registry.h"
#include "platform/test_installation.h"
#include "settings_binding/column_list_manager_binding.h"
#include "settings_binding/config_file_manager_binding.h"
#include "settings_binding/filter_group_binding.h"
#include "settings_binding/filter_list_binding.h"
#include "settings_binding/log_column_list_manager_binding.h"
#include "settings_binding/timer_manager_binding.h"

namespace {

class SettingsBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    std::string folder = install_.folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    log_ = install_.folder() + "fake.log";
    setenv("FAKE_STORE_LOG", log_.c_str(), 1);
  }
  void TearDown() override { unsetenv("FAKE_STORE_LOG"); }
  std::string Log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  plat::TestInstallation install_;
  std::string log_;
};

TEST_F(SettingsBindingTest, ColumnAndMainRecordBindingsBindTheRealStore) {
  ColumnListManagerBinding columns;
  ASSERT_NE(columns.GetLibraryHandle(), nullptr);
  uint16_t items = 0;
  int16_t defaults = 0;
  EXPECT_EQ(columns.GetNumOfItem(&items, &defaults), 0);
  EXPECT_EQ(items, 19);
  int32_t found = 0;
  char name[13];
  EXPECT_EQ(columns.GetItemInfo(0, &found, name, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(found, 1);

  ConfigFileManagerBinding record;
  ASSERT_NE(record.GetLibraryHandle(), nullptr);
  int32_t seconds = 0;
  EXPECT_EQ(record.GetNetworkSettings(nullptr, &seconds), 0);
  EXPECT_EQ(seconds, 3);
  EXPECT_EQ(record.SetSortColumnId(nullptr, 4), 0);
  unsigned char id = 0;
  EXPECT_EQ(record.GetSortColumnId(nullptr, &id), 0);
  EXPECT_EQ(id, 4);
}

TEST_F(SettingsBindingTest, MissingLibraryOrExportLeavesNoHandle) {
  EXPECT_EQ(ColumnListManagerBinding("nosuchstore.dll").GetLibraryHandle(), nullptr);
  EXPECT_EQ(ConfigFileManagerBinding(FAKE_STORE_FULL).GetLibraryHandle(), nullptr);
  EXPECT_EQ(FilterGroupBinding(FAKE_STORE_FULL).GetLibraryHandle(), nullptr);
  EXPECT_EQ(TimerManagerBinding(FAKE_STORE_FULL).GetLibraryHandle(), nullptr);
  LogColumnListManagerBinding partial(FAKE_STORE_PARTIAL);
  EXPECT_EQ(partial.GetLibraryHandle(), nullptr);
  int32_t count = 0;
  EXPECT_EQ(partial.GetNumOfItem(&count), -1);
  LogColumnListManagerBinding whole(FAKE_STORE_FULL);
  ASSERT_NE(whole.GetLibraryHandle(), nullptr);
  EXPECT_EQ(whole.GetNumOfItem(&count), 0);
  EXPECT_EQ(count, 7);
}

TEST_F(SettingsBindingTest, FilterListWithoutItsPasswordExportLeavesNoObjectBehind) {
  {
    FilterListBinding list(FAKE_STORE_PARTIAL);
    EXPECT_EQ(list.GetLibraryHandle(), nullptr);
    int32_t count = 0;
    EXPECT_EQ(list.GetNumOfDevices(&count), -1);
  }
  EXPECT_EQ(Log(), "create 4242\nrelease 4242\n");
}

TEST_F(SettingsBindingTest, FilterListPassesItsHandleAndReleasesIt) {
  {
    FilterListBinding list(FAKE_STORE_FULL);
    ASSERT_NE(list.GetLibraryHandle(), nullptr);
    int32_t count = 0, flag = 0;
    EXPECT_EQ(list.GetNumOfDevices(&count), 0);
    EXPECT_EQ(count, 4243);
    EXPECT_EQ(list.IsNeedFilterPassword(0, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Log(), "create 4242\n");
  }
  EXPECT_EQ(Log(), "create 4242\nrelease 4242\n");
}

}  // namespace
