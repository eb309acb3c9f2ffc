// SNMP profiles "comdata.dat": stored records, keys, default profile, renaming, locks.
#include <openssl/evp.h>

#include <chrono>

#include "platform/named_mutex.h"
#include "store_fixture.h"

namespace {

using prefstore::SnmpProfile;

// Rebuilds the records of the profile file with OpenSSL and compares them byte for byte with what
// the store wrote, then tries damaged files, foreign keys and locks. A record is 290 bytes: the
// name in clear in 34 bytes, then 256 enciphered bytes that begin with the MD5 of the name and go
// on with the other profile fields. KeyOf and StoredKeyOf derive the key and EncryptBlock applies
// it, so a change of layout or key in the store must be made here too. The profile calls give 1
// for success and 0 for failure, the reverse of the schedule calls.
std::string Md5Of(const std::string& data) {
  unsigned char digest[16];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), 16);
}

// The key of a profile name, worked out here independently of the store (ASCII names).
std::string KeyOf(const std::string& name, const std::string& label) {
  // Hashed in this order: the label, the name as two-byte little-endian characters with a two-byte
  // terminator, and the MD5 of the plain name. For "Lab" and a label of 7 characters that is 7 + 6
  // + 2 + 16 = 31 bytes.
  std::string material = label;
  for (char c : name) material += std::string{c, '\0'};
  material += std::string(2, '\0');
  material += Md5Of(name);
  return Md5Of(material);
}

// Without padding the output is as long as the input, so plain must be a multiple of 16 bytes; the
// callers pass 256. The key must have 16 bytes, which an MD5 digest provides.
std::string EncryptBlock(const std::string& plain, const std::string& key) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::string out(plain.size(), '\0');
  int n = 0;
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// Also cuts text that is longer than size.
std::string Padded(const std::string& text, size_t size) {
  std::string out = text;
  out.resize(size, '\0');
  return out;
}

// Copies the bytes as they lie in memory, so the result is little-endian only on a little-endian
// machine.
std::string Le16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// The whole struct is zeroed first, so unused bytes of its fixed arrays are the same in every run
// and the files can be compared.
SnmpProfile MakeProfile(const char* name, uint16_t kind, uint16_t algorithm, const std::string& auth) {
  SnmpProfile p;
  std::memset(&p, 0, sizeof p);
  std::strncpy(p.name, name, sizeof p.name - 1);
  std::strcpy(p.userName, "operator");
  p.secretKind = kind;
  p.authAlgorithm = algorithm;
  // At most 20 bytes are copied, but the length keeps the full size: a phrase of 25 bytes arrives
  // as 20 bytes with length 25, and the store has to bring the length down.
  std::memcpy(p.authSecret, auth.data(), std::min<size_t>(auth.size(), 20));
  p.authSecretLength = uint16_t(auth.size());
  std::memcpy(p.privacySecret, "privacy-secret", 14);
  p.privacySecretLength = 14;
  std::strcpy(p.contextName, "ctx");
  return p;
}

class SnmpProfileTest : public StoreTest {
 protected:
  // The key a profile is kept under in this installation.
  std::string StoredKeyOf(const std::string& name, const std::string& label) const {
    // The content of the installation's key file goes in front of the name's key and both are
    // hashed again. The file is read at each call, so the store must have made it before; an
    // absent file would count as empty and give another key.
    return Md5Of(ReadUser("ovpkey.dat") + KeyOf(name, label));
  }
  int16_t Count() {
    int16_t count = -1;
    EXPECT_EQ(PREF(GetNumOfSnmpProfile)(&count), 1);
    return count;
  }
  // Replaces the whole list. The vector is taken by value because the call wants a pointer it may
  // write through. A failed ASSERT leaves only this helper, not the test that called it.
  void SetAll(std::vector<SnmpProfile> profiles) {
    int32_t count = int32_t(profiles.size());
    ASSERT_EQ(PREF(SetAllSnmpProfile)(&count, profiles.data()), 1);
    ASSERT_EQ(count, int32_t(profiles.size()));
  }
};

TEST_F(SnmpProfileTest, DefaultProfileFileIsOneRecordUnderTheNamesKey) {
  ASSERT_EQ(PREF(SetSnmpCurrentProfile)(0), 1);   // makes the file
  std::string r = ReadAll(UserFile("ovp.dat"));
  r[1646] = 5;
  WriteAll(UserFile("ovp.dat"), r);
  // With no profile file left, the count below has to make the default profile itself.
  std::remove(UserFile("comdata.dat").c_str());

  EXPECT_EQ(Count(), 1);
  // The digest takes 16 bytes and the fields 120, in the order of the struct after its name; zeros
  // fill the rest up to 256. Each Le16(6) is the length of the six-letter secret before it.
  std::string plain = Md5Of("All Columns") + Le16(3) + Padded("admin", 34) + Le16(0) + Le16(2) +
                      Padded("tolvir", 20) + Le16(6) + Le16(2) + Padded("tolvir", 20) + Le16(6) +
                      std::string(34, '\0');
  plain = Padded(plain, 256);
  const std::string golden = Padded("All Columns", 34) + EncryptBlock(plain, StoredKeyOf("All Columns", "QmPlnV3"));
  EXPECT_EQ(ReadUser("comdata.dat"), golden);
  EXPECT_EQ(Mode(UserFile("comdata.dat")), 0660u);
  uint16_t index = 9;
  EXPECT_EQ(PREF(GetSnmpCurrentProfile)(&index), 1);
  EXPECT_EQ(index, 0);
}

TEST_F(SnmpProfileTest, ProfilesOfAnOlderFileAreReadOnceAndKeptUnderTheInstallationsKey) {
  SetAll({MakeProfile("All Columns", 0, 2, "keep-me"), MakeProfile("Lab", 0, 2, "b")});
  // Both hold the same profiles and differ only in the key: older uses the name's key alone,
  // rekeyed the key of this installation.
  std::string older, rekeyed;
  int index = 0;
  for (const char* name : {"All Columns", "Lab"}) {
    SnmpProfile read;
    ASSERT_EQ(PREF(GetSnmpProfile)(index++, &read), 1);
    std::string plain = Md5Of(name);
    // Skips the 34 bytes of the name, which stand in clear before the enciphered part, and takes
    // the 120 bytes of fields as the store gives them back.
    plain.append(reinterpret_cast<const char*>(&read) + 34, 120);
    older += Padded(name, 34) + EncryptBlock(Padded(plain, 256), KeyOf(name, "QmPlnV3"));
    rekeyed += Padded(name, 34) + EncryptBlock(Padded(plain, 256), StoredKeyOf(name, "QmPlnV3"));
  }
  EXPECT_EQ(ReadUser("comdata.dat"), rekeyed);
  WriteUser("comdata.dat", older);

  SnmpProfile read;
  // Reading one profile is enough to convert the file: afterwards both records are under the new
  // key, not just the one asked for.
  ASSERT_EQ(PREF(GetSnmpProfile)(0, &read), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read.authSecret), read.authSecretLength), "keep-me");
  EXPECT_EQ(ReadUser("comdata.dat"), rekeyed);
  EXPECT_EQ(Mode(UserFile("comdata.dat")), 0660u);
  // Without the installation's key file the file gives nothing away.
  std::remove(UserFile("ovpkey.dat").c_str());
  EXPECT_EQ(PREF(GetSnmpProfile)(0, &read), 0);
}

TEST_F(SnmpProfileTest, SecretsAreStoredByKindAndAlgorithm) {
  struct Case {
    uint16_t kind, algorithm;
    std::string auth;
    uint16_t stored_length;
  } cases[] = {
      {0, 2, "a-25-byte-pass-phrase-xyz", 20},
      {0, 3, "short", 5},
      {1, 3, "01234567890123456789", 20},
      {1, 2, "0123456789abcdefXXXX", 16},
      {1, 7, "whatever", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auth);
    // The profile under test stands at position 1, because the algorithm of profile 0 can be read
    // back changed.
    SetAll({MakeProfile("zero", 0, 2, "x"), MakeProfile("Office", c.kind, c.algorithm, c.auth)});
    SnmpProfile read;
    ASSERT_EQ(PREF(GetSnmpProfile)(1, &read), 1);
    EXPECT_STREQ(read.name, "Office");
    // MakeProfile leaves this value and the next at zero, so the store fills in 3 and 2 itself.
    EXPECT_EQ(read.formatValue, 3);
    EXPECT_EQ(read.privacyValue, 2);
    EXPECT_EQ(read.authSecretLength, c.stored_length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.authSecret), c.stored_length),
              c.auth.substr(0, c.stored_length));
    EXPECT_STREQ(read.contextName, "ctx");
  }
}

TEST_F(SnmpProfileTest, ProfileZeroOffersTwentyByteKeysOnlyForKindOne) {
  // Two profiles alike except for name and position. With secret kind 2, algorithm 3 comes back as
  // 2 from position 0 but unchanged from position 1.
  SetAll({MakeProfile("zero", 2, 3, "01234567890123456789"), MakeProfile("one", 2, 3, "01234567890123456789")});
  SnmpProfile read;
  ASSERT_EQ(PREF(GetSnmpProfile)(0, &read), 1);
  EXPECT_EQ(read.authAlgorithm, 2);
  ASSERT_EQ(PREF(GetSnmpProfile)(1, &read), 1);
  EXPECT_EQ(read.authAlgorithm, 3);
}

TEST_F(SnmpProfileTest, RecordRenamedByHandIsNeverGivenOut) {
  SetAll({MakeProfile("zero", 0, 2, "a"), MakeProfile("Lab", 0, 2, "b"), MakeProfile("Hall", 0, 2, "c")});
  std::string file = ReadUser("comdata.dat");
  // Offset 290 is the first byte of the second record. The name in clear now fits neither the key
  // nor the digest inside the enciphered part.
  file[290] = 'X';   // "Lab" -> "Xab"
  WriteUser("comdata.dat", file);
  SnmpProfile read;
  EXPECT_EQ(PREF(GetSnmpProfile)(1, &read), 0);
  EXPECT_EQ(PREF(GetSnmpProfile)(5, &read), 0);
  SnmpProfile all[4];
  int32_t count = 4;
  // One unreadable record does not fail the whole call: it is left out and the next moves up, so
  // "Hall" is at index 1 here. The count goes in as the room in the array and comes back as the
  // number filled.
  EXPECT_EQ(PREF(GetAllSnmpProfile)(&count, all), 1);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(all[1].name, "Hall");
}

// Without a usable installation key (a key file cut short) no profile can be enciphered: the
// call fails as a whole and the stored profiles stay, the default one and the others alike.
TEST_F(SnmpProfileTest, ProfilesThatCannotBeEncipheredAreAFailureAndTheStoredOnesStay) {
  SetAll({MakeProfile("zero", 0, 2, "a"), MakeProfile("Lab", 0, 2, "b")});
  const std::string stored = ReadUser("comdata.dat");
  // Only 8 bytes of the key file remain. The new list differs from the stored one in both entries,
  // so a partial write would show in the comparison.
  WriteUser("ovpkey.dat", ReadUser("ovpkey.dat").substr(0, 8));
  std::vector<SnmpProfile> profiles = {MakeProfile("zero", 0, 2, "c"), MakeProfile("Hall", 0, 2, "d")};
  int32_t count = 2;
  EXPECT_EQ(PREF(SetAllSnmpProfile)(&count, profiles.data()), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ReadUser("comdata.dat"), stored);
}

// A file that ends with a few bytes after its last whole record: the whole records are the
// profiles, every read works, and the fragment stays in the file as it was.
TEST_F(SnmpProfileTest, StrayBytesAfterTheLastRecordAreLeftAlone) {
  SetAll({MakeProfile("All Columns", 0, 2, "a"), MakeProfile("Lab", 0, 2, "b")});
  const std::string fragment = "\x01\x02\x03\x04\x05";
  WriteUser("comdata.dat", ReadUser("comdata.dat") + fragment);
  const std::string before = ReadUser("comdata.dat");

  EXPECT_EQ(Count(), 2);
  SnmpProfile read;
  ASSERT_EQ(PREF(GetSnmpProfile)(1, &read), 1);
  EXPECT_STREQ(read.name, "Lab");
  EXPECT_EQ(PREF(GetSnmpProfile)(2, &read), 0);   // the fragment is no profile
  SnmpProfile all[4];
  int32_t count = 4;
  ASSERT_EQ(PREF(GetAllSnmpProfile)(&count, all), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ReadUser("comdata.dat"), before);

  // Renaming profile 0 rewrites its record only.
  plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 2);
  // Language 2 picks the second text column, so the default name changes and the record is
  // enciphered anew under a key made from the new name.
  ASSERT_EQ(PREF(CheckSnmpSettingName)(), 1);
  ASSERT_EQ(PREF(GetSnmpProfile)(0, &read), 1);
  EXPECT_STREQ(read.name, "Alle Spalten");
  const std::string after = ReadUser("comdata.dat");
  ASSERT_EQ(after.size(), before.size());
  // From offset 290 on come the second record and the five stray bytes, none of which may change.
  EXPECT_EQ(after.substr(290), before.substr(290));
}

TEST_F(SnmpProfileTest, ProfileKeyLabelIsAnInstallationSetting) {
  SetAll({MakeProfile("zero", 0, 2, "a")});
  const std::string with_default = ReadUser("comdata.dat");
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Profile Key Label", "Xy7Lab9");
  SnmpProfile read;
  EXPECT_EQ(PREF(GetSnmpProfile)(0, &read), 0);   // written under the other label
  SetAll({MakeProfile("zero", 0, 2, "a")});
  // Name and fields are the same as before, so the difference comes from the label alone.
  EXPECT_NE(ReadUser("comdata.dat"), with_default);
  EXPECT_EQ(PREF(GetSnmpProfile)(0, &read), 1);
  std::string plain = Md5Of("zero");
  plain.append(reinterpret_cast<const char*>(&read) + 34, 120);
  EXPECT_EQ(ReadUser("comdata.dat"), Padded("zero", 34) + EncryptBlock(Padded(plain, 256), StoredKeyOf("zero", "Xy7Lab9")));
}

TEST_F(SnmpProfileTest, ChangingTheLanguageRenamesProfileZeroKeepingItsSecrets) {
  SetAll({MakeProfile("All Columns", 0, 2, "keep-me"), MakeProfile("Lab", 0, 2, "b")});
  // The name already fits language 1, so this first check succeeds and leaves it as it is.
  EXPECT_EQ(PREF(CheckSnmpSettingName)(), 1);
  EXPECT_EQ(ReadUser("comdata.dat").substr(0, 11), "All Columns");
  plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 2);
  EXPECT_EQ(PREF(CheckSnmpSettingName)(), 1);
  SnmpProfile read;
  ASSERT_EQ(PREF(GetSnmpProfile)(0, &read), 1);
  EXPECT_STREQ(read.name, "Alle Spalten");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read.authSecret), read.authSecretLength), "keep-me");
  // The backup file must not stay behind once the renaming has succeeded.
  EXPECT_FALSE(Exists(UserFile("comdata_backup.dat")));
  ASSERT_EQ(PREF(GetSnmpProfile)(1, &read), 1);
}

TEST_F(SnmpProfileTest, EditLockWaitsOnlyAsLongAsAsked) {
  bool existed = true;
  // While this handle is open the edit lock counts as taken; closing it is all that the second
  // InitSetupSnmp needs to succeed.
  plat::MutexHandle* other = plat::CreateNamedMutex(prefstore::kSnmpProfileEditLock, false, &existed);
  ASSERT_NE(other, nullptr);
  PrefLockHandle handle = nullptr;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PREF(InitSetupSnmp)(100, &handle), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(handle, nullptr);
  // Only a lower bound, so a slow machine does not fail the test. The steady clock keeps changes
  // of the system time out of the measurement.
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  plat::CloseMutex(other);
  EXPECT_EQ(PREF(InitSetupSnmp)(100, &handle), 1);
  EXPECT_NE(handle, nullptr);
  EXPECT_EQ(PREF(ExitSetupSnmp)(&handle), 1);
}

TEST_F(SnmpProfileTest, WithoutTheProductKeyNoDefaultProfileCanBeMade) {
  // The default profile takes its name from settings under this key, so the count is reported as a
  // failure, not as zero profiles.
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  int16_t count = 0;
  EXPECT_EQ(PREF(GetNumOfSnmpProfile)(&count), 0);
}

}  // namespace
