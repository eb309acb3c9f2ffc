// Text rules of a mail message: what may stand in a header, how a text that may not is
// encoded (RFC 2047, RFC 2231), base64 bodies and CR LF line ends.
#pragma once

#include <string>
#include <string_view>

namespace mailkit {

// True when the text holds a CR or an LF: such a text would start a new header line or an
// SMTP command, so addresses, subjects and attachment names with one are refused.
bool HasLineBreak(std::string_view text);
// True when the text holds any control character (below 0x20, or 0x7F).
bool HasControlCharacter(std::string_view text);

bool IsValidUtf8(std::string_view text);
// An 8-bit text of the ANSI code page as UTF-8 (bytes that are no character become '?').
std::string AnsiToUtf8(std::string_view text);

// base64 (RFC 4648) in lines of at most 76 characters, each ended by CR LF.
std::string Base64Lines(std::string_view bytes);
std::string Base64(std::string_view bytes);

// A header value: the text itself when it is printable ASCII and short enough for one
// line, else RFC 2047 encoded words ("=?UTF-8?B?...?=") folded onto lines of their own.
// `utf8` must be valid UTF-8; `header_name_length` is the length of "Name: " before it.
std::string HeaderValue(std::string_view utf8, std::size_t header_name_length);

// The part of a path after its last '/' or '\'.
std::string_view LastPathPart(std::string_view path);

// Content-Type and Content-Disposition parameters naming a file: `name="x"` and
// `filename="x"` for plain ASCII names; encoded forms (RFC 2047 for name, RFC 2231 for
// filename) for any other name.
std::string NameParameter(std::string_view utf8_name);
std::string FileNameParameter(std::string_view utf8_name);

// Every line end (CR LF, a lone LF or a lone CR) as CR LF.
std::string WithCrLf(std::string_view text);

// True when a text body can travel as it is (7bit): ASCII without control characters
// other than TAB, CR and LF, and no line longer than SMTP's 998 characters.
bool FitsSevenBit(std::string_view text_with_crlf);

}  // namespace mailkit
