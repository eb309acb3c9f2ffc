// The SNMP profiles of "comdata.dat": one 290-byte record per profile whose secret block is
// encrypted under a key made from the installation's key (common/installation_key.h) and the
// profile's own key (profile_key.h). Records of an older version, under the profile's own key
// alone, are read and then stored again under the installation's key. Every file access runs under
// "SNMPv3SettingFile_Mutex".
#pragma once
#include <string>
#include <vector>

#include "cipherkit_binding.h"
#include "prefstore/snmp_profile.h"

namespace prefstore {

// The name of profile 0 in the configured language; false when the product key is missing.
bool DefaultProfileName(std::string* name);

// The profile as the store writes it: name and texts cut, fixed values, secrets by kind.
SnmpProfile NormalizeProfileForStore(const SnmpProfile& given);
bool EncryptProfile(const CipherKitBinding& cipher, const SnmpProfile& profile,
                    SnmpProfileFileRecord* record);
// False when the block does not decrypt to its own name's digest. *older_key tells that the
// record was still under the profile's own key alone.
bool DecryptProfile(const CipherKitBinding& cipher, const SnmpProfileFileRecord& record,
                    SnmpProfile* profile, bool* older_key = nullptr);

class SnmpProfileStore {
 public:
  // Creates the file with the default profile when it is missing. 0 or -1.
  static int EnsureFile();
  // The number of whole records. 0 or -1.
  static int Count(int16_t* count);
  // All records in file order. 0 or -1.
  static int ReadAll(std::vector<SnmpProfileFileRecord>* records);
  // Replaces the file with the records. 0 or -1 (the old file is kept).
  static int WriteAll(const std::vector<SnmpProfileFileRecord>& records);
  // Keeps profile 0's name equal to the default name of the current language. 0 or -1.
  static int KeepDefaultName();

 private:
  static int CreateDefaultFileLocked();
  static int RenameProfileZeroLocked();
  static void RekeyOlderRecordsLocked(std::vector<SnmpProfileFileRecord>* records);
};

}  // namespace prefstore
