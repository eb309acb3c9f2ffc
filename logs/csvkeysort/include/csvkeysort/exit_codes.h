// Exit codes of csvkeysort (README.md); the tally server reads them after its merge.
#pragma once

namespace keysort {

inline constexpr int kExitDone = 0;           // written (also "-ver" and a copy of the new log)
inline constexpr int kExitUsage = 2;          // fewer than three arguments
inline constexpr int kExitNewLogUnreadable = 4;
inline constexpr int kExitOutputFailed = 5;   // the output could not be created or written
inline constexpr int kExitNoHeader = 6;       // nothing written; the output is deleted
// Written, but records that could not be read (a quote that never closes, a record longer
// than a record may be) were passed over and said: the output holds every other record.
inline constexpr int kExitRecordsPassedOver = 7;

}  // namespace keysort
