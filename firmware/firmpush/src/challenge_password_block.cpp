/*
 * Wraps MakePasswordBlock in a bool: only a return of 1 counts, and each call uses a new
 * CCryptedPasswd.
 */
#include "challenge_password_block.h"

namespace firmpush {

bool BuildChallengePasswordBlock(const std::string& password, const uint8_t (&challenge)[kChallengeSize],
                                 uint8_t (&block)[kPasswordBlockSize]) {
  CCryptedPasswd crypted;
  return crypted.MakePasswordBlock(password, challenge, block) == 1;
}

}  // namespace firmpush
