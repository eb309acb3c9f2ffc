// The private copy of the working list that a list run polls into: the shared block
// "POLLSTAT_DevRecBuffer<pid>" with room for 100 records more than the list holds. The
// workers never touch the list files; the buffer is written back once at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/shared_block.h"
#include "run_context.h"

namespace pollstat {

inline constexpr int32_t kSpareRecords = 100;

class ListBuffer {
 public:
  ListBuffer() = default;
  ~ListBuffer() { Close(); }
  ListBuffer(const ListBuffer&) = delete;
  ListBuffer& operator=(const ListBuffer&) = delete;

  // Creates the buffer for count records and reads them from tmp.dat under the list-file
  // lock (as a reader). false when the buffer cannot be made or fewer records were read.
  bool Load(int32_t count);
  DeviceRecord* records() { return records_; }
  void Close();

 private:
  plat::SharedBlock* block_ = nullptr;
  DeviceRecord* records_ = nullptr;
};

// Matches each DeviceListFile line to the first record with its IPv4 text and MAC.
// false when a line is malformed or matches no record.
bool MatchListedDevices(const std::vector<std::string>& lines, const DeviceRecord* records,
                        int32_t count, std::vector<JobTarget>* targets);

// Drops the records of the removal positions: the records behind each move one place
// forward (up to count, the record count at the start of the run) and the freed records
// at the end are zero-filled, which the commit leaves out.
void DropRemovedRecords(std::vector<int32_t> positions, DeviceRecord* records, int32_t count);

// Writes count records to tmptmp.dat and replaces tmp.dat with it, under the list-file
// lock (as the owner). false when the file cannot be written whole; tmp.dat then stays.
bool WriteBackList(const DeviceRecord* records, int32_t count);

// The configurator's one-record buffer of a private run.
bool ReadDevsetRecord(const std::string& name, DeviceRecord* record);
bool WriteDevsetRecord(const std::string& name, const DeviceRecord& record);

}  // namespace pollstat
