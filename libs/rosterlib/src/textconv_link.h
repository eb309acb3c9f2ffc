// The UTF-8 conversion of device texts, through textconv's UTF8ToAnsi. Bound library-wide
// when the first DeviceList object is made; without textconv texts stay as received.
#pragma once

#include <cstddef>

void BindTextConversion();
// Converts the UTF-8 text in buffer (size bytes) to the ANSI code page in place.
void ConvertUtf8ToAnsi(char* buffer, size_t size);
