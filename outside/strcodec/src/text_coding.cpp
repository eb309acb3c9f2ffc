/*
 * Encoding appends a CRC-32 to the text's bytes, scrambles both together and writes them as
 * base64url behind the tag. Decoding takes these steps in reverse and gives up at the first one
 * that fails, so a text whose check value differs is not returned.
 */
#include "text_coding.h"

#include "base64url.h"
#include "crc32.h"
#include "scrambler.h"

#include <cstdint>
#include <vector>

namespace strcodec {
namespace {

constexpr std::size_t kCheckSize = 4;

std::uint32_t Crc32Of(const std::uint8_t* bytes, std::size_t count) {
  Crc32 crc;
  crc.Add(bytes, count);
  return crc.Value();
}

std::string_view WithoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string EncodeText(std::string_view plain) {
  std::vector<std::uint8_t> payload(plain.begin(), plain.end());
  const std::uint32_t check = Crc32Of(payload.data(), payload.size());
  for (std::size_t i = 0; i < kCheckSize; ++i) {
    payload.push_back(static_cast<std::uint8_t>(check >> (8 * i)));
  }
  Scrambler().Scramble(payload.data(), payload.size());
  return std::string(kTextTag) + EncodeBase64Url(payload);
}

std::optional<std::string> DecodeText(std::string_view encoded) {
  encoded = WithoutLineEnd(encoded);
  if (encoded.substr(0, kTextTag.size()) != kTextTag) return std::nullopt;
  auto payload = DecodeBase64Url(encoded.substr(kTextTag.size()));
  // The four check bytes must be there, or plainSize below would wrap around.
  if (!payload || payload->size() < kCheckSize) return std::nullopt;
  // A new Scrambler restarts the key stream that EncodeText used.
  Scrambler().Unscramble(payload->data(), payload->size());

  const std::size_t plainSize = payload->size() - kCheckSize;
  std::uint32_t stored = 0;
  for (std::size_t i = 0; i < kCheckSize; ++i) {
    // Lowest byte first, matching the order in EncodeText: byte 1 is shifted by 8 bits, byte 3 by
    // 24.
    stored |= static_cast<std::uint32_t>((*payload)[plainSize + i]) << (8 * i);
  }
  if (stored != Crc32Of(payload->data(), plainSize)) return std::nullopt;
  std::string plain(payload->begin(), payload->begin() + static_cast<std::ptrdiff_t>(plainSize));
  if (plain.find('\0') != std::string::npos) return std::nullopt;
  return plain;
}

}  // namespace strcodec
