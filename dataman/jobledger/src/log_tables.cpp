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
  // Only this failure sets *failed, which the caller passes on as an error. The later false
  // returns leave it alone and merely drop the device's row.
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
      // The name is moved out, so header[c] must not be read after this line.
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
    // The flag is set in this branch only; a row with all records keeps 0 even if its last record
    // has the mark.
    if (header[c] == "CONNECTION_ERROR" && value == "*") row->flag = 1;
    row->columns.push_back({header[c], {value}});
  }
  return true;
}

}  // namespace

LogDeviceIndex::LogDeviceIndex(const std::vector<std::unique_ptr<LogDevice>>& devices)
    : devices_(devices), next_(devices.size(), kNone) {
  first_.reserve(devices.size());
  // From the last device back, so that each identifier's chain runs in device order.
  for (size_t i = devices.size(); i-- > 0;) {
    // An identifier already present gets the earlier device as its new head, linked to the old
    // one. For devices A, B, A the head of A ends as 0, next_[0] is 2 and next_[2] stays kNone.
    auto [at, added] = first_.try_emplace(std::string_view(devices[i]->deviceId()), i);
    if (!added) {
      next_[i] = at->second;
      at->second = i;
    }
  }
}

int LogDeviceManager::BuildNetworkLogTable(const std::vector<std::string>& device_ids, int form,
                                           LogTable* table) const {
  table->clear();
  const LogDeviceIndex index(devices_);
  // Rows appended before a failure are not removed, so the table is meaningful only when the
  // result is 0. A run that yields no row at all also counts as -1.
  if (!AppendNetworkRows(index, device_ids.begin(), device_ids.end(), form, table)) return -1;
  return table->empty() ? -1 : 0;
}

// Appends without clearing, so a caller can add one range of identifiers after another with the
// same index.
bool LogDeviceManager::AppendNetworkRows(const LogDeviceIndex& index,
                                         std::vector<std::string>::const_iterator first,
                                         std::vector<std::string>::const_iterator last,
                                         int form, LogTable* table) const {
  return index.VisitListed(first, last, [&](LogDevice* device) {
    LogTableRow row;
    bool failed = false;
    if (MakeNetworkRow(device, form, &row, &failed)) table->push_back(std::move(row));
    // A device without a row still returns true here; only unreadable device columns report
    // failure.
    return !failed;
  });
}

bool LogDeviceManager::ReadStoredDeviceLogs(
    const std::vector<std::string>& device_ids,
    const std::function<void(const StoredDeviceLog&)>& on_device) const {
  // One object is refilled for every device, so on_device must copy whatever it wants to keep
  // after the call.
  StoredDeviceLog log;
  std::vector<std::string> header;
  const LogDeviceIndex index(devices_);
  return index.VisitListed(device_ids.begin(), device_ids.end(), [&](LogDevice* device) {
    if (device->GetDeviceColumns(&log.names, &log.identity) != 0) return false;
    // The device gets no block without a MIB log header, as it gets no table row.
    if (device->ReadMibLogLines(&header, &log.records) != 0 || header.empty()) return true;
    // The names now end with this device's MIB header, so the next round relies on
    // GetDeviceColumns starting the list afresh.
    log.names.insert(log.names.end(), header.begin(), header.end());
    on_device(log);
    return true;
  });
}

void SplitLocalRow(std::string_view line, std::string* scratch, FieldViews* fields) {
  SplitQuotedFields(line, false, scratch, fields);
}

int LogDeviceManager::BuildLocalLogTable(LogTable* table) const {
  table->clear();
  std::vector<std::string> names;
  std::string scratch;
  FieldViews fields;
  // The lambda reads names by reference, which works because ReadLocalRows fills them from the
  // header line before it hands out the first row.
  const bool read = ReadLocalRows(&names, [&](std::string_view line) {
    SplitLocalRow(line, &scratch, &fields);
    LogTableRow row;
    row.columns.reserve(names.size());
    // The header decides the width. With three names, a line of two fields gets an empty third
    // value and a line of five loses its last two.
    for (size_t c = 0; c < names.size(); ++c)
      row.columns.push_back(
          {names[c], {c < fields.size() ? std::string(fields[c]) : std::string()}});
    table->push_back(std::move(row));
  });
  if (!read) return -1;
  // A file with a header but no data lines still succeeds, with one row of empty values marked by
  // flag 1, so the column names are kept.
  if (table->empty()) {
    LogTableRow placeholder;
    placeholder.flag = 1;
    for (const std::string& name : names) placeholder.columns.push_back({name, {std::string()}});
    table->push_back(placeholder);
  }
  return 0;
}

bool LogDeviceManager::ReadLocalRows(std::vector<std::string>* names,
                                     const std::function<void(std::string_view)>& on_row) const {
  names->clear();
  bool have_header = false;
  const ReadResult read = ForEachLine(paths_.tallyData, [&](const std::string& line) {
    // The first line is always taken as the header and split at commas, without the quotation
    // handling that SplitLocalRow gives the data lines.
    if (!have_header) {
      *names = SplitText(line, ',');
      have_header = true;
      return true;
    }
    on_row(line);
    return true;
  });
  // An empty file can be read but has no header, so it yields false and BuildLocalLogTable returns
  // -1.
  return read == ReadResult::kRead && have_header;
}

// Tests for the column definition file in the program folder, not for the data file that
// ReadLocalRows opens.
bool LogDeviceManager::HasTallyDataFile() const {
  return plat::FileExists(plat::ProgramFolder() + names::kTallyColumnDefinitionFile);
}

}  // namespace jobledger
