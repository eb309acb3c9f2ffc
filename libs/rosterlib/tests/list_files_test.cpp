// Opening and committing the device list: renumbering, removed records, index order.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/files.h"
#include "roster_fixture.h"

namespace {

// The three addresses differ only in their last byte, so the tests tell devices apart by
// macAddress[5] alone.
uint8_t kMacA[6] = {0x02, 0x1C, 0xE0, 0, 0, 1};
uint8_t kMacB[6] = {0x02, 0x1C, 0xE0, 0, 0, 2};
uint8_t kMacC[6] = {0x02, 0x1C, 0xE0, 0, 0, 3};

class ListFilesTest : public RosterTest {};

// Both stat calls must succeed before a size is compared: a commit with nothing to list still has
// to leave two files of zero length, not missing ones.
TEST_F(ListFilesTest, CommitOfEmptyWorkingListGivesEmptyListAndIndex) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Commit(), 0);
  struct stat info;
  ASSERT_EQ(stat(UserFile("list.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);
  ASSERT_EQ(stat(UserFile("index.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(ListFilesTest, RemovingOneDeviceRenumbersTheRestAndRewritesWorkingList) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Add(kMacA, "127.0.0.1"), 0);
  ASSERT_EQ(Add(kMacB, "127.0.0.2"), 0);
  ASSERT_EQ(Add(kMacC, "127.0.0.3"), 0);
  ASSERT_EQ(Commit(), 0);
  ASSERT_EQ(Open(), 0);
  // The key ends in the twelve hex digits of kMacA, 021ce0000001, after fifteen zeros. Dropping
  // the first device is what forces new numbers: kMacB moves from 2 to 1 and kMacC from 3 to 2.
  EXPECT_EQ(Fn<Remove_DeviceRecord_fn>("Remove_DeviceRecord")("0000000000000000"
                                                              "21ce0000001"), 0);
  ASSERT_EQ(Commit(), 0);
  auto list = ReadRecords("list.dat");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].recordNumber, 1u);
  EXPECT_EQ(list[0].macAddress[5], 2);
  EXPECT_EQ(list[1].recordNumber, 2u);
  auto working = ReadRecords("tmp.dat");
  ASSERT_EQ(working.size(), 2u);  // copied from list.dat because a record was dropped
  // The comparison covers the whole record, so a copy that differed in a field other than the
  // number or the MAC would show too.
  EXPECT_EQ(std::memcmp(&working[0], &list[0], sizeof list[0]), 0);
}

TEST_F(ListFilesTest, CommitWithoutRemovalsLeavesWorkingListAsItIs) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Add(kMacA, "127.0.0.1"), 0);
  // Read between the add and the commit, so a difference found afterwards can only come from the
  // commit.
  auto before = ReadRecords("tmp.dat");
  ASSERT_EQ(Commit(), 0);
  auto after = ReadRecords("tmp.dat");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(std::memcmp(&before[0], &after[0], sizeof before[0]), 0);
  EXPECT_EQ(ReadRecords("list.dat").size(), 1u);
}

TEST_F(ListFilesTest, ListLeftInInstallationFolderIsMovedInByFirstOpen) {
  // Zeroing the record first leaves its text fields as empty, terminated strings.
  DeviceRecord record = {};
  record.recordNumber = 1;
  record.present = 1;
  std::memcpy(record.macAddress, kMacA, 6);
  {
    // The inner block closes the stream, so the record is on disk before Open looks for the list.
    std::ofstream out(installation_->folder() + "list.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
  ASSERT_EQ(Open(), 0);
  EXPECT_FALSE(plat::FileExists(installation_->folder() + "list.dat"));
  EXPECT_EQ(ReadRecords("list.dat").size(), 1u);
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 1u);
}

// A reader of the list, as the other programs call it, and whether it failed: a list nobody
// may read is no empty list and no list of garbage.
struct ListReader {
  const char* name;
  // Gets the fixture, through which it reaches the library's functions, and the record that was
  // listed, since several lookups need its key or address. It returns the library's own result, in
  // which -1 is the failure the tests look for.
  std::function<int32_t(RosterTest&, const DeviceRecord&)> read;
};

// The buffer has one byte beyond the key for the terminator. Returning a string copies the local
// buffer, and the temporary lives until the end of the call that uses its c_str().
std::string KeyOf(const DeviceRecord& r) {
  char key[kDeviceKeyLength + 1];
  BuildDeviceKey(r.serialNumber, r.macAddress, key);
  return key;
}

// Each lambda fits one library function, with its own output arguments, to the common signature,
// so a single loop can hold all of them to the same rule.
std::vector<ListReader> EveryReader() {
  return {
      {"Get_NumOfDevices", [](RosterTest& t, const DeviceRecord&) {
         int32_t count = 7;
         int32_t result = t.Fn<Get_NumOfDevices_fn>("Get_NumOfDevices")(&count);
         // Folds the count into the result: one listed device gives 1, a successful count of zero
         // stays 0, and a failure keeps its -1.
         return result == 0 && count != 0 ? 1 : result;
       }},
      {"DeviceList_GetNumOfCheckedDevices", [](RosterTest& t, const DeviceRecord&) {
         int32_t count = 7;
         return t.Fn<DeviceList_GetNumOfCheckedDevices_fn>("DeviceList_GetNumOfCheckedDevices")(&count, nullptr);
       }},
      {"DeviceList_GetCheckedDeviceStatusALL", [](RosterTest& t, const DeviceRecord&) {
         std::vector<DeviceRecord> all(4);
         // Goes in as the capacity of the array, four records, which is ample for the single
         // device listed.
         int32_t room = 4;
         DeviceListHandle handle = nullptr;
         // DeviceList_CreateObject reports success with a nonzero value, unlike the calls that
         // return 0. The 9 differs from -1, so a handle that could not be made is not taken for a
         // refusal of the list.
         if (t.Fn<DeviceList_CreateObject_fn>("DeviceList_CreateObject")(&handle) == 0) return 9;
         // The result is kept in a variable so that the handle is released whether or not the call
         // succeeded.
         const int32_t result = t.Fn<DeviceList_GetCheckedDeviceStatusALL_fn>(
             "DeviceList_GetCheckedDeviceStatusALL")(all.data(), &room, handle);
         t.Fn<DeviceList_ReleaseObject_fn>("DeviceList_ReleaseObject")(handle);
         return result;
       }},
      {"DeviceList_GetCheckedDeviceStatusByIndex", [](RosterTest& t, const DeviceRecord&) {
         DeviceRecord out;
         return t.Fn<DeviceList_GetCheckedDeviceStatusByIndex_fn>("DeviceList_GetCheckedDeviceStatusByIndex")(
             1, &out, nullptr);
       }},
      {"DeviceList_GetDeviceStatus2NoLogCheck", [](RosterTest& t, const DeviceRecord& r) {
         DeviceRecord out;
         uint8_t unconfigured = 0;
         return t.Fn<DeviceList_GetDeviceStatus2_fn>("DeviceList_GetDeviceStatus2NoLogCheck")(
             KeyOf(r).c_str(), &out, &unconfigured, nullptr);
       }},
      {"Get_DeviceAddressFromID", [](RosterTest& t, const DeviceRecord& r) {
         char mac[13], ip[16], ipx[22];
         uint8_t kind = 0;
         return t.Fn<Get_DeviceAddressFromID_fn>("Get_DeviceAddressFromID")(KeyOf(r).c_str(), mac, ip, ipx, &kind);
       }},
      {"Get_DeviceAddressFromIpAddress", [](RosterTest& t, const DeviceRecord& r) {
         char serial[16], ipx[22], id[40];
         uint8_t mac[6], kind = 0, found = 0;
         uint16_t read = 0, second = 0;
         // Looks the device up by address, not by key, so the record passed in must carry the same
         // address as the one in the list.
         return t.Fn<Get_DeviceAddressFromIpAddress_fn>("Get_DeviceAddressFromIpAddress")(
             r.ipAddress, serial, mac, ipx, &kind, &found, &read, &second, id);
       }},
      {"Get_DeviceURL", [](RosterTest& t, const DeviceRecord& r) {
         char model[256], web[256], support[256];
         return t.Fn<Get_DeviceURL_fn>("Get_DeviceURL")(KeyOf(r).c_str(), model, web, support);
       }},
      {"Get_DeviceInfo", [](RosterTest& t, const DeviceRecord& r) {
         char name[319], address[319], text16[319], text5004[319];
         return t.Fn<Get_DeviceInfo_fn>("Get_DeviceInfo")(KeyOf(r).c_str(), 1, name, address, text16, text5004);
       }},
      {"Get_ConnectVersion", [](RosterTest& t, const DeviceRecord& r) {
         int32_t first = 0, fallback = 0;
         uint8_t v1 = 1, v3 = 0;
         return t.Fn<Get_ConnectVersion_fn>("Get_ConnectVersion")(KeyOf(r).c_str(), &first, &fallback,
                                                                  nullptr, &v1, &v3, 0);
       }},
      {"Make_CSVListFile", [](RosterTest& t, const DeviceRecord&) {
         return t.Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0);
       }},
      {"Get_NumOfDevicesInFilter", [](RosterTest& t, const DeviceRecord&) {
         int32_t count = 7;
         return t.Fn<Get_NumOfDevicesInFilter_fn>("Get_NumOfDevicesInFilter")(0, &count);
       }},
      {"Get_DeviceErrorInfo", [](RosterTest& t, const DeviceRecord&) {
         int32_t count = 7, stamp = 0;
         // Although the file named here is "devstate.dat", this call too is expected to fail when
         // the device list is refused.
         return t.Fn<Get_DeviceErrorInfo_fn>("Get_DeviceErrorInfo")("devstate.dat", "", &count, &stamp);
       }},
  };
}

// The record must be one that is really in the list, otherwise a lookup could fail merely because
// it found nothing. EXPECT lets the loop go on after a mismatch, so one run names every reader
// that did not return exactly -1.
void ExpectEveryReaderFails(RosterTest& test, const DeviceRecord& listed) {
  for (const ListReader& reader : EveryReader()) {
    EXPECT_EQ(reader.read(test, listed), -1) << reader.name;
  }
}

// A damaged "list.dat" is refused by the open that would make it the working list: nothing
// can poll or commit it, and every reader of the list fails on it as the open does.
struct DamagedList {
  const char* name;
  // The record comes by value, so each case can spoil its own copy.
  std::function<std::string(DeviceRecord)> bytes;  // what follows one sound record
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const DamagedList& list, std::ostream* out) { *out << list.name; }

// RosterTest already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class DamagedListTest : public RosterTest, public ::testing::WithParamInterface<DamagedList> {};

DeviceRecord SoundRecord() {
  DeviceRecord sound = {};
  sound.recordNumber = 1;
  sound.present = 1;
  // The readers of checked devices, such as the one that asks for position 1, need a checked
  // device to answer with.
  sound.checked = 1;
  sound.deviceKind = kKindMaker;
  std::memcpy(sound.macAddress, kMacA, 6);
  std::strcpy(sound.modelName, "QP-2040dn");
  std::strcpy(sound.ipAddress, "127.0.0.9");
  return sound;
}

// The length is passed explicitly because a record is full of zero bytes, and a string built from
// the pointer alone would end at the first of them.
std::string Bytes(const DeviceRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST_P(DamagedListTest, OpenAndEveryReaderRefuseIt) {
  ::mkdir(installation_->UserFolder().c_str(), 0700);
  // The temporary stream is closed at the end of this statement, before the open below. The damage
  // comes second, so checking only the first record would not find it.
  std::ofstream(UserFile("list.dat"), std::ios::binary | std::ios::trunc)
      << Bytes(SoundRecord()) << GetParam().bytes(SoundRecord());
  // Starts at a value that is neither 0 nor 1, so the 0 expected below must have been written by
  // the call.
  uint8_t opened = 9;
  EXPECT_EQ(Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened), -1);
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(plat::FileExists(UserFile("tmp.dat")));
  // The lookups ask for the first, undamaged record, and must still fail: a list with one bad
  // record gives no answers at all, not even about its good ones.
  ExpectEveryReaderFails(*this, SoundRecord());
  // Make_CSVListFile is among the readers just run, and its refusal must not leave an export
  // behind.
  EXPECT_FALSE(plat::FileExists(UserFile("list.csv")));
}

// RecordCutShort makes the file length no whole number of records, while the other two cases keep
// the right length and can be told only by their contents. The last lambda turns each case's name
// into part of the test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, DamagedListTest,
    ::testing::Values(
        DamagedList{"RecordCutShort",
                    [](DeviceRecord r) { return Bytes(r).substr(0, sizeof r - 100); }},
        DamagedList{"TextWithoutItsEnd",
                    [](DeviceRecord r) {
                      // Fills the array to its last byte, leaving no room for a terminator.
                      std::memset(r.modelName, 'x', sizeof r.modelName);
                      return Bytes(r);
                    }},
        DamagedList{"DeviceKindOutOfRange",
                    [](DeviceRecord r) {
                      r.deviceKind = 9;
                      return Bytes(r);
                    }}),
    [](const ::testing::TestParamInfo<DamagedList>& info) { return std::string(info.param.name); });

// The same sound record alone is opened as the working list, and every reader answers.
TEST_F(ListFilesTest, SoundCommittedListIsOpened) {
  ::mkdir(installation_->UserFolder().c_str(), 0700);
  std::ofstream(UserFile("list.dat"), std::ios::binary | std::ios::trunc) << Bytes(SoundRecord());
  // The readers run before Open, so they must answer from "list.dat" while no working list has
  // been made.
  for (const ListReader& reader : EveryReader()) {
    // Compared with -1 and not with 0, because the adapter of Get_NumOfDevices answers 1 for this
    // list.
    EXPECT_NE(reader.read(*this, SoundRecord()), -1) << reader.name;
  }
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(ReadRecords("tmp.dat").size(), 1u);
}

// A runtime folder that another account made (or a link) is refused: no lock of the list can
// be had, and every reader fails rather than answer from files whose writers it cannot see.
class RefusedRuntimeFolderTest : public RosterTest {
 protected:
  // Does the set-up itself instead of calling RosterTest::SetUp, because PELORIN_RUNTIME_DIR has
  // to point to the foreign folder before the library is loaded.
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    ::mkdir(installation_->UserFolder().c_str(), 0700);
    // The list itself is sound, so the failures expected later come from the runtime folder and
    // not from the data.
    std::ofstream(UserFile("list.dat"), std::ios::binary | std::ios::trunc) << Bytes(SoundRecord());
    const std::string foreign = installation_->folder() + "foreign-run/";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0777), 0);
    // Giving a folder to another owner normally needs root. Where it is not permitted, this
    // assertion fails in the set-up and the test body does not run.
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ::setenv("PELORIN_RUNTIME_DIR", foreign.c_str(), 1);
    library_ = plat::LoadLibraryByName("rosterlib");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
  }
};

TEST_F(RefusedRuntimeFolderTest, EveryReaderFails) {
  ExpectEveryReaderFails(*this, SoundRecord());
  char serial[16], ip[16], ipx[22];
  uint8_t mac[6], kind = 0;
  // This call and the next are not in EveryReader, so they are tried here separately.
  EXPECT_EQ(Fn<Get_DeviceAddress_fn>("Get_DeviceAddress")(1, serial, mac, ip, ipx, &kind), -1);
  int32_t unconfigured = 7;
  EXPECT_EQ(Fn<Get_NumOfUncofigredDevices_fn>("Get_NumOfUncofigredDevices")(&unconfigured), -1);
  EXPECT_EQ(Open(), -1);
}

TEST_F(ListFilesTest, OpenAfterCommitUsesTheWorkingListWithoutRebuilding) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(Add(kMacA, "127.0.0.1"), 0);
  ASSERT_EQ(Commit(), 0);
  uint64_t before = 0;
  // Taken after the commit, so only the second Open could still change the time.
  ASSERT_TRUE(plat::GetFileWriteTime(UserFile("tmp.dat"), &before));
  ASSERT_EQ(Open(), 0);
  uint64_t after = 0;
  ASSERT_TRUE(plat::GetFileWriteTime(UserFile("tmp.dat"), &after));
  EXPECT_EQ(before, after);
}

TEST_F(ListFilesTest, SortByAddressPutsUnconfiguredAndAddresslessDevicesLast) {
  // Column 3 of the column item table is the IPv4 address.
  ASSERT_EQ(Open(), 0);
  const struct {
    // Last byte of the MAC, which names the device in the expected order.
    uint8_t last;
    const char* ip;
    int kind;
  } devices[] = {{1, "", 1},           {2, "127.168.0.1", 1}, {3, "169.254.3.4", 1},
                 {4, "127.0.0.10", 1},  {5, "192.0.0.192", 1}, {6, "127.0.0.2", 1}};
  for (const auto& d : devices) {
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, d.last};
    ASSERT_EQ(Fn<Add_DeviceRecord_fn>("Add_DeviceRecord")(d.kind, mac, d.ip, nullptr,
                                                          0x0A000005, 0), 0);
  }
  // There is no Commit here: setting the sort column is itself expected to leave "list.dat" and
  // "index.dat" ready to read.
  ASSERT_EQ(Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3), 0);
  auto list = ReadRecords("list.dat");
  auto index = ReadIndex();
  ASSERT_EQ(index.size(), 6u);
  std::vector<int> order;
  // An index entry is a zero-based position in "list.dat", not a record number.
  for (uint32_t position : index) order.push_back(list[position].macAddress[5]);
  EXPECT_EQ(order, (std::vector<int>{6, 4, 2, 5, 3, 1}));
}

TEST_F(ListFilesTest, SortByStatusPutsDevicesThatDidNotAnswerLast) {
  ASSERT_EQ(Open(), 0);
  for (uint8_t last : {1, 2, 3}) {
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, last};
    ASSERT_EQ(Add(mac, "127.0.0.1"), 0);
  }
  auto set_status = Fn<Set_DeviceParameter_fn>("Set_DeviceParameter");
  // "Alpha" sorts before "Beta", so by text alone device 2 would come ahead of device 3. Only its
  // missing answer can put it last.
  EXPECT_EQ(set_status("000000000000000021ce0000002", 0, 5007, "Alpha"), 0);
  EXPECT_EQ(set_status("000000000000000021ce0000003", 0, 5007, "Beta"), 0);
  // Only device 3 answered: mark it by hand through the working list.
  auto working = ReadRecords("tmp.dat");
  ASSERT_EQ(working.size(), 3u);
  // Position 1 is device 2, the only one marked as not having answered; devices 1 and 3 are both
  // marked as answered.
  working[1].answered = 0;
  working[2].answered = 1;
  working[0].answered = 1;
  {
    // The block closes the stream, so the changed records are written out before the sort reads
    // them.
    std::ofstream out(UserFile("tmp.dat"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(working.data()), working.size() * sizeof working[0]);
  }
  ASSERT_EQ(Fn<Set_SortColumnId_fn>("Set_SortColumnId")(2), 0);
  auto list = ReadRecords("list.dat");
  auto index = ReadIndex();
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(list[index[2]].macAddress[5], 2);  // did not answer: last
  EXPECT_EQ(list[index[0]].macAddress[5], 1);  // empty status text first
}

// An index left by a commit that was killed before it replaced "index.dat" (or written by
// another program) belongs to another list: readers in index order never trust it, they
// sort anew, show every device once, and put a fitting index in its place.
TEST_F(ListFilesTest, AnIndexThatDoesNotFitTheListIsRebuiltByReaders) {
  ASSERT_EQ(Open(), 0);
  const struct {
    uint8_t last;
    const char* ip;
  } devices[] = {{1, "127.0.0.30"}, {2, "127.0.0.4"}, {3, "127.0.0.200"}, {4, "127.0.0.1"}};
  for (const auto& d : devices) {
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, d.last};
    ASSERT_EQ(Add(mac, d.ip), 0);
  }
  auto working = ReadRecords("tmp.dat");
  // Both readers used below return checked devices only, so each device has to be checked to
  // appear.
  for (DeviceRecord& r : working) r.checked = 1;
  {
    std::ofstream out(UserFile("tmp.dat"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(working.data()), working.size() * sizeof working[0]);
  }
  ASSERT_EQ(Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3), 0);  // by address
  const std::vector<uint32_t> sorted = ReadIndex();
  // Positions by numeric address: .1 is at 3, .4 at 1, .30 at 0 and .200 at 2. Text order would
  // have put .200 ahead of .30 and .4.
  ASSERT_EQ(sorted, (std::vector<uint32_t>{3, 1, 0, 2}));
  // The same order as MAC bytes; each device's byte is its position plus one.
  const std::vector<int> shown_order = {4, 2, 1, 3};

  // The list has positions 0 to 3, so the right number of entries is not enough: {3, 1, 0, 7}
  // points past the end, and {3, 1, 1, 2} would show device 2 twice and device 1 not at all.
  const struct {
    const char* what;
    std::vector<uint32_t> index;
  } damages[] = {
      {"empty", {}},
      {"the index of a shorter list", {1, 0, 2}},
      {"an entry past the list", {3, 1, 0, 7}},
      {"one record twice", {3, 1, 1, 2}},
      {"the index of a longer list", {3, 1, 0, 2, 4}},
  };
  auto handle_create = Fn<DeviceList_CreateObject_fn>("DeviceList_CreateObject");
  auto all = Fn<DeviceList_GetCheckedDeviceStatusALL_fn>("DeviceList_GetCheckedDeviceStatusALL");
  auto by_index = Fn<DeviceList_GetCheckedDeviceStatusByIndex_fn>("DeviceList_GetCheckedDeviceStatusByIndex");
  // One handle serves all the rounds, so nothing kept from an earlier round may hide the next
  // damage.
  DeviceListHandle handle = nullptr;
  ASSERT_NE(handle_create(&handle), 0);
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    {
      std::ofstream out(UserFile("index.dat"), std::ios::binary | std::ios::trunc);
      // Each entry takes four bytes. The empty case writes nothing after the truncation and leaves
      // a file of zero length.
      out.write(reinterpret_cast<const char*>(d.index.data()), d.index.size() * 4);
    }
    std::vector<int> seen;
    // Positions count from 1. The fifth lies past the four devices and must fail, or seen would
    // get one entry too many.
    for (int32_t n = 1; n <= 5; ++n) {
      DeviceRecord record;
      if (by_index(n, &record, handle) == 0) seen.push_back(record.macAddress[5]);
    }
    EXPECT_EQ(seen, shown_order);
    std::vector<DeviceRecord> records(8);
    // Capacity on the way in, number of records filled in on the way out, which is why the loop
    // below runs up to it.
    int32_t count = 8;
    ASSERT_EQ(all(records.data(), &count, handle), 0);
    seen.clear();
    for (int32_t i = 0; i < count; ++i) seen.push_back(records[i].macAddress[5]);
    EXPECT_EQ(seen, shown_order);
    EXPECT_EQ(ReadIndex(), sorted);  // repaired in place
  }
  Fn<DeviceList_ReleaseObject_fn>("DeviceList_ReleaseObject")(handle);
}

}  // namespace
