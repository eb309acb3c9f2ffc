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

// What tells a record of the working list from the others while a run polls: its MAC and
// serial number when the run read it.
struct RecordIdentity {
  uint8_t mac[6];
  char serial[sizeof(DeviceRecord::serialNumber)];
  bool operator==(const RecordIdentity& o) const;
};
RecordIdentity IdentityOf(const DeviceRecord& record);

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
  // Which record of the working list each loaded record was, as the run found it.
  const std::vector<RecordIdentity>& found_as() const { return found_as_; }
  void Close();

 private:
  plat::SharedBlock* block_ = nullptr;
  DeviceRecord* records_ = nullptr;
  std::vector<RecordIdentity> found_as_;
};

// Matches each DeviceListFile line to the first record with its IPv4 text and MAC.
// false when a line is malformed or matches no record.
bool MatchListedDevices(const std::vector<std::string>& lines, const DeviceRecord* records,
                        int32_t count, std::vector<JobTarget>* targets);

// The run's answers merged into the working list as it is now: each record the run
// polled (run[p], found as found_as[p]) replaces the record it was found as, unless another
// process has removed that record since (then it stays removed); the records of the removal
// positions are dropped; records the run added (positions from found_as.size() on) are
// appended unless their MAC is listed by now; every record another process added or
// changed meanwhile stays as it is. No committed change of another process is undone.
std::vector<DeviceRecord> MergeRunIntoList(const std::vector<DeviceRecord>& current,
                                           const DeviceRecord* run, int32_t run_count,
                                           const std::vector<RecordIdentity>& found_as,
                                           const std::vector<int32_t>& removed);

// Merges the run into tmp.dat (MergeRunIntoList) and replaces tmp.dat with the result in
// one step, under the list-file lock (as the owner). false when tmp.dat cannot be read or
// written whole; it then stays as it was.
bool WriteBackList(const DeviceRecord* run, int32_t run_count,
                   const std::vector<RecordIdentity>& found_as,
                   const std::vector<int32_t>& removed);

// The configurator's one-record buffer of a private run.
bool ReadDevsetRecord(const std::string& name, DeviceRecord* record);
bool WriteDevsetRecord(const std::string& name, const DeviceRecord& record);

}  // namespace pollstat
