// The open devices' records: read from the device list store, and refreshed by running the
// status check program pollstat once per device. Normally pollstat refreshes the device in
// the list, the console is told to reload and the records are read again; while a whole-list
// check holds pollstat's lock the check is repeated privately through the DevsetRecordBuffer,
// a one-record shared block named after this process, and the list stays untouched.
//
// The identifiers and records are the caller's two parallel vectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"

namespace unitconf {

// Results of LaunchStatusCheck.
inline constexpr int kCheckedThroughList = 0;
inline constexpr int kCheckedPrivately = 1;
inline constexpr int kCheckNoAnswer = -1;
inline constexpr int kCheckFailed = -10;

// The program started for each device ("pollstat.exe" found in the program folder; a test
// names the built one).
void SetStatusCheckProgram(const std::string& program);

// This process's DevsetRecordBuffer name.
std::string DevsetRecordBufferName();

// pollstat's command line for one device: " -pro -devset", " -i " address ":" MAC, " -ix "
// IPX address (each only with its address text), and for a private check " -nouselist " and
// the buffer's name.
std::string StatusCheckCommandLine(const DeviceRecord& record, const std::string& buffer_name);

// Reads each identifier's record (twice, 200 ms apart, before giving up on it); identifiers
// whose record cannot be read (the list holds no such device) are dropped. 0, -1 when no
// record was read, or kDeviceListUnavailable when the device list store cannot be bound
// (the identifiers are kept).
inline constexpr int kDeviceListUnavailable = -2;
int ReadDeviceRecords(std::vector<std::u16string>* device_ids, std::vector<DeviceRecord>* records);

// Refreshes every device: 0 through the list (records read again), 1 privately, -1 a device
// did not answer ("PRO000100027"), the list busy without private repeat, or no record left;
// -10 the buffer failed, pollstat failed or could not be started ("PRO000100026").
int LaunchStatusCheck(std::vector<std::u16string>* device_ids, std::vector<DeviceRecord>* records,
                      int32_t private_check, int32_t allow_private_repeat);

}  // namespace unitconf
