// One value given as text stored into the record(s) of a key, after the configurator has
// sent that setting to the device.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalog_link.h"
#include "common/error_text.h"
#include "common/number_text.h"
#include "counted_number.h"
#include "jobledger_link.h"
#include "list_lock.h"
#include "list_reader.h"
#include "list_share_state.h"
#include "record_writes.h"
#include "working_list_session.h"

namespace {

template <size_t N>
void StoreText(char (&slot)[N], const char* text, size_t limit = 255) {
  std::memset(slot, 0, N);
  size_t n = strnlen(text, limit < N - 1 ? limit : N - 1);
  std::memcpy(slot, text, n);
}

// Parse_Number11 of the text when it is not negative.
template <class Field>
void StoreCounted(Field* field, const char* text) {
  int64_t value = Parse_Number11(text);
  if (value >= 0) *field = static_cast<Field>(value);
}

// A count with a "no value" marker: a text that is no number changes nothing (the parser
// answers -2); a number beyond the field, also one of eleven or more digits (-1), is stored as
// unknown, as a device's answer of it is.
template <class Field>
void StoreCountWithMarker(Field* field, const char* text, Field no_value) {
  const int64_t value = Parse_Number11(text);
  if (value != -2) *field = CountedOrNoValue(value, no_value);
}

// The error-table text of the status code replaces the status text of the maker's device.
void RefreshMakerStatusText(DeviceRecord* record) {
  if (record->deviceKind != kKindMaker) return;
  int32_t table_type = 0;
  if (AskErrorTableType(*record, &table_type) != 0 || table_type == 0) return;
  char text[255] = {};
  if (Get_ErrorCodeText(text, sizeof text, record->statusCode, table_type) > 0) {
    StoreText(record->statusText, text);
  }
}

// Applies the value; true when the serial number or IP address changed.
bool ApplyParameter(DeviceRecord* r, uint8_t kind, int32_t id, const char* text) {
  bool identity_changed = false;
  if (kind == 0) {
    switch (id) {
      case 16: case 5093: StoreText(r->itemText16, text); break;
      case 103: case 5094: StoreText(r->itemText5004, text); break;
      case 5001: StoreText(r->modelName, text); break;
      case 5002: if (*text != '\0') r->itemValue5002 = std::atoi(text); break;
      case 5003: if (*text != '\0') r->itemValue5003 = std::atoi(text); break;
      case 5007: StoreText(r->statusText, text); break;
      case 5008:
        identity_changed = strncmp(r->serialNumber, text, 15) != 0;
        StoreText(r->serialNumber, text, 15);
        break;
      case 5014: StoreText(r->descriptionText, text); break;
      case 5018: StoreText(r->itemText5018, text); break;
      case 5019: StoreCountWithMarker(&r->itemValue5019, text, kNoValue32); break;
      case 5021: StoreText(r->supportPage, text); break;
      case 5022: StoreCounted(&r->statusCode, text); break;
      case 5026:
        std::memset(r->itemOctets5026, 0, 255);
        r->itemOctets5026[0] = static_cast<uint8_t>(std::strtoul(text, nullptr, 16));
        break;
      case 20005: case 20031: StoreText(r->statusDetail, text); break;
      case 20017: StoreCounted(&r->itemValue20017, text); break;
      case 20051:
        StoreCounted(&r->statusCode, text);
        RefreshMakerStatusText(r);
        break;
    }
  } else if (kind == 1) {
    switch (id) {
      case 3: StoreText(r->firmwareVersion, text); break;
      case 12: case 86:
        identity_changed = strncmp(r->ipAddress, text, 15) != 0;
        StoreText(r->ipAddress, text, 15);
        break;
      case 24: case 120: case 493: StoreText(r->nodeName, text); break;
      case 81: StoreText(r->nicText, text); break;
      case 82: StoreText(r->itemText82, text); break;
    }
  } else if (kind == 3) {
    if (id == 7 && *text != '\0') r->readAccess = static_cast<uint16_t>(std::atoi(text));
    if (id == 8 && *text != '\0') r->secondAccess = static_cast<uint16_t>(std::atoi(text));
  }
  return identity_changed;
}

}  // namespace

int SetDeviceParameter(const char* key, uint8_t item_kind, int32_t item_id, const char* text) {
  if (key == nullptr || text == nullptr) return -1;
  std::vector<DeviceRecord> changed_identities;
  int result = 0;
  bool matched = false;
  {
    ListWriterLock lock;
    if (!lock.held()) return -1;
    WorkingListSession list;
    if (!list.ok()) return -1;
    list.ForEachWithKey(key, [&](uint32_t position, DeviceRecord& record) {
      matched = true;
      bool identity_changed = ApplyParameter(&record, item_kind, item_id, text);
      if (!list.Write(position, record)) result = -1;
      MarkWorkingListChanged();
      if (identity_changed) changed_identities.push_back(record);
      return true;
    });
  }
  for (const DeviceRecord& record : changed_identities) {
    char device_id[kDeviceIdLength + 1];
    RecordDeviceId(record, device_id);
    char ip[sizeof record.ipAddress + 1];
    char ipx[sizeof record.ipxAddress + 1];
    CopySlotText(record.ipAddress, ip);
    CopySlotText(record.ipxAddress, ipx);
    NotifyLogDeviceChange(record, device_id, ip, ipx);
  }
  return matched ? result : -1;
}
