// Answer to text (the reading side of value conversion).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ip_text.h"
#include "common/snmp_answer.h"
#include "hex_text.h"
#include "platform/text.h"
#include "value_conversion.h"

namespace paramtool {
namespace {

constexpr size_t kReferenceTextSize = 2048;

std::string Ipv6Text(const uint8_t* bytes, const ValueServices& services) {
  char text[kIPv6TextSize + 1] = {};
  if (services.Inet_NtoP6) {
    services.Inet_NtoP6(bytes, text, static_cast<int32_t>(kIPv6TextSize));
  } else {
    Format_IPv6(bytes, text, sizeof(text));
  }
  text[kIPv6TextSize] = 0;
  return std::strncmp(text, "::", 2) == 0 ? std::string() : std::string(text);
}

// Every UTF-16 code unit as "&#%u;".
std::string CharacterReferences(const std::string& utf8, const ValueServices& services) {
  if (utf8.empty()) return std::string();
  if (services.UTF8ToUnicode) {
    char out[kReferenceTextSize + 1] = {};
    if (services.UTF8ToUnicode(utf8.c_str(), out, static_cast<int32_t>(kReferenceTextSize)) < 0) {
      return std::string();
    }
    out[kReferenceTextSize] = 0;
    return out;
  }
  std::string text;
  for (char16_t unit : plat::ToUtf16(utf8, plat::kCpUtf8)) {
    char reference[16];
    std::snprintf(reference, sizeof(reference), "&#%u;", static_cast<unsigned>(unit));
    if (text.size() + std::strlen(reference) >= kReferenceTextSize) break;
    text += reference;
  }
  return text;
}

std::string Utf8ToAnsiText(const std::string& utf8, const ValueServices& services) {
  if (services.UTF8ToAnsi) {
    char buffer[kReferenceTextSize + 1] = {};
    std::memcpy(buffer, utf8.data(), std::min(utf8.size(), kReferenceTextSize));
    services.UTF8ToAnsi(buffer, static_cast<int32_t>(kReferenceTextSize));
    buffer[kReferenceTextSize] = 0;
    return buffer;
  }
  return plat::ConvertCodePage(utf8, plat::kCpUtf8, plat::AnsiCodePage());
}

std::string ScrambledHex(const std::string& bytes, const ValueServices& services) {
  if (!services.Make_ZWQR) return std::string();
  std::string out(bytes.size() + 1, '\0');
  if (services.Make_ZWQR(bytes.data(), static_cast<int32_t>(bytes.size()), out.data()) < 0) {
    return std::string();
  }
  return BytesToHex(reinterpret_cast<const uint8_t*>(out.data()), bytes.size());
}

std::string DeviceCharacters(const std::string& bytes, const ValueServices& services) {
  if (!services.Convert_Character) return bytes;
  std::string text;
  for (char c : bytes) {
    uint8_t mapped = static_cast<uint8_t>(c);
    services.Convert_Character(static_cast<uint8_t>(c), &mapped);
    text.push_back(static_cast<char>(mapped));
  }
  return text;
}

// Text as a result line may carry it: up to the first NUL, line ends as blanks.
std::string OneLine(std::string text) {
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The dotted text of an IpAddress value: its four bytes, or a text the answer already holds.
std::string Ipv4Text(const std::string& value) {
  if (value.size() != 4) return OneLine(value);
  char text[kIPv4TextSize] = {};
  Format_IPv4(reinterpret_cast<const uint8_t*>(value.data()), text, sizeof(text));
  return text;
}

}  // namespace

int32_t SnmpTypeForKind(int32_t kind) {
  switch (kind) {
    case kKindIpv4: return SNMP_TYPE_IPADDRESS;
    case kKindGuardedInteger: return SNMP_TYPE_INTEGER;
    case kKindHexBytes: case kKindIpv6: case kKindUtf8References: case kKindPassword:
    case kKindScrambledHex: case kKindUtf8Text: case kKindDeviceText: case kKindMacAddress:
      return SNMP_TYPE_OCTET_STRING;
    default:
      return kind;
  }
}

std::string FormatAnswer(const OidMessEntry& entry, int32_t kind, bool utf8,
                         const ValueServices& services) {
  char number[16];
  if (entry.type == SNMP_TYPE_INTEGER) {
    std::snprintf(number, sizeof(number), "%d", entry.number);
    return number;
  }
  if (entry.type == SNMP_TYPE_COUNTER32) {
    std::snprintf(number, sizeof(number), "%u", static_cast<uint32_t>(entry.number));
    return number;
  }
  // The number field is the value's length: of a longer answer the entry holds, and the line
  // carries, the first 256 bytes.
  const uint8_t* bytes = entry.value;
  const std::string raw(common::AnswerValue(entry));
  // An IpAddress answer holds its four bytes; the result line carries the dotted text that
  // the writing side takes back.
  if (entry.type == SNMP_TYPE_IPADDRESS) return Ipv4Text(raw);
  switch (kind) {
    case kKindMacAddress: return BytesToHex(bytes, 6);
    case kKindHexBytes: return BytesToHex(bytes, raw.size());
    case kKindIpv6: return Ipv6Text(bytes, services);
    case kKindUtf8References: return CharacterReferences(OneLine(raw), services);
    case kKindScrambledHex: return ScrambledHex(raw, services);
    case kKindUtf8Text:
      return OneLine(utf8 ? Utf8ToAnsiText(OneLine(raw), services) : raw);
    case kKindDeviceText:
      return OneLine(utf8 ? Utf8ToAnsiText(OneLine(raw), services) : DeviceCharacters(raw, services));
    default:
      return OneLine(raw);
  }
}

}  // namespace paramtool
