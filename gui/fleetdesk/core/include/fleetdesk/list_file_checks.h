// An address list file that the administrator names, as Add Device and the filter editor
// read it: where it is, a look at its first bytes before it is read, and the message box of
// a file that cannot be opened or read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace fleetdesk {

// Bytes of an IP list file that CheckIpListFile looks at.
inline constexpr size_t kIpListCheckBytes = 15;

// Opens the list file (a relative path from the documents folder) and checks its first 15
// bytes: text mode accepts CR, LF and printable characters (an empty file too); address
// mode needs a non-empty file of digits, "-", ".", blanks, CR and LF. A file that cannot be
// opened or read is always reported ("MES000161113"); a failed check only with
// show_messages ("PRO000000107").
bool CheckIpListFile(const std::string& path, bool show_messages, bool text_mode);

// The path a list file of the administrator names: as given when absolute, else in the
// documents folder ("." when there is none).
std::string ResolveDocumentsPath(const std::string& path);

// The message box of a file that cannot be opened or read: "%s : %s" with the catalog text
// of MES000161113 and the system's description of the error (errno).
void ShowFileAccessError(int error_number);
// Closes a list file after reading it; false, after that box, when reading failed.
bool CloseAfterReading(FILE* file);

}  // namespace fleetdesk
