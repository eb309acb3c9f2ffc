// The device commands of the device-list view: Configure Device (the configurator with an
// "ID$" file of the selected devices), the double-click by state code, Refresh Devices
// (Selected) (a "$R" file for the frame's status check), Delete Device, Device Home Page,
// Send File and the drop of one file on a row.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fleetdesk/device_table.h"

namespace fleetdesk {

class CfleetdeskApp;
struct ConsoleParts;

// The DeviceId of every selected usable row, each followed by CR LF, in a new temporary
// "ID$" file; then "unitconf.exe -L<path>" without waiting. PRO000000102 with the quoted
// program name when the file cannot be written or the program not started (the file then
// stays). false when nothing was started.
bool ConfigureDevices(ConsoleParts& parts);

// A double-click on the item: state code 3 opens the unconfigured-device setup (a reload
// when it set the device up), 2 nothing, otherwise Configure Device when every selected row
// is usable.
void OnDeviceDoubleClick(CfleetdeskApp& app, ConsoleParts& parts, size_t item);

// One "$R" line: "<address>,<mac as 12 lower-case hex digits>\n".
std::string RefreshListLine(const DeviceListRow& row);
// Writes the selected rows that are not unconfigured to a new "$R" file and has the frame
// refresh them (request 32830). No line: the file is deleted and nothing is requested.
// The path of the file handed over; empty when none.
std::string RefreshSelectedDevices(ConsoleParts& parts);

// Deletes the selected devices (no confirmation), then rebuilds with hint 101.
// PRO000000101 when the device list could not be opened.
void DeleteSelectedDevices(ConsoleParts& parts);

// The web page address of the device from rosterlib's Get_DeviceURL (jobledger and
// prefstore loaded while it works); empty when anything is missing or it fails.
std::string DeviceWebPageAddress(const std::string& device_id);
// Opens the address of the one selected row through the shell, then "IExplore";
// PRO000000103 when both fail.
void OpenDeviceHomePage(ConsoleParts& parts);

// Send File: an open-file dialog for a print file, then the Send File dialog for every
// selected usable row. Firmware files (".blf", ".djf", ".upd" in any case) are refused
// with PRO000161126.
void SendPrintFile(ConsoleParts& parts);
bool IsFirmwareFileName(const std::string& path);

// The drop of a file on the list. A drag is accepted when it holds exactly one file that,
// after following a symbolic link, exists, is no folder and is no firmware file.
class FileDropTarget {
 public:
  bool DragEnter(const std::vector<std::string>& files);
  bool CanDropOn(const DeviceListRow& row) const;
  void DragLeave() { path_.clear(); }
  // The accepted file (the link's target); empty when none.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The Send File dialog with the one row and the dropped file.
void SendDroppedFile(const DeviceListRow& row, const std::string& path);

}  // namespace fleetdesk
