// The SNMP settings model against the real settings store: loading and saving profiles of
// every kind, the records it hands to the store, the current profile by name, and a settings
// lock held elsewhere.
#include <cstring>

#include "fleetdesk/discovery/snmp_settings.h"
#include "preferences_test_support.h"
#include "testsupport/case_names.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;
using SettingData = CSNMPv3SettingData::SettingData;

// 40 digits are 20 bytes, the SHA1 length, and 32 digits are 16 bytes, the MD5 length. The record
// test relies on the first byte 00 and the last byte 43 here, and on the leading FF of kKey32.
const std::u16string kKey40 = u"00112233445566778899AABBCCDDEEFF10213243";
const std::u16string kKey32 = u"FFEEDDCCBBAA99887766554433221100";

// key_type decides whether auth and privacy go into the password or the key members.
// loaded_privacy differs from privacy only where the stored form is longer than what was entered.
struct RoundTripCase {
  const char* name;
  int32_t key_type;
  int32_t protocol;
  std::u16string auth;      // password or key
  std::u16string privacy;
  uint16_t stored_length;   // the privacy secret's stored length
  std::u16string loaded_privacy;
};

class RoundTripTest : public PreferencesTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Saves a profile with one model, reads the stored record directly, then loads it with a second
// model. The first model's scope ends before the reading, so what comes back has to come from the
// store and not from that model.
TEST_P(RoundTripTest, SavedProfilesLoadBackAsTheyWere) {
  const RoundTripCase& c = GetParam();
  SettingData profile;
  profile.name = u"zeta";
  profile.user_name = u"pelorin-sha";
  profile.key_type = c.key_type;
  profile.auth_protocol = c.protocol;
  profile.md5 = c.protocol == kAuthMd5 ? 1 : 0;
  (c.key_type == kKeyTypeKeys ? profile.auth_key : profile.auth_password) = c.auth;
  (c.key_type == kKeyTypeKeys ? profile.privacy_key : profile.privacy_password) = c.privacy;
  profile.context_name = u"ctx";
  {
    CSNMPv3SettingData model;
    ASSERT_EQ(model.Load(), CSNMPv3SettingData::kLoadComplete);
    model.Profiles().Put(profile);
    model.current_name = u"zeta";
    ASSERT_EQ(model.Save(true), CSNMPv3SettingData::kSaveStored);
  }
  // The record as the store hands it to the SNMP programs.
  uint16_t current = 9;
  ASSERT_EQ(Store<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile")(&current), 1);
  EXPECT_EQ(current, 1);
  prefstore::SnmpProfile record{};
  ASSERT_EQ(Store<PFN_GetSnmpProfile>("GetSnmpProfile")(1, &record), 1);
  EXPECT_STREQ(record.name, "zeta");
  EXPECT_EQ(record.privacySecretLength, c.stored_length);

  CSNMPv3SettingData model;
  ASSERT_EQ(model.Load(), CSNMPv3SettingData::kLoadComplete);
  EXPECT_EQ(model.current_name, u"zeta");
  EXPECT_EQ(model.current_index, 1);
  const SettingData* loaded = model.Profiles().Find(u"zeta");
  ASSERT_NE(loaded, nullptr);
  // Apart from the privacy secret, the loaded profile must equal the saved one; with a SHA1 key
  // that secret has 8 more digits, 40 instead of 32.
  SettingData expected = profile;
  (c.key_type == kKeyTypeKeys ? expected.privacy_key : expected.privacy_password) = c.loaded_privacy;
  EXPECT_EQ(*loaded, expected);
}

// For passwords the stored length is the text's own, 12 for pelorin-priv, under either protocol;
// for keys it follows the protocol, 16 or 20 bytes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RoundTripTest,
    ::testing::Values(
        RoundTripCase{"Md5Passwords", kKeyTypePasswords, kAuthMd5, u"pelorin-auth", u"pelorin-priv", 12, u"pelorin-priv"},
        RoundTripCase{"Sha1Passwords", kKeyTypePasswords, kAuthSha1, u"pelorin-auth", u"pelorin-priv", 12,
                      u"pelorin-priv"},
        RoundTripCase{"Md5Keys", kKeyTypeKeys, kAuthMd5, kKey32, kKey32, 16, kKey32},
        // The SHA1 privacy key is stored in 20 bytes, its last four zero, and loads as 40 digits.
        RoundTripCase{"Sha1Keys", kKeyTypeKeys, kAuthSha1, kKey40, kKey32, 20, kKey32 + u"00000000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RecordCase {
  const char* name;
  int32_t protocol;
  std::u16string auth_key, privacy_key;
  uint16_t length;
  size_t privacy_key_bytes;   // bytes of the key before the zero fill
};

class ProfileRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ProfileRecordTest, KeysAreDecodedIntoZeroFilledFieldsOfTheProtocolsLength) {
  const RecordCase& c = GetParam();
  SettingData profile;
  profile.key_type = kKeyTypeKeys;
  profile.auth_protocol = c.protocol;
  profile.auth_key = c.auth_key;
  profile.privacy_key = c.privacy_key;
  prefstore::SnmpProfile record;
  // Filling the record with 0xAA first shows that the conversion writes the zeros itself; a record
  // that started zeroed would pass even if they were skipped.
  std::memset(&record, 0xAA, sizeof record);
  ASSERT_TRUE(CSNMPv3SettingData::ProfileToRecord(profile, &record));
  EXPECT_EQ(record.secretKind, 1);
  EXPECT_EQ(record.authSecretLength, c.length);
  EXPECT_EQ(record.privacySecretLength, c.length);
  EXPECT_EQ(record.authSecret[0], 0x00);
  EXPECT_EQ(record.authSecret[c.length - 1], c.length == 16 ? 0xFF : 0x43);
  EXPECT_EQ(record.privacySecret[0], 0xFF);
  // Both cases have a 16-byte privacy key, so bytes 16 to 19 must be zero. For SHA1 they lie
  // inside the declared length of 20, for MD5 beyond its 16.
  for (size_t i = c.privacy_key_bytes; i < 20; ++i) EXPECT_EQ(record.privacySecret[i], 0) << i;
  EXPECT_EQ(record.formatValue, 3);
  EXPECT_EQ(record.privacyValue, 2);
  EXPECT_EQ(record.name[0], '\0');

  // Swapping the first two digits for zz keeps the length at 32, so the refusal has to come from
  // the characters.
  profile.privacy_key = u"zz" + c.privacy_key.substr(2);
  EXPECT_FALSE(CSNMPv3SettingData::ProfileToRecord(profile, &record)) << "no hexadecimal key";
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, ProfileRecordTest,
    ::testing::Values(RecordCase{"Md5", kAuthMd5, u"00112233445566778899AABBCCDDEEFF", kKey32, 16, 16},
                      RecordCase{"Sha1", kAuthSha1, kKey40, kKey32, 20, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// Loads the single default profile, saves it with a current name that matches nothing, and expects
// the same bytes back, still one record, and index 0 as current.
TEST_F(PreferencesTest, AStoreWithOnlyTheDefaultProfileSavesItBackAsRecordZero) {
  CSNMPv3SettingData model;
  ASSERT_TRUE(model.Bound());
  EXPECT_EQ(CSNMPv3SettingData::Current(), &model);
  ASSERT_EQ(model.Load(), CSNMPv3SettingData::kLoadComplete);
  ASSERT_EQ(model.Profiles().size(), 1u);
  const SettingData& only = model.Profiles().entries().begin()->second;
  EXPECT_EQ(only.is_default, 1);
  EXPECT_EQ(only.name, DefaultProfileName());
  EXPECT_EQ(model.current_index, 0);
  prefstore::SnmpProfile before{};
  ASSERT_EQ(Store<PFN_GetSnmpProfile>("GetSnmpProfile")(0, &before), 1);

  model.current_name = u"no such profile";
  ASSERT_EQ(model.Save(true), CSNMPv3SettingData::kSaveStored);
  prefstore::SnmpProfile after{};
  ASSERT_EQ(Store<PFN_GetSnmpProfile>("GetSnmpProfile")(0, &after), 1);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  int16_t count = 0;
  ASSERT_EQ(Store<PFN_GetNumOfSnmpProfile>("GetNumOfSnmpProfile")(&count), 1);
  EXPECT_EQ(count, 1);
  uint16_t current = 9;
  ASSERT_EQ(Store<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile")(&current), 1);
  EXPECT_EQ(current, 0);
}

// Profiles go in unsorted. After the default come the others by character code, where capital M
// (0x4D) precedes small a (0x61), giving Mike, alpha, zulu; zulu is therefore index 3.
TEST_F(PreferencesTest, SaveWritesTheDefaultFirstThenByNameAndSelectsByName) {
  CSNMPv3SettingData model;
  ASSERT_EQ(model.Load(), CSNMPv3SettingData::kLoadComplete);
  for (const char16_t* name : {u"zulu", u"alpha", u"Mike"}) {
    SettingData p;
    p.name = name;
    p.user_name = u"u";
    p.auth_password = p.privacy_password = u"secret-pass";
    model.Profiles().Put(p);
  }
  model.current_name = u"zulu";
  model.v3 = 1;
  ASSERT_EQ(model.Save(true), CSNMPv3SettingData::kSaveStored);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    prefstore::SnmpProfile record{};
    ASSERT_EQ(Store<PFN_GetSnmpProfile>("GetSnmpProfile")(i, &record), 1);
    names.push_back(record.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{winkit::Narrow(DefaultProfileName()), "Mike", "alpha", "zulu"}));
  uint16_t current = 0;
  ASSERT_EQ(Store<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile")(&current), 1);
  EXPECT_EQ(current, 3);
  unsigned char v1 = 0, v3 = 0;
  ASSERT_EQ(Store<PFN_GetSnmpProtocol>("GetSnmpProtocol")(&v1, &v3), 1);
  EXPECT_EQ(v1, 1);
  EXPECT_EQ(v3, 1);

  // Without selecting by name the first stored profile becomes current.
  ASSERT_EQ(model.Save(false), CSNMPv3SettingData::kSaveStored);
  // The variable still holds 3 from the read above, so the 0 expected here cannot be a leftover.
  ASSERT_EQ(Store<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile")(&current), 1);
  EXPECT_EQ(current, 0);
}

// The first Load has to precede the lock, because while the lock is held Load fails as well as
// Save.
TEST_F(PreferencesTest, ASettingsLockHeldElsewhereLeavesEverythingAsItWas) {
  CSNMPv3SettingData model;
  ASSERT_EQ(model.Load(), CSNMPv3SettingData::kLoadComplete);
  PrefLockHandle held = nullptr;
  ASSERT_EQ(Store<PFN_InitSetupSnmp>("InitSetupSnmp")(0, &held), 1);
  model.v3 = 1;
  EXPECT_EQ(model.Save(true), CSNMPv3SettingData::kSaveLockBusy);
  EXPECT_EQ(model.Load(), CSNMPv3SettingData::kLoadFailed);
  ASSERT_EQ(Store<PFN_ExitSetupSnmp>("ExitSetupSnmp")(&held), 1);
  // v3 starts at 9 and must read 0: the 1 put into the model never reached the store.
  unsigned char v1 = 0, v3 = 9;
  ASSERT_EQ(Store<PFN_GetSnmpProtocol>("GetSnmpProtocol")(&v1, &v3), 1);
  EXPECT_EQ(v3, 0);
}

// Load runs while the file is still intact. The check accepts any result other than stored, and
// being non-fatal it lets Restore run even when it fails.
TEST_F(PreferencesTest, AProfileFileTheStoreCannotReplaceFailsTheSave) {
  CSNMPv3SettingData model;
  ASSERT_EQ(model.Load(), CSNMPv3SettingData::kLoadComplete);
  MakeUnreplaceable("comdata.dat");
  EXPECT_NE(model.Save(true), CSNMPv3SettingData::kSaveStored);
  Restore("comdata.dat");
}

// Replace removes the entry under the old key and files the profile under its own name, so a
// rename leaves no stale key behind. For the default's key it returns false and the entry stays.
TEST(ProfileMap, ReplaceKeepsTheDefaultProfileAndEveryKeyItsName) {
  CSNMPv3SettingData::ProfileMap map;
  SettingData first;
  first.name = u"default";
  first.is_default = 1;
  map.Put(first);
  SettingData other;
  other.name = u"old";
  map.Put(other);
  other.name = u"new";
  EXPECT_TRUE(map.Replace(u"old", other));
  EXPECT_FALSE(map.Replace(u"default", other)) << "the default profile is never removed";
  EXPECT_NE(map.Find(u"default"), nullptr);
  EXPECT_EQ(map.Find(u"old"), nullptr);
  for (const auto& [key, profile] : map.entries()) EXPECT_EQ(key, profile.name);
  EXPECT_EQ(map.StoreOrder().front()->name, u"default");
}

}  // namespace
}  // namespace discovery_test
