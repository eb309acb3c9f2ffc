// The 16-byte AES key that cipherkit uses for a caller's key bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cipherkit {

using AesKey = std::array<std::uint8_t, 16>;

// A 16-byte key is taken as it is. Any other key text goes through the one derivation that
// stored files depend on (README.md): the first 16 bytes of
// SHA-256("pelorin/cipherkit/key-v1" NUL key-text). Never change it: settings files
// written with one derivation can only be read with the same one.
// Returns false when the digest cannot be computed.
bool MakeAesKey(const std::uint8_t* key, std::size_t keyLength, AesKey& aesKey);

// Overwrites a key that is no longer needed, so it does not linger on the stack.
void WipeAesKey(AesKey& aesKey);

}  // namespace cipherkit
