// The 60-byte device password block a device that hands out challenges takes instead of its
// password: H1 = SHA-1(password); R = 20 random bytes; H2 = SHA-1(R);
// H3 = SHA-1(H2 | challenge | H1); the block is challenge | H2 | H3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace firmpush {

inline constexpr size_t kChallengeSize = 20;
inline constexpr size_t kPasswordBlockSize = 60;
inline constexpr size_t kLongestBlockPassword = 32;

// SHA-1 comes from cipherkit (loaded for the block), the random bytes from the system's
// cryptographic source. false when the password is longer than 32 bytes, or cipherkit, its
// SHA1 or the random source is unavailable (the block is then not written).
bool BuildChallengePasswordBlock(const std::string& password, const uint8_t (&challenge)[kChallengeSize],
                                 uint8_t (&block)[kPasswordBlockSize]);

}  // namespace firmpush
