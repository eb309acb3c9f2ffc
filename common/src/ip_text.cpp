/*
 * Converts IPv4 and IPv6 addresses between bytes and text, and classifies IPv6 addresses as
 * reserved or not. The byte tests at the top are shared: the check refuses ranges with them, the
 * IPv6 formatter picks special spellings. Both IPv6 directions hand a dotted tail to their IPv4
 * counterpart. The parsers collect into local arrays and write the caller's bytes only once the
 * whole text is accepted, so a failure leaves them unchanged.
 */
#include "common/ip_text.h"

#include <cstdio>
#include <cstring>

namespace {

// The high byte comes first: bytes 0x20, 0x01 give 0x2001.
uint16_t Group(const uint8_t a[16], int i) { return static_cast<uint16_t>(a[2 * i] << 8 | a[2 * i + 1]); }

bool AllZero(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

uint32_t LastWord(const uint8_t a[16]) {
  return static_cast<uint32_t>(a[12]) << 24 | a[13] << 16 | a[14] << 8 | a[15];
}

bool IsUnspecified(const uint8_t a[16]) { return AllZero(a, 16); }
bool IsLoopback(const uint8_t a[16]) { return AllZero(a, 15) && a[15] == 1; }
// Last words 0 and 1 are excluded because they are the unspecified and loopback addresses.
bool IsV4Compatible(const uint8_t a[16]) { return AllZero(a, 12) && LastWord(a) > 1; }
bool IsV4Mapped(const uint8_t a[16]) { return AllZero(a, 10) && a[10] == 0xFF && a[11] == 0xFF; }

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Call only after IsHex: any other character would reach the upper-case formula.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

int Check_IPv6Reserved(const uint8_t address[16]) {
  if (address == nullptr) return -1;
  // Must come before the top-bits test, which would refuse the all-zero address.
  if (IsUnspecified(address)) return 0;
  if (IsLoopback(address) || IsV4Compatible(address) || IsV4Mapped(address)) return -1;
  if (address[0] == 0xFF) return -1;
  // Refuses first bytes up to 0x1F: 0x1F & 0xE0 is 0, while 0x20 keeps a bit and passes.
  if ((address[0] & 0xE0) == 0) return -1;
  return 0;
}

char* Format_IPv4(const uint8_t address[4], char* buffer, size_t size) {
  if (address == nullptr || buffer == nullptr || size < kIPv4TextSize) return nullptr;
  std::snprintf(buffer, size, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  return buffer;
}

char* Format_IPv6(const uint8_t address[16], char* buffer, size_t size) {
  if (address == nullptr || buffer == nullptr || size < kIPv6TextSize) return nullptr;
  if (IsUnspecified(address)) {
    std::snprintf(buffer, size, "::");
    return buffer;
  }
  if (IsLoopback(address)) {
    std::snprintf(buffer, size, "::1");
    return buffer;
  }
  char v4[kIPv4TextSize];
  if (IsV4Compatible(address)) {
    std::snprintf(buffer, size, "::%s", Format_IPv4(address + 12, v4, sizeof v4));
    return buffer;
  }
  if (IsV4Mapped(address)) {
    std::snprintf(buffer, size, "::FFFF:%s", Format_IPv4(address + 12, v4, sizeof v4));
    return buffer;
  }
  // The first run of two or more zero groups, from the left, becomes "::".
  int run_start = -1, run_length = 0;
  for (int i = 0; i < 8 && run_start < 0; ++i) {
    if (Group(address, i) != 0) continue;
    int j = i;
    while (j < 8 && Group(address, j) == 0) ++j;
    // A lone zero group is not shortened and prints as 0.
    if (j - i >= 2) {
      run_start = i;
      run_length = j - i;
    }
    i = j;
  }
  size_t used = 0;
  buffer[0] = '\0';
  for (int i = 0; i < 8; ++i) {
    // For 1:0:0:0:0:0:0:2 the run starts at 1 with length 6, so i moves to 6, the loop steps to 7,
    // and the text is "1::2".
    if (i == run_start) {
      used += std::snprintf(buffer + used, size - used, "::");
      i += run_length - 1;
      continue;
    }
    // The "::" already separates the next group, so no further colon is added after it.
    bool after_gap = used > 0 && buffer[used - 1] == ':';
    used += std::snprintf(buffer + used, size - used, "%s%X", (i == 0 || after_gap) ? "" : ":",
                          Group(address, i));
  }
  return buffer;
}

int Parse_IPv4(const char* text, uint8_t address[4]) {
  if (text == nullptr || address == nullptr || *text == '\0') return -1;
  uint8_t out[4];
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (*p != '.') return -1;
      ++p;
    }
    if (*p < '0' || *p > '9') return -1;
    int value = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
      // Checked after each digit, so a long digit string cannot overflow value; leading zeros are
      // accepted.
      if (value > 255) return -1;
      ++p;
    }
    out[part] = static_cast<uint8_t>(value);
  }
  if (*p != '\0') return -1;
  std::memcpy(address, out, 4);
  return 0;
}

int Parse_IPv6(const char* text, uint8_t address[16]) {
  if (text == nullptr || address == nullptr || *text == '\0') return -1;
  // Groups before "::" go to head and those after it to tail, because the tail's position is known
  // only once the text ends.
  uint16_t head[8], tail[8];
  int head_count = 0, tail_count = 0;
  bool gap = false;
  int colons = 0;
  const char* p = text;
  if (p[0] == ':') {
    if (p[1] != ':') return -1;  // a single colon may not start the text
    gap = true;
    colons = 2;
    p += 2;
    if (*p == ':') return -1;
  }
  uint8_t v4[4];
  bool have_v4 = false;
  while (*p != '\0') {
    // One group, or a dotted IPv4 tail.
    const char* start = p;
    while (IsHex(*p)) ++p;
    // The hex scan also consumes decimal digits, so the tail is parsed again from start.
    // Parse_IPv4 demands the end of the text, which is why the loop can stop here.
    if (*p == '.') {
      if (Parse_IPv4(start, v4) != 0) return -1;
      have_v4 = true;
      break;
    }
    if (p == start) return -1;
    unsigned value = 0;
    for (const char* q = start; q < p; ++q) {
      value = value * 16 + HexValue(*q);
      if (value > 0xFFFF) return -1;
    }
    uint16_t* groups = gap ? tail : head;
    int& count = gap ? tail_count : head_count;
    // Keeps the next store within head and tail, which hold eight groups each.
    if (head_count + tail_count >= 8) return -1;
    groups[count++] = static_cast<uint16_t>(value);
    if (*p == '\0') break;
    if (*p != ':') return -1;
    ++p;
    ++colons;
    if (*p == ':') {
      if (gap) return -1;  // a second "::" or ":::"
      gap = true;
      ++colons;
      ++p;
      if (*p == ':') return -1;
    } else if (*p == '\0') {
      return -1;  // a single colon at the end
    }
    if (colons > 7) return -1;
  }
  int groups = head_count + tail_count + (have_v4 ? 2 : 0);
  // With "::" at most seven groups may be written, so the gap stands for at least one; without it
  // exactly eight are needed.
  if (gap ? groups > 7 : groups != 8) return -1;
  uint16_t all[8] = {};
  for (int i = 0; i < head_count; ++i) all[i] = head[i];
  int tail_groups = tail_count + (have_v4 ? 2 : 0);
  int tail_start = 8 - tail_groups;
  for (int i = 0; i < tail_count; ++i) all[tail_start + i] = tail[i];
  if (have_v4 && !gap) {
    // Without "::" the IPv4 tail follows the six head groups.
    if (head_count != 6) return -1;
  }
  if (have_v4) {
    all[6] = static_cast<uint16_t>(v4[0] << 8 | v4[1]);
    all[7] = static_cast<uint16_t>(v4[2] << 8 | v4[3]);
  }
  for (int i = 0; i < 8; ++i) {
    address[2 * i] = static_cast<uint8_t>(all[i] >> 8);
    address[2 * i + 1] = static_cast<uint8_t>(all[i] & 0xFF);
  }
  return 0;
}
