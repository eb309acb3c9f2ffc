// The device list files damaged in many ways (testsupport/file_mutations.h): the readers,
// the open and the CSV export give a clear result, never crash or hang, and leave
// "list.dat" as it was; "index.dat" is only ever replaced by one that fits the list.
#include <algorithm>
#include <chrono>
#include <functional>

#include "roster_fixture.h"
#include "testsupport/file_mutations.h"

namespace {

using testsupport::FileMutation;
using testsupport::MutationsOf;
using testsupport::TimeBudget;

constexpr std::chrono::milliseconds kBudgetPerFormat(2000);

class FileMutationsTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    ASSERT_EQ(Open(), 0);
    for (uint8_t last : {3, 1, 2}) {
      uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, last};
      ASSERT_EQ(Add(mac, ("127.0.0." + std::to_string(last)).c_str()), 0);
    }
    ASSERT_EQ(Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3), 0);
    ASSERT_NE(Fn<DeviceList_CreateObject_fn>("DeviceList_CreateObject")(&handle_), 0);
  }
  void TearDown() override {
    if (handle_ != nullptr) Fn<DeviceList_ReleaseObject_fn>("DeviceList_ReleaseObject")(handle_);
    RosterTest::TearDown();
  }

  std::string ReadUser(const char* name) const {
    std::ifstream in(UserFile(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteUser(const char* name, const std::string& bytes) {
    std::ofstream(UserFile(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  // Every reader of the committed list; each result must be 0 or -1.
  void ReadEverything(const std::string& what) {
    int32_t count = 0;
    const int counted = Fn<Get_NumOfDevices_fn>("Get_NumOfDevices")(&count);
    EXPECT_TRUE(counted == 0 || counted == -1) << what;
    std::vector<DeviceRecord> records(8);
    int32_t room = 8;
    const int all = Fn<DeviceList_GetCheckedDeviceStatusALL_fn>("DeviceList_GetCheckedDeviceStatusALL")(
        records.data(), &room, handle_);
    EXPECT_TRUE(all == 0 || all == -1) << what;
    EXPECT_TRUE(room >= 0 && room <= 8) << what;
    DeviceRecord record;
    Fn<DeviceList_GetCheckedDeviceStatusByIndex_fn>("DeviceList_GetCheckedDeviceStatusByIndex")(
        1, &record, handle_);
    Fn<DeviceList_GetDeviceStatus2_fn>("DeviceList_GetDeviceStatus2NoLogCheck")(
        "000000000000000021ce0000002", &record, nullptr, handle_);
    const int csv = Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0);
    EXPECT_TRUE(csv == 0 || csv == -1) << what;
  }

  DeviceListHandle handle_ = nullptr;
};

TEST_F(FileMutationsTest, CommittedList) {
  const std::string seed = ReadUser("list.dat");
  ASSERT_EQ(seed.size(), 3 * sizeof(DeviceRecord));
  TimeBudget budget(kBudgetPerFormat);
  size_t tried = 0;
  for (const FileMutation& m : MutationsOf(seed)) {
    if (!budget.Left()) break;
    ++tried;
    WriteUser("list.dat", m.bytes);
    ReadEverything(m.what);
    EXPECT_EQ(ReadUser("list.dat"), m.bytes) << m.what;
    // A list that can be opened becomes a working list the commit can take.
    std::remove(UserFile("tmp.dat").c_str());
    if (Open() == 0) {
      EXPECT_EQ(ReadUser("tmp.dat").size() % sizeof(DeviceRecord), 0u) << m.what;
    }
    WriteUser("list.dat", seed);
  }
  EXPECT_GE(tried, 5u);
}

TEST_F(FileMutationsTest, SortIndex) {
  const std::string seed = ReadUser("index.dat");
  ASSERT_EQ(seed.size(), 12u);
  TimeBudget budget(kBudgetPerFormat);
  size_t tried = 0;
  for (const FileMutation& m : MutationsOf(seed)) {
    if (!budget.Left()) break;
    ++tried;
    WriteUser("index.dat", m.bytes);
    ReadEverything(m.what);
    // Left as it was, or replaced by the index of the list.
    const std::string after = ReadUser("index.dat");
    EXPECT_TRUE(after == m.bytes || after == seed) << m.what;
  }
  EXPECT_GE(tried, 5u);
}

}  // namespace
