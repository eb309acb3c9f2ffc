/*
 * Decides whether a credential may be stored, testing its length in bytes before its characters.
 */
#include "mail_credentials.h"

#include <cstdint>

#include "common/hex_text.h"

namespace jobledger {

bool IsStorableCredential(const std::string& plain) {
  return plain.size() <= kMaxCredentialLength &&
         common::IsZeroPaddedText(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
}

}  // namespace jobledger
