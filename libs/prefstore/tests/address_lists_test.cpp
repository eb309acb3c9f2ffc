// Discovery address lists: stored lines, the all-networks entries, ranges and their bound.
#include "common/maker_identity.h"
#include "prefstore/maker_answer_entry.h"
#include "store_fixture.h"

namespace {

class AddressListsTest : public StoreTest {
 protected:
  // The count starts at -7, so the 0 expected after a refusal must have been written by the call.
  // The call's own result goes to last_result_, because the method returns the count.
  int32_t Expand() {
    int32_t count = -7;
    last_result_ = PREF(Get_IPListNumOfDeviceAddress)(&count);
    return count;
  }
  unsigned char IPBroadcastMode() {
    // 9 is neither switch position, so a call that leaves the value unwritten cannot pass for off
    // or on.
    unsigned char on = 9;
    EXPECT_EQ(PREF(Get_IPBroadcastMode)(&on), 0);
    return on;
  }
  int last_result_ = 0;
};

// A repeated or invalid address also returns 0, so only the file's contents show that it was not
// stored. Indexes start at 0: with two lines, index 1 is the last and 2 gives -1.
TEST_F(AddressListsTest, LinesAreStoredWithSingleLineFeedsAndNoDuplicates) {
  auto add = PREF(Set_IPBroadcastDeviceAddresses);
  EXPECT_EQ(add("127.168.1.255"), 0);
  EXPECT_EQ(add("127.0.255.255"), 0);
  EXPECT_EQ(add("127.168.1.255"), 0);   // already there
  EXPECT_EQ(add("300.1.1.1"), 0);       // invalid: ignored
  EXPECT_EQ(ReadUser("cbpi.txt"), "127.168.1.255\n127.0.255.255\n");
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPBroadcastNumOfDeviceAddress)(&count), 0);
  EXPECT_EQ(count, 2);
  char text[32];
  EXPECT_EQ(PREF(Get_IPBroadcastDeviceAddress)(1, text, sizeof text), 0);
  EXPECT_STREQ(text, "127.0.255.255");
  EXPECT_EQ(PREF(Get_IPBroadcastDeviceAddress)(2, text, sizeof text), -1);
}

TEST_F(AddressListsTest, AllNetworksEntryIsTheBroadcastSwitchNotALine) {
  ASSERT_EQ(PREF(Set_IPBroadcastMode)(0), 0);
  EXPECT_EQ(PREF(Set_IPBroadcastDeviceAddresses)("255.255.255.255"), 0);
  EXPECT_EQ(ReadUser("cbpi.txt"), "");
  EXPECT_EQ(IPBroadcastMode(), 1);

  // A file of an older version that still holds the entry turns it into the switch.
  ASSERT_EQ(PREF(Set_IPBroadcastMode)(0), 0);
  WriteUser("cbpi.txt", "127.1.255.255\r\n255.255.255.255\r\n");
  int32_t count = 0;
  // Asking for the count is what converts the file: the entry is taken out, the switch goes from 0
  // to 1, and the remaining line is rewritten with a single line feed.
  EXPECT_EQ(PREF(Get_IPBroadcastNumOfDeviceAddress)(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReadUser("cbpi.txt"), "127.1.255.255\n");
  EXPECT_EQ(IPBroadcastMode(), 1);
}

TEST_F(AddressListsTest, ReplacingByAnExistingLineChangesNothing) {
  WriteUser("cbpi.txt", "127.0.0.255\n127.0.1.255\n");
  EXPECT_EQ(PREF(Edit_IPBroadcastDeviceAddresses)("127.0.0.255", "127.0.1.255"), 0);
  EXPECT_EQ(ReadUser("cbpi.txt"), "127.0.0.255\n127.0.1.255\n");
  EXPECT_EQ(PREF(Edit_IPBroadcastDeviceAddresses)("127.0.0.255", "127.0.2.255"), 0);
  EXPECT_EQ(ReadUser("cbpi.txt"), "127.0.2.255\n127.0.1.255\n");
  EXPECT_EQ(LeftOverTemporaries(), "");
}

// The call returns 0 for refused numbers too, so the file decides. The line feed in the searched
// text matters: without it, "0000ABC" would be found inside the stored "0000ABCD".
TEST_F(AddressListsTest, IpxNumbersMustBeEightHexadecimalDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"0000ABCD", true}, {"deadbeef", true}, {"0000ABC", false}, {"0000ABCG", false}, {"123456789", false}};
  for (auto [number, kept] : cases) {
    EXPECT_EQ(PREF(Set_IPXBroadcastAddresses)(number), 0);
    EXPECT_EQ(ReadUser("cbxpi.txt").find(std::string(number) + "\n") != std::string::npos, kept) << number;
  }
}

TEST_F(AddressListsTest, RangeIsStoredLowerEndFirst) {
  EXPECT_EQ(PREF(Set_IPListDeviceAddresses)("127.0.0.9", "127.0.0.1"), 0);
  EXPECT_EQ(PREF(Set_IPListDeviceAddress)("127.0.0.251"), 0);
  EXPECT_EQ(ReadUser("lpi.txt"), "127.0.0.1-127.0.0.9\n127.0.0.251\n");
}

TEST_F(AddressListsTest, ExpansionWritesOneNumberPerAddressInOrder) {
  WriteUser("lpi.txt", "127.0.0.250-127.0.1.2\n127.0.0.251\n127.0.0.0\n");
  EXPECT_EQ(Expand(), 8);
  EXPECT_EQ(last_result_, 0);
  EXPECT_EQ(ReadUser("iplist.tmp"),
            "2130706432\n2130706682\n2130706683\n2130706684\n2130706685\n2130706686\n2130706689\n2130706690\n");
  char text[16];
  EXPECT_EQ(PREF(Get_IPListDeviceAddress)(6, text, sizeof text), 0);
  EXPECT_STREQ(text, "127.0.1.1");
  EXPECT_EQ(PREF(Get_IPListDeviceAddress)(8, text, sizeof text), -1);
}

TEST_F(AddressListsTest, RangeOfMoreThan65536AddressesIsRefused) {
  WriteUser("lpi.txt", "127.0.0.1\n");
  struct Case {
    const char* first;
    const char* last;
    int result;
  } cases[] = {
      {"0.0.0.0", "255.255.255.255", -1},
      {"127.0.0.0", "127.1.0.0", -1},        // 65537 addresses
      {"127.0.0.0", "127.0.255.255", 0},     // exactly 65536
  };
  for (const Case& c : cases) {
    // The list is read again for each case, since an accepted range changes it; a refused one must
    // leave it exactly as it was.
    const std::string before = ReadUser("lpi.txt");
    EXPECT_EQ(PREF(Set_IPListDeviceAddresses)(c.first, c.last), c.result) << c.first << "-" << c.last;
    if (c.result != 0) {
      EXPECT_EQ(ReadUser("lpi.txt"), before);
    }
  }
  // The new text spans 16,777,217 addresses, so editing keeps to the same bound as adding. The
  // file then holds the first line and the one range accepted above.
  EXPECT_EQ(PREF(Edit_IPListDeviceAddresses)("127.0.0.1", "1.0.0.0-2.0.0.0"), -1);
  EXPECT_EQ(ReadUser("lpi.txt"), "127.0.0.1\n127.0.0.0-127.0.255.255\n");

  // A range written into the file by hand is refused by the expansion, not expanded.
  WriteUser("iplist.tmp", "1\n");
  WriteUser("lpi.txt", "0.0.0.1-255.255.255.254\n");
  EXPECT_EQ(Expand(), 0);
  EXPECT_EQ(last_result_, -1);
  // The earlier result is still there: a refused expansion reports 0 addresses and -1 without
  // overwriting the file.
  EXPECT_EQ(ReadUser("iplist.tmp"), "1\n");
}

// Ranges each within their bound may together cover more than the expansion holds: the
// whole search list expands to at most 262,144 addresses (four whole /16 networks).
TEST_F(AddressListsTest, WholeSearchListIsBoundedToo) {
  auto network = [](int n) { return "127." + std::to_string(n) + ".0.0"; };
  auto network_end = [](int n) { return "127." + std::to_string(n) + ".255.255"; };
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(PREF(Set_IPListDeviceAddresses)(network(n).c_str(), network_end(n).c_str()), 0) << n;
  }
  // Each network has 256 blocks of 254 searched addresses, 65,024 in all, so the four together
  // give 260,096. The bound for the whole list counts these searched addresses, which leaves room
  // for 2,048 more.
  EXPECT_EQ(Expand(), 4 * 65024);   // .0 and .255 are never searched
  const std::string full = ReadUser("lpi.txt");
  const std::string expanded = ReadUser("iplist.tmp");

  // A fifth network is refused, in either form; what fits below the bound is not.
  EXPECT_EQ(PREF(Set_IPListDeviceAddresses)(network(4).c_str(), network_end(4).c_str()), -1);
  EXPECT_EQ(PREF(Set_IPListDeviceAddress)((network(4) + "-" + network_end(4)).c_str()), -1);
  EXPECT_EQ(ReadUser("lpi.txt"), full);
  // Eight blocks of 254 make 2,032, and the 16 addresses of the next call bring the total from
  // 262,128 to exactly 262,144.
  EXPECT_EQ(PREF(Set_IPListDeviceAddresses)("127.9.0.0", "127.9.7.255"), 0);   // 2032 more
  EXPECT_EQ(PREF(Set_IPListDeviceAddresses)("127.9.8.1", "127.9.8.16"), 0);    // the bound
  const std::string at_bound = ReadUser("lpi.txt");
  EXPECT_EQ(PREF(Set_IPListDeviceAddress)("127.9.8.17"), -1);                 // one more
  EXPECT_EQ(ReadUser("lpi.txt"), at_bound);

  // Editing is bounded the same way.
  EXPECT_EQ(PREF(Delete_IPListDeviceAddress)("127.3.0.0-127.3.255.255"), 0);
  EXPECT_EQ(PREF(Edit_IPListDeviceAddresses)("127.9.8.1-127.9.8.16", "127.4.0.0-127.4.255.255"), 0);
  const std::string edited = ReadUser("lpi.txt");
  EXPECT_EQ(PREF(Edit_IPListDeviceAddresses)("127.9.0.0-127.9.7.255", "127.5.0.0-127.5.255.255"), -1);
  EXPECT_EQ(ReadUser("lpi.txt"), edited);

  // A list written by hand with more is not expanded: -1, "iplist.tmp" as it was. The same
  // network repeated counts once.
  std::string by_hand;
  for (int n = 0; n < 5; ++n) by_hand += network(n) + "-" + network_end(n) + "\n";
  WriteUser("lpi.txt", by_hand);
  EXPECT_EQ(Expand(), 0);
  EXPECT_EQ(last_result_, -1);
  EXPECT_EQ(ReadUser("iplist.tmp"), expanded);
  std::string repeated;
  // Added up line by line, 64 copies would come to 4,161,536 addresses, far over the bound. The
  // expansion succeeds because the bound applies to distinct addresses.
  for (int i = 0; i < 64; ++i) repeated += network(7) + "-" + network_end(7) + "\n";
  WriteUser("lpi.txt", repeated);
  EXPECT_EQ(Expand(), 65024);
  EXPECT_EQ(last_result_, 0);
}

TEST_F(AddressListsTest, ListLeftInTheInstallationFolderMovesIntoTheUserFolder) {
  WriteInstallFile("lpi.txt", "127.9.9.9\r\n");
  int32_t count = 0;
  // The first read of the list is enough to move the file. The calls after it work on the moved
  // copy: deleting a line that is not there returns 0, and the edit leaves a single line feed
  // where the carriage return was.
  EXPECT_EQ(PREF(Get_IPListNumOfDeviceStringAddress)(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(Exists(InstallFile("lpi.txt")));
  EXPECT_EQ(PREF(Delete_IPListDeviceAddress)("nothing"), 0);
  EXPECT_EQ(PREF(Edit_IPListDeviceAddresses)("127.9.9.9", "127.9.9.8"), 0);
  EXPECT_EQ(ReadUser("lpi.txt"), "127.9.9.8\n");
}

TEST_F(AddressListsTest, CallerNamedListMustStayInTheUserFolder) {
  WriteUser("other.txt", "00000001\n");
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_IPXBroadcastNumOfDeviceAddress2)(&count, "other.txt"), 0);
  EXPECT_EQ(count, 1);
  // One name climbs out of the folder, one is absolute and one is empty; each gives -1.
  for (const char* name : {"../string.csv", "/etc/passwd", ""}) {
    EXPECT_EQ(PREF(Get_IPXBroadcastNumOfDeviceAddress2)(&count, name), -1) << name;
  }
}

TEST_F(AddressListsTest, DiscoveryTablesAndMakerFlag) {
  // The four object ids the search asks for, per discovery type: the whole table, and
  // nothing written for a type outside it.
  const std::vector<std::vector<int32_t>> oid_ids = {
      {1, 2, 9, 3}, {1, 2, 9, 4}, {1, 7, 9, 4}, {8, 2, 9, 4}, {1, 6, 9, 3}};
  int32_t count = 0;
  EXPECT_EQ(PREF(Get_NumOfDiscoveryType)(&count), 0);
  EXPECT_EQ(size_t(count), oid_ids.size());
  EXPECT_EQ(PREF(Get_NumOfDiscoveryOid)(0, &count), 0);
  EXPECT_EQ(count, 4);
  for (int32_t type = 0; type < int32_t(oid_ids.size()); ++type) {
    int32_t ids[4] = {};
    // The call takes the address of a pointer to the buffer. The numbers are checked in ids
    // itself, so they must be written into the caller's array and not merely pointed to.
    int32_t* out = ids;
    EXPECT_EQ(PREF(Get_DiscoveryOidId)(type, 0, &out), 0) << type;
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 4), oid_ids[size_t(type)]) << type;
  }
  // These are the nearest values on either side of the valid types 0 to 4; the sevens show that
  // the buffer stays untouched.
  for (int32_t type : {-1, 5}) {
    int32_t ids[4] = {7, 7, 7, 7};
    int32_t* out = ids;
    EXPECT_EQ(PREF(Get_DiscoveryOidId)(type, 0, &out), -1) << type;
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 4), (std::vector<int32_t>{7, 7, 7, 7})) << type;
  }

  prefstore::MakerAnswerEntry entries[3] = {};
  entries[0].kind = 2;
  std::memcpy(entries[0].value, kMakerMacPrefixes[0], 3);  // a maker MAC
  entries[1].kind = 1;
  std::strcpy(reinterpret_cast<char*>(entries[1].value), "1.3.6.1.4.1.11.2.3");
  entries[2].kind = 9;
  entries[2].number = 5;
  // The flag starts at 77, which tells two failures apart: with only two of the three entries the
  // call returns -1 and leaves 77, while kinds 4 and 7 return -1 and set 255. Kind 4 fails with
  // the number 5 given here; the tests below pass 24 and get 0.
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

// Type 4 judges devices whose interface 1 is the loopback by their interface-2 MAC (id 6): the
// maker's prefix there makes the maker's device, whatever the object identifier.
TEST_F(AddressListsTest, LoopbackFirstTypeTakesTheMakersPrefixOnTheSecondInterface) {
  // With the maker's prefix both object identifiers give 1. Without it the identifier decides: 0
  // for the first, 3 for the one under 1.3.6.1.4.1.11.
  struct Case {
    bool maker_mac;
    const char* object_id;
    unsigned flag;
  } cases[] = {{true, "1.3.6.1.4.1.6947.1.1.4055", 1}, {true, "1.3.6.1.4.1.11.2", 1},
               {false, "1.3.6.1.4.1.6947.1.1.4055", 0}, {false, "1.3.6.1.4.1.11.2", 3}};
  for (const Case& c : cases) {
    prefstore::MakerAnswerEntry entries[3] = {};
    entries[0].kind = 6;
    std::memcpy(entries[0].value, c.maker_mac ? kMakerMacPrefixes[1] : (const uint8_t*)"\x02\x54\x52", 3);
    entries[1].kind = 1;
    std::strcpy(reinterpret_cast<char*>(entries[1].value), c.object_id);
    entries[2].kind = 9;
    entries[2].number = 24;
    unsigned char flag = 77;
    EXPECT_EQ(PREF(Get_MakerFlag)(4, 3, entries, &flag), 0) << c.object_id;
    EXPECT_EQ(flag, c.flag) << c.object_id << " maker MAC " << c.maker_mac;
  }
}

// The vendor subtrees are compared arc by arc: another enterprise whose number merely begins
// with the same digits is no such vendor.
TEST_F(AddressListsTest, MakerFlagComparesWholeArcsOfTheObjectId) {
  // A plain comparison of leading characters would take 1129 and 110 for 11, and 6410 for 641;
  // these must give 0. The subtree's root, with no further arcs, still counts as a match.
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
    // With the maker's prefix in this entry the flag could be 1 whatever the identifier, so a
    // different one is needed for the identifier to decide.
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
