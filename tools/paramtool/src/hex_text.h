// Hex texts of byte strings: lower-case, two digits per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace paramtool {

std::string BytesToHex(const uint8_t* bytes, size_t count);

// Reads pairs of hex digits into bytes until the text ends or a pair is not two hex digits;
// a text of fewer than two digits gives no bytes. false when more than max_bytes would come.
bool HexPairsToBytes(std::string_view text, size_t max_bytes, std::string* bytes);

// Like HexPairsToBytes, but an odd last digit is decoded alone (the "-p" community form).
bool HexDigitsToBytes(std::string_view text, size_t max_bytes, std::string* bytes);

}  // namespace paramtool
