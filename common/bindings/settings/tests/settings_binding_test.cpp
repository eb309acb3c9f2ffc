// The settings-store bindings bind every export of their family or none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/test_installation.h"
#include "settings_binding/column_list_manager_binding.h"
#include "settings_binding/config_file_manager_binding.h"
#include "settings_binding/filter_group_binding.h"
#include "settings_binding/filter_list_binding.h"
#include "settings_binding/log_column_list_manager_binding.h"
#include "settings_binding/timer_manager_binding.h"

namespace {

// Gives each test its own installation object and points the fake store's log into that folder.
// GoogleTest builds a new fixture per test, and SetUp runs before the test body, so the log path
// is set before a binding can create an object.
class SettingsBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    std::string folder = install_.folder();
    // Drops the final separator for the registry value; the log path below is built from the
    // unshortened folder and relies on that separator.
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    log_ = install_.folder() + "fake.log";
    setenv("FAKE_STORE_LOG", log_.c_str(), 1);
  }
  void TearDown() override { unsetenv("FAKE_STORE_LOG"); }
  std::string Log() const {
    std::ifstream in(log_);
    // The empty braces make the end-of-stream iterator. A log that was never written reads as an
    // empty string.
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
  // Written and then read back: id starts at 0, so 4 can only come from the store.
  EXPECT_EQ(record.SetSortColumnId(nullptr, 4), 0);
  unsigned char id = 0;
  EXPECT_EQ(record.GetSortColumnId(nullptr, &id), 0);
  EXPECT_EQ(id, 4);
}

TEST_F(SettingsBindingTest, MissingLibraryOrExportLeavesNoHandle) {
  EXPECT_EQ(ColumnListManagerBinding("nosuchstore.dll").GetLibraryHandle(), nullptr);
  // The full fake loads, but it has no exports of the next three families, so these cases test a
  // failed binding rather than a missing file.
  EXPECT_EQ(ConfigFileManagerBinding(FAKE_STORE_FULL).GetLibraryHandle(), nullptr);
  EXPECT_EQ(FilterGroupBinding(FAKE_STORE_FULL).GetLibraryHandle(), nullptr);
  EXPECT_EQ(TimerManagerBinding(FAKE_STORE_FULL).GetLibraryHandle(), nullptr);
  LogColumnListManagerBinding partial(FAKE_STORE_PARTIAL);
  EXPECT_EQ(partial.GetLibraryHandle(), nullptr);
  int32_t count = 0;
  // The partial fake does export GetNumOfItem; the -1 shows that one missing neighbour disables
  // the whole binding.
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
  // Read after the scope has closed, so this covers constructor and destructor together: the
  // failed constructor released the object once and the destructor added nothing.
  EXPECT_EQ(Log(), "create 4242\nrelease 4242\n");
}

TEST_F(SettingsBindingTest, FilterListPassesItsHandleAndReleasesIt) {
  {
    FilterListBinding list(FAKE_STORE_FULL);
    ASSERT_NE(list.GetLibraryHandle(), nullptr);
    int32_t count = 0, flag = 0;
    EXPECT_EQ(list.GetNumOfDevices(&count), 0);
    // The fake adds one to the handle it receives, so 4243 proves that 4242 was passed.
    EXPECT_EQ(count, 4243);
    EXPECT_EQ(list.IsNeedFilterPassword(0, &flag), 0);
    EXPECT_EQ(flag, 1);
    // Checked while the list is alive: using it must not release the object. The second line may
    // appear only after the scope ends.
    EXPECT_EQ(Log(), "create 4242\n");
  }
  EXPECT_EQ(Log(), "create 4242\nrelease 4242\n");
}

// The four bindings of the second half over the real store.
TEST_F(SettingsBindingTest, FilterGroupAndListBindingsBindTheRealStore) {
  FilterGroupBinding groups;
  ASSERT_NE(groups.GetLibraryHandle(), nullptr);
  std::vector<int32_t> numbers = {0};
  EXPECT_EQ(groups.AddFilterGroup(1, "mine", &numbers), 0);
  int16_t count = 0;
  EXPECT_EQ(groups.GetNumOfFilterGroup(&count), 0);
  // One group was added and two are expected, so the store starts with one; the new group is then
  // read at index 1.
  EXPECT_EQ(count, 2);
  char found = 0;
  char name[256];
  EXPECT_EQ(groups.GetFilterGroupName(1, 1, &found, name), 0);
  EXPECT_STREQ(name, "mine");

  PrefFilterListHandle first = 0;
  {
    FilterListBinding list;
    ASSERT_NE(list.GetLibraryHandle(), nullptr);
    first = list.GetListHandle();
    EXPECT_NE(first, 0u);
    // flag starts at 7, so the 0 expected below shows that it was written.
    int32_t filters = 0, flag = 7;
    EXPECT_EQ(list.GetNumOfFilters(&filters), 0);
    EXPECT_EQ(filters, 1);
    EXPECT_EQ(list.IsNeedFilterPassword(0, &flag), 0);
    EXPECT_EQ(flag, 0);
    // Index 5 is beyond the single filter counted above; the call still succeeds and the flag is
    // 1.
    EXPECT_EQ(list.IsNeedFilterPassword(5, &flag), 0);
    EXPECT_EQ(flag, 1);   // the byte answer widened: no stray high bytes
    FilterListBinding second;
    // Both lists are alive at this point, so their handles must differ.
    EXPECT_NE(second.GetListHandle(), first);   // small handles, one per object
  }
}

TEST_F(SettingsBindingTest, ScheduleAndLogColumnBindingsBindTheRealStore) {
  TimerManagerBinding timers;
  ASSERT_NE(timers.GetLibraryHandle(), nullptr);
  uint32_t schedules = 9;
  EXPECT_EQ(timers.GetNumOfSchedule(0, &schedules), 0);
  EXPECT_EQ(schedules, 0u);
  int32_t kind = 0;
  EXPECT_EQ(timers.GetExplainOfSetting(0, 0, &kind, nullptr), -1);
  // The binding's own refusal is also -1 but leaves kind at 0. Finding -1 in kind shows that the
  // call reached the store.
  EXPECT_EQ(kind, -1);

  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the binding below is created.
  std::ofstream(install_.folder() + "logcolitem.dat") << "1,Date,1;\n2,User,0;\n";
  LogColumnListManagerBinding log_columns;
  ASSERT_NE(log_columns.GetLibraryHandle(), nullptr);
  int32_t count = -1, found = 7, flag = 7;
  EXPECT_EQ(log_columns.GetNumOfItem(&count), 0);
  EXPECT_EQ(count, 2);
  char name[13];
  // 2 is the item's id, not its position: it selects the line "2,User,0;", hence the name "User"
  // and flag 0.
  EXPECT_EQ(log_columns.GetItemInfo(2, &found, name, &flag), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(flag, 0);
  EXPECT_STREQ(name, "User");
}

}  // namespace
