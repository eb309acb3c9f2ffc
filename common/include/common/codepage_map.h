// One-byte mapping between the character set a device keeps its texts in and the
// workstation's code page, chosen by the system's default OEM code page.
#pragma once

#include <cstdint>

// 0 Japanese (932), 1 Cyrillic (866/1251), 2 Central European (852/1250),
// 3 Turkish (857/1254), 4 any other (HP Roman-8 against Windows-1252).
int Get_CodePageGroup();
// The system default OEM code page; 0 when it cannot be read.
int Get_DefaultCodePage();

// Device byte to workstation byte. Returns 0; *out is untouched when the code page cannot
// be read.
int Convert_CharByCodePage(uint8_t byte, uint8_t* out);
// Workstation byte to device byte. Returns 0.
int Invert_CharByCodePage(uint8_t byte, uint8_t* out);
// The 128-entry reverse table (bytes 0x80..0xFF) of the current group; null for group 0.
const uint8_t* Get_InvertTable();

// The tables of a group 1..4 (null otherwise), for callers that hold the group already.
const uint8_t* Get_ConvertTableOfGroup(int group);   // 256 entries
const uint8_t* Get_InvertTableOfGroup(int group);    // 128 entries
