// Exports: device addresses by record number, key or IPv4 address, and web links.
#include <cstdio>
#include <cstring>

#include "common/number_text.h"
#include "exports.h"
#include "list_lock.h"
#include "list_reader.h"
#include "list_share_state.h"
#include "record_lookup.h"

namespace {

// Support pages: a settings value of this build. Two model groups, recognised by a model
// number in the model name, have their own page; all other models get the main page.
constexpr char kSupportMainPage[] = "http://support.quenmar.example/";
struct SupportGroup {
  const char* model_number;
  const char* page;
};
// Searched in order without stopping at a match, so a model name containing both numbers would get
// the page of the later entry, 7050.
constexpr SupportGroup kSupportGroups[] = {
    {"7020", "http://support.quenmar.example/printserver/7020/"},
    {"7050", "http://support.quenmar.example/printserver/7050/"},
};

// The caller's optional output pointers, bundled so that the exports share one way to clear and
// fill them. A null member means the caller does not want that value.
struct AddressOutputs {
  char* serial = nullptr;
  uint8_t* mac = nullptr;
  char* ip = nullptr;
  char* ipx = nullptr;
  uint8_t* kind = nullptr;
};

// Runs before any lookup, so that a failed call leaves empty values and not the caller's old
// bytes. The caller's arrays must hold at least the bytes cleared here.
void ClearOutputs(const AddressOutputs& o) {
  if (o.serial != nullptr) std::memset(o.serial, 0, 16);
  if (o.mac != nullptr) std::memset(o.mac, 0, 6);
  if (o.ip != nullptr) std::memset(o.ip, 0, 16);
  if (o.ipx != nullptr) std::memset(o.ipx, 0, 22);
  if (o.kind != nullptr) *o.kind = 0;
}

// The MAC is copied as six raw bytes, since it is binary and may contain zeros; the text fields go
// through CopySlotText.
void FillOutputs(const DeviceRecord& r, const AddressOutputs& o) {
  if (o.serial != nullptr) CopySlotText(r.serialNumber, o.serial);
  if (o.mac != nullptr) std::memcpy(o.mac, r.macAddress, 6);
  if (o.ip != nullptr) CopySlotText(r.ipAddress, o.ip);
  if (o.ipx != nullptr) CopySlotText(r.ipxAddress, o.ipx);
  if (o.kind != nullptr) *o.kind = r.deviceKind;
}

// The outputs of the record of a number of the working list; 0 or -1.
int AddressOfNumber(int32_t record_number, const AddressOutputs& o, DeviceRecord* record) {
  ClearOutputs(o);
  // The shared-state test comes first, so no search of the working list is tried without it.
  // Outputs are already cleared at this point.
  if (!IsListStateShared() || FindWorkingRecordByNumber(record_number, record) != 0) return -1;
  FillOutputs(*record, o);
  return 0;
}

// Writes 12 lowercase hex digits and a NUL, so out needs 13 bytes: 00 1A 2B 03 04 05 becomes
// "001a2b030405".
void MacText(const uint8_t* m, char* out) {
  std::snprintf(out, 13, "%02x%02x%02x%02x%02x%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
}

// Looks an address up in the committed list for both IP exports. The address outputs and found are
// cleared first, but the access values, device id and whole record are written only on success, so
// callers must check the result or found before using them.
int AddressFromIp(const char* ip_text, const AddressOutputs& o, uint8_t* found,
                  uint16_t* read_access, uint16_t* second_access, char* device_id,
                  DeviceRecord* whole) {
  ClearOutputs(o);
  if (found != nullptr) *found = 0;
  if (ip_text == nullptr) return -1;
  DeviceRecord record;
  int result;
  {
    // The lock covers just the search. The result is a local copy, so the outputs can be filled
    // after the lock is released and other users of the list wait no longer than needed.
    ListReaderLock lock;
    if (!lock.held()) return -1;
    result = FindCommittedRecordByAddress(ip_text, &record);
  }
  if (result != 0) return -1;
  FillOutputs(record, o);
  if (found != nullptr) *found = 1;
  if (read_access != nullptr) *read_access = record.readAccess;
  if (second_access != nullptr) *second_access = record.secondAccess;
  if (device_id != nullptr) {
    char serial[17];
    CopySlotText(record.serialNumber, serial);
    // The id is built with the address text the caller asked for, where Get_DeviceAddress2 derives
    // it from the record alone.
    BuildDeviceId(serial, record.macAddress, ip_text, kDeviceIdLength + 1, device_id);
  }
  if (whole != nullptr) *whole = record;
  return 0;
}

// Picks the scheme of the device's own page. Other kinds than kKindMaker, and three nic numbers,
// get http without a look at the setting bytes. For the rest, 4854 = 1 with 4855 not 1 gives
// https; otherwise 4840 = 1 gives http. With 4854, 4855 and 4840 all 1 the result is therefore
// http.
void ChooseWebPage(const DeviceRecord& r, char* out) {
  const uint8_t* s = r.settingBytes;
  int nic = Parse_Number6(r.nicText);
  const char* scheme = nullptr;
  if (r.deviceKind != kKindMaker || nic == 1025 || nic == 1027 || nic == 2048) {
    scheme = "http://";
  } else if (s[SettingByteIndex(4854)] == 1 && s[SettingByteIndex(4855)] != 1) {
    scheme = "https://";
  } else if (s[SettingByteIndex(4840)] == 1) {
    scheme = "http://";
  }
  // No scheme means no page: out is left as it was, which is why Get_DeviceURL zeroes its buffers
  // beforehand.
  if (scheme == nullptr) return;
  char ip[17];
  CopySlotText(r.ipAddress, ip);
  std::snprintf(out, 256, "%s%s/", scheme, ip);
}

// A page stored in the record wins over the built-in ones. Only kKindMakerPrintServer devices are
// matched against the model groups; the others get the main page.
void ChooseSupportPage(const DeviceRecord& r, char* out) {
  if (r.supportPage[0] != '\0') {
    CopySlotText(r.supportPage, out);
    return;
  }
  const char* page = kSupportMainPage;
  if (r.deviceKind == kKindMakerPrintServer) {
    for (const SupportGroup& group : kSupportGroups) {
      if (strstr(r.modelName, group.model_number) != nullptr) page = group.page;
    }
  }
  std::snprintf(out, 256, "%s", page);
}

}  // namespace

extern "C" {

int32_t Get_DeviceAddress(int32_t record_number, char* serial, uint8_t* mac, char* ip,
                          char* ipx, uint8_t* kind) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    DeviceRecord record;
    return AddressOfNumber(record_number, AddressOutputs{serial, mac, ip, ipx, kind}, &record);
  });
}

// Adds the access values and device id to Get_DeviceAddress. These three are not cleared on
// failure, unlike the address outputs.
int32_t Get_DeviceAddress2(int32_t record_number, char* serial, uint8_t* mac, char* ip,
                           char* ipx, uint8_t* kind, uint16_t* read_access,
                           uint16_t* second_access, char* device_id) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    DeviceRecord record;
    if (AddressOfNumber(record_number, AddressOutputs{serial, mac, ip, ipx, kind}, &record) != 0) {
      return -1;
    }
    if (read_access != nullptr) *read_access = record.readAccess;
    if (second_access != nullptr) *second_access = record.secondAccess;
    if (device_id != nullptr) RecordDeviceId(record, device_id);
    return 0;
  });
}

// Same lookup as Get_DeviceAddressFromID2, without the whole record and so without the log mark.
int32_t Get_DeviceAddressFromID(const char* key, char* mac_text, char* ip, char* ipx,
                                uint8_t* kind) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return Get_DeviceAddressFromID2(key, mac_text, ip, ipx, kind, nullptr);
  });
}

int32_t Get_DeviceAddressFromID2(const char* key, char* mac_text, char* ip, char* ipx,
                                 uint8_t* kind, DeviceRecord* out) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    AddressOutputs o{nullptr, nullptr, ip, ipx, kind};
    ClearOutputs(o);
    if (mac_text != nullptr) std::memset(mac_text, 0, 13);
    ScopedDeviceList list;
    LookupOptions options;
    // The log mark is asked for only if the record leaves this function, since the single address
    // fields do not show it.
    options.log_mark = out != nullptr;  // the whole record is handed out with its mark
    DeviceRecord record;
    // The list object is passed on unchecked, so it can be null here when it could not be made.
    if (LookupRecord(list.get(), key, options, &record, nullptr) != 0) return -1;
    FillOutputs(record, o);
    if (mac_text != nullptr) MacText(record.macAddress, mac_text);
    if (out != nullptr) *out = record;
    return 0;
  });
}

// The ip member is null because the caller already has the address; found tells whether a record
// matched.
int32_t Get_DeviceAddressFromIpAddress(const char* ip_text, char* serial, uint8_t* mac,
                                       char* ipx, uint8_t* kind, uint8_t* found,
                                       uint16_t* read_access, uint16_t* second_access,
                                       char* device_id) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return AddressFromIp(ip_text, AddressOutputs{serial, mac, nullptr, ipx, kind}, found,
                         read_access, second_access, device_id, nullptr);
  });
}

int32_t Get_DeviceAddressFromIpAddressMem(const char* ip_text, char* serial, uint8_t* mac,
                                          char* ipx, uint8_t* kind, uint8_t* found,
                                          uint16_t* read_access, uint16_t* second_access,
                                          char* device_id, DeviceRecord* out) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return AddressFromIp(ip_text, AddressOutputs{serial, mac, nullptr, ipx, kind}, found,
                         read_access, second_access, device_id, out);
  });
}

// Each non-null buffer must hold 256 bytes, as all of them are zeroed before the lookup. A device
// without a web page still returns 0, with web_page empty.
int32_t Get_DeviceURL(const char* key, char* model, char* web_page, char* support_page) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (model != nullptr) std::memset(model, 0, 256);
    if (web_page != nullptr) std::memset(web_page, 0, 256);
    if (support_page != nullptr) std::memset(support_page, 0, 256);
    LookupOptions options;
    DeviceRecord record;
    if (LookupRecord(nullptr, key, options, &record, nullptr) != 0) return -1;
    if (model != nullptr) CopySlotText(record.modelName, model);
    if (web_page != nullptr) ChooseWebPage(record, web_page);
    if (support_page != nullptr) ChooseSupportPage(record, support_page);
    return 0;
  });
}

}  // extern "C"
