// The tables the report writers turn into files: the network log table (one row per log
// device, from its status and MIB logs) and the local log table (one row per data line of the
// tally server's "printer.dat").
#pragma once

#include <cstdint>
#include <string>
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

// True when form 2 or 3 asks for every kept record.
inline bool FormHasAllRecords(int form) { return form == 2 || form == 3; }

// True when a file search for the path finds a folder.
bool FolderExists(const std::string& path);

}  // namespace jobledger
