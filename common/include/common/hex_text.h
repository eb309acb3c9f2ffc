// Bytes as lowercase hexadecimal text and back, the form in which enciphered credentials
// are stored in settings and INI files.
#ifndef PELORIN_COMMON_HEX_TEXT_H_
#define PELORIN_COMMON_HEX_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace common {

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Appends two lowercase digits per byte.
void AppendHex(const uint8_t* bytes, size_t count, std::string* text);

// Reads the first `count` bytes from the first 2 * count digits of `text`, which must hold
// them; false at the first character that is no digit (`bytes` is then partly written).
bool ReadHexBytes(const std::string& text, size_t count, uint8_t* bytes);

// True when the bytes are a text of printable characters followed only by zero bytes: what
// a deciphered credential is, and what a wrong key or damaged digits never give.
bool IsZeroPaddedText(const uint8_t* bytes, size_t size);

}  // namespace common

#endif  // PELORIN_COMMON_HEX_TEXT_H_
