// The device's firmware table: the lines KEY="VALUE" of the objects
// 1.3.6.1.4.1.6947.2.4.3.99.3.1.6.1.2.n, read one object per request over SNMP
// (GetDeviceInfo) and turned into the device's AutoFirmModelInfo (ParseFirmwareInfoLines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"
#include "snmp_binding/var_bind_requests.h"

namespace fleetdesk::autofirm {

inline constexpr char kFirmwareTableOid[] = "1.3.6.1.4.1.6947.2.4.3.99.3.1.6.1.2.";
// No real table has more lines than this: a device that goes on answering beyond it gives
// no usable table (ReadTableTooLong).
inline constexpr int kMaxTableLines = 256;

// GetDeviceInfo results besides the manager's own codes.
inline constexpr int kTableRead = 0;
inline constexpr int kTableMissing = 2;
inline constexpr int kTableNoAnswer = -1;
inline constexpr int kTableFetchFailed = -3;
inline constexpr int kTableTooLong = -30;

// ParseFirmwareInfoLines results.
inline constexpr int kParseOk = 0;
inline constexpr int kParseBadLine = 253;
inline constexpr int kParsePairRepeated = 254;
inline constexpr int kParseUnusable = 255;

// Access modes as GetSnmpAccessModes gives them: 1 SNMPv3, the others community access.
inline constexpr int kAccessModeV3 = 1;

// What every session of the query takes: the two community names in opsbridge's order
// (the "Set Community" first) and the retry wait of the settings store.
struct TableSessionInputs {
  std::string write_community;
  std::string read_community;
  int retry_wait = 2;
  const SnmpV3Settings* profile = nullptr;
};

// Reads the table lines of the device in each access mode until one answers (see the
// README). 0 read (lines possibly empty), 2 no table, -1 no answer in any mode, -3 a value
// could not be fetched, kTableTooLong, or the manager's other codes.
int GetDeviceInfo(const snmpreq::SnmpEntryPoints& snmp, const std::string& ipv4, const std::string& ipx,
                  std::vector<std::string>* lines, const std::vector<int>& modes,
                  const TableSessionInputs& inputs);

// 0 and the record filled; 253, 254 or 255 (record untouched).
int ParseFirmwareInfoLines(const std::vector<std::string>& lines, AutoFirmModelInfo* model);

}  // namespace fleetdesk::autofirm
