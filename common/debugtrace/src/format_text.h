// Formatting of trace lines into fixed buffers, so that the trace path never allocates.
#pragma once

#include <cstdarg>
#include <cstddef>

// printf into out (size characters), cut at size-1 and always terminated.
void FormatTextA(char* out, size_t size, const char* format, va_list args);

// The same for 16-bit text. Conversions follow the Windows wide printf: %s and %ls take a
// 16-bit text, %hs and %S an 8-bit text, %c a 16-bit character; numbers as in printf.
void FormatTextW(char16_t* out, size_t size, const char16_t* format, va_list args);
