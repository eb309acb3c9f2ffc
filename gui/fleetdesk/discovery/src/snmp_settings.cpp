/*
 * Holds the SNMPv3 profiles and SNMP protocol switches in memory and exchanges them with the store
 * in prefstore.dll. Load and Save each take the store's lock, transfer everything in one go and
 * release the lock. RecordToProfile and ProfileToRecord translate between the store's fixed-size
 * records and SettingData. ProfileMap keeps the profiles by name and guards the default one, which
 * is the first record in the store; StoreOrder therefore puts it first again when saving.
 */
#include "fleetdesk/discovery/snmp_settings.h"

#include <algorithm>
#include <cstring>

#include "common/scoped_library.h"
#include "fleetdesk/discovery/ansi_text.h"
#include "fleetdesk/console_helpers.h"
#include "platform/text.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

// The object constructed last. The destructor clears it only if it still points to that object, so
// destroying an older one does not hide a newer one.
CSNMPv3SettingData* g_current = nullptr;

constexpr size_t kTextFieldBytes = 33;      // name, user name and context name, without terminator
constexpr size_t kSecretFieldBytes = 20;
constexpr size_t kMd5KeyBytes = 16;
constexpr size_t kSha1KeyBytes = 20;
// The store's own bound: its count is a 16-bit number.
constexpr int32_t kMostProfiles = INT16_MAX;

void CopyText(char* field, size_t field_size, const std::u16string& text) {
  // One byte of the field is left for the terminator, and clearing the field first supplies it.
  // field_size must be at least 1.
  const std::string ansi = AnsiUpTo(text, std::min(kTextFieldBytes, field_size - 1));
  std::memset(field, 0, field_size);
  std::memcpy(field, ansi.data(), ansi.size());
}

// A zero-terminated text field of a record, never read past its end.
std::u16string FieldText(const char* field, size_t field_size) {
  return plat::ToUtf16(std::string(field, strnlen(field, field_size)));
}

// A secret of the record: its stored length, bounded by the field.
std::string SecretBytes(const uint8_t* field, uint16_t length) {
  return std::string(reinterpret_cast<const char*>(field), std::min<size_t>(length, kSecretFieldBytes));
}

// Hexadecimal key text into a zero-filled field of `bytes` bytes: as many whole bytes as the
// digits give, at most `bytes`. false for a character that is no hexadecimal digit.
bool DecodeKey(const std::u16string& text, size_t bytes, uint8_t* field) {
  // Clears all 20 bytes even for a 16-byte key, so the bytes behind an MD5 key are zero.
  std::memset(field, 0, kSecretFieldBytes);
  std::string digits = winkit::Narrow(text);
  // Drops an odd last digit and anything beyond the field: with 16 bytes, 33 digits become 32 and
  // 40 also become 32. Shorter text is not padded here; the cleared field provides the zeros.
  digits.resize(std::min(digits.size() / 2 * 2, bytes * 2));
  std::vector<uint8_t> decoded;
  if (!HexToBytes(digits, &decoded)) return false;
  std::copy(decoded.begin(), decoded.end(), field);
  return true;
}

}  // namespace

std::u16string DefaultProfileName() { return winkit::GetCatalogString("MES000001000"); }

bool ProfileNameLess::operator()(const std::u16string& a, const std::u16string& b) const {
  // Equal names must compare as not less, also when both are the default name, or the ordering
  // would not be valid for a sorted set.
  if (a == b) return false;
  if (a == default_name) return true;
  if (b == default_name) return false;
  return a < b;
}

// ---- ProfileMap ----

const CSNMPv3SettingData::SettingData* CSNMPv3SettingData::ProfileMap::Find(
    const std::u16string& name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

// Adds or overwrites by name. An ordinary profile cannot take the place of the default one, which
// would lose its mark.
bool CSNMPv3SettingData::ProfileMap::Put(const SettingData& profile) {
  SettingData& entry = entries_[profile.name];
  if (entry.is_default != 0 && profile.is_default == 0) return false;
  entry = profile;
  return true;
}

// Keeps the entry already there. If the store holds a name twice, the earlier record wins, and
// with it the default profile.
bool CSNMPv3SettingData::ProfileMap::Insert(const SettingData& profile) {
  return entries_.emplace(profile.name, profile).second;
}

bool CSNMPv3SettingData::ProfileMap::Remove(const std::u16string& name) {
  const auto it = entries_.find(name);
  if (it == entries_.end() || it->second.is_default != 0) return false;
  entries_.erase(it);
  return true;
}

bool CSNMPv3SettingData::ProfileMap::Replace(const std::u16string& old_name, const SettingData& profile) {
  // Checked before anything is removed, so a refused rename leaves the old profile in the map.
  const SettingData* target = Find(profile.name);
  if (target != nullptr && target->is_default != 0 && profile.is_default == 0) return false;
  const bool found = Remove(old_name);
  Put(profile);
  // Tells whether the old entry was removed, not whether it existed under a protected name: the
  // default profile is not removed.
  return found;
}

const CSNMPv3SettingData::SettingData* CSNMPv3SettingData::ProfileMap::DefaultProfile() const {
  for (const auto& [name, profile] : entries_)
    if (profile.is_default != 0) return &profile;
  return nullptr;
}

// The pointers refer to the map's own entries and hold only until those are removed.
std::vector<const CSNMPv3SettingData::SettingData*> CSNMPv3SettingData::ProfileMap::StoreOrder() const {
  std::vector<const SettingData*> order;
  const SettingData* first = DefaultProfile();
  if (first != nullptr) order.push_back(first);
  for (const auto& [name, profile] : entries_)
    if (&profile != first) order.push_back(&profile);
  return order;
}

ProfileNameSet CSNMPv3SettingData::ProfileMap::NameSet() const {
  const SettingData* first = DefaultProfile();
  // The default name comes from the stored profile where there is one, as it may be in another
  // language than the catalog's.
  ProfileNameSet names(first != nullptr ? ProfileNameLess(first->name) : ProfileNameLess());
  for (const auto& [name, profile] : entries_) names.insert(name);
  return names;
}

// ---- the model ----

CSNMPv3SettingData::CSNMPv3SettingData() : store_(std::make_unique<ScopedLibrary>("prefstore.dll")) {
  init_setup_ = store_->Get<PFN_InitSetupSnmp>("InitSetupSnmp");
  exit_setup_ = store_->Get<PFN_ExitSetupSnmp>("ExitSetupSnmp");
  get_all_ = store_->Get<PFN_GetAllSnmpProfile>("GetAllSnmpProfile");
  set_all_ = store_->Get<PFN_SetAllSnmpProfile>("SetAllSnmpProfile");
  set_protocol_ = store_->Get<PFN_SetSnmpProtocol>("SetSnmpProtocol");
  get_protocol_ = store_->Get<PFN_GetSnmpProtocol>("GetSnmpProtocol");
  set_current_ = store_->Get<PFN_SetSnmpCurrentProfile>("SetSnmpCurrentProfile");
  get_current_ = store_->Get<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile");
  get_count_ = store_->Get<PFN_GetNumOfSnmpProfile>("GetNumOfSnmpProfile");
  bound_ = init_setup_ && exit_setup_ && get_all_ && set_all_ && set_protocol_ && get_protocol_ &&
           set_current_ && get_current_ && get_count_;
  // The functions are used together, so if one is missing the library is released and Load and
  // Save fail from then on without calling it.
  if (!bound_) Unload();
  g_current = this;
}

CSNMPv3SettingData::~CSNMPv3SettingData() {
  Unload();
  profiles_.Clear();
  if (g_current == this) g_current = nullptr;
}

CSNMPv3SettingData* CSNMPv3SettingData::Current() { return g_current; }

void CSNMPv3SettingData::Unload() {
  store_.reset();
  bound_ = false;
}

CSNMPv3SettingData::LoadResult CSNMPv3SettingData::Load() {
  if (!bound_) return kLoadFailed;
  PrefLockHandle lock = nullptr;
  // An answer of 0 means the lock was not obtained. Past this point there is no early return, so
  // exit_setup_ is reached on every path.
  if (init_setup_(kSnmpSettingsWaitMs, &lock) == 0) return kLoadFailed;

  LoadResult result = kLoadFailed;
  unsigned char flag1 = 1, flag2 = 0;
  uint16_t index = 0;
  int16_t announced = 0;
  if (get_protocol_(&flag1, &flag2) == 1 && get_current_(&index) != 0 && get_count_(&announced) != 0 &&
      announced >= 0) {
    v1v2c = flag1 != 0 ? 1 : 0;
    v3 = flag2 != 0 ? 1 : 0;
    std::vector<prefstore::SnmpProfile> records(static_cast<size_t>(std::max<int16_t>(announced, 1)));
    int32_t count = std::min<int32_t>(announced, kMostProfiles);
    if (announced == 0 || get_all_(&count, records.data()) != 0) {
      // An empty store is a complete load: the profiles are cleared and get_all_ is not called.
      if (announced == 0) count = 0;
      // The call rewrites count, and clamping keeps the loop inside the buffer sized for the
      // announced number. With 5 announced and 3 delivered, three profiles load and the result is
      // kLoadShort.
      count = std::clamp<int32_t>(count, 0, announced);
      profiles_.Clear();
      current_name.clear();
      current_index = 0;
      for (int32_t i = 0; i < count; ++i) {
        SettingData profile = RecordToProfile(records[static_cast<size_t>(i)]);
        profile.is_default = i == 0 ? 1 : 0;
        profiles_.Insert(profile);
        // If the stored index lies beyond the records, current_name stays empty and current_index
        // stays 0.
        if (i == index) {
          current_name = profile.name;
          current_index = i;
        }
      }
      result = count == announced ? kLoadComplete : kLoadShort;
    }
  }
  // A failed release is reported only if the reading worked; the profiles read are kept in that
  // case.
  if (exit_setup_(&lock) == 0 && result != kLoadFailed) result = kLoadUnlockFailed;
  return result;
}

CSNMPv3SettingData::SaveResult CSNMPv3SettingData::Save(bool select_current_by_name) {
  if (!bound_) return kSaveFailed;
  PrefLockHandle lock = nullptr;
  if (init_setup_(kSnmpSettingsWaitMs, &lock) == 0) return kSaveLockBusy;

  SaveResult result = kSaveFailed;
  if (set_protocol_(v1v2c != 0 ? 1 : 0, v3 != 0 ? 1 : 0) != 0) {
    const auto order = profiles_.StoreOrder();
    std::vector<prefstore::SnmpProfile> records(order.size());
    bool converted = true;
    int32_t index = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      // After the first profile that cannot be converted the rest are skipped, and set_all_ is not
      // called, so the stored profiles are not replaced by a partial list.
      converted = converted && ProfileToRecord(*order[i], &records[i]);
      // Index 0, the default profile if there is one, stays selected when no name matches or the
      // caller does not ask for the current name.
      if (select_current_by_name && order[i]->name == current_name) index = static_cast<int32_t>(i);
    }
    int32_t count = static_cast<int32_t>(records.size());
    // The store answers success also when it declined a record: the count tells.
    if (converted && !records.empty() && set_all_(&count, records.data()) != 0 &&
        count == static_cast<int32_t>(records.size()) && set_current_(index) != 0) {
      current_index = index;
      result = kSaveStored;
    }
  }
  // Unlike in Load, a failed release replaces any earlier result, including kSaveStored.
  if (exit_setup_(&lock) == 0) result = kSaveUnlockFailed;
  return result;
}

bool CSNMPv3SettingData::ProfileToRecord(const SettingData& profile, prefstore::SnmpProfile* record) {
  std::memset(record, 0, sizeof *record);
  CopyText(record->name, sizeof record->name, profile.name);
  CopyText(record->userName, sizeof record->userName, profile.user_name);
  CopyText(record->contextName, sizeof record->contextName, profile.context_name);
  record->formatValue = static_cast<uint16_t>(profile.level);
  record->authAlgorithm = static_cast<uint16_t>(profile.auth_protocol);
  record->privacyValue = static_cast<uint16_t>(profile.privacy);
  if (profile.key_type == kKeyTypeKeys) {
    record->secretKind = kKeyTypeKeys;
    // The hash sets the length for both keys. With SHA1, a 32-digit privacy key fills 16 bytes,
    // four zero bytes follow and the stored length is 20, so it comes back from RecordToProfile as
    // 40 digits.
    const size_t bytes = profile.auth_protocol == kAuthMd5 ? kMd5KeyBytes : kSha1KeyBytes;
    if (!DecodeKey(profile.auth_key, bytes, record->authSecret) ||
        !DecodeKey(profile.privacy_key, bytes, record->privacySecret))
      return false;
    record->authSecretLength = record->privacySecretLength = static_cast<uint16_t>(bytes);
    return true;
  }
  record->secretKind = kKeyTypePasswords;
  // Passwords are cut to the 20 bytes of the field, and the length stored is that of the cut text,
  // as a full field has no terminator.
  const std::string auth = AnsiUpTo(profile.auth_password, kSecretFieldBytes);
  const std::string privacy = AnsiUpTo(profile.privacy_password, kSecretFieldBytes);
  std::memcpy(record->authSecret, auth.data(), auth.size());
  std::memcpy(record->privacySecret, privacy.data(), privacy.size());
  record->authSecretLength = static_cast<uint16_t>(auth.size());
  record->privacySecretLength = static_cast<uint16_t>(privacy.size());
  return true;
}

CSNMPv3SettingData::SettingData CSNMPv3SettingData::RecordToProfile(const prefstore::SnmpProfile& record) {
  SettingData profile;
  profile.name = FieldText(record.name, sizeof record.name);
  profile.user_name = FieldText(record.userName, sizeof record.userName);
  profile.context_name = FieldText(record.contextName, sizeof record.contextName);
  // Any kind other than keys is read as passwords.
  profile.key_type = record.secretKind == kKeyTypeKeys ? kKeyTypeKeys : kKeyTypePasswords;
  const std::string auth = SecretBytes(record.authSecret, record.authSecretLength);
  const std::string privacy = SecretBytes(record.privacySecret, record.privacySecretLength);
  if (profile.key_type == kKeyTypeKeys) {
    profile.auth_key = winkit::Widen(BytesToHex(reinterpret_cast<const uint8_t*>(auth.data()), auth.size()));
    profile.privacy_key =
        winkit::Widen(BytesToHex(reinterpret_cast<const uint8_t*>(privacy.data()), privacy.size()));
  } else {
    profile.auth_password = plat::ToUtf16(auth);
    profile.privacy_password = plat::ToUtf16(privacy);
  }
  profile.level = record.formatValue;
  profile.auth_protocol = record.authAlgorithm;
  profile.privacy = record.privacyValue;
  // Any algorithm other than SHA1 is shown as MD5 in the editor, while auth_protocol keeps the
  // stored number until the editor accepts the profile.
  profile.md5 = record.authAlgorithm == kAuthSha1 ? 0 : 1;
  return profile;
}

}  // namespace fleetdesk
