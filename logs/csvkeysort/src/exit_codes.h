// Exit codes of csvkeysort (README.md).
#pragma once

namespace keysort {

inline constexpr int kExitDone = 0;           // written (also "-ver" and a copy of the new log)
inline constexpr int kExitUsage = 2;          // fewer than three arguments
inline constexpr int kExitNewLogUnreadable = 4;
inline constexpr int kExitOutputFailed = 5;   // the output could not be created or written
inline constexpr int kExitNoHeader = 6;       // nothing written; the output is deleted

}  // namespace keysort
