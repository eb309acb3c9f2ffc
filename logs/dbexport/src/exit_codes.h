// Exit codes of dbexport (README.md). A run that meets several failures ends with the code of
// the first; the entries after a failed one are still converted and mailed.
#pragma once

namespace sqlexport {

inline constexpr int kExitDone = 0;              // finished; also "-ver" and a second instance
inline constexpr int kExitCommandLine = 1;       // a value over its limit, or no password to be had
inline constexpr int kExitTemplate = 2;          // the template could not be read
inline constexpr int kExitInputMissing = 3;      // an entry's log could not be opened
inline constexpr int kExitScriptNotWritten = 4;  // an entry's script could not be created or written
inline constexpr int kExitMailLibrary = 5;       // the mail library or an entry point is missing
inline constexpr int kExitServerCheck = 6;       // the mail server check failed (full mail mode)
inline constexpr int kExitMailNotSent = 7;       // the mail library did not send a script
inline constexpr int kExitInstanceLock = 8;      // the single-instance lock could not be made

}  // namespace sqlexport
