// Exports: reading records of the list by key, by position among the checked devices, and
// counts and times of the list.
#include <cstring>

#include "committed_list_view.h"
#include "common/flag_array.h"
#include "exports.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_reader.h"
#include "platform/files.h"
#include "record_lookup.h"
#include "settings_link.h"

namespace {

// Shared body of the three status exports and the UTF-8 query. The reader lock is requested only
// for the committed list; a lookup in the working list goes without it.
int32_t GetDeviceStatus(const char* key, DeviceRecord* out, uint8_t* unconfigured,
                        DeviceListHandle handle, ListSource source, bool mark) {
  LookupOptions options;
  options.source = source;
  options.reader_lock = source == ListSource::kCommitted;
  options.log_mark = mark;
  return LookupRecord(AsObject(handle), key, options, out, unconfigured);
}

}  // namespace

extern "C" {

int32_t DeviceList_GetDeviceStatus(const char* key, DeviceRecord* out, uint8_t* unconfigured,
                                   DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return GetDeviceStatus(key, out, unconfigured, handle, ListSource::kWorking, true);
  });
}

int32_t DeviceList_GetDeviceStatus2(const char* key, DeviceRecord* out, uint8_t* unconfigured,
                                    DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return GetDeviceStatus(key, out, unconfigured, handle, ListSource::kCommitted, true);
  });
}

// Skips the log mark, which spares the log-device check for callers that do not need it.
int32_t DeviceList_GetDeviceStatus2NoLogCheck(const char* key, DeviceRecord* out,
                                              uint8_t* unconfigured, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return GetDeviceStatus(key, out, unconfigured, handle, ListSource::kCommitted, false);
  });
}

// count is read as the room in records and then overwritten with the number copied, also when
// reading failed. With room for 2 and five checked devices, the first two in index order are
// copied and count becomes 2.
int32_t DeviceList_GetCheckedDeviceStatusALL(DeviceRecord* records, int32_t* count,
                                             DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (records == nullptr || count == nullptr || handle == nullptr) return -1;
    int32_t room = *count;
    int32_t copied = 0;
    ListReaderLock lock;
    if (!lock.held()) return -1;
    // Taken once before the loop, so all records are marked against the same set of log devices.
    LogDeviceSnapshot log_devices(AsObject(handle)->log);
    int result = ReadCommittedInIndexOrder([&](const DeviceRecord& record) {
      // Needed for a room of zero or less: the test after a copy would come too late to prevent
      // the first write.
      if (copied >= room) return false;
      if (record.checked == 0) return true;
      DeviceRecord& copy = records[copied];
      copy = record;
      char device_id[kDeviceIdLength + 1];
      RecordDeviceId(copy, device_id);
      // The mark is set in the caller's copy, as the record passed in is const.
      SetLogMark(&copy, log_devices.Contains(device_id));
      ++copied;
      return copied < room;
    });
    *count = copied;
    return result;
  });
}

int32_t DeviceList_GetCheckedDeviceStatusByIndex(int32_t n, DeviceRecord* out,
                                                 DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    // n counts from 1 and runs over the checked devices in display order, not the index order that
    // DeviceList_GetCheckedDeviceStatusALL uses.
    if (out == nullptr || n < 1) return -1;
    ListReaderLock lock;
    if (!lock.held()) return -1;
    return FindCheckedRecordInDisplayOrder(n, out);
  });
}

// Tries CountCheckedRecords first and reads the records one by one only if that fails. count is
// zeroed at the start and set again only on success, so every later failure leaves it 0.
int32_t DeviceList_GetNumOfCheckedDevices(int32_t* count, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    if (count == nullptr) return -1;
    *count = 0;
    ListReaderLock lock;
    if (!lock.held()) return -1;
    int32_t checked = 0;
    if (CountCheckedRecords(&checked) == 0) {
      *count = checked;
      return 0;
    }
    // Reached when the count failed. A missing list file is an ordinary empty list, not an error,
    // so it must be told apart before the read below.
    if (!plat::FileExists(UserFilePath(kCommittedListFile))) return 0;  // no list: count 0
    // Starts again from zero, so a value left by the failed count cannot add to this one.
    checked = 0;
    const int read = ReadCommittedInIndexOrder([&](const DeviceRecord& record) {
      if (record.checked != 0) ++checked;
      return true;
    });
    if (read != 0) return -1;
    *count = checked;
    return 0;
  });
}

// Tells whether the UTF-8 flag of the device's charset slot is set. Slots count from 1 and flags
// from 0, so slot 1 reads flag 0 and slot 30 reads flag 29. Slot 0 returns -1, and a slot outside
// 1 to 30 gives 0, which keeps the index inside the flag array.
int32_t DeviceList_IsUTF8Convert(uint8_t* flag, const char* key, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    DeviceRecord record;
    if (GetDeviceStatus(key, &record, nullptr, handle, ListSource::kCommitted, false) != 0) {
      return -1;
    }
    if (record.charsetSlot == 0) return -1;
    uint8_t value = 0;
    if (record.charsetSlot >= 1 && record.charsetSlot <= 30) {
      FlagArray flags(record.utf8Flags, 30);
      value = flags.Get(record.charsetSlot - 1) ? 1 : 0;
    }
    if (flag != nullptr) *flag = value;
    return 0;
  });
}

// valid is cleared first and set only after a successful read; on failure time is not written.
int32_t DeviceList_GetTimeOfListFile(int32_t* time, uint8_t* valid, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    if (valid != nullptr) *valid = 0;
    int32_t stored = 0;
    if (ReadListUpdateTime(&stored) != 0) return -1;
    if (time != nullptr) *time = stored;
    if (valid != nullptr) *valid = 1;
    return 0;
  });
}

int32_t Get_NumOfDevices(int32_t* count) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (count == nullptr) return -1;
    *count = 0;
    ListReaderLock lock;
    if (!lock.held()) return -1;
    return CountCommittedDevices(count);
  });
}

// Takes the time straight from the FilteredList without building a filter first. Neither output is
// initialised here.
int32_t Get_LastUpdateTime(int32_t* time, uint8_t* valid) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    FilteredList list;
    if (!list.ok()) return -1;
    return list.Timestamp(time, valid);
  });
}

int32_t Get_NumOfDevicesInFilter(int32_t filter_number, int32_t* count) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    // Zeroed before the list is made, so a failed setup or build leaves 0 and not an old number.
    if (count != nullptr) *count = 0;
    FilteredList list;
    if (!list.ok()) return -1;
    int result = list.BuildByNumber(filter_number, 1);
    if (result != 0) return result;
    return list.Count(count);
  });
}

}  // extern "C"
