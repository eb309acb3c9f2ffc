// "ErrorReport.CSV" and the export of a run: the devices of a run with their query status
// (kinds 0 and 1) or every offered file with its outcome (kind 2), quoted CSV with CR LF,
// opened with the shell afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"

namespace fleetdesk::autofirm {

inline constexpr int32_t kReportAllDevices = 0;     // result dialog's failed report
inline constexpr int32_t kReportErrorDevices = 1;   // selection dialog's error report
inline constexpr int32_t kReportFiles = 2;          // execution dialog's export
inline constexpr char kErrorReportName[] = "ErrorReport.CSV";

// The text between double quotes, each double quote doubled.
std::string QuoteCsvField(const std::string& text);
// The six fields of a device; empty for a device of status 2.
std::string FormatDeviceReportLine(const AutoFirmDeviceInfo& device);
// The nine fields of one file of a device.
std::string FormatFileReportLine(const AutoFirmDeviceInfo& device, const FirmwareFileInfo& file);
// The whole report text of the kind (header and lines, CR LF).
std::string ErrorReportText(int32_t kind, const std::vector<AutoFirmDeviceInfo>& devices);

// Writes the report (an empty path: "ErrorReport.CSV" in the documents folder) and opens
// it. 0, or -1 after the file-error message.
int WriteErrorReport(int32_t kind, const std::vector<AutoFirmDeviceInfo>& devices, const std::string& path);

// The state text of a failed send by the file's result.
std::u16string FirmwareSendResultText(int32_t result);

}  // namespace fleetdesk::autofirm
