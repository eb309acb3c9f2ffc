// Exports of the SNMP profiles; all give 1 on success and 0 on failure.
#include <chrono>
#include <thread>
#include <vector>

#include "common/export_guard.h"
#include "common/locks.h"
#include "prefstore/prefstore_api.h"
#include "snmp_profile_store.h"

using prefstore::CipherKitBinding;
using prefstore::SnmpProfile;
using prefstore::SnmpProfileFileRecord;
using prefstore::SnmpProfileStore;

PREFSTORE_API int GetNumOfSnmpProfile(int16_t* count) {
  return common::GuardExport(0, [&]() -> int {
    if (count == nullptr) return 0;
    // The store answers 0 for success while these exports answer 1, so the result is turned round
    // here.
    return SnmpProfileStore::Count(count) == 0 ? 1 : 0;
  });
}

// Reads the whole store but deciphers only the record asked for; index counts from 0. The result
// is built in a local and copied out last, so a failed read or decipherment leaves the caller's
// profile untouched.
PREFSTORE_API int GetSnmpProfile(int32_t index, SnmpProfile* profile) {
  return common::GuardExport(0, [&]() -> int {
    if (profile == nullptr || index < 0) return 0;
    std::vector<SnmpProfileFileRecord> records;
    if (SnmpProfileStore::ReadAll(&records) != 0 || size_t(index) >= records.size()) return 0;
    CipherKitBinding cipher;
    SnmpProfile read;
    if (!prefstore::DecryptProfile(cipher, records[index], &read)) return 0;
    // Profile 0 offers 20-byte keys only when its secrets are keys of kind 1.
    if (index == 0 && read.authAlgorithm == prefstore::kAuthAlgorithm20 && read.secretKind != 1) {
      read.authAlgorithm = prefstore::kAuthAlgorithm16;
    }
    *profile = read;
    return 1;
  });
}

// On entry *count is the capacity of profiles, on success it becomes the number copied. Records
// beyond the capacity are dropped without an error: with five readable records and *count 3, three
// are copied and *count stays 3.
PREFSTORE_API int GetAllSnmpProfile(int32_t* count, SnmpProfile* profiles) {
  return common::GuardExport(0, [&]() -> int {
    if (count == nullptr || profiles == nullptr) return 0;
    std::vector<SnmpProfileFileRecord> records;
    if (SnmpProfileStore::ReadAll(&records) != 0) return 0;
    CipherKitBinding cipher;
    int32_t copied = 0;
    // Overwritten in each round, so after the loop it tells of the last record alone; an earlier
    // record that fails is just left out. It starts as true so that an empty store succeeds with a
    // count of 0.
    bool last_ok = true;
    for (size_t i = 0; i < records.size(); ++i) {
      SnmpProfile read;
      last_ok = prefstore::DecryptProfile(cipher, records[i], &read);
      if (!last_ok) continue;
      // The test uses the position in the store, not the position in the output, so the rule stays
      // tied to stored profile 0 even when that record could not be read.
      if (i == 0 && read.authAlgorithm == prefstore::kAuthAlgorithm20 && read.secretKind != 1) {
        read.authAlgorithm = prefstore::kAuthAlgorithm16;
      }
      if (copied < *count) profiles[copied++] = read;
    }
    if (!last_ok) return 0;
    *count = copied;
    return 1;
  });
}

// Replaces the stored list as a whole: the profiles are normalized and enciphered into records
// first, and WriteAll gets them in a single call at the end.
PREFSTORE_API int SetAllSnmpProfile(int32_t* count, const SnmpProfile* profiles) {
  return common::GuardExport(0, [&]() -> int {
    if (count == nullptr || profiles == nullptr || *count < 0) return 0;
    CipherKitBinding cipher;
    // Without the crypto library nothing could be written: keep the profiles as they are.
    if (!cipher.IsBound()) return 0;
    // A profile that cannot be enciphered (no installation key to be had) fails the whole
    // call: the stored profiles stay as they are, never replaced by the others alone.
    std::vector<SnmpProfileFileRecord> records;
    for (int32_t i = 0; i < *count; ++i) {
      SnmpProfileFileRecord record;
      if (!prefstore::EncryptProfile(cipher, prefstore::NormalizeProfileForStore(profiles[i]), &record))
        return 0;
      records.push_back(record);
    }
    if (SnmpProfileStore::WriteAll(records) != 0) return 0;
    *count = int32_t(records.size());
    return 1;
  });
}

// Takes the profile edit lock by polling and hands it to the caller, who gives it back through
// ExitSetupSnmp. A negative wait_ms waits without limit and 0 tries once.
PREFSTORE_API int InitSetupSnmp(int32_t wait_ms, PrefLockHandle* handle) {
  return common::GuardExport(0, [&]() -> int {
    if (handle == nullptr) return 0;
    *handle = nullptr;
    if (SnmpProfileStore::EnsureFile() != 0) return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
      bool existed = false;
      LockHandle lock = nullptr;
      if (Create_GlobalMutex(&lock, prefstore::kSnmpProfileEditLock, &existed) != 0) return 0;
      if (!existed && lock != nullptr) {
        *handle = lock;
        return 1;
      }
      // Checked after the attempt, so at least one is made. With wait_ms 25 the attempts fall at
      // about 0, 10, 20 and 30 ms, and the one at 30 is the last.
      if (wait_ms >= 0 && std::chrono::steady_clock::now() >= deadline) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

// A null handle, which is what InitSetupSnmp leaves behind when it cannot get the lock, is refused
// with 0 instead of being released.
PREFSTORE_API int ExitSetupSnmp(PrefLockHandle* handle) {
  return common::GuardExport(0, [&]() -> int {
    if (handle == nullptr || *handle == nullptr) return 0;
    Release_GlobalMutex(handle);
    return 1;
  });
}

PREFSTORE_API int CheckSnmpSettingName(void) {
  return common::GuardExport(0, [&]() -> int {
    return SnmpProfileStore::KeepDefaultName() == 0 ? 1 : 0;
  });
}
