#include "list_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/locks.h"
#include "common/user_folder.h"
#include "device_list_file.h"
#include "kernel_names.h"
#include "platform/process.h"

namespace pollstat {
namespace {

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
  for (const std::string& line : lines) {
    ListedDevice device;
    if (!ParseListedDevice(line, &device)) return false;
    int32_t match = -1;
    for (int32_t p = 0; p < count && match < 0; ++p) {
      const DeviceRecord& r = records[p];
      if (device.ip_text == std::string(r.ipAddress, strnlen(r.ipAddress, sizeof(r.ipAddress))) &&
          std::memcmp(device.mac.data(), r.macAddress, 6) == 0)
        match = p;
    }
    if (match < 0) return false;
    targets->push_back(JobTarget{match, device.ip_text, device.mac_text});
  }
  return true;
}

void DropRemovedRecords(std::vector<int32_t> positions, DeviceRecord* records, int32_t count) {
  std::sort(positions.begin(), positions.end(), std::greater<int32_t>());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  int32_t dropped = 0;
  for (int32_t p : positions) {
    if (p < 0 || p >= count) continue;
    std::memmove(static_cast<void*>(&records[p]), &records[p + 1],
                 static_cast<size_t>(count - p - 1) * kDeviceRecordSize);
    ++dropped;
  }
  if (dropped > 0)
    std::memset(static_cast<void*>(&records[count - dropped]), 0,
                static_cast<size_t>(dropped) * kDeviceRecordSize);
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
