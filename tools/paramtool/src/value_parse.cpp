// Text to request value (the writing side of value conversion).
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/ip_text.h"
#include "hex_text.h"
#include "platform/text.h"
#include "value_conversion.h"

namespace paramtool {
namespace {

constexpr size_t kValueSize = sizeof(OidMessEntry::value);
// Text leaves one byte of the buffer unused, so the zeroed buffer still ends a plain text with a
// zero byte; raw bytes may fill it whole.
constexpr size_t kMaxPlainText = kValueSize - 1;

// Stores the length in number and copies only the bytes given. ParseValueText has zeroed the
// buffer before, so a shorter value is followed by zeros. Bytes that do not fit are refused with
// the entry untouched.
bool SetBytes(OidMessEntry* entry, const std::string& bytes) {
  if (bytes.size() > kValueSize) return false;
  std::memcpy(entry->value, bytes.data(), bytes.size());
  entry->number = static_cast<int32_t>(bytes.size());
  return true;
}

// Reads a leading decimal number with strtoll, so text after the digits is ignored: "12ab" gives
// 12, while "ab" leaves end at the start and fails. On failure *number is left as it was.
bool ParseNumber(std::string_view text, int32_t type, int32_t* number) {
  if (text.empty()) return false;
  const std::string copy(text);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), &end, 10);
  if (end == copy.c_str() || errno == ERANGE) return false;
  // Counter32 is unsigned but shares the signed field: 4294967295 passes the range check and is
  // stored as the bit pattern of -1.
  const long long low = type == SNMP_TYPE_COUNTER32 ? 0 : INT32_MIN;
  const long long high = type == SNMP_TYPE_COUNTER32 ? UINT32_MAX : INT32_MAX;
  if (value < low || value > high) return false;
  *number = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

// Four decimal numbers below 256 and three single dots, nothing else.
bool IsDottedIpv4(std::string_view text) {
  int parts = 0, digits = 0, value = 0;
  for (char c : text) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = value = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (++digits > 3 || value > 255) return false;
    } else {
      return false;
    }
  }
  // The last number has no dot after it, so its digits are checked here: "10.0.0." ends with three
  // dots and no digits and fails.
  return parts == 3 && digits > 0;
}

int32_t WriteCharset(const WriteContext& context) {
  const int ansi = plat::AnsiCodePage();
  return context.professional && ansi >= 100 ? ansi : context.charset;
}

bool ToUtf8(std::string_view text, const WriteContext& context, const ValueServices& services,
            std::string* out) {
  if (text.empty()) {
    out->clear();
    return true;
  }
  if (!services.MakeUTF8String) return false;
  char buffer[kValueSize] = {};
  const std::string copy(text);
  if (services.MakeUTF8String(WriteCharset(context), copy.c_str(), buffer,
                              static_cast<int32_t>(kValueSize)) != 0) {
    return false;
  }
  // assign stops at the first zero byte, so the last byte is forced to zero in case the helper
  // filled the buffer; a converted text is thus at most kMaxPlainText bytes long.
  buffer[kValueSize - 1] = 0;
  out->assign(buffer);
  return true;
}

// Stores the 16 address bytes, not the text. Empty text becomes "::", the all-zero address, and
// passes through the same parse and check as other input. A bound helper takes precedence over the
// built-in rule, and in both a negative result means refusal.
bool ParseIpv6(std::string_view text, OidMessEntry* entry, const ValueServices& services) {
  const std::string copy = text.empty() ? std::string("::") : std::string(text);
  uint8_t address[16] = {};
  const int parsed = services.Inet_PtoN6 ? services.Inet_PtoN6(copy.c_str(), address)
                                         : Parse_IPv6(copy.c_str(), address);
  if (parsed < 0) return false;
  const int checked = services.Check_IPv6Address ? services.Check_IPv6Address(address)
                                                 : Check_IPv6Reserved(address);
  if (checked < 0) return false;
  return SetBytes(entry, std::string(reinterpret_cast<char*>(address), 16));
}

bool ParsePassword(std::string_view text, OidMessEntry* entry, const WriteContext& context,
                   const ValueServices& services) {
  std::string password(text);
  if (context.utf8 && !password.empty() && !ToUtf8(text, context, services, &password)) {
    return false;
  }
  if (!services.Make_EncryptedPassword) return false;
  unsigned char block[kValueSize] = {};
  const char* address = context.address.c_str();
  const int32_t length = services.Make_EncryptedPassword(
      context.ipv4Reached ? address : nullptr, context.ipv4Reached ? nullptr : address,
      password.c_str(), context.currentPassword.c_str(), block);
  // The returned length decides how much of block is read, so it must lie within the buffer before
  // the cast to size_t.
  if (length < 0 || length > static_cast<int32_t>(kValueSize)) return false;
  return SetBytes(entry, std::string(reinterpret_cast<char*>(block), static_cast<size_t>(length)));
}

bool ParseScrambled(std::string_view text, OidMessEntry* entry, const ValueServices& services) {
  std::string bytes;
  if (!HexPairsToBytes(text, kValueSize, &bytes) || !services.Make_ZWQR) return false;
  std::string out(bytes.size() + 1, '\0');
  if (services.Make_ZWQR(bytes.data(), static_cast<int32_t>(bytes.size()), out.data()) < 0) {
    return false;
  }
  out.resize(bytes.size());
  return SetBytes(entry, out);
}

// Maps byte by byte; one byte the helper refuses (a non-zero result) fails the whole text, so no
// partly mapped value is stored.
bool ParseDeviceCharacters(std::string_view text, OidMessEntry* entry,
                           const ValueServices& services) {
  if (text.size() > kMaxPlainText || !services.Invert_Character) return false;
  std::string mapped;
  for (char c : text) {
    uint8_t out = 0;
    if (services.Invert_Character(static_cast<uint8_t>(c), &out) != 0) return false;
    mapped.push_back(static_cast<char>(out));
  }
  return SetBytes(entry, mapped);
}

bool ParseMac(std::string_view text, OidMessEntry* entry) {
  std::string bytes;
  if (text.size() != 12 || !HexPairsToBytes(text, 6, &bytes) || bytes.size() != 6) return false;
  return SetBytes(entry, bytes);
}

bool ParseOctets(std::string_view text, int32_t kind, OidMessEntry* entry,
                 const WriteContext& context, const ValueServices& services) {
  const bool utf8_text = kind == kKindUtf8References ||
                         ((kind == kKindUtf8Text || kind == kKindDeviceText) && context.utf8);
  if (kind == kKindIpv6) return ParseIpv6(text, entry, services);
  if (utf8_text) {
    std::string converted;
    return ToUtf8(text, context, services, &converted) && SetBytes(entry, converted);
  }
  if (kind == kKindPassword) return ParsePassword(text, entry, context, services);
  if (kind == kKindScrambledHex) return ParseScrambled(text, entry, services);
  if (kind == kKindDeviceText) return ParseDeviceCharacters(text, entry, services);
  // The kinds handled above deal with empty text themselves. For the rest it is a valid empty
  // value: the entry stays zeroed with length 0, and the exact length check of a MAC address is
  // not reached.
  if (text.empty()) return true;
  if (kind == kKindMacAddress) return ParseMac(text, entry);
  if (kind == kKindHexBytes) {
    std::string bytes;
    return HexPairsToBytes(text, kValueSize, &bytes) && SetBytes(entry, bytes);
  }
  return text.size() <= kMaxPlainText && SetBytes(entry, std::string(text));
}

}  // namespace

bool ParseValueText(OidMessEntry* entry, std::string_view text, int32_t kind,
                    const WriteContext& context, const ValueServices& services) {
  std::memset(entry->value, 0, sizeof(entry->value));
  entry->number = 0;
  bool ok = false;
  switch (entry->type) {
    case SNMP_TYPE_INTEGER:
    case SNMP_TYPE_COUNTER32:
      // A number needs no clean-up on failure: value is already zero and ParseNumber has not
      // touched number.
      return ParseNumber(text, entry->type, &entry->number);
    case SNMP_TYPE_IPADDRESS:
      // The address goes into the entry as dotted text, not as four bytes.
      ok = IsDottedIpv4(text) && SetBytes(entry, std::string(text));
      break;
    case SNMP_TYPE_OCTET_STRING:
      ok = ParseOctets(text, kind, entry, context, services);
      break;
    default:
      ok = false;
  }
  if (!ok) {
    std::memset(entry->value, 0, sizeof(entry->value));
    entry->number = 0;
  }
  return ok;
}

}  // namespace paramtool
