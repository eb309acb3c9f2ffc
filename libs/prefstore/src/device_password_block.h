// The encrypted password block that the parameter tool sends to a device: built from the
// device's password scheme and 20-byte salt with SHA-1 and AES-128-ECB of cipherkit.
#pragma once
#include <cstdint>

namespace prefstore {

inline constexpr int kPasswordBlockScheme0Size = 48;
inline constexpr int kPasswordBlockScheme1Size = 64;
inline constexpr int kPasswordBlockMaxPassword = 32;   // scheme 1 carries at most 32 bytes

// Writes the encrypted block into out (64 bytes) and returns its length (48 or 64); -1 for
// an unknown scheme, a password too long for scheme 1, or a failed SHA-1 of the password or
// encryption; -2 when the SHA-1 of the key text fails.
int BuildDevicePasswordBlock(int scheme, const uint8_t salt[20], const char* password,
                             const char* key_text, uint8_t out[64]);

}  // namespace prefstore
