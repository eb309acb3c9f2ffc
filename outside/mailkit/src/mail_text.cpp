/*
 * Turns text and bytes into forms that may stand in a mail: UTF-8 from the ANSI code page, base64,
 * header values, attachment name parameters and CRLF line ends. The functions keep no state and
 * return new strings, except LastPathPart, which returns a view into its argument. The header and
 * name encoders expect UTF-8, so AnsiToUtf8 belongs before them, and FitsSevenBit expects the
 * output of WithCrLf. Plain ASCII is kept readable where possible, and encoding is used for the
 * rest.
 */
#include "mail_text.h"

#include "platform/text.h"

#include <array>
#include <cstdint>

namespace mailkit {
namespace {

// A multiple of 4, so a line never splits a base64 group: 76 characters carry 57 bytes.
constexpr std::size_t kBase64LineLength = 76;
// The longest line mail allows, not counting its CRLF.
constexpr std::size_t kMaxLineLength = 998;
// An encoded word may be 75 characters long: "=?UTF-8?B?" and "?=" leave 63 for base64,
// which carries 45 bytes of text (60 characters).
constexpr std::size_t kEncodedWordBytes = 45;
// A plain header value is kept on one line when "Name: value" stays well inside 998.
constexpr std::size_t kPlainHeaderLimit = 900;

constexpr char kBase64Digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsPrintableAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Characters that may stand in a quoted file name without further thought.
bool IsPlainNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("._-+,()[]=@#$%&!~ ").find(c) != std::string_view::npos;
}

bool IsPlainName(std::string_view name) {
  for (char c : name) {
    if (!IsPlainNameCharacter(c)) return false;
  }
  // An empty name is not plain, although the loop finds nothing wrong with it.
  return !name.empty();
}

// RFC 2231 attribute characters that need no percent escape.
bool IsAttributeCharacter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Splits the text into encoded words of at most 45 bytes each. Decoders drop white space between
// adjacent encoded words, so the separator does not show up in the decoded text.
std::string EncodedWords(std::string_view utf8, const char* separator) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t end = at;
    // Whole characters only: a decoder must never see half of one in a word.
    while (end < utf8.size()) {
      const std::size_t next = end + SequenceLength(static_cast<unsigned char>(utf8[end]));
      // With 44 ASCII letters followed by a 3-byte character, next - at is 47, so the word ends
      // after 44 bytes and the character opens the next word.
      if (next - at > kEncodedWordBytes) break;
      // A sequence cut off by the end of the text is clamped, which keeps substr and the loop
      // within bounds.
      end = next > utf8.size() ? utf8.size() : next;
    }
    if (end == at) end = at + 1;  // cannot happen with valid UTF-8; never loop forever
    if (!out.empty()) out += separator;
    out += "=?UTF-8?B?" + Base64(utf8.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

}  // namespace

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool HasControlCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // The minimum is the smallest value that needs this many bytes; it exposes overlong forms
      // further down.
      length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
      return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[at + i]);
      if ((c & 0xC0) != 0x80) return false;
      value = (value << 6) | (c & 0x3F);
    }
    // For example E0 80 80 decodes to 0, below the minimum 0x800, and ED A0 80 decodes to the
    // surrogate 0xD800; both are refused.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    at += length;
  }
  return true;
}

std::string AnsiToUtf8(std::string_view text) {
  const std::string copy(text);
  // When the ANSI code page is already UTF-8, valid text passes unchanged and only invalid text
  // takes the round trip through UTF-16.
  if (plat::AnsiCodePage() == plat::kCpUtf8) {
    if (IsValidUtf8(copy)) return copy;
    // The converter replaces what is no character, which a plain copy would keep.
    return plat::FromUtf16(plat::ToUtf16(copy, plat::kCpUtf8), plat::kCpUtf8);
  }
  return plat::ConvertCodePage(copy, plat::AnsiCodePage(), plat::kCpUtf8);
}

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = (static_cast<unsigned char>(bytes[at]) << 16) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8) |
                                static_cast<unsigned char>(bytes[at + 2]);
    out += kBase64Digits[(group >> 18) & 63];
    out += kBase64Digits[(group >> 12) & 63];
    out += kBase64Digits[(group >> 6) & 63];
    out += kBase64Digits[group & 63];
  }
  const std::size_t rest = bytes.size() - at;
  if (rest > 0) {
    // One or two bytes are left over. The missing ones count as zero bits and padding fills the
    // group to four characters: "M" gives "TQ==" and "Ma" gives "TWE=".
    std::uint32_t group = static_cast<unsigned char>(bytes[at]) << 16;
    if (rest == 2) group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
    out += kBase64Digits[(group >> 18) & 63];
    out += kBase64Digits[(group >> 12) & 63];
    out += rest == 2 ? kBase64Digits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  const std::string encoded = Base64(bytes);
  std::string out;
  out.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
  for (std::size_t at = 0; at < encoded.size(); at += kBase64LineLength) {
    // append stops at the end of the text, so the last line may be shorter: 100 bytes become 136
    // characters, in lines of 76 and 60. Each line, the last included, ends with CRLF; empty input
    // gives no line at all.
    out.append(encoded, at, kBase64LineLength);
    out += "\r\n";
  }
  return out;
}

std::string HeaderValue(std::string_view utf8, std::size_t header_name_length) {
  if (IsPrintableAscii(utf8) && header_name_length + utf8.size() <= kPlainHeaderLimit) {
    return std::string(utf8);
  }
  // The line break followed by a space folds the header: each further word stands on a
  // continuation line that still belongs to the same field.
  return EncodedWords(utf8, "\r\n ");
}

std::string_view LastPathPart(std::string_view path) {
  // Both separators count, whatever the platform, so "C:\mail\a.txt" gives "a.txt". A path ending
  // in a separator gives an empty name.
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string NameParameter(std::string_view utf8_name) {
  if (IsPlainName(utf8_name)) return "name=\"" + std::string(utf8_name) + "\"";
  // Words are joined by a space, not a fold, so the parameter stays on one line. Base64 digits
  // include neither quote nor backslash, so the quoted string cannot end early.
  return "name=\"" + EncodedWords(utf8_name, " ") + "\"";
}

std::string FileNameParameter(std::string_view utf8_name) {
  if (IsPlainName(utf8_name)) return "filename=\"" + std::string(utf8_name) + "\"";
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "filename*=UTF-8''";
  // Works byte by byte on the UTF-8 form: "é 1.txt" becomes "%C3%A9%201.txt".
  for (unsigned char c : utf8_name) {
    if (IsAttributeCharacter(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 2);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\r') {
      out += "\r\n";
      // Skips the LF of an existing CRLF so that it is not doubled: "a\r\n\rb\n" becomes
      // "a\r\n\r\nb\r\n". Text that already has CRLF line ends comes out unchanged.
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool FitsSevenBit(std::string_view text_with_crlf) {
  std::size_t line_length = 0;
  for (std::size_t at = 0; at < text_with_crlf.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text_with_crlf[at]);
    if (c == '\r' || c == '\n') {
      line_length = 0;
      continue;
    }
    // Tab is the one control character let through besides line ends; a NUL or any byte from 0x80
    // up gives false.
    if (c >= 0x80 || (c < 0x20 && c != '\t') || c == 0x7F) return false;
    // A line of 998 characters still fits, one of 999 does not.
    if (++line_length > kMaxLineLength) return false;
  }
  return true;
}

}  // namespace mailkit
