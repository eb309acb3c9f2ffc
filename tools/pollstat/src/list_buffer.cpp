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

namespace pollstat {
namespace {

// The identity of a DeviceListFile line: address text and the six MAC bytes.
std::string AddressAndMac(const std::string& ip_text, const uint8_t* mac) {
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
  return read == static_cast<size_t>(count) && AllSound(records, count);
}

}  // namespace

bool ListBuffer::Load(int32_t count) {
  Close();
  if (count <= 0) return false;
  size_t size = (static_cast<size_t>(count) + kSpareRecords) * kDeviceRecordSize;
  bool existed = false;
  block_ = plat::CreateSharedBlock(BufferName().c_str(), size, &existed);
  if (block_ == nullptr || existed || plat::BlockSize(block_) < size) {
    Close();
    return false;
  }
  records_ = static_cast<DeviceRecord*>(plat::BlockData(block_));
  std::memset(static_cast<void*>(records_), 0, size);
  return ReadWorkingList(records_, count);
}

void ListBuffer::Close() {
  if (block_ != nullptr) plat::CloseSharedBlock(block_);
  block_ = nullptr;
  records_ = nullptr;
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
    positions.emplace(AddressAndMac(std::string(r.ipAddress, strnlen(r.ipAddress, sizeof(r.ipAddress))),
                                    r.macAddress),
                      p);
  }
  for (const std::string& line : lines) {
    ListedDevice device;
    if (!ParseListedDevice(line, &device)) return false;
    auto match = positions.find(AddressAndMac(device.ip_text, device.mac.data()));
    if (match == positions.end()) return false;
    targets->push_back(JobTarget{match->second, device.ip_text, device.mac_text});
  }
  return true;
}

void DropRemovedRecords(std::vector<int32_t> positions, DeviceRecord* records, int32_t count) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  positions.erase(std::remove_if(positions.begin(), positions.end(),
                                 [count](int32_t p) { return p < 0 || p >= count; }),
                  positions.end());
  if (positions.empty()) return;
  // One pass: every kept record behind the first removed one moves forward once.
  int32_t kept = positions.front();
  size_t next_removed = 0;
  for (int32_t p = positions.front(); p < count; ++p) {
    if (next_removed < positions.size() && positions[next_removed] == p) {
      ++next_removed;
      continue;
    }
    std::memmove(static_cast<void*>(&records[kept]), &records[p], kDeviceRecordSize);
    ++kept;
  }
  std::memset(static_cast<void*>(&records[kept]), 0,
              static_cast<size_t>(count - kept) * kDeviceRecordSize);
}

bool WriteBackList(const DeviceRecord* records, int32_t count) {
  LockHandle lock = Lock_GlobalMutex(kListFileLock);
  if (lock == nullptr) return false;
  UserFolder& folder = Get_UserFolder();
  FILE* f = folder.Open(kReplacementListFile, "wb");
  if (f == nullptr) {
    Release_GlobalMutex(&lock);
    return false;
  }
  size_t written = count > 0 ? std::fwrite(records, kDeviceRecordSize, static_cast<size_t>(count), f) : 0;
  bool flushed = std::fflush(f) == 0;
  bool closed = UserFolder::Close(f) == 0;
  bool whole = written == static_cast<size_t>(count) && flushed && closed;
  if (whole) {
    folder.Remove(kWorkingListFile);
    whole = folder.Rename(kReplacementListFile, kWorkingListFile) == 0;
  } else {
    folder.Remove(kReplacementListFile);
  }
  Release_GlobalMutex(&lock);
  return whole;
}

bool ReadDevsetRecord(const std::string& name, DeviceRecord* record) {
  plat::SharedBlock* block = plat::OpenSharedBlock(name.c_str());
  if (block == nullptr) return false;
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
