/*
 * Converts between request texts and binary values, and checks node names. Addresses are held with
 * the first part in the highest byte, in parsing and formatting alike. Parsing sets its result
 * only on success, so a rejected text leaves the caller's value unchanged.
 */
#include "address_text.h"

#include <cstdio>

namespace discover {

bool ParseAddressText(const std::string& text, uint32_t* address) {
  if (text.empty() || text.size() > 15) return false;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  uint32_t value = 0;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    size_t start = pos;
    unsigned number = 0;
    while (pos < text.size() && text[pos] != '.') {
      number = number * 10 + unsigned(text[pos] - '0');
      ++pos;
    }
    // The digit count rejects empty parts, as in "1..2.3", and long ones such as "0001", whose
    // value alone would pass.
    const size_t digits = pos - start;
    if (digits < 1 || digits > 3 || number > 255) return false;
    value = (value << 8) | number;
  }
  if (value == 0xFFFFFFFFu) return false;
  *address = value;
  return true;
}

bool IsValidNodeName(const std::string& text) {
  if (text.empty() || text.size() > 32) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum) continue;
    if ((c == '-' || c == '_') && i > 0) continue;
    return false;
  }
  return true;
}

std::string FormatAddress(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                (address >> 8) & 0xFF, address & 0xFF);
  return text;
}

std::string FormatMac(const uint8_t mac[6]) {
  char text[13];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

}  // namespace discover
