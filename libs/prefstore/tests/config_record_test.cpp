// The main settings record "ovp.dat": stored bytes, repair, upgrades, field rules.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "alertcore/alertcore_api.h"
#include "platform/named_mutex.h"
#include "prefstore/config_file_record.h"

#include "store_fixture.h"

namespace {

// Calls the store's exported functions and compares the stored record with expected bytes at fixed
// offsets, or goes the other way: writes a prepared record and checks what the next call returns
// and leaves on disk. Both ways start from a default record of 5432 bytes built here independently
// of the store's own structures. A record changed between two calls is noticed by the next one, so
// a plain read is enough to set off repair, upgrade or recovery. Successful stores also renew the
// last good copy, so the order of calls within a test matters.
const std::string kEmptyMd5("\xd4\x1d\x8c\xd9\x8f\x00\xb2\x04\xe9\x80\x09\x98\xec\xf8\x42\x7e", 16);

// A piece of the record: the bytes to lay over it from the offset on. A string with its own length
// is used because the bytes may contain zeros.
struct Field {
  size_t offset;
  std::string bytes;
};

// Copies the number as it lies in memory, so the result has the file's byte order on a
// little-endian machine: 13 becomes 0D 00 00 00.
std::string Le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Le16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// The default record written out byte for byte from the stored layout.
std::string GoldenDefaults() {
  // Starts with zeros throughout, so an offset not listed below is expected to be zero, gaps
  // included. A comparison with the whole string therefore also catches stray bytes between the
  // fields.
  std::string r(5432, '\0');
  const Field fields[] = {
      {0, Le32(13)},        {4, kEmptyMd5},        {20, Le32(-1)},       {24, kEmptyMd5},
      {44, Le32(3)},        {568, Le16(11561)},    {830, Le16(8080)},    {1610, Le16(11561)},
      {1620, Le32(3)},      {1624, kEmptyMd5},     {1641, "\x01"},       {1642, "\x01"},
      {1643, "\x01"},       {1649, "\x01"},
  };
  // Replaces as many bytes as it inserts; the length stays 5432 and later offsets do not shift.
  for (const Field& f : fields) r.replace(f.offset, f.bytes.size(), f.bytes);
  return r;
}

class ConfigRecordTest : public StoreTest {
 protected:
  std::string Record() { return ReadUser("ovp.dat"); }
  void StoreRecord(const std::string& r) { WriteUser("ovp.dat", r); }
  // Besides returning the value, this makes the store load the record, and many tests call it for
  // that effect alone. The starting value -1 shows up if the call leaves the output unset.
  int32_t NetworkSettings() {
    int32_t v = -1;
    EXPECT_EQ(PREF(Get_NetworkSettings)(&v), 0);
    return v;
  }
};

// One read creates both the record and its last good copy, so recovery has something to fall back
// on from the first use.
TEST_F(ConfigRecordTest, MissingFileIsReplacedByTheDefaults) {
  std::remove(UserFile("ovp.dat").c_str());
  EXPECT_EQ(NetworkSettings(), 3);
  EXPECT_EQ(Record(), GoldenDefaults());
  EXPECT_EQ(ReadUser("ovp_lastgood.dat"), GoldenDefaults());
  EXPECT_EQ(Mode(UserFile("ovp_lastgood.dat")), 0660u);
}

// A file that exists but cannot be read whole: kept aside untouched under a name of its own,
// replaced by the last good copy (or the defaults), and the event recorded.
class DamagedConfigTest : public ConfigRecordTest {
 protected:
  // The names of the files kept aside, and their contents.
  std::vector<std::pair<std::string, std::string>> KeptAside() const {
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& entry : std::filesystem::directory_iterator(install_->UserFolder())) {
      const std::string name = entry.path().filename().string();
      // Searching backwards from position 0 can match at the start of the name alone, which makes
      // this a prefix test.
      if (name.rfind("ovp_damaged_", 0) == 0) kept.emplace_back(name, ReadAll(entry.path()));
    }
    return kept;
  }
  std::string Events() const { return ReadUser("settings_events.log"); }
  // Asks for a change from the password to itself. The store reports a change just when the old
  // password matches, so this checks the password without altering it.
  bool AdminPasswordIs(const char* password) {
    int32_t changed = 0;
    EXPECT_EQ(PREF(Set_NewPassword)(password, password, &changed), 0);
    return changed == 1;
  }
};

// Two stores come first, a password and the value 42, and both must survive each kind of damage.
// That works because the last good copy follows every successful store; a copy left at an earlier
// state would bring back other values.
TEST_F(DamagedConfigTest, TheLastGoodCopyTakesThePlaceOfADamagedFile) {
  int32_t changed = 0;
  ASSERT_EQ(PREF(Set_NewPassword)("", "s3cret", &changed), 0);
  ASSERT_EQ(changed, 1);
  ASSERT_EQ(PREF(Set_NetworkSettings)(42), 0);
  const std::string good = Record();
  // Works on a copy of the sound record and keeps its length, so the cases built with it fail on
  // their values and not on their size.
  auto with = [&good](size_t offset, const std::string& bytes) {
    return std::string(good).replace(offset, bytes.size(), bytes);
  };
  struct Damage {
    const char* what;
    std::string bytes;
  } const damages[] = {
      {"one byte short", good.substr(0, good.size() - 1)},
      {"a hundred bytes", good.substr(0, 100)},
      {"empty", ""},
      // Whole records whose values no writer of the record stores.
      {"only 0xFF bytes", std::string(good.size(), '\xff')},
      {"format number 0", with(0, Le32(0))},
      {"a proxy server name without its end", with(573, std::string(256, 'p'))},
      {"an other agent's address without its end", with(1353, std::string(257, 'a'))},
      {"a network time-out of 61 seconds", with(1620, Le32(61))},
      {"a byte in a gap of the layout", with(829, "\x01")},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Clears what the previous round left, so that the file found afterwards belongs to this round
    // and the expected number is one.
    for (const auto& [name, bytes] : KeptAside()) std::remove(UserFile(name).c_str());
    StoreRecord(d.bytes);
    // The very call that meets the damage already answers from the last good copy and succeeds;
    // the caller sees no error, and the event log tells what happened.
    EXPECT_EQ(NetworkSettings(), 42);
    EXPECT_EQ(Record(), good);
    EXPECT_TRUE(AdminPasswordIs("s3cret"));
    const auto kept = KeptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].second, d.bytes);   // kept as it was
    EXPECT_NE(Events().find(kept[0].first + "; the last good copy took its place"), std::string::npos)
        << Events();
  }
}

// Falling back to the defaults would silently switch off password protection, so here the first
// call fails, unlike recovery from a good copy. The output is set to 1 even so, which makes a
// caller that ignores the result ask for a password.
TEST_F(DamagedConfigTest, WithoutAGoodCopyTheCallThatFindsItFailsAndTheDefaultsCome) {
  int32_t changed = 0;
  ASSERT_EQ(PREF(Set_NewPassword)("", "s3cret", &changed), 0);
  ASSERT_EQ(PREF(Set_AdminPassRequest)(0x7), 0);
  // One byte less than the full 5432.
  const std::string damaged = Record().substr(0, 5431);
  // A last good copy that is damaged itself is no good copy.
  WriteUser("ovp_lastgood.dat", std::string(5432, '\xff'));
  StoreRecord(damaged);
  // The caller asking whether a password is needed learns that the settings are gone,
  // rather than reading "no password needed" as if that were the user's choice.
  unsigned char needed = 0;
  EXPECT_EQ(PREF(ConfigFileManager_GetAdmPassRequest)(nullptr, 0x1, &needed), -1);
  EXPECT_EQ(needed, 1);
  EXPECT_EQ(Record(), GoldenDefaults());
  ASSERT_EQ(KeptAside().size(), 1u);
  EXPECT_EQ(KeptAside()[0].second, damaged);
  EXPECT_NE(Events().find("the defaults took its place"), std::string::npos) << Events();
  EXPECT_NE(Events().find("password protection is OFF"), std::string::npos) << Events();
  // Once reported, the store works on with the defaults.
  EXPECT_EQ(NetworkSettings(), 3);
  // Still one file: the defaults written by the failed call are a sound record, so the second read
  // finds no new damage.
  EXPECT_EQ(KeptAside().size(), 1u);
}

// A symbolic link stands in the record's place here, and both reading and storing fail. Following
// it would overwrite the target, and treating it as damage would move it aside; the target's text,
// the link itself and the empty list of kept files rule out both.
TEST_F(DamagedConfigTest, AFileThatCannotBeOpenedIsNeverOverwritten) {
  NetworkSettings();
  const std::string target = install_->folder() + "elsewhere.dat";
  WriteAll(target, "not a record");
  std::remove(UserFile("ovp.dat").c_str());
  ASSERT_EQ(symlink(target.c_str(), UserFile("ovp.dat").c_str()), 0);
  int32_t value = 0;
  EXPECT_EQ(PREF(Get_NetworkSettings)(&value), -1);
  EXPECT_EQ(PREF(Set_NetworkSettings)(9), -1);
  EXPECT_EQ(ReadAll(target), "not a record");
  struct stat st;
  // Examines the link itself, where stat would follow it to the target.
  ASSERT_EQ(lstat(UserFile("ovp.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(KeptAside().empty());
}

TEST_F(ConfigRecordTest, RecordHoldsSecretsForTheInstallationsAccountsOnly) {
  NetworkSettings();
  EXPECT_EQ(Mode(UserFile("ovp.dat")), 0660u);
}

// Each case puts a default record back to an older format and fills fields that the upgrade must
// convert, clear or keep. Format 10 gets its protocol switches reset to 1 and 0, while 11 and 12
// keep theirs. Formats below 12 end with automatic refresh on; format 12 keeps its setting, and
// the start-up switch becomes 1 if that setting was off.
TEST_F(ConfigRecordTest, OlderFormatsAreUpgradedInPlace) {
  struct Case {
    int32_t format;
    uint8_t auto_refresh;      // byte 1648 before
    uint8_t v1, v3;            // 1643/1644 after
    uint8_t auto_after, startup_after;
  } cases[] = {
      {10, 0, 1, 0, 1, 0},
      {11, 0, 0, 1, 1, 0},   // 11 keeps its protocol switches
      {12, 1, 0, 1, 1, 0},
      {12, 0, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // Joins both inputs into one number for the failure message: format 12 with refresh on shows
    // as 121.
    SCOPED_TRACE(c.format * 10 + c.auto_refresh);
    std::string r = GoldenDefaults();
    r.replace(0, 4, Le32(c.format));
    r[1643] = 0;
    r[1644] = 1;
    r.replace(1646, 2, Le16(2));
    r[1648] = char(c.auto_refresh);
    r[1649] = 7;
    r.replace(1650, 2, Le16(0x5555));
    r.replace(1652, 4, Le32(0x12345678));
    r.replace(1656, 4, Le32(0x2345678));
    r[829] = 9;                      // a gap the older layouts did not keep zero
    // -7 lies outside the permitted range and must become 3, while 5 is valid and must survive the
    // upgrade.
    r.replace(1620, 4, Le32(c.format < 11 ? -7 : 5));
    StoreRecord(r);
    // Performs the upgrade. The read further down must then leave the record alone, which shows
    // that the result passes the store's own checks.
    NetworkSettings();
    const std::string after = Record();
    EXPECT_EQ(after[829], 0);
    EXPECT_EQ(I32At(after, 1620), c.format < 11 ? 3 : 5);
    EXPECT_EQ(NetworkSettings(), c.format < 11 ? 3 : 5);   // read again as a sound record
    EXPECT_EQ(Record(), after);
    EXPECT_EQ(I32At(after, 0), 13);
    EXPECT_EQ(uint8_t(after[1643]), c.v1);
    EXPECT_EQ(uint8_t(after[1644]), c.v3);
    EXPECT_EQ(U16At(after, 1646), c.format < 11 ? 0 : 2);
    EXPECT_EQ(uint8_t(after[1648]), c.auto_after);
    EXPECT_EQ(uint8_t(after[1649]), c.startup_after);
    EXPECT_EQ(U16At(after, 1650), 0);
    EXPECT_EQ(I32At(after, 1652), 0);
    EXPECT_EQ(I32At(after, 1656), 0);
    // From offset 1660 to the end of the 5432 bytes are 3772 bytes, and all must be zero.
    EXPECT_EQ(after.substr(1660), std::string(3772, '\0'));
  }
}

// A value out of range becomes 3 and is not moved to the nearest limit: 61 is stored as 3, not 60.
// The setter reports success in either case.
TEST_F(ConfigRecordTest, NetworkTimeOutKeepsOneToSixtySeconds) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 3}, {61, 3}, {-5, 3}, {1, 1}, {60, 60}};
  for (auto [given, stored] : cases) {
    EXPECT_EQ(PREF(Set_NetworkSettings)(given), 0);
    EXPECT_EQ(I32At(Record(), 1620), stored) << given;
  }
  std::string r = Record();
  r.replace(1620, 4, Le32(0));
  StoreRecord(r);
  // The last good copy still holds 60 from the final case above, so an answer of 3 shows that a
  // stored 0 is corrected in place and not handled as damage.
  EXPECT_EQ(NetworkSettings(), 3);
  EXPECT_EQ(I32At(Record(), 1620), 3);   // written back
}

TEST_F(ConfigRecordTest, ProxySettingsKeepThePortBelow65536AndProtectThePassword) {
  ASSERT_EQ(PREF(Set_ProxySettings)(1, "proxy.example", 3128, "alice", "s3cret-pw"), 0);
  // The second call changes the server but passes a port too large for 16 bits and null for user
  // and password; those three keep their earlier values. Cutting 70000 to 16 bits would have
  // stored 4464.
  ASSERT_EQ(PREF(Set_ProxySettings)(1, "proxy2.example", 70000, nullptr, nullptr), 0);
  const std::string r = Record();
  EXPECT_EQ(U16At(r, 830), 3128);
  EXPECT_EQ(r.find("s3cret-pw"), std::string::npos) << "the password is stored in the clear";
  // The first byte of the password field is 0x01 for a protected password. In the next test the
  // same offset holds plain text.
  EXPECT_EQ(uint8_t(r[1088]), 0x01);
  unsigned char use = 0;
  char server[256], user[256], password[256];
  uint16_t port = 0;
  ASSERT_EQ(PREF(Get_ProxySettings)(&use, server, &port, user, password), 0);
  EXPECT_EQ(use, 1);
  EXPECT_STREQ(server, "proxy2.example");
  EXPECT_EQ(port, 3128);
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(password, "s3cret-pw");
  EXPECT_EQ(Mode(UserFile("ovpkey.dat")), 0660u);
}

TEST_F(ConfigRecordTest, PlainProxyPasswordOfAnOlderVersionIsReadAndProtectedAtTheNextStore) {
  NetworkSettings();
  std::string r = Record();
  // The explicit length 8 takes in the terminator after the seven letters, which a string built
  // from the literal alone would drop.
  r.replace(1088, 8, std::string("oldpass\0", 8));
  StoreRecord(r);
  char password[256];
  // Outputs that the caller does not want may be null, here all but the password.
  ASSERT_EQ(PREF(ConfigFileManager_GetProxySettings)(nullptr, nullptr, nullptr, nullptr, nullptr, password), 0);
  EXPECT_STREQ(password, "oldpass");
  ASSERT_EQ(PREF(Set_ProxySettings)(0, nullptr, 8080, nullptr, "oldpass"), 0);
  EXPECT_EQ(Record().find("oldpass"), std::string::npos);
}

// The notification manager answers whether mails are on: a recipient applied through its
// Set_NotificationParams has them on until its send switch is turned off, and without its
// status-code groups it cannot read its settings at all.
TEST_F(ConfigRecordTest, AutomaticRefreshStaysOnWhileNotificationsAreOn) {
  void* alertcore = plat::LoadLibraryByName("alertcore.dll");
  ASSERT_NE(alertcore, nullptr) << plat::LastLibraryError();
  auto set_params = reinterpret_cast<PFN_Set_NotificationParams>(
      plat::GetLibraryExport(alertcore, "Set_NotificationParams"));
  auto set_mode =
      reinterpret_cast<PFN_Set_SendMailMode>(plat::GetLibraryExport(alertcore, "Set_SendMailMode"));
  ASSERT_TRUE(set_params != nullptr && set_mode != nullptr);
  const char flags[15] = {};
  const int32_t waits[15] = {};
  ASSERT_EQ(set_params(-1, "Operator", "operator@example.test", flags, waits, flags, 1, 1, 1, 0, 0,
                       0, ""),
            0);
  struct Case {
    const char* notifications;
    int result;
    uint8_t stored;
  } cases[] = {{"on", 0, 1}, {"off", 1, 0}, {"unreadable", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notifications);
    // Switches refresh on before each case, so a stored 0 afterwards must come from the call under
    // test. This function reports success as 1.
    ASSERT_EQ(PREF(SetAutoRefreshOnOff)(1), 1);
    if (std::string(c.notifications) == "off") {
      // The cases run in order on one state: the recipient applied above keeps mails on for the
      // first, and this call ends that for the second.
      ASSERT_EQ(set_mode(0, 0), 0);
    }
    if (std::string(c.notifications) == "unreadable") std::remove(InstallFile("ntfcode.dat").c_str());
    // While mails are on, switching refresh off is refused with 0 and the stored switch stays 1.
    // Unreadable notification settings do not block it.
    EXPECT_EQ(PREF(SetAutoRefreshOnOff)(0), c.result);
    // 9 is neither answer, so an output left untouched would fail the check.
    unsigned char on = 9;
    EXPECT_EQ(PREF(GetAutoRefreshOnOff)(&on), 1);
    EXPECT_EQ(on, c.stored);
  }
  // Comes after the last use of the two function pointers, which are invalid once the module is
  // unloaded.
  plat::FreeLibraryModule(alertcore);
}

TEST_F(ConfigRecordTest, Version130UpgradeTouchesOnlyFormat10RecordsOfOlderVersions) {
  std::string old = GoldenDefaults();
  old.replace(0, 4, Le32(10));
  old[1641] = old[1642] = 0;
  old.replace(1620, 4, Le32(9));
  old.replace(1624, 16, std::string(16, 'x'));
  old[1640] = 1;
  old[1352] = 1;
  old.replace(1610, 2, Le16(99));
  const std::string path = InstallFile("old-ovp.dat");
  auto upgrade = PREF(UpdateConfigFileToOVPVer130);

  WriteAll(path, old);
  // For these three version texts the file must stay as it is. The result tells them apart: 1 for
  // 1.30 itself, 2 for a later version and -1 for text that is no version.
  EXPECT_EQ(upgrade("1.30", path.c_str()), 1);
  EXPECT_EQ(upgrade("2.0", path.c_str()), 2);
  EXPECT_EQ(upgrade("x", path.c_str()), -1);
  EXPECT_EQ(ReadAll(path), old);

  EXPECT_EQ(upgrade("1.12", path.c_str()), 0);
  const std::string after = ReadAll(path);
  EXPECT_EQ(after[1641], 1);
  EXPECT_EQ(after[1642], 1);
  EXPECT_EQ(after.substr(1624, 16), kEmptyMd5);
  EXPECT_EQ(after[1640], 0);
  // The 9 put in above is a valid time-out, so the 3 shows a reset to the default and not a
  // correction of a bad value.
  EXPECT_EQ(I32At(after, 1620), 3);
  EXPECT_EQ(after[1352], 1);            // the other agent is left as it was
  EXPECT_EQ(U16At(after, 1610), 99);
  EXPECT_EQ(I32At(after, 0), 10);       // the ordinary upgrade takes it further

  WriteAll(path, old);
  // 1.9 counts as older than 1.30, so the part after the dot is compared as a whole number, not as
  // a decimal fraction. From this version the upgrade also resets the other agent's switch and
  // port, which it left alone for 1.12.
  EXPECT_EQ(upgrade("1.9", path.c_str()), 0);
  EXPECT_EQ(ReadAll(path)[1352], 0);
  EXPECT_EQ(U16At(ReadAll(path), 1610), 11561);
}

// Passing a pointer to a lock handle tells the store that the caller has the lock already; other
// tests pass null there.
TEST_F(ConfigRecordTest, HeldLockArgumentWorksUnderTheCallersLock) {
  auto set = PREF(ConfigFileManager_SetSortColumnId);
  auto get = PREF(ConfigFileManager_GetSortColumnId);
  // Holding the record's lock here: a store that took it again would wait for ever.
  bool existed = true;
  PrefLockHandle held =
      plat::CreateNamedMutex(prefstore::kConfigFileLock, false, &existed);
  ASSERT_NE(held, nullptr);
  // The name must be new at this point, or the lock would belong to somebody else and the test
  // would prove nothing.
  ASSERT_FALSE(existed);
  // Just the low byte is kept: 0x1107 is stored and read back as 0x07.
  ASSERT_EQ(set(&held, 0x1107), 0);
  unsigned char id = 0;
  ASSERT_EQ(get(&held, &id), 0);
  plat::CloseMutex(held);
  EXPECT_EQ(id, 0x07);
  EXPECT_EQ(uint8_t(Record()[1616]), 0x07);
}

TEST_F(ConfigRecordTest, OneZeroFamilyReportsSuccessAsOne) {
  EXPECT_EQ(PREF(SetTimeLastUpdateDeviceAll)(1700000000), 1);
  int32_t t = 0;
  EXPECT_EQ(PREF(GetTimeLastUpdateDeviceAll)(&t), 1);
  EXPECT_EQ(t, 1700000000);
  EXPECT_EQ(I32At(Record(), 1656), 1700000000);
  EXPECT_EQ(PREF(SetSnmpProtocol)(0, 1), 1);
  unsigned char v1 = 9, v3 = 9;
  EXPECT_EQ(PREF(GetSnmpProtocol)(&v1, &v3), 1);
  EXPECT_EQ(v1, 0);
  EXPECT_EQ(v3, 1);
  // A null output pointer gives 0, which in this group of functions means failure, while elsewhere
  // in the store 0 means success.
  EXPECT_EQ(PREF(GetAutoRefreshOnOff)(nullptr), 0);
}

}  // namespace
