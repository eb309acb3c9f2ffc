// Message box buttons, icons and results with their Windows values, so that every dialog
// of the programs asks and answers the way its design says (MB_YESNO | MB_ICONQUESTION,
// IDYES, ...).
#pragma once

#include <cstdint>

namespace winkit {

// Buttons: the low four bits.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr uint32_t kButtonMask = 0xF;

// Icons.
inline constexpr uint32_t MB_ICONERROR = 0x10;        // also MB_ICONSTOP, MB_ICONHAND
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;      // also MB_ICONEXCLAMATION
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;  // also MB_ICONASTERISK
inline constexpr uint32_t kIconMask = 0xF0;

// Default button (the first one unless given).
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr uint32_t kDefaultButtonMask = 0xF00;

// Results of message boxes and of modal runs (a dialog ends with IDOK or IDCANCEL).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The results a box with these buttons can give, first button first (at most three).
int ButtonResults(uint32_t flags, int out[3]);

}  // namespace winkit
