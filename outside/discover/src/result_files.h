// The files a request run leaves for the console: the added-devices file ("-L", read by
// pollstat with "-add": one line "IPv4,MAC" per device, the MAC as 12 lower-case
// hexadecimal digits) and the error report "ADDERROR.TXT" in the user folder (one line per
// entry that could not be added, with the reason).
#pragma once

#include <string>
#include <vector>

#include "device_adder.h"
#include "request_entries.h"

namespace discover {

// Writes the file anew; false when it cannot be written.
bool WriteAddedDevicesFile(const std::string& path, const std::vector<AddedDevice>& devices);

// Removes an earlier report, so that the console never shows a report of another run.
void RemoveErrorReport();
// Writes the report anew when there are errors; false when it cannot be written.
bool WriteErrorReport(const std::vector<EntryError>& errors);
// One line of the report: "line 3: 10.0.0.9-10.0.0.1: the range ends below its start".
std::string FormatEntryError(const EntryError& error);

}  // namespace discover
