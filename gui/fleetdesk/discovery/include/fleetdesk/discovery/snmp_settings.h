// CSNMPv3SettingData: the console's model of its SNMP access settings — the two protocol
// switches (SNMPv1/v2c, SNMPv3), the SNMPv3 profiles by name and the current profile — read
// from and written to the settings store under its SNMP settings lock.
//
//   CSNMPv3SettingData model;                  // binds the store's nine SNMP exports
//   if (!model.Bound() || model.Load() != CSNMPv3SettingData::kLoadComplete) ...
//   model.Profiles().Put(profile);             // stored under its own name
//   if (model.Save(true) != CSNMPv3SettingData::kSaveStored) ... report, keep the dialog
//
// Invariant of ProfileMap: every key equals its profile's name. The map hands out no
// writable profile, so the invariant cannot be broken from outside.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "prefstore/prefstore_api.h"
#include "prefstore/snmp_profile.h"

class ScopedLibrary;

namespace fleetdesk {

inline constexpr int32_t kSnmpSettingsWaitMs = 3000;
inline constexpr int32_t kAuthMd5 = 2;
inline constexpr int32_t kAuthSha1 = 3;
inline constexpr int32_t kKeyTypePasswords = 0;
inline constexpr int32_t kKeyTypeKeys = 1;

// The name the default profile is known by: the catalog text of "MES000001000".
std::u16string DefaultProfileName();

// Orders profile names as the profile list shows them: the default profile's name first,
// then by character code. The default profile's name is the one the store gave its first
// profile (ProfileMap::NameSet), which need not be the catalog's.
struct ProfileNameLess {
  ProfileNameLess() : default_name(DefaultProfileName()) {}
  explicit ProfileNameLess(std::u16string first) : default_name(std::move(first)) {}
  bool operator()(const std::u16string& a, const std::u16string& b) const;
  std::u16string default_name;
};
using ProfileNameSet = std::set<std::u16string, ProfileNameLess>;

class CSNMPv3SettingData {
 public:
  // One SNMPv3 profile as the dialogs edit it; the values are those of a new profile.
  struct SettingData {
    std::u16string name;
    std::u16string user_name;
    int32_t key_type = kKeyTypePasswords;
    std::u16string auth_password;
    std::u16string privacy_password;
    std::u16string auth_key;        // hexadecimal text
    std::u16string privacy_key;     // hexadecimal text
    std::u16string context_name;
    int32_t level = 3;
    int32_t auth_protocol = kAuthMd5;
    int32_t privacy = 2;
    int32_t is_default = 0;         // set only on the profile the store holds first
    int32_t md5 = 1;                // 1 MD5 chosen, 0 SHA1
    bool operator==(const SettingData&) const = default;
  };

  // The profiles by name, ordered by character code.
  class ProfileMap {
   public:
    using Entries = std::map<std::u16string, SettingData>;
    const Entries& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const SettingData* Find(const std::u16string& name) const;
    // Stores the profile under its own name: a new entry, or over the entry of that name.
    // The default profile is never replaced by one without the flag: false, nothing changed.
    bool Put(const SettingData& profile);
    // Adds the profile only when no entry has its name; false when one has.
    bool Insert(const SettingData& profile);
    // Removes the entry of that name unless it is the default profile; true when removed.
    bool Remove(const std::u16string& name);
    // Removes the entry of the old name (never the default profile), then stores the
    // profile under its own name. true when the old name was found; false and nothing
    // changed when the new name is the default profile's.
    bool Replace(const std::u16string& old_name, const SettingData& profile);
    void Clear() { entries_.clear(); }
    // The profiles in store order: the default profile first (the first one flagged), then
    // the others in map order.
    std::vector<const SettingData*> StoreOrder() const;
    // The profile flagged as the store's first, or null.
    const SettingData* DefaultProfile() const;
    // The names in the profile list's order, the default profile's first.
    ProfileNameSet NameSet() const;

   private:
    Entries entries_;
  };

  // Answers of Load.
  enum LoadResult {
    kLoadFailed = 0,         // lock not had, or the protocol flags, index, count or profiles unreadable
    kLoadComplete = 1,       // every announced profile read
    kLoadShort = 2,          // the store gave fewer profiles than it announced
    kLoadUnlockFailed = 3,   // read, but the settings lock could not be released
  };
  // Answers of Save.
  enum SaveResult {
    kSaveLockBusy = 0,       // the settings lock was not had: nothing stored
    kSaveStored = 1,
    kSaveFailed = 2,         // a store call failed or declined a profile
    kSaveUnlockFailed = 3,   // stored, but the settings lock could not be released
  };

  // Loads the settings store and binds its SNMP setting exports; Bound() tells whether all
  // were found. Becomes the console's model (Current()) for its lifetime.
  CSNMPv3SettingData();
  ~CSNMPv3SettingData();
  CSNMPv3SettingData(const CSNMPv3SettingData&) = delete;
  CSNMPv3SettingData& operator=(const CSNMPv3SettingData&) = delete;

  // The model that exists, or null.
  static CSNMPv3SettingData* Current();

  bool Bound() const { return bound_; }
  LoadResult Load();
  // select_current_by_name: the profile named like the current one becomes current (index 0
  // when none is); otherwise the first stored profile does.
  SaveResult Save(bool select_current_by_name);
  void Unload();

  // One profile as the store's record; false when a key text is not hexadecimal.
  static bool ProfileToRecord(const SettingData& profile, prefstore::SnmpProfile* record);
  // A stored record as a profile (the default-profile flag left clear).
  static SettingData RecordToProfile(const prefstore::SnmpProfile& record);

  ProfileMap& Profiles() { return profiles_; }
  const ProfileMap& Profiles() const { return profiles_; }

  int32_t v1v2c = 1;             // SNMPv1/v2c allowed
  int32_t v3 = 0;                // SNMPv3 allowed
  std::u16string current_name;   // the current profile
  int32_t current_index = 0;     // its index in the store

 private:
  std::unique_ptr<ScopedLibrary> store_;
  bool bound_ = false;
  PFN_InitSetupSnmp init_setup_ = nullptr;
  PFN_ExitSetupSnmp exit_setup_ = nullptr;
  PFN_GetAllSnmpProfile get_all_ = nullptr;
  PFN_SetAllSnmpProfile set_all_ = nullptr;
  PFN_SetSnmpProtocol set_protocol_ = nullptr;
  PFN_GetSnmpProtocol get_protocol_ = nullptr;
  PFN_SetSnmpCurrentProfile set_current_ = nullptr;
  PFN_GetSnmpCurrentProfile get_current_ = nullptr;
  PFN_GetNumOfSnmpProfile get_count_ = nullptr;
  ProfileMap profiles_;
};

}  // namespace fleetdesk
