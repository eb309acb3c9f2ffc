// The byte scrambling shared by encoded texts and pictures: each byte is rotated left by 3
// bits and XORed with the next byte of a fixed xorshift32 stream. It hides the catalog's
// content from a casual look; it is not a cipher and protects nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strcodec {

class Scrambler {
 public:
  // Every text and every picture starts a fresh stream from the same seed.
  Scrambler() = default;

  void Scramble(std::uint8_t* bytes, std::size_t count);
  void Unscramble(std::uint8_t* bytes, std::size_t count);

 private:
  std::uint8_t NextKeyByte();

  std::uint32_t state_ = 0x5EC0DE17u;
};

}  // namespace strcodec
