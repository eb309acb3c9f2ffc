/*
 * Builds the text keys that identify a device and compares them. A key is the serial number padded
 * to a fixed width followed by the MAC address in hex; an id is that key followed by 12 digits of
 * IPv4 address. Because the key comes first at a fixed length, DeviceKeyMatches can compare a key
 * with an id by that prefix alone.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/device_record.h"
#include "common/number_text.h"

namespace {

void AppendZeros(char* out, size_t* used, int count) {
  for (int i = 0; i < count; ++i) out[(*used)++] = '0';
}

}  // namespace

// out needs kDeviceKeyLength + 1 bytes. A short serial is right-aligned behind '0' characters, a
// longer one is cut to its first kSerialKeyLength characters, and a null serial or MAC gives
// zeros.
void BuildDeviceKey(const char* serial, const uint8_t mac[6], char* out) {
  size_t serial_length = serial ? strnlen(serial, kSerialKeyLength) : 0;
  size_t pad = kSerialKeyLength - serial_length;
  std::memset(out, '0', pad);
  if (serial_length > 0) std::memcpy(out + pad, serial, serial_length);
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 6; ++i) {
    uint8_t byte = mac ? mac[i] : 0;
    out[kSerialKeyLength + 2 * i] = kHex[byte >> 4];
    out[kSerialKeyLength + 2 * i + 1] = kHex[byte & 0x0F];
  }
  out[kDeviceKeyLength] = '\0';
}

std::string MakeDeviceKey(const DeviceRecord& record) {
  char key[kDeviceKeyLength + 1];
  BuildDeviceKey(record.serialNumber, record.macAddress, key);
  return key;
}

// A missing or malformed address is no error: the parts read so far stay and the rest become
// zeros, so "10.2.x" gives 010002000000. The result is -2 just for a null or too small buffer.
int BuildDeviceId(const char* serial, const uint8_t mac[6], const char* ipv4, int out_size,
                  char* out) {
  if (out == nullptr || out_size < static_cast<int>(kDeviceIdLength)) return -2;
  std::memset(out, 0, static_cast<size_t>(out_size));
  char key[kDeviceKeyLength + 1];
  BuildDeviceKey(serial, mac, key);
  std::memcpy(out, key, kDeviceKeyLength);
  size_t used = kDeviceKeyLength;
  if (ipv4 == nullptr || *ipv4 == '\0') {
    AppendZeros(out, &used, 12);
    return 0;
  }
  const char* pos = ipv4;
  for (int i = 0; i < 4; ++i) {
    // The cast turns negative error results into huge values, so the one test below catches them
    // together with parts above 255.
    unsigned value = static_cast<unsigned>(Parse_Number6(pos));
    if (value > 255) {  // also a part without digits (-2) or with too many (-1)
      AppendZeros(out, &used, 12 - 3 * i);
      return 0;
    }
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03u", value);
    std::memcpy(out + used, digits, 3);
    used += 3;
    if (i == 3) break;  // further text is ignored
    const char* dot = std::strchr(pos, '.');
    if (dot == nullptr) {
      // Part i is already written here, so 9 - 3 * i digits remain: "10.2" stops at i = 1 and gets
      // 6 zeros.
      AppendZeros(out, &used, 9 - 3 * i);
      return 0;
    }
    pos = dot + 1;
  }
  return 0;
}

bool DeviceKeyMatches(std::string_view record_key, std::string_view key_or_id) {
  if (record_key.size() < kDeviceKeyLength || key_or_id.size() < kDeviceKeyLength) return false;
  return record_key.substr(0, kDeviceKeyLength) == key_or_id.substr(0, kDeviceKeyLength);
}

// Looser than BuildDeviceId: a part of 300 stays 300, 1234 keeps its last three digits as 234, and
// a negative part becomes 000. For "10.2", strict gives all zeros, otherwise the result is
// 010002000000.
std::string MakeIPv4Digits(const char* ipv4, bool strict) {
  long parts[4] = {0, 0, 0, 0};
  int count = 0;
  const char* p = ipv4 ? ipv4 : "";
  while (count < 4 && *p != '\0') {
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    if (end == p) break;
    parts[count++] = value;
    if (*end != '.') break;
    p = end + 1;
  }
  if (strict && count < 4) return "000000000000";
  std::string digits;
  for (long part : parts) {
    char group[16];
    std::snprintf(group, sizeof group, "%03ld", part < 0 ? 0 : part % 1000);
    digits += group;
  }
  return digits;
}
