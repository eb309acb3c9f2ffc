#include "snmp_profile_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/installation_key.h"
#include "common/locks.h"
#include "common/message_manager.h"
#include "md5.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "profile_key.h"
#include "store_folder.h"

namespace prefstore {
namespace {

constexpr size_t kNameMax = 33;
constexpr size_t kDefaultNameMax = 32;

void CopyCut(char* field, size_t field_size, const char* text, size_t max_chars) {
  std::memset(field, 0, field_size);
  if (text != nullptr) std::memcpy(field, text, strnlen(text, max_chars));
}

std::string DefaultPassPhrase() {
  std::string phrase;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kDefaultPassPhraseValue,
                         &phrase) == plat::kRegOk &&
      !phrase.empty()) {
    return phrase.substr(0, 20);
  }
  return kDefaultPassPhrase;
}

// The whole records of the file. A few stray bytes after the last whole record (a write
// cut short by an older version, a copy gone wrong) are no record: they are passed over
// and left in the file as they are, so that every profile before them stays readable.
std::string RecordBytes(const SnmpProfileFileRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The key a profile is kept under: MD5(installation key | the profile's own key). false when
// the installation has no key (and none is to be made).
bool InstallationProfileKey(const std::string& name, bool create, Md5Digest* key) {
  uint8_t installation[kInstallationKeySize];
  if (!Read_InstallationKey(installation, create)) return false;
  const Md5Digest own = ProfileKey(name, ProfileKeyLabel());
  uint8_t material[kInstallationKeySize + 16];
  std::memcpy(material, installation, kInstallationKeySize);
  std::memcpy(material + kInstallationKeySize, own.data(), own.size());
  *key = Md5(material, sizeof material);
  std::memset(material, 0, sizeof material);
  std::memset(installation, 0, sizeof installation);
  return true;
}

// The plain block under a key when it holds its name's digest.
bool DecryptBlock(const CipherKitBinding& cipher, const SnmpProfileFileRecord& record,
                  const std::string& name, const Md5Digest& key, uint8_t plain[256]) {
  if (cipher.DecryptAes128(record.secretBlock, plain, 16, key.data()) != 0) return false;
  const Md5Digest name_digest = Md5Text(name.c_str());
  return std::memcmp(plain, name_digest.data(), kPlainBlockDigestSize) == 0;
}

bool ReadRecords(FILE* f, std::vector<SnmpProfileFileRecord>* records) {
  records->clear();
  SnmpProfileFileRecord record;
  while (std::fread(&record, 1, sizeof record, f) == sizeof record) records->push_back(record);
  return std::ferror(f) == 0;
}

}  // namespace

bool DefaultProfileName(std::string* name) {
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) return false;
  uint32_t language = 0;
  std::string text;
  if (plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", &language) ==
      plat::kRegOk) {
    text = Get_MessageText("MES000001000", int(language));
  }
  if (text.empty()) text = "default";
  *name = text.substr(0, kDefaultNameMax);
  return true;
}

SnmpProfile NormalizeProfileForStore(const SnmpProfile& given) {
  SnmpProfile p;
  std::memset(&p, 0, sizeof p);
  CopyCut(p.name, sizeof p.name, given.name, kNameMax);
  p.formatValue = kProfileFormatValue;
  CopyCut(p.userName, sizeof p.userName, given.userName, kNameMax);
  p.secretKind = given.secretKind;
  p.authAlgorithm = given.authAlgorithm;
  p.privacyValue = kProfilePrivacyValue;
  CopyCut(p.contextName, sizeof p.contextName, given.contextName, kNameMax);

  uint16_t auth_length = 0, privacy_length = 0;
  if (given.secretKind != 0 && given.authAlgorithm == kAuthAlgorithm20) {
    auth_length = privacy_length = 20;
  } else if (given.secretKind == 0) {
    auth_length = std::min<uint16_t>(given.authSecretLength, 20);
    privacy_length = std::min<uint16_t>(given.privacySecretLength, 20);
  } else if (given.authAlgorithm == kAuthAlgorithm16) {
    auth_length = privacy_length = 16;
  }
  std::memcpy(p.authSecret, given.authSecret, auth_length);
  p.authSecretLength = auth_length;
  std::memcpy(p.privacySecret, given.privacySecret, privacy_length);
  p.privacySecretLength = privacy_length;
  return p;
}

bool EncryptProfile(const CipherKitBinding& cipher, const SnmpProfile& profile,
                    SnmpProfileFileRecord* record) {
  const std::string name(profile.name, strnlen(profile.name, sizeof profile.name));
  uint8_t plain[256] = {};
  const Md5Digest name_digest = Md5Text(name.c_str());
  std::memcpy(plain, name_digest.data(), kPlainBlockDigestSize);
  std::memcpy(plain + kPlainBlockFieldsOffset,
              reinterpret_cast<const uint8_t*>(&profile) + kProfileFieldsOffset, kProfileFieldsSize);
  Md5Digest key;
  if (!InstallationProfileKey(name, true, &key)) return false;
  SnmpProfileFileRecord out;
  std::memset(&out, 0, sizeof out);
  std::memcpy(out.name, name.data(), name.size());
  if (cipher.EncryptAes128(plain, out.secretBlock, 16, key.data()) != 0) return false;
  *record = out;
  return true;
}

bool DecryptProfile(const CipherKitBinding& cipher, const SnmpProfileFileRecord& record,
                    SnmpProfile* profile, bool* older_key) {
  if (older_key != nullptr) *older_key = false;
  const std::string name(record.name, strnlen(record.name, sizeof record.name));
  uint8_t plain[256];
  Md5Digest key;
  const bool current = InstallationProfileKey(name, false, &key) &&
                       DecryptBlock(cipher, record, name, key, plain);
  if (!current) {
    // Written by an older version under the profile's own key alone.
    if (!DecryptBlock(cipher, record, name, ProfileKey(name, ProfileKeyLabel()), plain)) return false;
    if (older_key != nullptr) *older_key = true;
  }
  SnmpProfile p;
  std::memset(&p, 0, sizeof p);
  std::memcpy(p.name, name.data(), std::min(name.size(), sizeof p.name - 1));
  std::memcpy(reinterpret_cast<uint8_t*>(&p) + kProfileFieldsOffset,
              plain + kPlainBlockFieldsOffset, kProfileFieldsSize);
  *profile = p;
  return true;
}

int SnmpProfileStore::CreateDefaultFileLocked() {
  std::string name;
  if (!DefaultProfileName(&name)) return -1;
  const std::string phrase = DefaultPassPhrase();
  SnmpProfile p;
  std::memset(&p, 0, sizeof p);
  CopyCut(p.name, sizeof p.name, name.c_str(), kNameMax);
  p.formatValue = kProfileFormatValue;
  CopyCut(p.userName, sizeof p.userName, "admin", kNameMax);
  p.secretKind = 0;
  p.authAlgorithm = kAuthAlgorithm16;
  std::memcpy(p.authSecret, phrase.data(), phrase.size());
  p.authSecretLength = uint16_t(phrase.size());
  p.privacyValue = kProfilePrivacyValue;
  std::memcpy(p.privacySecret, phrase.data(), phrase.size());
  p.privacySecretLength = uint16_t(phrase.size());

  CipherKitBinding cipher;
  SnmpProfileFileRecord record;
  if (!EncryptProfile(cipher, p, &record)) return -1;
  return ReplaceUserFile(kSnmpProfileFileName, RecordBytes(record));
}

int SnmpProfileStore::EnsureFile() {
  if (UserFileExists(kSnmpProfileFileName)) return 0;
  int result;
  {
    GlobalLockGuard lock(kSnmpProfileFileLock);
    if (!lock.held()) return -1;
    // Another process may have made it while this one waited.
    result = UserFileExists(kSnmpProfileFileName) ? 1 : CreateDefaultFileLocked();
  }
  if (result == 0) SetSnmpCurrentProfile(0);
  return result < 0 ? -1 : 0;
}

int SnmpProfileStore::ReadAll(std::vector<SnmpProfileFileRecord>* records) {
  if (EnsureFile() != 0) return -1;
  GlobalLockGuard lock(kSnmpProfileFileLock);
  if (!lock.held()) return -1;
  FILE* f = OpenUserFile(kSnmpProfileFileName, "rb");
  if (f == nullptr) return -1;
  const bool ok = ReadRecords(f, records);
  std::fclose(f);
  if (ok) RekeyOlderRecordsLocked(records);
  return ok ? 0 : -1;
}

// Records an older version wrote under the profile's own key alone are read once and kept
// under the installation's key from then on; every other byte of the file stays as it was.
void SnmpProfileStore::RekeyOlderRecordsLocked(std::vector<SnmpProfileFileRecord>* records) {
  CipherKitBinding cipher;
  if (!cipher.IsBound()) return;
  std::vector<SnmpProfileFileRecord> rekeyed = *records;
  bool changed = false;
  for (SnmpProfileFileRecord& record : rekeyed) {
    SnmpProfile profile;
    bool older = false;
    if (!DecryptProfile(cipher, record, &profile, &older) || !older) continue;
    if (!EncryptProfile(cipher, profile, &record)) return;
    changed = true;
  }
  std::string file;
  if (!changed || !ReadUserFile(kSnmpProfileFileName, &file)) return;
  for (size_t i = 0; i < rekeyed.size() && (i + 1) * sizeof(SnmpProfileFileRecord) <= file.size(); ++i)
    file.replace(i * sizeof(SnmpProfileFileRecord), sizeof(SnmpProfileFileRecord), RecordBytes(rekeyed[i]));
  if (ReplaceUserFile(kSnmpProfileFileName, file) == 0) *records = rekeyed;
}

int SnmpProfileStore::Count(int16_t* count) {
  std::vector<SnmpProfileFileRecord> records;
  if (ReadAll(&records) != 0) return -1;
  *count = int16_t(std::min<size_t>(records.size(), INT16_MAX));
  return 0;
}

int SnmpProfileStore::WriteAll(const std::vector<SnmpProfileFileRecord>& records) {
  GlobalLockGuard lock(kSnmpProfileFileLock);
  if (!lock.held()) return -1;
  std::string file;
  for (const SnmpProfileFileRecord& record : records) file += RecordBytes(record);
  return ReplaceUserFile(kSnmpProfileFileName, file);
}

// Profile 0 under the default name of the current language; the rest of the file (the
// other records, stray bytes after them) stays as it is. The file is replaced in one step,
// so no backup copy is needed to undo a write cut short.
int SnmpProfileStore::RenameProfileZeroLocked() {
  std::string file;
  // A file this account cannot read is no damaged file: it stays (made anew, it would lose
  // the profiles of the accounts that can read it). A short one is made anew.
  if (!ReadUserFile(kSnmpProfileFileName, &file)) return -1;
  if (file.size() < sizeof(SnmpProfileFileRecord)) {
    CreateDefaultFileLocked();
    return -1;
  }
  SnmpProfileFileRecord record;
  std::memcpy(&record, file.data(), sizeof record);
  std::string name;
  if (!DefaultProfileName(&name)) return -1;
  if (name == std::string(record.name, strnlen(record.name, sizeof record.name))) return 0;

  CipherKitBinding cipher;
  SnmpProfile profile;
  if (!DecryptProfile(cipher, record, &profile)) return -1;
  CopyCut(profile.name, sizeof profile.name, name.c_str(), kNameMax);
  SnmpProfileFileRecord renamed;
  if (!EncryptProfile(cipher, profile, &renamed)) return -1;
  file.replace(0, sizeof renamed, RecordBytes(renamed));
  return ReplaceUserFile(kSnmpProfileFileName, file);
}

int SnmpProfileStore::KeepDefaultName() {
  int result;
  bool created = false;
  {
    GlobalLockGuard lock(kSnmpProfileFileLock);
    if (!lock.held()) return -1;
    if (!UserFileExists(kSnmpProfileFileName)) {
      result = CreateDefaultFileLocked();
      created = result == 0;
    } else {
      result = RenameProfileZeroLocked();
    }
  }
  if (created) SetSnmpCurrentProfile(0);
  return result;
}

}  // namespace prefstore
