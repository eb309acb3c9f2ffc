/*
 * Holds the copy of the device list that a run polls into and merges the outcome back into the
 * list file. Load fills a shared block from the file and notes the identity of each record as
 * found; MatchListedDevices turns the lines of a list file into positions among such records. At
 * the end WriteBackList rereads the file under its lock, and MergeRunIntoList pairs run records
 * with list records by identity instead of position, because the file may have changed during the
 * run. The devset functions copy one record from or to a shared block that is opened by name.
 */
#include "list_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "common/locks.h"
#include "common/user_folder.h"
#include "device_list_file.h"
#include "kernel_names.h"
#include "platform/process.h"
#include "platform/replace_file.h"

namespace pollstat {
namespace {

// The identity of a DeviceListFile line: address text and the six MAC bytes.
std::string AddressAndMac(const std::string& ip_text, const uint8_t* mac) {
  // The zero byte ends the address text, so address and MAC cannot run into each other; the MAC is
  // added by length because its own bytes may be zero.
  return ip_text + '\0' + std::string(reinterpret_cast<const char*>(mac), 6);
}

std::string BufferName() {
  char name[64];
  std::snprintf(name, sizeof(name), kListBufferNameFormat, plat::CurrentProcessId());
  return name;
}

// A damaged working list is neither polled nor written back.
bool AllSound(const DeviceRecord* records, int32_t count) {
  return std::all_of(records, records + count,
                     [](const DeviceRecord& r) { return IsSoundDeviceRecord(r); });
}

// Reads count records of tmp.dat while holding a reader's handle to the list-file lock.
bool ReadWorkingList(DeviceRecord* records, int32_t count) {
  LockHandle lock = Wait_GlobalMutex(kListFileLock);
  if (lock == nullptr) return false;
  FILE* f = Get_UserFolder().Open(kWorkingListFile, "rb");
  size_t read = 0;
  if (f != nullptr) {
    read = std::fread(records, kDeviceRecordSize, static_cast<size_t>(count), f);
    UserFolder::Close(f);
  }
  Release_GlobalMutex(&lock);
  // A short read fails the whole load, so a file with fewer than count records is refused; records
  // beyond count are not looked at.
  return read == static_cast<size_t>(count) && AllSound(records, count);
}

// Every record of tmp.dat as it is now; false when it cannot be read or is no whole number
// of records (a damaged list is never written back over).
bool ReadWholeWorkingList(std::vector<DeviceRecord>* records) {
  FILE* f = Get_UserFolder().Open(kWorkingListFile, "rb");
  if (f == nullptr) return false;
  bool whole = true;
  DeviceRecord record;
  size_t got;
  // With an item size of 1, fread returns bytes: a cut-off last record leaves got above 0 but
  // below the record size, while a clean end leaves it at 0.
  while ((got = std::fread(&record, 1, kDeviceRecordSize, f)) == kDeviceRecordSize) {
    records->push_back(record);
  }
  if (got != 0 || std::ferror(f)) whole = false;
  UserFolder::Close(f);
  return whole && AllSound(records->data(), static_cast<int32_t>(records->size()));
}

}  // namespace

bool ListBuffer::Load(int32_t count) {
  Close();
  if (count <= 0) return false;
  // For a list of 20 records the block gets room for 120, so a run can add devices without moving
  // the block.
  size_t size = (static_cast<size_t>(count) + kSpareRecords) * kDeviceRecordSize;
  bool existed = false;
  block_ = plat::CreateSharedBlock(BufferName().c_str(), size, &existed);
  // A block that already existed under this name is refused, because its contents and its size
  // were set by someone else.
  if (block_ == nullptr || existed || plat::BlockSize(block_) < size) {
    Close();
    return false;
  }
  records_ = static_cast<DeviceRecord*>(plat::BlockData(block_));
  // Spare records stay zeroed until used, so their present field is 0 and MergeRunIntoList passes
  // over them.
  std::memset(static_cast<void*>(records_), 0, size);
  if (!ReadWorkingList(records_, count)) return false;
  found_as_.clear();
  found_as_.reserve(static_cast<size_t>(count));
  // Identities are taken before polling starts, since a poll may overwrite the MAC or serial
  // number in the buffer.
  for (int32_t p = 0; p < count; ++p) found_as_.push_back(IdentityOf(records_[p]));
  return true;
}

// May be called repeatedly. records_ points into the block, so pointers obtained from records()
// are invalid afterwards.
void ListBuffer::Close() {
  if (block_ != nullptr) plat::CloseSharedBlock(block_);
  block_ = nullptr;
  records_ = nullptr;
  found_as_.clear();
}

bool MatchListedDevices(const std::vector<std::string>& lines, const DeviceRecord* records,
                        int32_t count, std::vector<JobTarget>* targets) {
  targets->clear();
  // Address text and MAC of every record, first position first, so that each line costs
  // one lookup instead of a pass over the list.
  std::unordered_map<std::string, int32_t> positions;
  positions.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int32_t p = 0; p < count; ++p) {
    const DeviceRecord& r = records[p];
    // emplace leaves an existing key alone, so of two records with the same address and MAC the
    // earlier position wins. strnlen copes with an address that fills its field without a closing
    // zero.
    positions.emplace(AddressAndMac(std::string(r.ipAddress, strnlen(r.ipAddress, sizeof(r.ipAddress))),
                                    r.macAddress),
                      p);
  }
  for (const std::string& line : lines) {
    ListedDevice device;
    // One bad line fails the whole match. Targets of earlier lines are then still in the vector,
    // so the result must be checked before they are used.
    if (!ParseListedDevice(line, &device)) return false;
    auto match = positions.find(AddressAndMac(device.ip_text, device.mac.data()));
    if (match == positions.end()) return false;
    targets->push_back(JobTarget{match->second, device.ip_text, device.mac_text});
  }
  return true;
}

bool RecordIdentity::operator==(const RecordIdentity& o) const {
  // Both fields are compared over their full size, so bytes behind the end of the serial text
  // count as well.
  return std::memcmp(mac, o.mac, sizeof mac) == 0 && std::memcmp(serial, o.serial, sizeof serial) == 0;
}

RecordIdentity IdentityOf(const DeviceRecord& record) {
  RecordIdentity identity;
  std::memcpy(identity.mac, record.macAddress, sizeof identity.mac);
  std::memcpy(identity.serial, record.serialNumber, sizeof identity.serial);
  return identity;
}

std::vector<DeviceRecord> MergeRunIntoList(const std::vector<DeviceRecord>& current,
                                           const DeviceRecord* run, int32_t run_count,
                                           const std::vector<RecordIdentity>& found_as,
                                           const std::vector<int32_t>& removed) {
  // Records are replaced or marked in this copy and nothing is erased before the last loop, so the
  // indices kept in positions stay valid throughout.
  std::vector<DeviceRecord> merged = current;
  std::vector<bool> drop(merged.size(), false);
  std::vector<bool> dropped_by_run(found_as.size(), false);
  for (int32_t p : removed) {
    if (p >= 0 && static_cast<size_t>(p) < found_as.size()) dropped_by_run[static_cast<size_t>(p)] = true;
  }
  // Every identity of the list now, first record first, each taken once.
  std::unordered_multimap<std::string, size_t> positions;
  positions.reserve(merged.size());
  auto identity_key = [](const RecordIdentity& id) {
    // RecordIdentity consists of byte arrays only and has no padding, so its raw bytes can serve
    // as the key.
    return std::string(reinterpret_cast<const char*>(&id), sizeof id);
  };
  for (size_t i = merged.size(); i-- > 0;) positions.emplace(identity_key(IdentityOf(merged[i])), i);
  std::unordered_map<std::string, bool> macs;
  for (const DeviceRecord& r : merged) macs[std::string(reinterpret_cast<const char*>(r.macAddress), 6)] = true;

  const int32_t found_count = static_cast<int32_t>(found_as.size());
  for (int32_t p = 0; p < found_count && p < run_count; ++p) {
    auto match = positions.find(identity_key(found_as[static_cast<size_t>(p)]));
    if (match == positions.end()) continue;  // removed by another process meanwhile
    const size_t at = match->second;
    // Taking the match out lets each list record be used at most once: two run records with equal
    // identities end up on two different list records.
    positions.erase(match);
    if (merged[at].present == 0) continue;  // removal of another process, not yet committed
    if (dropped_by_run[static_cast<size_t>(p)]) {
      drop[at] = true;
    } else {
      merged[at] = run[p];
    }
  }
  // With 3 identities found and a run_count of 5, positions 0 to 2 were handled above, and 3 and 4
  // are candidates for appending.
  for (int32_t p = found_count; p < run_count; ++p) {
    const std::string mac(reinterpret_cast<const char*>(run[p].macAddress), 6);
    if (run[p].present == 0 || macs.count(mac) != 0) continue;
    // Noting the MAC at once keeps a device that the run added twice from being appended twice.
    macs[mac] = true;
    merged.push_back(run[p]);
    // drop must grow together with merged, because the last loop reads a flag for every merged
    // record.
    drop.push_back(false);
  }
  std::vector<DeviceRecord> kept;
  kept.reserve(merged.size());
  for (size_t i = 0; i < merged.size(); ++i) {
    if (!drop[i]) kept.push_back(merged[i]);
  }
  return kept;
}

bool WriteBackList(const DeviceRecord* run, int32_t run_count,
                   const std::vector<RecordIdentity>& found_as,
                   const std::vector<int32_t>& removed) {
  // The lock is held from the read to the replacement, so no process that respects it can change
  // the list in between and lose its change.
  LockHandle lock = Lock_GlobalMutex(kListFileLock);
  if (lock == nullptr) return false;
  std::vector<DeviceRecord> current;
  bool whole = ReadWholeWorkingList(&current);
  if (whole) {
    const std::vector<DeviceRecord> merged = MergeRunIntoList(current, run, run_count, found_as, removed);
    whole = plat::ReplaceFileContents(Get_UserFolder().GetPath() + std::string(kWorkingListFile),
                                      merged.data(), merged.size() * kDeviceRecordSize) == 0;
  }
  Release_GlobalMutex(&lock);
  return whole;
}

bool ReadDevsetRecord(const std::string& name, DeviceRecord* record) {
  plat::SharedBlock* block = plat::OpenSharedBlock(name.c_str());
  if (block == nullptr) return false;
  // The size is checked before copying, so a block that is too small is not read past its end and
  // leaves the caller's record unchanged.
  bool fits = plat::BlockSize(block) >= kDeviceRecordSize;
  if (fits) std::memcpy(static_cast<void*>(record), plat::BlockData(block), kDeviceRecordSize);
  plat::CloseSharedBlock(block);
  return fits;
}

bool WriteDevsetRecord(const std::string& name, const DeviceRecord& record) {
  plat::SharedBlock* block = plat::OpenSharedBlock(name.c_str());
  if (block == nullptr) return false;
  bool fits = plat::BlockSize(block) >= kDeviceRecordSize;
  if (fits) std::memcpy(plat::BlockData(block), &record, kDeviceRecordSize);
  plat::CloseSharedBlock(block);
  return fits;
}

}  // namespace pollstat
