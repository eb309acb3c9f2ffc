// Reports read back with Python's csv and xml modules (read_report.py), as their users'
// tools read them.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace ledger_test {

using Records = std::vector<std::vector<std::string>>;

// The text read back by read_report.py: "csv" with a separator (",", ";" or "TAB") or "xml".
inline Records ReadBack(const std::string& mode, const std::string& path,
                        const std::string& separator = ",", int* exit_code = nullptr) {
  std::string output;
  int code = -1;
  plat::RunForOutput({PELORIN_SYSTEM_PYTHON, READ_REPORT_SCRIPT, mode, path, separator},
                     &output, &code, 64 << 20);
  if (exit_code != nullptr) *exit_code = code;
  Records records;
  size_t start = 0;
  for (size_t end = output.find("\x1e\n"); end != std::string::npos;
       end = output.find("\x1e\n", start)) {
    std::vector<std::string> fields;
    const std::string record = output.substr(start, end - start);
    size_t from = 0;
    for (size_t at = record.find('\x1f'); at != std::string::npos; at = record.find('\x1f', from)) {
      fields.push_back(record.substr(from, at - from));
      from = at + 1;
    }
    fields.push_back(record.substr(from));
    records.push_back(fields);
    start = end + 2;
  }
  return records;
}

}  // namespace ledger_test
