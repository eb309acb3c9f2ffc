// The installation's own random key: 16 bytes from the system's random source in the file
// "ovpkey.dat" of the user folder (0660: the installation's accounts, whichever of them made
// it), made on first use. Every secret the installation keeps at rest (the proxy password,
// the SNMP profiles' secrets, the mail credentials) is enciphered under a key taken from it,
// so the settings files alone give nothing away.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char kInstallationKeyFileName[] = "ovpkey.dat";
inline constexpr size_t kInstallationKeySize = 16;

// The key of the installation whose user folder this process uses. With create, a missing
// key is made (two processes that make it at once end with the same key: the second one
// takes the first one's file). false when there is no key (or it cannot be made).
bool Read_InstallationKey(uint8_t key[kInstallationKeySize], bool create);

// The path of the key file (user folder + "ovpkey.dat").
std::string InstallationKeyPath();
