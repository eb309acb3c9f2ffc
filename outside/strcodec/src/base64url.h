// Base64 with the URL and file-name safe alphabet (RFC 4648 section 5) and no padding: the
// encoded texts must stay valid as CSV fields, INI values and file names (no "/", ".", ",",
// "=", "<" or blanks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strcodec {

std::string EncodeBase64Url(const std::vector<std::uint8_t>& bytes);

// Only the canonical form is accepted (no padding, unused trailing bits zero), so one byte
// run has exactly one text.
std::optional<std::vector<std::uint8_t>> DecodeBase64Url(std::string_view text);

}  // namespace strcodec
