#include <cstring>

#include "common/ip_text.h"
#include "jobledger_link.h"
#include "list_lock.h"
#include "list_reader.h"
#include "list_share_state.h"
#include "record_writes.h"
#include "working_list_session.h"

namespace {

constexpr int kWriteFailed = -4;   // the record could not be written to "tmp.dat"

void CopyLimited(char* slot, size_t slot_size, const char* text, size_t limit) {
  std::memset(slot, 0, slot_size);
  size_t n = strnlen(text, limit);
  std::memcpy(slot, text, n);
}

bool IsZeroMac(const uint8_t* mac) {
  static const uint8_t kZero[6] = {};
  return std::memcmp(mac, kZero, 6) == 0;
}

struct AddressChange {
  bool changed = false;
  char device_id[kDeviceIdLength + 1] = {};
  DeviceRecord record;
};

// Refreshes the record of a known MAC with the caller's addresses.
void RefreshKnownDevice(DeviceRecord* record, uint8_t kind, const uint8_t* mac,
                        const char* ip_text, const char* ipx_text, uint32_t reference_address,
                        uint8_t use_local_address, uint16_t access_kind,
                        AddressChange* change) {
  if (ip_text != nullptr && strncmp(ip_text, record->ipAddress, sizeof record->ipAddress) != 0) {
    change->changed = true;
    char serial[sizeof record->serialNumber + 1];
    CopySlotText(record->serialNumber, serial);
    BuildDeviceId(serial, mac, ip_text, sizeof change->device_id, change->device_id);
  }
  if (kind == kKindMaker) record->deviceKind = kKindMaker;
  record->referenceAddress = reference_address;
  record->useLocalAddress = use_local_address;
  std::memcpy(record->macAddress, mac, 6);
  if (ip_text != nullptr) {
    CopyLimited(record->ipAddress, sizeof record->ipAddress, ip_text, 15);
    record->readAccess = access_kind;
  }
  if (ipx_text != nullptr) CopyLimited(record->ipxAddress, sizeof record->ipxAddress, ipx_text, 21);
}

DeviceRecord NewDeviceRecord(uint8_t kind, const uint8_t* mac, const char* ip_text,
                             const char* ipx_text, uint32_t reference_address,
                             uint8_t use_local_address, uint16_t access_kind,
                             uint32_t last_number, bool file_had_records) {
  DeviceRecord record;
  std::memset(&record, 0, sizeof record);
  record.recordNumber = file_had_records ? last_number + 1 : 1;
  record.present = 1;
  record.deviceKind = kind;
  record.referenceAddress = reference_address;
  record.useLocalAddress = use_local_address;
  std::memcpy(record.macAddress, mac, 6);
  uint8_t parsed[4];
  if (ip_text != nullptr && Parse_IPv4(ip_text, parsed) == 0) {
    CopyLimited(record.ipAddress, sizeof record.ipAddress, ip_text, 15);
    record.readAccess = access_kind;
  } else {
    record.readAccess = (file_had_records && access_kind != 0xFFFF) ? access_kind : 0;
  }
  if (ipx_text != nullptr) CopyLimited(record.ipxAddress, sizeof record.ipxAddress, ipx_text, 21);
  return record;
}

}  // namespace

int AddDeviceRecord(uint8_t kind, const uint8_t* mac, const char* ip_text,
                    const char* ipx_text, uint32_t reference_address,
                    uint8_t use_local_address, uint16_t access_kind) {
  if (mac == nullptr || IsZeroMac(mac)) return 1;
  AddressChange change;
  int result;
  {
    ListWriterLock lock;
    if (!lock.held()) return -1;
    WorkingListSession list(lock.continued());
    if (!list.ok()) return -6;
    DeviceRecord record;
    uint32_t position = 0;
    if (list.FindFirstByMac(mac, &position, &record)) {
      RefreshKnownDevice(&record, kind, mac, ip_text, ipx_text, reference_address,
                         use_local_address, access_kind, &change);
      // A refresh that did not reach the file is a failed write, never a success.
      bool rewritten = list.Write(position, record);
      MarkWorkingListChanged();
      change.record = record;
      if (!rewritten) change.changed = false;
      result = rewritten ? 1 : kWriteFailed;
    } else {
      uint32_t count = list.RecordCount();
      DeviceRecord added = NewDeviceRecord(kind, mac, ip_text, ipx_text, reference_address,
                                           use_local_address, access_kind,
                                           list.LastRecordNumber(), count > 0);
      result = list.Append(added) ? 0 : kWriteFailed;
      if (result == 0) MarkWorkingListChanged();
    }
    // A search adds one device after the other: the next add of this process takes the lock
    // over. Not when the print log manager is told below (it may look at the list).
    if (!change.changed) lock.KeepForNextWriter();  // after the session's end
  }
  // Told after the list lock is given back: the print log manager takes its own locks.
  if (change.changed) {
    NotifyLogDeviceChange(change.record, change.device_id, ip_text, ipx_text);
  }
  return result;
}
