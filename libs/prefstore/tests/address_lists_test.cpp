// Discovery address lists: stored lines, the all-networks entries, ranges and their bound.
#include "common/maker_identity.h"
#include "prefstore/maker_answer_entry.h"
#include "store_fixture.h"

namespace {

class AddressListsTest : public StoreTest {
 protected:
  int32_t Expand() {
    int32_t count = -7;
    last_result_ = PREF(Get_IPListNumOfDeviceAddress)(&count);
    return count;
  }
  unsigned char IPBroadcastMode() {
    unsigned char on = 9;
    EXPECT_EQ(PREF(Get_IPBroadcastMode)(&on), 0);
    return on;
  }
  int last_result_ = 0;
};

TEST_F(AddressListsTest, LinesAreStoredWithSingleLineFeedsAndNoDuplicates) {
  auto add = PREF(Set_IPBroadcastDeviceAddresses);
  EXPECT_EQ(add("192.168.1.255"), 0);
  EXPECT_EQ(add("10.0.255.255"), 0);
  EXPECT_EQ(add("192.168.1.255"), 0);   // already there
  EXPECT_EQ(add("300.1.1.1"), 0);       // invalid: ignored
  EXPECT_EQ(ReadUser("cbpi.txt"), "192.168.1.255\n10.0.255.255\n");
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPBroadcastNumOfDeviceAddress)(&count), 0);
  EXPECT_EQ(count, 2);
  char text[32];
  EXPECT_EQ(PREF(Get_IPBroadcastDeviceAddress)(1, text, sizeof text), 0);
  EXPECT_STREQ(text, "10.0.255.255");
  EXPECT_EQ(PREF(Get_IPBroadcastDeviceAddress)(2, text, sizeof text), -1);
}

TEST_F(AddressListsTest, AllNetworksEntryIsTheBroadcastSwitchNotALine) {
  ASSERT_EQ(PREF(Set_IPBroadcastMode)(0), 0);
  EXPECT_EQ(PREF(Set_IPBroadcastDeviceAddresses)("255.255.255.255"), 0);
  EXPECT_EQ(ReadUser("cbpi.txt"), "");
  EXPECT_EQ(IPBroadcastMode(), 1);

  // A file of an older version that still holds the entry turns it into the switch.
  ASSERT_EQ(PREF(Set_IPBroadcastMode)(0), 0);
  WriteUser("cbpi.txt", "10.1.255.255\r\n255.255.255.255\r\n");
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPBroadcastNumOfDeviceAddress)(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReadUser("cbpi.txt"), "10.1.255.255\n");
  EXPECT_EQ(IPBroadcastMode(), 1);
}

TEST_F(AddressListsTest, ReplacingByAnExistingLineChangesNothing) {
  WriteUser("cbpi.txt", "10.0.0.255\n10.0.1.255\n");
  EXPECT_EQ(PREF(Edit_IPBroadcastDeviceAddresses)("10.0.0.255", "10.0.1.255"), 0);
  EXPECT_EQ(ReadUser("cbpi.txt"), "10.0.0.255\n10.0.1.255\n");
  EXPECT_EQ(PREF(Edit_IPBroadcastDeviceAddresses)("10.0.0.255", "10.0.2.255"), 0);
  EXPECT_EQ(ReadUser("cbpi.txt"), "10.0.2.255\n10.0.1.255\n");
  EXPECT_FALSE(Exists(UserFile("disk.tmp")));
  EXPECT_FALSE(Exists(UserFile("cbpi.txt.tmp")));
}

TEST_F(AddressListsTest, IpxNumbersMustBeEightHexadecimalDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"0000ABCD", true}, {"deadbeef", true}, {"0000ABC", false}, {"0000ABCG", false}, {"123456789", false}};
  for (auto [number, kept] : cases) {
    EXPECT_EQ(PREF(Set_IPXBroadcastAddresses)(number), 0);
    EXPECT_EQ(ReadUser("cbxpi.txt").find(std::string(number) + "\n") != std::string::npos, kept) << number;
  }
}

TEST_F(AddressListsTest, RangeIsStoredLowerEndFirst) {
  EXPECT_EQ(PREF(Set_IPListDeviceAddresses)("10.0.0.9", "10.0.0.1"), 0);
  EXPECT_EQ(PREF(Set_IPListDeviceAddress)("10.0.0.251"), 0);
  EXPECT_EQ(ReadUser("lpi.txt"), "10.0.0.1-10.0.0.9\n10.0.0.251\n");
}

TEST_F(AddressListsTest, ExpansionWritesOneNumberPerAddressInOrder) {
  WriteUser("lpi.txt", "10.0.0.250-10.0.1.2\n10.0.0.251\n10.0.0.0\n");
  EXPECT_EQ(Expand(), 8);
  EXPECT_EQ(last_result_, 0);
  EXPECT_EQ(ReadUser("iplist.tmp"),
            "167772160\n167772410\n167772411\n167772412\n167772413\n167772414\n167772417\n167772418\n");
  char text[16];
  EXPECT_EQ(PREF(Get_IPListDeviceAddress)(6, text, sizeof text), 0);
  EXPECT_STREQ(text, "10.0.1.1");
  EXPECT_EQ(PREF(Get_IPListDeviceAddress)(8, text, sizeof text), -1);
}

TEST_F(AddressListsTest, RangeOfMoreThan65536AddressesIsRefused) {
  WriteUser("lpi.txt", "10.0.0.1\n");
  struct Case {
    const char* first;
    const char* last;
    int result;
  } cases[] = {
      {"0.0.0.0", "255.255.255.255", -1},
      {"10.0.0.0", "10.1.0.0", -1},        // 65537 addresses
      {"10.0.0.0", "10.0.255.255", 0},     // exactly 65536
  };
  for (const Case& c : cases) {
    const std::string before = ReadUser("lpi.txt");
    EXPECT_EQ(PREF(Set_IPListDeviceAddresses)(c.first, c.last), c.result) << c.first << "-" << c.last;
    if (c.result != 0) {
      EXPECT_EQ(ReadUser("lpi.txt"), before);
    }
  }
  EXPECT_EQ(PREF(Edit_IPListDeviceAddresses)("10.0.0.1", "1.0.0.0-2.0.0.0"), -1);
  EXPECT_EQ(ReadUser("lpi.txt"), "10.0.0.1\n10.0.0.0-10.0.255.255\n");

  // A range written into the file by hand is refused by the expansion, not expanded.
  WriteUser("iplist.tmp", "1\n");
  WriteUser("lpi.txt", "0.0.0.1-255.255.255.254\n");
  EXPECT_EQ(Expand(), 0);
  EXPECT_EQ(last_result_, -1);
  EXPECT_EQ(ReadUser("iplist.tmp"), "1\n");
}

TEST_F(AddressListsTest, ListLeftInTheInstallationFolderMovesIntoTheUserFolder) {
  WriteInstallFile("lpi.txt", "10.9.9.9\r\n");
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPListNumOfDeviceStringAddress)(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(Exists(InstallFile("lpi.txt")));
  EXPECT_EQ(PREF(Delete_IPListDeviceAddress)("nothing"), 0);
  EXPECT_EQ(PREF(Edit_IPListDeviceAddresses)("10.9.9.9", "10.9.9.8"), 0);
  EXPECT_EQ(ReadUser("lpi.txt"), "10.9.9.8\n");
}

TEST_F(AddressListsTest, CallerNamedListMustStayInTheUserFolder) {
  WriteUser("other.txt", "00000001\n");
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPXBroadcastNumOfDeviceAddress2)(&count, "other.txt"), 0);
  EXPECT_EQ(count, 1);
  for (const char* name : {"../string.csv", "/etc/passwd", ""}) {
    EXPECT_EQ(PREF(Get_IPXBroadcastNumOfDeviceAddress2)(&count, name), -1) << name;
  }
}

TEST_F(AddressListsTest, DiscoveryTablesAndMakerFlag) {
  int32_t ids[4] = {};
  int32_t* out = ids;
  EXPECT_EQ(PREF(Get_DiscoveryOidId)(3, 0, &out), 0);
  EXPECT_EQ(std::vector<int32_t>(ids, ids + 4), (std::vector<int32_t>{8, 2, 9, 4}));
  EXPECT_EQ(PREF(Get_DiscoveryOidId)(5, 0, &out), -1);

  prefstore::MakerAnswerEntry entries[3] = {};
  entries[0].kind = 2;
  std::memcpy(entries[0].value, kMakerMacPrefixes[0], 3);  // a maker MAC
  entries[1].kind = 1;
  std::strcpy(reinterpret_cast<char*>(entries[1].value), "1.3.6.1.4.1.11.2.3");
  entries[2].kind = 9;
  entries[2].number = 5;
  struct Case {
    int kind, count, result;
    unsigned flag;
  } cases[] = {{3, 2, -1, 77}, {3, 3, 0, 1}, {0, 3, 0, 1}, {1, 3, 0, 1}, {2, 3, 0, 0}, {4, 3, -1, 255}, {7, 3, -1, 255}};
  for (const Case& c : cases) {
    unsigned char flag = 77;
    EXPECT_EQ(PREF(Get_MakerFlag)(c.kind, c.count, entries, &flag), c.result) << c.kind;
    EXPECT_EQ(flag, c.flag) << c.kind;
  }
}

// The vendor subtrees are compared arc by arc: another enterprise whose number merely begins
// with the same digits is no such vendor.
TEST_F(AddressListsTest, MakerFlagComparesWholeArcsOfTheObjectId) {
  struct Case {
    const char* object_id;
    int kind;
    unsigned flag;
  } cases[] = {
      {"1.3.6.1.4.1.11.2.3.9.1", 1, 3}, {"1.3.6.1.4.1.11", 1, 3},
      {"1.3.6.1.4.1.1129.2.3", 1, 0},   {"1.3.6.1.4.1.110", 1, 0},
      {"1.3.6.1.4.1.641.2.47", 1, 4},   {"1.3.6.1.4.1.6410.1", 1, 0},
      {"1.3.6.1.4.1.641.2.47", 2, 4},   {"1.3.6.1.4.1.6415", 2, 0},
      {"1.3.6.1.4.1.11.2", 4, 3},       {"1.3.6.1.4.1.1129.2.3.220", 4, 0},
  };
  for (const Case& c : cases) {
    prefstore::MakerAnswerEntry entries[3] = {};
    entries[0].kind = 2;  // a MAC of another maker
    entries[0].value[0] = 0x02;
    entries[0].value[1] = 0x54;
    entries[1].kind = 1;
    std::strcpy(reinterpret_cast<char*>(entries[1].value), c.object_id);
    entries[2].kind = 9;
    entries[2].number = c.kind == 4 ? 24 : 6;  // kind 4 judges loopback-first devices
    unsigned char flag = 77;
    EXPECT_EQ(PREF(Get_MakerFlag)(c.kind, 3, entries, &flag), 0) << c.object_id;
    EXPECT_EQ(flag, c.flag) << c.object_id << " kind " << c.kind;
  }
}

}  // namespace
