// MD5 (RFC 1321), the store's own: password digests, profile keys and tokens.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace prefstore {

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest Md5(const void* data, size_t length);
Md5Digest Md5Text(const char* text);   // a null text digests as the empty text
// 32 lower-case hexadecimal digits, two per byte in byte order.
std::string Md5Hex(const Md5Digest& digest);

}  // namespace prefstore
