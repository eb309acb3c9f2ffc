// Every settings file the store reads, damaged in many ways (testsupport/file_mutations.h):
// the readers give a clear result, never crash or hang, and leave the file as it was (a
// damaged "ovp.dat" or schedule file is kept aside with its bytes, never overwritten).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "prefstore/schedule_record.h"
#include "store_fixture.h"
#include "testsupport/file_mutations.h"

namespace {

using testsupport::FileMutation;
using testsupport::MutationsOf;
using testsupport::TimeBudget;

// Runs the store's exported readers over many damaged variants of one settings file at a time.
// Each test first creates a valid file, then hands CheckEveryMutation the file name and the
// readers with the results they may give. That method takes the file on disk as its seed, writes
// each variant over it, runs the readers in order and checks what became of the file. A time
// budget bounds the loop for each file, so the number of variants tried depends on the machine's
// speed.
constexpr std::chrono::milliseconds kBudgetPerFormat(1500);

class FileMutationsTest : public StoreTest {
 protected:
  // Each reader's result must be one of `clear` (its success and failure values).
  struct Reader {
    const char* what;
    std::function<int()> read;
    std::vector<int> clear;
  };

  // Readers run one after another on the same variant without a rewrite between them, so a later
  // reader sees what an earlier one left. The file is checked once, after the last reader. On
  // return the last variant tried is still on disk.
  void CheckEveryMutation(const char* file, const std::vector<Reader>& readers,
                          bool kept_aside_when_damaged = false) {
    const std::string seed = ReadUser(file);
    ASSERT_FALSE(seed.empty()) << file;
    TimeBudget budget(kBudgetPerFormat);
    size_t tried = 0;
    for (const FileMutation& m : MutationsOf(seed)) {
      if (!budget.Left()) break;
      ++tried;
      // A copy left by an earlier variant could otherwise satisfy KeptAsideHolds for this one.
      ClearKeptAside();
      WriteUser(file, m.bytes);
      for (const Reader& r : readers) {
        const int result = r.read();
        EXPECT_NE(std::find(r.clear.begin(), r.clear.end(), result), r.clear.end())
            << file << ", " << m.what << ": " << r.what << " gave " << result;
      }
      // With the flag set, a variant as long as the seed has only its readers' results checked. A
      // variant of another length may stay untouched or be replaced, but if replaced, its exact
      // bytes must be found in a kept-aside file.
      if (kept_aside_when_damaged && m.bytes.size() == seed.size()) {
        // Read whole: a record of an older format is upgraded in place, as it should be.
      } else if (kept_aside_when_damaged && ReadUser(file) != m.bytes) {
        EXPECT_TRUE(KeptAsideHolds(m.bytes)) << file << ", " << m.what << ": overwritten";
      } else {
        EXPECT_EQ(ReadUser(file), m.bytes) << file << ", " << m.what << ": changed by a reader";
      }
    }
    // Running out of time ends the loop without a failure, so this makes sure that at least 11
    // variants were really tried.
    EXPECT_GT(tried, 10u) << file;
  }

 private:
  void ClearKeptAside() {
    for (const auto& entry : std::filesystem::directory_iterator(install_->UserFolder())) {
      if (entry.path().filename().string().find("_damaged_") != std::string::npos) {
        std::filesystem::remove(entry.path());
      }
    }
  }
  // Compares whole contents, so a kept-aside file that lost or changed a single byte does not
  // count. The exact file name does not matter beyond the "_damaged_" part.
  bool KeptAsideHolds(const std::string& bytes) const {
    for (const auto& entry : std::filesystem::directory_iterator(install_->UserFolder())) {
      if (entry.path().filename().string().find("_damaged_") != std::string::npos &&
          ReadAll(entry.path().string()) == bytes) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(FileMutationsTest, FiltersAndFilterGroups) {
  const char* const none[7] = {"", "", "", "", "", "", ""};
  for (const char* name : {"one", "two", "three"}) {
    FilterData2 data{};
    std::snprintf(data.name, sizeof data.name, "%s", name);
    data.addresses = "10.0.0.*";
    data.conditions = none;
    ASSERT_EQ(PREF(Add_FilterData2)(&data, 1), 0);
  }
  std::vector<int32_t> numbers = {3, 1, 2};
  ASSERT_EQ(PREF(FilterGroup_AddFilterGroup)(1, "G", &numbers), 0);
  // Only the status is judged, not the count: damage may change how many filters are found and
  // still be a clear result.
  const std::vector<Reader> filter_readers = {
      {"count", [&] { int16_t n = 0; return PREF(FilterList_GetNumOfFilters)(&n, 0); }, {0, -1}},
  };
  CheckEveryMutation("filter.dat", filter_readers);
  // The loop above left a damaged variant behind. Emptying the file keeps that damage out of the
  // group readers' runs; "fgroup.dat" was already written by the call that added the group.
  WriteUser("filter.dat", "");
  const std::vector<Reader> group_readers = {
      {"count", [&] { int16_t n = 0; return PREF(FilterGroup_GetNumOfFilterGroup)(&n); }, {0, -1}},
      {"name", [&] {
         char found = 0;
         char name[256] = {};
         return PREF(FilterGroup_GetFilterGroupName)(0, 1, &found, name);
       }, {0, -1}},
  };
  CheckEveryMutation("fgroup.dat", group_readers);
}

TEST_F(FileMutationsTest, AgentListsAndColumnSets) {
  WriteUser("tnega.txt", "127.0.0.1,0\n127.0.0.2,1\nagent.example,0\n");
  WriteUser("wentnega.txt", "127.0.0.5,1,0,\n127.0.0.6,0,3,\n");
  const std::vector<Reader> agent_readers = {
      {"entries", [&] {
         int32_t count = 0;
         if (PREF(Get_NumOfAgent)(&count) != 0) return -1;
         char address[64];
         // The count comes from a damaged file, so the loop stops at 64 entries whatever it says.
         // Results for single entries are ignored; these calls only have to return.
         for (int32_t i = 0; i < count && i < 64; ++i) PREF(Get_AgentData)(i, address, sizeof address);
         return 0;
       }, {0, -1}},
  };
  CheckEveryMutation("tnega.txt", agent_readers);
  const std::vector<Reader> all_client_readers = {
      {"entries", [&] {
         int32_t count = 0;
         if (PREF(Get_NumOfAgentAllClient)(&count) != 0) return -1;
         char address[16];
         unsigned char enabled = 0;
         int32_t status = 0;
         for (int32_t i = 0; i < count && i < 64; ++i) {
           PREF(Get_InfoOfAgentAllClient)(i, address, &enabled, &status);
         }
         return 0;
       }, {0, -1}},
  };
  CheckEveryMutation("wentnega.txt", all_client_readers);

  // The two lines begin with 0 and 1, the ids the column list below uses. This file stays intact;
  // only "collist.dat" is damaged.
  WriteInstallFile("colitem.dat", "0,MES000003000,0,5000,0,120;*\n1,MES000003001,0,5001,0,120;\n");
  const uint16_t items[] = {1, 0};
  ASSERT_EQ(PREF(Add_ColumnList)(1, "C", 1, 2, items, 0), 0);
  const std::vector<Reader> column_readers = {
      {"count", [&] { uint16_t n = 0; return PREF(ColumnListManager_GetNumOfColumnList)(&n); }, {0, -1}},
      {"items", [&] {
         int32_t found = 0;
         uint16_t ids[64];
         return PREF(ColumnListManager_GetItemsInColumnList)(1, 64, &found, ids);
       }, {0, -1}},
  };
  CheckEveryMutation("collist.dat", column_readers);
}

TEST_F(FileMutationsTest, SchedulesAndSnmpProfiles) {
  // Gives the seed two records, at 2:30 for task 0 and 4:30 for task 2.
  for (int task : {0, 2}) {
    prefstore::ScheduleRequest q{};
    q.taskKind = task;
    q.clockKind = 1;
    q.hour = 2 + task;
    q.minute = 30;
    ASSERT_EQ(PREF(Set_Schedule)(&q), 0);
  }
  const std::vector<Reader> schedule_readers = {
      {"records", [&] {
         uint32_t count = 0;
         if (PREF(TimerManager_GetNumOfSchedule)(0, &count) != 0) return -1;
         uint8_t record[80];
         // Schedule numbers start at 1, unlike the agent indexes above, so the upper bound is
         // inclusive.
         for (uint32_t n = 1; n <= count && n <= 64; ++n) {
           PREF(TimerManager_GetScheduleData)(0, 0, int32_t(n), record);
         }
         return 0;
       }, {0, -1}},
      {"tally schedule", [&] { char text[4096]; return PREF(Get_QMTallywaySchedule)(text); }, {0, -1}},
  };
  CheckEveryMutation("ovpschdl.dat", schedule_readers, true);

  int16_t profiles = 0;
  // The profile calls return 1 for success, which is why their readers accept 0 and 1 rather than
  // 0 and -1.
  ASSERT_EQ(PREF(GetNumOfSnmpProfile)(&profiles), 1);  // makes the file with its first profile
  const std::vector<Reader> profile_readers = {
      {"count", [&] { int16_t n = 0; return PREF(GetNumOfSnmpProfile)(&n); }, {0, 1}},
      {"first", [&] { PrefSnmpProfile p{}; return PREF(GetSnmpProfile)(0, &p); }, {0, 1}},
  };
  CheckEveryMutation("comdata.dat", profile_readers);
}

TEST_F(FileMutationsTest, MainSettingsRecord) {
  // Writes "ovp.dat", which must not be empty when it is taken as the seed.
  ASSERT_EQ(PREF(Set_NetworkSettings)(42), 0);
  const std::vector<Reader> readers = {
      {"network settings", [&] { int32_t v = 0; return PREF(Get_NetworkSettings)(&v); }, {0, -1}},
  };
  CheckEveryMutation("ovp.dat", readers, true);
}

}  // namespace
