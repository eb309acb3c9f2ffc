// 8-bit texts in the "ANSI code page" and 16-bit texts.
//
// The ANSI code page is UTF-8 (65001) unless $PELORIN_ANSI_CP or SetAnsiCodePage names
// another (932 for Japanese, 1252 for Western, ...). The OEM code page used for device texts
// is $PELORIN_OEM_CP, default 437. 16-bit text is char16_t / std::u16string (UTF-16), never
// wchar_t. Conversions go through iconv; unconvertible characters become '?'.
#pragma once
#include <string>

namespace plat {

constexpr int kCpUtf8 = 65001;

int AnsiCodePage();
void SetAnsiCodePage(int code_page);
int OemCodePage();
void SetOemCodePage(int code_page);

// The iconv name of a code page ("CP932", "UTF-8", ...); empty when unknown.
std::string CodePageName(int code_page);

// code_page 0 means the ANSI code page.
std::u16string ToUtf16(const std::string& text, int code_page = 0);
std::string FromUtf16(const std::u16string& text, int code_page = 0);
std::string ConvertCodePage(const std::string& text, int from_cp, int to_cp);

// True when the byte starts a two-byte character in the code page (0 = ANSI).
bool IsLeadByte(unsigned char byte, int code_page = 0);
// Number of characters of a text in the code page (a two-byte character counts once;
// for UTF-8 each code point counts once).
size_t CharacterCount(const std::string& text, int code_page = 0);

}  // namespace plat
