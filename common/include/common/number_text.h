// Small number and text readers shared by every deliverable.
#pragma once

#include <cstddef>
#include <cstdint>

// Leading decimal digits up to the first non-digit; leading zeros do not count. The value,
// -2 when the first character is not a digit, -1 at the sixth significant digit.
int Parse_Number6(const char* text);
// The same with at most ten significant digits (the eleventh gives -1).
int64_t Parse_Number11(const char* text);
// Like Parse_Number6 but every character must be a digit (-2 otherwise); "" gives 0.
int Parse_NumberStrict6(const char* text);

// 0 when the text has at most 15 characters and is four dot-separated parts, each read by
// Parse_NumberStrict6 and at most 255 (an empty part counts as 0); -1 otherwise.
int Check_IPv4Text(const char* text);

// Number of characters of a text in the ANSI code page (a two-byte character counts once).
size_t Get_MbcsLength(const char* text);

// The PC's IPv4 address, highest byte = first octet. 0 or -1.
int Get_LocalIPv4(uint32_t* address);

// Debug sink of the library: discards the text.
void Debug_Trace(const char* text);
