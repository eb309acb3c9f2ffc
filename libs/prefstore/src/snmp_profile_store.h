// The SNMP profiles of "comdata.dat": one 290-byte record per profile whose secret block is
// encrypted under a key derived from the profile's name. Every file access runs under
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
// False when the block does not decrypt to its own name's digest.
bool DecryptProfile(const CipherKitBinding& cipher, const SnmpProfileFileRecord& record,
                    SnmpProfile* profile);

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
};

}  // namespace prefstore
