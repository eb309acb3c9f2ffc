/*
 * Matches device addresses against filter entries. AddressInRange cuts an entry at its first dash
 * and puts both ends and the device address through ParseFilterAddress, whose 32-bit values
 * compare in address order.
 */
#include "address_range.h"

#include <algorithm>

namespace prefstore {
namespace {

constexpr size_t kMaxNumberDigits = 6;
constexpr size_t kMaxDeviceAddressLength = 255;

}  // namespace

std::optional<uint32_t> ParseFilterAddress(std::string_view text) {
  uint32_t value = 0;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    size_t digits = 0;
    uint32_t number = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Six digits reach at most 999999, so number cannot overflow before the 255 test; padded
      // parts such as 000010 still pass as 10.
      if (++digits > kMaxNumberDigits) return std::nullopt;
      number = number * 10 + uint32_t(text[pos] - '0');
      ++pos;
    }
    if (digits == 0 || number > 255) return std::nullopt;
    value = (value << 8) | number;
  }
  if (pos != text.size()) return std::nullopt;
  return value;
}

bool AddressInRange(std::string_view entry, std::string_view device_address) {
  if (device_address.size() > kMaxDeviceAddressLength) return false;
  const std::optional<uint32_t> device = ParseFilterAddress(device_address);
  if (!device) return false;
  const size_t dash = entry.find('-');
  const std::string_view first = entry.substr(0, dash);
  // Without a dash both ends are the same address. With a second dash the rest stays in last,
  // fails to parse, and the entry matches nothing.
  const std::string_view last = dash == std::string_view::npos ? first : entry.substr(dash + 1);
  const std::optional<uint32_t> a = ParseFilterAddress(first);
  const std::optional<uint32_t> b = ParseFilterAddress(last);
  if (!a || !b) return false;
  return *device >= std::min(*a, *b) && *device <= std::max(*a, *b);
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace prefstore
