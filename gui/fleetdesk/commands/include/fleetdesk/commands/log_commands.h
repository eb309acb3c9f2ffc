// The log commands of the device-list view: each runs one print-log operation through the
// log progress dialog, with the selected devices as 40-byte DeviceId slots where the
// operation takes devices.
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/logsettings/log_progress_dialog.h"

namespace fleetdesk {

struct ConsoleParts;

// The slots of the DeviceIds (each cut to 39 bytes and ended by NUL), one per id.
std::vector<char> LogDeviceSlots(const std::vector<std::string>& device_ids);

// 32815 (0), 32817 (1), 32820 (2, after MES010030005), 32816 (3, after MES010030010),
// 32813 (5), 32809 (6). After 1 and 2 a result of 1 reloads the list. The result of the
// operation; 0 when a confirmation was cancelled.
int RunLogCommand(int command, ConsoleParts& parts);
// 32819: the output path from jobledger's Get_ViewSelectedDeviceLogURL, operation 4 with
// the selected devices, then the file opened through the shell, or MES000070076 when it is
// missing or empty; nothing more when the log could not be written (PRO000000100 shown).
void ViewDeviceLog(ConsoleParts& parts);

}  // namespace fleetdesk
