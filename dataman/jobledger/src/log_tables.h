// The tables the report writers turn into files: the network log table (one row per log
// device, from its status and MIB logs) and the local log table (one row per data line of the
// tally server's "printer.dat").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jobledger {

struct LogColumn {
  std::string name;
  // One value in the last-record forms and in the local table; one per kept record, oldest
  // first, in the all-records forms.
  std::vector<std::string> values;
};

struct LogTableRow {
  // Network table: 1 when the device's last record has "*" in CONNECTION_ERROR (last-record
  // forms only). Local table: 1 for the placeholder row of a table without data lines.
  int32_t flag = 0;
  std::vector<LogColumn> columns;
};

using LogTable = std::vector<LogTableRow>;

// One device of the history layout as its files hold it, for a log file written while the
// devices are read: the names of its columns (the identity columns, then the MIB log's
// header names), the identity values and the kept record lines, oldest first, which are
// split only as they are written.
struct StoredDeviceLog {
  std::vector<std::string> names;
  std::vector<std::string> identity;
  std::vector<std::string> records;
};
// Hands each device of a history log file to on_device; false when a device's columns could
// not be read.
using StoredLogReader =
    std::function<bool(const std::function<void(const StoredDeviceLog&)>& on_device)>;

// The fields of one data line of "printer.dat", valid while the line and the scratch text
// they were split with are.
using FieldViews = std::vector<std::string_view>;
// The fields of a data line of "printer.dat" (quoted values without line-break marks).
void SplitLocalRow(std::string_view line, std::string* scratch, FieldViews* fields);
// Sets the column names of "printer.dat", then hands each data line to on_row, valid during
// the call; false when the file cannot be read or has no header.
using LocalRowReader = std::function<bool(std::vector<std::string>* names,
                                          const std::function<void(std::string_view)>& on_row)>;

// True when form 2 or 3 asks for every kept record.
inline bool FormHasAllRecords(int form) { return form == 2 || form == 3; }

// True when a file search for the path finds a folder.
bool FolderExists(const std::string& path);

}  // namespace jobledger
