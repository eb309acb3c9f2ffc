// Encoded catalog texts: "SC1" followed by the unpadded base64url form of the scrambled
// bytes of the text and their CRC-32 (little-endian). See README.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace strcodec {

inline constexpr std::string_view kTextTag = "SC1";

std::string EncodeText(std::string_view plain);

// The plain text, or nothing when the text is not in the encoded form, is damaged, or
// decodes to bytes that hold a NUL (the callers treat the result as a C string). Line-end
// characters after the encoded text are ignored.
std::optional<std::string> DecodeText(std::string_view encoded);

}  // namespace strcodec
