// The tables for the report writers: network rows from the log devices' files, local rows
// from the tally server's "printer.dat".
#include "log_device_manager.h"

#include <cstdint>
#include <utility>

#include "common/shared_names.h"
#include "line_reader.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "text_fields.h"

namespace jobledger {

namespace {

// The row of one device, or false when its MIB log gives none (no header names).
bool MakeNetworkRow(LogDevice* device, int form, LogTableRow* row, bool* failed) {
  std::vector<std::string> names, values;
  if (device->GetDeviceColumns(&names, &values) != 0) {
    *failed = true;
    return false;
  }
  row->flag = 0;
  row->columns.clear();
  for (size_t i = 0; i < names.size(); ++i)
    row->columns.push_back({std::move(names[i]), {std::move(values[i])}});
  std::vector<std::string> header;
  if (FormHasAllRecords(form)) {
    std::vector<std::vector<std::string>> records;
    if (device->ReadMibLog(&header, &records) != 0 || header.empty()) return false;
    // The values move from the records into their columns: each is copied never.
    for (size_t c = 0; c < header.size(); ++c) {
      LogColumn column{std::move(header[c]), {}};
      column.values.reserve(records.size());
      // A record written while the column set was smaller has no value here: empty.
      for (auto& record : records)
        column.values.push_back(c < record.size() ? std::move(record[c]) : std::string());
      row->columns.push_back(std::move(column));
    }
    return true;
  }
  std::vector<std::string> last;
  if (device->ReadLastMibRecord(&header, &last) != 0 || header.empty()) return false;
  for (size_t c = 0; c < header.size(); ++c) {
    const std::string value = c < last.size() ? last[c] : std::string();
    if (header[c] == "CONNECTION_ERROR" && value == "*") row->flag = 1;
    row->columns.push_back({header[c], {value}});
  }
  return true;
}

}  // namespace

int LogDeviceManager::BuildNetworkLogTable(const std::vector<std::string>& device_ids, int form,
                                           LogTable* table) const {
  table->clear();
  if (!AppendNetworkRows(device_ids.begin(), device_ids.end(), form, table)) return -1;
  return table->empty() ? -1 : 0;
}

bool LogDeviceManager::AppendNetworkRows(std::vector<std::string>::const_iterator first,
                                         std::vector<std::string>::const_iterator last,
                                         int form, LogTable* table) const {
  for (; first != last; ++first) {
    for (const auto& device : devices_) {
      if (device->deviceId() != *first) continue;
      LogTableRow row;
      bool failed = false;
      if (MakeNetworkRow(device.get(), form, &row, &failed)) table->push_back(std::move(row));
      if (failed) return false;
    }
  }
  return true;
}

int LogDeviceManager::BuildLocalLogTable(LogTable* table) const {
  table->clear();
  std::vector<std::string> names;
  const bool read = ReadLocalLogParts(SIZE_MAX, &names, [&](LogTable* part) {
    *table = std::move(*part);
  });
  if (!read) return -1;
  if (table->empty()) {
    LogTableRow placeholder;
    placeholder.flag = 1;
    for (const std::string& name : names) placeholder.columns.push_back({name, {std::string()}});
    table->push_back(placeholder);
  }
  return 0;
}

bool LogDeviceManager::ReadLocalLogParts(size_t rows_per_part, std::vector<std::string>* names,
                                         const std::function<void(LogTable*)>& on_part) const {
  names->clear();
  bool have_header = false;
  LogTable part;
  const ReadResult read = ForEachLine(paths_.tallyData, [&](const std::string& line) {
    if (!have_header) {
      *names = SplitText(line, ',');
      have_header = true;
      return true;
    }
    std::vector<std::string> fields = ParseQuotedLine(line);
    LogTableRow row;
    row.columns.reserve(names->size());
    for (size_t c = 0; c < names->size(); ++c)
      row.columns.push_back(
          {(*names)[c], {c < fields.size() ? std::move(fields[c]) : std::string()}});
    part.push_back(std::move(row));
    if (part.size() >= rows_per_part) {
      on_part(&part);
      part.clear();
    }
    return true;
  });
  if (read != ReadResult::kRead || !have_header) return false;
  if (!part.empty()) on_part(&part);
  return true;
}

bool LogDeviceManager::HasTallyDataFile() const {
  return plat::FileExists(plat::ProgramFolder() + names::kTallyColumnDefinitionFile);
}

}  // namespace jobledger
