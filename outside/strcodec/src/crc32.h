// CRC-32 as in zlib and PNG (reflected polynomial 0xEDB88320), the check value of every
// encoded text and picture.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strcodec {

class Crc32 {
 public:
  void Add(const std::uint8_t* bytes, std::size_t count);
  std::uint32_t Value() const { return ~state_; }

 private:
  std::uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace strcodec
