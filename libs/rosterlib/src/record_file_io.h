// Whole records of a list file at their positions, through a file descriptor: the per-device
// operations read and write one record where the index says it is, without stream buffers
// that would read far more than the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "common/device_record.h"

// Byte offset of a record position.
inline uint64_t RecordOffset(uint32_t position) {
  return uint64_t{position} * sizeof(DeviceRecord);
}

// Whole records in a file of that size (a partial record at the end does not count).
inline uint32_t WholeRecords(uint64_t size) {
  uint64_t records = size / sizeof(DeviceRecord);
  return records > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(records);
}

// Reads up to size bytes at offset (fewer only at the end of the file) into data and sets
// *got; false on a failed read.
bool ReadAt(int fd, uint64_t offset, void* data, size_t size, size_t* got);
// Writes all size bytes at offset; false on a short or failed write.
bool WriteAt(int fd, uint64_t offset, const void* data, size_t size);

// The record at a position; false at or past the end, or on a failed read.
bool ReadRecordAt(int fd, uint32_t position, DeviceRecord* record);
// The first bytes of the record at a position, up to and with its address (recordNumber,
// present, checked, serialNumber, macAddress, ipAddress); the rest of *record is left as
// it was. false at or past the end, or on a failed read.
inline constexpr size_t kRecordHeadBytes = offsetof(DeviceRecord, ipxAddress);
bool ReadRecordHeadAt(int fd, uint32_t position, DeviceRecord* record);
// Writes a whole record at a byte offset; false on a short or failed write.
bool WriteRecordAtOffset(int fd, uint64_t offset, const DeviceRecord& record);

// Calls visit for each whole record from the start of the file, reading large blocks,
// until it returns false. false when a read fails.
bool ForEachRecordInFile(int fd, const std::function<bool(uint32_t, const DeviceRecord&)>& visit);

// Opens a file of the user folder by name (open(2) flags); -1 when it cannot be opened.
int OpenUserListFile(const char* name, int flags);
