// Export Device List: the shown list as a CSV file. The first line holds the column
// captions, then one line per shown row in the list's order; every cell is quoted with its
// quotes doubled, cells are separated by commas and lines end with CR LF, in the ANSI code
// page. The toner and ink columns (item ids 11, 15 to 18) are left out unless the
// remaining-life switch is on.
#pragma once

#include <string>

namespace fleetdesk {

class CfleetdeskView;

// The whole file's text.
std::string DeviceListCsv(const CfleetdeskView& view, bool remaining_life);
// Writes the file (replacing it in one step); false when it could not be written.
bool WriteDeviceListCsv(const CfleetdeskView& view, bool remaining_life, const std::string& path);
// The save dialog (again after MES000200003 when the file could not be written) and the
// file; nothing on success or Cancel.
void ExportDeviceList(const CfleetdeskView& view, bool remaining_life);

}  // namespace fleetdesk
