// A file-backed registry with Windows value semantics.
//
// HKLM is one hive per installation: $PELORIN_HKLM_HIVE, else <program folder>/registry/machine.hive.
// HKCU is one hive per user of an installation: $PELORIN_HKCU_HIVE, else
// <program folder>/registry/user-<uid>.hive. Key paths use '\' and are case-blind; value
// names are case-blind; the empty value name is the key's default value.
// Every write is atomic (temporary file and rename) under a lock, so concurrent writers in
// several processes lose nothing and readers never see half a hive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class Hive { LocalMachine, CurrentUser };

// Value types, numbered as on Windows.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// Result codes, numbered as on Windows.
constexpr long kRegOk = 0;
constexpr long kRegNotFound = 2;        // key or value missing
constexpr long kRegAccessDenied = 5;    // hive cannot be written
constexpr long kRegInvalidParameter = 87;
constexpr long kRegMoreData = 234;      // buffer too small; *size holds the size needed
constexpr long kRegWrongType = 1630;    // value exists with another type

bool RegKeyExists(Hive hive, const std::string& key);
// Creates the key and its parents; *created tells whether it was new.
long RegCreateKey(Hive hive, const std::string& key, bool* created = nullptr);
// Deletes the key with its values and subkeys.
long RegDeleteKey(Hive hive, const std::string& key);
long RegDeleteValue(Hive hive, const std::string& key, const std::string& name);

// Raw access: *type receives the type; data may be null to ask the size.
// REG_SZ data is the text with its terminating zero.
long RegQueryValue(Hive hive, const std::string& key, const std::string& name,
                   uint32_t* type, void* data, uint32_t* size);
// Creates the key when missing.
long RegSetValue(Hive hive, const std::string& key, const std::string& name,
                 uint32_t type, const void* data, uint32_t size);

// Typed helpers: a value of another type reads as kRegWrongType.
long RegGetString(Hive hive, const std::string& key, const std::string& name, std::string* out);
long RegGetDword(Hive hive, const std::string& key, const std::string& name, uint32_t* out);
long RegGetBinary(Hive hive, const std::string& key, const std::string& name,
                  std::vector<uint8_t>* out);
long RegSetString(Hive hive, const std::string& key, const std::string& name, const std::string& value);
long RegSetDword(Hive hive, const std::string& key, const std::string& name, uint32_t value);
long RegSetBinary(Hive hive, const std::string& key, const std::string& name,
                  const void* data, uint32_t size);

// Names of the direct subkeys / values of a key, in a stable order; kRegNotFound when missing.
long RegEnumSubkeys(Hive hive, const std::string& key, std::vector<std::string>* names);
long RegEnumValues(Hive hive, const std::string& key, std::vector<std::string>* names);

// The product key every deliverable reads.
inline const char kProductKey[] = "Software\\Quenmar\\Pelorin Professional 3";

}  // namespace plat
