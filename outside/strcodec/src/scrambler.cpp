/*
 * Each byte is rotated and XORed with one key byte drawn from state_, and the reverse takes the
 * same key bytes in the same order, so both directions must start on a new object.
 */
#include "scrambler.h"

namespace strcodec {
namespace {

std::uint8_t RotateLeft3(std::uint8_t value) {
  return static_cast<std::uint8_t>((value << 3) | (value >> 5));
}

std::uint8_t RotateRight3(std::uint8_t value) {
  return static_cast<std::uint8_t>((value >> 3) | (value << 5));
}

}  // namespace

std::uint8_t Scrambler::NextKeyByte() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<std::uint8_t>(state_ >> 24);
}

void Scrambler::Scramble(std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) bytes[i] = RotateLeft3(bytes[i]) ^ NextKeyByte();
}

void Scrambler::Unscramble(std::uint8_t* bytes, std::size_t count) {
  // The XOR comes off before the rotation, the reverse of Scramble.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = RotateRight3(bytes[i] ^ NextKeyByte());
}

}  // namespace strcodec
