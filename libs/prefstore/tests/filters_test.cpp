// Filters over a real list file of the simulated fleet, read through the device list store.
#include <unistd.h>

#include "fleet_list_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Each record sits in exactly one of two states here, checked or not, and the handle answers from
// a list that it builds from list.dat. Asking for the count needs no build call first, so the
// expected indexes 0 and 1 belong to fleet devices 1 and 3.
TEST_F(FleetStoreTest, EmptyFilterFileListsOneFilterAndFilterZeroListsEveryCheckedDevice) {
  std::vector<DeviceRecord> list = {FleetRecord(1), FleetRecord(2), FleetRecord(3)};
  list[1].checked = 0;   // not yet polled: never listed
  WriteList(list);
  PrefFilterListHandle h = 0;
  // Creation reports success as 1, unlike the other exports used here, which report it as 0. It
  // also leaves filter.dat on disk, as the next two checks show.
  ASSERT_EQ(PREF(FilterList_CreateObject)(&h), 1);
  EXPECT_TRUE(Exists(UserFile("filter.dat")));
  EXPECT_EQ(Mode(UserFile("filter.dat")), 0660u);
  int16_t filters = 0;
  EXPECT_EQ(PREF(FilterList_GetNumOfFilters)(&filters, h), 0);
  // Filter 0 is counted although it has no entry in filter.dat, so the number is one more than the
  // entries in the file.
  EXPECT_EQ(filters, 1);
  int32_t count = 0;
  EXPECT_EQ(PREF(FilterList_GetNumOfDevices)(&count, h), 0);   // builds all devices first
  EXPECT_EQ(count, 2);
  DeviceRecord r;
  // With two listed devices the valid indexes are 0 and 1, so index 2 is the first one out of
  // range and gives an error.
  EXPECT_EQ(PREF(FilterList_GetDeviceStatusByIndex)(2, &r, h), -1);
  char id[40];
  std::memset(id, 'x', sizeof id);
  // The identity has 39 characters and needs a 40th byte for the terminator. A buffer of 39 still
  // yields result 0, so a caller can't tell from the result that nothing was written; the fill
  // with 'x' makes that visible.
  EXPECT_EQ(PREF(FilterList_GetDeviceId)(0, 39, id, h), 0);
  EXPECT_EQ(id[0], 'x');   // too small: untouched
  EXPECT_EQ(PREF(FilterList_GetDeviceId)(0, 40, id, h), 0);
  EXPECT_STREQ(id, "00000QPA0000001021ce0000001127000010001");
  EXPECT_EQ(PREF(FilterList_GetDeviceId)(2, 40, id, h), -1);
  char found = 9;
  // The lookup key is the identity without its twelve address digits, 27 characters here. An
  // unlisted device is a normal answer, result 0 with found 0, while the empty key further down is
  // an error.
  EXPECT_EQ(PREF(FilterList_IsExistDevice)("00000QMA0000002021ce2000002", &found, h), 0);
  EXPECT_EQ(found, 0);   // unchecked device is not in the list
  EXPECT_EQ(PREF(FilterList_IsExistDevice)("00000QSA0000003021ce1000003", &found, h), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(PREF(FilterList_IsExistDevice)("", &found, h), -1);
  std::memset(&r, 0, sizeof r);
  EXPECT_EQ(PREF(FilterList_GetDeviceStatus)("00000QSA0000003021ce1000003", &r, h), 0);
  EXPECT_STREQ(r.nodeName, "printserver-0003");
  PREF(FilterList_ReleaseObject)(h);
}

// Filter numbers are the keys by which other calls find a filter, so the test pins both how they
// are given out and where the entries lie in the file. Deleting 2 out of 1, 2, 3 leaves a gap, and
// the next filter added takes it instead of becoming 4.
TEST_F(FleetStoreTest, NumbersFillTheFirstGapAndNamesMustBeFree) {
  WriteFleet(4);
  EXPECT_EQ(AddFilter("A", 0, {}), 0);
  EXPECT_EQ(AddFilter("B", 0, {}), 0);
  EXPECT_EQ(AddFilter("C", 0, {}), 0);
  EXPECT_EQ(PREF(Delete_FilterData)(2), 0);
  EXPECT_EQ(AddFilter("D", 0, {}), 0);
  const std::string file = ReadUser("filter.dat");
  // An entry without conditions or addresses takes 320 + 4 + 72 = 396 bytes, so three entries
  // start at 0, 396 and 792. The number is the first field of an entry and the name follows at
  // offset 4.
  ASSERT_EQ(file.size(), 3 * (320 + 4 + 72));
  EXPECT_EQ(I32At(file, 0), 1);
  // The new entry lies between 1 and 3 and not at the end, so the file stays in order of number.
  EXPECT_EQ(I32At(file, 396), 2);
  EXPECT_EQ(file.substr(396 + 4, 2), std::string("D\0", 2));
  EXPECT_EQ(I32At(file, 792), 3);
  // The 76 bytes are the 4 + 72 that follow the 320 byte head; the stored length leaves the head
  // out.
  EXPECT_EQ(I32At(file, 60), 76);   // body length of an entry without conditions

  // Taken names change nothing.
  EXPECT_EQ(AddFilter("All Devices", 0, {}), 0);
  // A refused name also returns 0, so the result doesn't tell whether a filter was added. The
  // comparison of the whole file with its earlier contents is what proves that nothing changed.
  EXPECT_EQ(AddFilter("C", 0, {}), 0);
  EXPECT_EQ(AddFilter("", 0, {}), 0);
  EXPECT_EQ(ReadUser("filter.dat"), file);

  char found = 0;
  int16_t number = -1;
  EXPECT_EQ(PREF(Get_FilterIndex)("D", &found, &number), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(number, 2);
  // The name of filter 0 is not in filter.dat; it equals the message text that the fixture puts
  // into string.csv.
  EXPECT_EQ(PREF(Get_FilterIndex)("All Devices", &found, &number), 0);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(PREF(Is_FilterExist)("d", &found), 0);
  EXPECT_EQ(found, 0);   // names compare exactly
  char name[256];
  EXPECT_EQ(PREF(Get_FilterName)(3, name), 0);
  EXPECT_STREQ(name, "C");
  EXPECT_EQ(PREF(Get_FilterName)(0, name), 0);
  EXPECT_STREQ(name, "All Devices");
}

// One row of the condition table: the arguments for AddFilter and the node names that must pass,
// in the order of the device list.
struct FilterCase {
  const char* what;
  // Bit i switches on the text at position i of the conditions, so 16 | 32 uses positions 4 and 5.
  // Texts before the wanted position are left empty to keep the positions right.
  uint32_t mask;
  std::vector<std::string> conditions;
  // Entries are separated by line feeds. A range may be given with its ends in either order.
  const char* addresses;
  // 0 demands that all conditions hold, 1 that at least one does. Without conditions, 0 therefore
  // passes the whole fleet and 1 passes nobody, unless the address list lets a device in.
  uint8_t combine;
  uint8_t ignore_case;
  Names expected;
};

TEST_F(FleetStoreTest, ConditionKindsPickTheRightDevices) {
  WriteFleet(8);
  // The expected names follow from FleetRecord: the personality repeats after four devices, so
  // print servers are 3 and 7. The floor is 1 + n % 5, which gives Floor 2 for devices 1 and 6;
  // joined with the QP models 1 and 5 by "or" that makes 1, 5 and 6, and by "and" just 1.
  const std::vector<FilterCase> cases = {
      {"no kinds, all must hold", 0, {}, "", 0, 0,
       {"printer-0001", "mfp-0002", "printserver-0003", "other-0004", "printer-0005", "mfp-0006",
        "printserver-0007", "other-0008"}},
      {"no kinds, one is enough", 0, {}, "", 1, 0, {}},
      {"no kinds, one is enough, address list", 0, {}, "127.0.10.2\n127.0.10.7", 1, 0, {"mfp-0002", "printserver-0007"}},
      {"address range with swapped ends", 0, {}, "127.0.10.6-127.0.10.4", 1, 0, {"other-0004", "printer-0005", "mfp-0006"}},
      {"MAC prefix", 1, {"021ce1*,"}, "", 0, 0, {"printserver-0003", "printserver-0007"}},
      {"MAC in capitals without ignore case", 1, {"021CE1*,"}, "", 0, 0, {}},
      {"MAC in capitals with ignore case", 1, {"021CE1*,"}, "", 0, 1, {"printserver-0003", "printserver-0007"}},
      {"node address range condition", 2, {"", "127.0.10.2-127.0.10.3,"}, "", 0, 0, {"mfp-0002", "printserver-0003"}},
      {"node address wildcard", 2, {"", "127.0.10.?,"}, "", 0, 0,
       {"printer-0001", "mfp-0002", "printserver-0003", "other-0004", "printer-0005", "mfp-0006",
        "printserver-0007", "other-0008"}},
      {"node name, two items", 4, {"", "", "mfp-*,other-0004,"}, "", 0, 0, {"mfp-0002", "other-0004", "mfp-0006"}},
      {"node name ignore case", 4, {"", "", "PRINTER*,"}, "", 0, 1, {"printer-0001", "printer-0005"}},
      {"node name case matters", 4, {"", "", "PRINTER*,"}, "", 0, 0, {}},
      {"model", 16, {"", "", "", "", "QS-???,"}, "", 0, 0, {"printserver-0003", "printserver-0007"}},
      {"location", 32, {"", "", "", "", "", "Floor 2,"}, "", 0, 0, {"printer-0001", "mfp-0006"}},
      {"contact", 64, {"", "", "", "", "", "", "Help*,"}, "", 0, 0, {"other-0004", "other-0008"}},
      {"model and location both", 16 | 32, {"", "", "", "", "QP-*,", "Floor 2,"}, "", 0, 0, {"printer-0001"}},
      {"model or location", 16 | 32, {"", "", "", "", "QP-*,", "Floor 2,"}, "", 1, 0,
       {"printer-0001", "printer-0005", "mfp-0006"}},
  };
  // The counter mirrors the numbers the store gives out, which run 1, 2, 3 as filters are added
  // without deleting. This needs row texts that still differ once cut to the size of the name
  // field: a taken name is also answered with 0, and the counter would then run ahead of the file.
  int number = 0;
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(AddFilter(c.what, c.mask, c.conditions, c.addresses, c.combine, c.ignore_case), 0);
    ++number;
    EXPECT_EQ(Passing(number), c.expected);
  }
}

// A build that fails must not destroy what the handle already holds. The filter's own condition, a
// node name of "*", would match both devices and doesn't mention addresses, yet the malformed
// address of one device stops the build.
TEST_F(FleetStoreTest, BadDeviceAddressFailsTheBuildAndKeepsTheOldList) {
  std::vector<DeviceRecord> list = {FleetRecord(1), FleetRecord(2)};
  // Three parts instead of four, so the text can't be read as an IPv4 address.
  std::snprintf(list[1].ipAddress, sizeof list[1].ipAddress, "127.0.10");
  WriteList(list);
  ASSERT_EQ(AddFilter("names", 4, {"", "", "*,"}), 0);
  PrefFilterListHandle h = 0;
  ASSERT_EQ(PREF(FilterList_CreateObject)(&h), 1);
  // Filter 0 builds over the same record without error, and gives the handle the list of two that
  // must survive the next call.
  ASSERT_EQ(PREF(FilterList_GetDeviceList)(0, 1, h), 0);
  EXPECT_EQ(PREF(FilterList_GetDeviceList)(1, 1, h), -1);
  int32_t count = 0;
  EXPECT_EQ(PREF(FilterList_GetNumOfDevices)(&count, h), 0);
  EXPECT_EQ(count, 2);
  PREF(FilterList_ReleaseObject)(h);
}

// A device list that the device list store refuses (here a record whose device kind no list
// knows) is no empty list: every build over it fails and the list built before stays.
TEST_F(FleetStoreTest, AListTheDeviceListStoreRefusesFailsEveryBuild) {
  WriteFleet(3);
  ASSERT_EQ(AddFilter("names", 4, {"", "", "*,"}), 0);
  PrefFilterListHandle h = 0;
  ASSERT_EQ(PREF(FilterList_CreateObject)(&h), 1);
  // The good list has to be built before the damaged file is written; otherwise there would be no
  // earlier list to keep.
  ASSERT_EQ(PREF(FilterList_GetDeviceList)(0, 1, h), 0);
  std::vector<DeviceRecord> damaged = {FleetRecord(1), FleetRecord(2), FleetRecord(3)};
  damaged[2].deviceKind = 9;
  // The handle stays open while list.dat is replaced. The next builds fail, which shows that they
  // read the file again and don't reuse the records loaded earlier.
  WriteList(damaged);
  EXPECT_EQ(PREF(FilterList_GetDeviceList)(0, 1, h), -1);
  EXPECT_EQ(PREF(FilterList_GetDeviceList)(1, 1, h), -1);
  EXPECT_EQ(PREF(FilterList_GetDeviceListFromName)("", 1, h), -1);
  EXPECT_EQ(PREF(FilterList_GetDeviceListFromName)("names", 1, h), -1);
  int32_t count = 0;
  EXPECT_EQ(PREF(FilterList_GetNumOfDevices)(&count, h), 0);
  EXPECT_EQ(count, 3);  // the list built before
  PrefFilterListHandle fresh = 0;
  ASSERT_EQ(PREF(FilterList_CreateObject)(&fresh), 1);
  // A new handle has no list, so asking for the count starts a build, and that fails on the
  // damaged file. The same question to h succeeds because h still has its three devices.
  EXPECT_EQ(PREF(FilterList_GetNumOfDevices)(&count, fresh), -1);
  PREF(FilterList_ReleaseObject)(fresh);
  PREF(FilterList_ReleaseObject)(h);
}

TEST_F(FleetStoreTest, MissingFilterNumberKeepsTheListAndByNameBuildsEmptyLists) {
  WriteFleet(3);
  ASSERT_EQ(AddFilter("nothing", 4, {"", "", "nobody,"}), 0);
  PrefFilterListHandle h = 0;
  ASSERT_EQ(PREF(FilterList_CreateObject)(&h), 1);
  // An unknown number is no error, but it also doesn't produce an empty list: the count that
  // follows is the whole fleet of 3.
  EXPECT_EQ(PREF(FilterList_GetDeviceList)(9, 1, h), 0);
  int32_t count = -1;
  EXPECT_EQ(PREF(FilterList_GetNumOfDevices)(&count, h), 0);
  EXPECT_EQ(count, 3);
  // This filter exists and no node is called "nobody", so the built list is empty. The count must
  // stay 0; an empty list must not be taken for one that was never built, which would give 3.
  EXPECT_EQ(PREF(FilterList_GetDeviceListFromName)("nothing", 1, h), 0);
  EXPECT_EQ(PREF(FilterList_GetNumOfDevices)(&count, h), 0);
  EXPECT_EQ(count, 0);
  // The empty name stands for all devices, so the count goes from 0 back to 3.
  EXPECT_EQ(PREF(FilterList_GetDeviceListFromName)("", 1, h), 0);
  EXPECT_EQ(PREF(FilterList_GetNumOfDevices)(&count, h), 0);
  EXPECT_EQ(count, 3);
  int32_t time = 0;
  char valid = 0;
  EXPECT_EQ(PREF(FilterList_GetTimestamp)(&time, &valid, h), 0);
  PREF(FilterList_ReleaseObject)(h);
}

// Mask 8 uses the text at position 3. The pattern "*" lets both devices pass as long as the
// catalog library can be used.
TEST_F(FleetStoreTest, NetworkCardConditionAsksTheCatalog) {
  WriteFleet(2);
  ASSERT_EQ(AddFilter("cards", 8, {"", "", "", "*,"}), 0);
  EXPECT_EQ(Passing(1), (Names{"printer-0001", "mfp-0002"}));
}

TEST_F(FleetStoreTest, NetworkCardConditionWithoutTheCatalogFailsTheBuild) {
  WriteFleet(2);
  ASSERT_EQ(AddFilter("cards", 8, {"", "", "", "*,"}), 0);
  // The library goes after the filter is stored and before the build, so the failure comes from
  // the build and not from adding the filter.
  ASSERT_EQ(::unlink(InstallFile("oidcatalog.so").c_str()), 0);
  int result = 0;
  // The failure has to be read through the pointer. Passing still asks its handle for a count, and
  // a handle without a list answers that by building all devices, so the returned names say
  // nothing about it.
  Passing(1, &result);
  EXPECT_EQ(result, -1);
}

TEST_F(FleetStoreTest, ConditionTextsAndHeader) {
  WriteFleet(1);
  // The address text holds an empty line and ends in a line feed; neither makes an entry, so two
  // addresses are counted below.
  ASSERT_EQ(AddFilter("mixed", 2 | 4, {"", "127.0.10.9,", "alpha,beta,"}, "127.0.0.1\n\n127.0.0.2-127.0.0.9\n"), 0);
  int32_t size = 0;
  EXPECT_EQ(PREF(FilterList_GetFilterConditionSize)(1, 0, "NodeAddrFilter", &size, 0), 0);
  EXPECT_EQ(size, 33 * 2 + 12 + 1);
  std::vector<char> text(static_cast<size_t>(size));
  EXPECT_EQ(PREF(FilterList_GetFilterCondition)(1, 0, "NodeAddrFilter", size, text.data(), 0), 0);
  // The address list comes before the node address condition in one text, and a space is added
  // after each comma.
  EXPECT_STREQ(text.data(), "127.0.0.1, 127.0.0.2-127.0.0.9, 127.0.10.9, ");
  char small[16];
  EXPECT_EQ(PREF(FilterList_GetFilterCondition)(1, 0, "NodeNameFilter", sizeof small, small, 0), 0);
  EXPECT_STREQ(small, "alpha, beta, ");
  EXPECT_EQ(PREF(FilterList_GetFilterCondition)(1, 0, "NoSuchFilter", sizeof small, small, 0), -1);
  // A known kind without a condition needs one byte for the terminator, whereas filter 0 reports 0
  // bytes and an unknown kind name is an error.
  EXPECT_EQ(PREF(FilterList_GetFilterConditionSize)(1, 0, "ContactFilter", &size, 0), 0);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(PREF(FilterList_GetFilterConditionSize)(0, 0, "ContactFilter", &size, 0), 0);
  EXPECT_EQ(size, 0);
  prefstore::FilterHeader header{};
  prefstore::FilterConditionBlock block{};
  int32_t addresses = 0;
  EXPECT_EQ(PREF(FilterList_GetFilterHeader)(1, &header, &addresses, &block, 0), 0);
  EXPECT_EQ(addresses, 2);
  EXPECT_EQ(block.kindMask, 6u);
  // To the 4 + 72 of a bare entry come 64 for two addresses, 32 each, and a block of 4 bytes plus
  // text for both conditions: 4 + 64 + 72 + 260 + 516 = 916.
  EXPECT_EQ(header.bodyLength, 4 + 64 + 72 + (4 + 256) + (4 + 512));
}

// A filter password can be proved by the password itself or by a token from an earlier proof. The
// filter number is part of the token, so a token for filter 1 proves nothing for another filter.
TEST_F(FleetStoreTest, FilterPasswordsAndTokensCarryTheFilterNumber) {
  WriteFleet(1);
  FilterData2 d{};
  std::snprintf(d.name, sizeof d.name, "locked");
  d.passwordFlag = 1;
  std::snprintf(d.password, sizeof d.password, "s3cret");
  // The record carries pointers, so these seven texts must stay alive until Add_FilterData2
  // returns.
  const char* none[7] = {"", "", "", "", "", "", ""};
  d.conditions = none;
  d.addresses = "";
  ASSERT_EQ(PREF(Add_FilterData2)(&d, 1), 0);
  char flag = 0;
  EXPECT_EQ(PREF(FilterList_IsNeedFilterPassword)(1, &flag, 0), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(PREF(FilterList_IsNeedFilterPassword)(7, &flag, 0), 0);
  EXPECT_EQ(flag, 1);   // unknown filters ask too
  EXPECT_EQ(PREF(FilterList_IsNeedFilterPassword)(0, &flag, 0), 0);
  EXPECT_EQ(flag, 0);

  unsigned char token[16], admin_token[16];
  int32_t filter_proved = 0, admin_proved = 0, needed = 0;
  EXPECT_EQ(PREF(Is_NeedPassword)(0, 1, 1, "s3cret", nullptr, nullptr, nullptr, "A", "B", token,
                                  admin_token, &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(filter_proved, 1);
  EXPECT_EQ(needed, 0);
  unsigned char digest[16];
  PREF(Make_MD5)("s3cret", digest);
  std::string hex;
  char two[3];
  for (unsigned char b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  unsigned char expected[16];
  // The token is the MD5 of the filter number, the two caller texts and the password digest as
  // lower case hex. For filter 1 with "A" and "B" that is "1AB" followed by 32 digits.
  PREF(Make_MD5)(("1AB" + hex).c_str(), expected);
  EXPECT_EQ(std::memcmp(token, expected, 16), 0);
  // The token outweighs the wrong password: one valid proof is enough. The same call without it
  // must ask for a password.
  EXPECT_EQ(PREF(Is_NeedPassword)(0, 1, 1, "wrong", nullptr, expected, nullptr, "A", "B", token,
                                  admin_token, &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(filter_proved, 1);
  EXPECT_EQ(PREF(Is_NeedPassword)(0, 1, 1, "wrong", nullptr, nullptr, nullptr, "A", "B", token,
                                  admin_token, &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(needed, 1);

  // A filter that no longer exists asks for a password that no filter password proves;
  // the administrator's (here the empty default) still does.
  EXPECT_EQ(PREF(Is_NeedPassword)(0, 1, 7, "s3cret", nullptr, expected, nullptr, "A", "B", token,
                                  admin_token, &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(filter_proved, 0);
  EXPECT_EQ(needed, 1);
  // An empty administrator password is a proof that gets checked, while nullptr in the calls above
  // means that none was offered.
  EXPECT_EQ(PREF(Is_NeedPassword)(0, 1, 7, nullptr, "", nullptr, nullptr, "A", "B", token,
                                  admin_token, &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(admin_proved, 1);
  EXPECT_EQ(needed, 0);
}

// Mode 1 copies the filter file, mode 2 puts the copy back and uses it up, so a second mode 2
// finds nothing and fails. Mode 0 succeeds even without a copy.
TEST_F(FleetStoreTest, BackupModesAndTwinsOfTheInstallation) {
  WriteFleet(1);
  ASSERT_EQ(AddFilter("one", 0, {}), 0);
  EXPECT_EQ(PREF(Backup_FilterData)(1), 0);
  EXPECT_EQ(Mode(UserFile("filter_backup.dat")), 0660u);
  ASSERT_EQ(AddFilter("two", 0, {}), 0);
  EXPECT_EQ(PREF(Backup_FilterData)(2), 0);
  EXPECT_FALSE(Exists(UserFile("filter_backup.dat")));
  int16_t filters = 0;
  // The number of filters can be asked without a list object, with 0 in place of the handle.
  EXPECT_EQ(PREF(FilterList_GetNumOfFilters)(&filters, 0), 0);
  // Filter 0 and "one" make 2; had "two" survived the restore, it would be 3.
  EXPECT_EQ(filters, 2);
  EXPECT_EQ(PREF(Backup_FilterData)(2), -1);
  EXPECT_EQ(PREF(Backup_FilterData)(0), 0);
}

TEST_F(FleetStoreTest, ReplacingKeepsNumberAndDigestUnlessANewPasswordComes) {
  WriteFleet(1);
  ASSERT_EQ(AddFilter("old", 0, {}), 0);
  const std::string before = ReadUser("filter.dat");
  FilterData d{};
  d.edit = 1;
  d.number = 1;
  std::snprintf(d.name, sizeof d.name, "new");
  d.kindMask = 4;
  const char* conditions[7] = {"", "", "x*,", "", "", "", ""};
  d.conditions = conditions;
  char a[] = "127.1.1.1";
  d.addresses.push_back(a);
  ASSERT_EQ(PREF(Add_FilterData)(&d, 1), 0);
  const std::string after = ReadUser("filter.dat");
  EXPECT_EQ(I32At(after, 0), 1);
  EXPECT_EQ(after.substr(4, 4), std::string("new\0", 4));
  // Bytes 40 to 55 of an entry hold the password digest. No new password was flagged, so the edit
  // must carry over the old digest although it replaces the name and the conditions.
  EXPECT_EQ(after.substr(40, 16), before.substr(40, 16));
  // The seven kinds use bits 1 to 64, so 0x80 is the first value outside them and the edit is
  // refused.
  d.kindMask = 0x80;   // no such kind
  EXPECT_EQ(PREF(Add_FilterData)(&d, 1), -1);
  // Filter 0 keeps its password in the main record.
  FilterData zero{};
  zero.edit = 1;
  zero.passwordFlag = 1;
  zero.newPasswordFlag = 1;
  std::snprintf(zero.password, sizeof zero.password, "all");
  // Number 0 is left at its default, and the empty name doesn't stop this edit as it stops a new
  // filter; the flag read back below proves that it took effect.
  EXPECT_EQ(PREF(Add_FilterData)(&zero, 1), 0);
  char flag = 0;
  EXPECT_EQ(PREF(FilterList_IsNeedFilterPassword)(0, &flag, 0), 0);
  EXPECT_EQ(flag, 1);
}

}  // namespace
