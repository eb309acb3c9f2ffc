// AES-128 in ECB mode over whole 16-byte blocks (no padding), on OpenSSL's EVP layer.
#pragma once

#include "aes_key.h"

#include <cstddef>
#include <cstdint>

namespace cipherkit {

enum class AesDirection { Encrypt, Decrypt };

// Transforms blocks * 16 bytes from input into output (which may equal input).
// Returns false when OpenSSL refuses; output is then unspecified.
bool TransformAesEcb(AesDirection direction, const AesKey& key, const std::uint8_t* input,
                     std::uint8_t* output, std::size_t blocks);

}  // namespace cipherkit
