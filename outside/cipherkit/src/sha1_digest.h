// Standard SHA-1 (FIPS 180-4) of a run of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cipherkit {

// Writes 20 bytes to digest. Returns false when OpenSSL refuses.
bool ComputeSha1(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);

}  // namespace cipherkit
