// The 60-byte device password block a device that hands out challenges takes instead of its
// password (common/crypted_passwd.h, the class the console and the configurator use too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/crypted_passwd.h"

namespace firmpush {

inline constexpr size_t kChallengeSize = kPasswordChallengeSize;
using ::kPasswordBlockSize;
using ::kLongestBlockPassword;

// false when the password is longer than 32 bytes, or cipherkit, its SHA1 or the random
// source is unavailable (the block is then not written).
bool BuildChallengePasswordBlock(const std::string& password, const uint8_t (&challenge)[kChallengeSize],
                                 uint8_t (&block)[kPasswordBlockSize]);

}  // namespace firmpush
