// Exports: request lists of a poll and the record update from its answers.
#include <cstring>

#include "exports.h"
#include "poll_item_table.h"
#include "record_update.h"

extern "C" {

// First step of a poll: tells the caller how many positions the request has and how large each
// value buffer should be. The caller then supplies the arrays and has them filled by
// DeviceList_GetOidListForDeviceInfo with the same request type.
int32_t DeviceList_GetDeviceInfo(int32_t request_type, SnmpValueSet* header,
                                 DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    int32_t positions = 0;
    int32_t buffer_size = 0;
    // The shape goes to locals first, so a refused request type leaves the header untouched.
    if (header == nullptr || !PollRequestShape(request_type, &positions, &buffer_size)) return -1;
    header->count = positions;
    header->bufferSize = buffer_size;
    // Cleared so that no stale pointer passes for an array of the new size; kinds, errors and
    // lengths keep what the caller had.
    header->itemIds = nullptr;
    header->values = nullptr;
    return 0;
  });
}

// No array size is passed in, so both arrays must have room for the count reported for this
// request type.
int32_t DeviceList_GetOidListForDeviceInfo(int32_t request_type, uint8_t* kinds,
                                           int32_t* item_ids, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    if (kinds == nullptr || item_ids == nullptr) return -1;
    return PollRequestPairs(request_type, kinds, item_ids) ? 0 : -1;
  });
}

// Packs the flat argument list into one UpdateRequest. The pointers are passed on as they are, so
// what they point to must stay valid until the call returns.
int32_t Update_RecordEx(int32_t kind, int32_t answered, const char* serial, const uint8_t* mac,
                        const char* ip, const char* ipx, SnmpValueSet* set, int32_t access_kind,
                        DeviceRecord* current, DeviceRecord* list, int32_t* list_count,
                        int32_t mode, int32_t debug) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    UpdateRequest request;
    request.kind = static_cast<uint8_t>(kind);
    // Only the low byte counts: 1 is true, but 256 narrows to 0 and is false. The same holds for
    // debug.
    request.answered = static_cast<uint8_t>(answered) != 0;
    request.serial = serial;
    request.mac = mac;
    request.ip = ip;
    request.ipx = ipx;
    request.set = set;
    request.access_kind = static_cast<uint16_t>(access_kind);
    request.current = current;
    request.list = list;
    request.list_count = list_count;
    request.mode = static_cast<uint8_t>(mode);
    request.debug = static_cast<uint8_t>(debug) != 0;
    return UpdateRecord(request);
  });
}

// The short form for callers without a current record or a list: these go in as null, with
// community access, the light poll mode and debug off.
int32_t Update_Record(int32_t kind, int32_t answered, const char* serial, const uint8_t* mac,
                      const char* ip, const char* ipx, SnmpValueSet* set) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    return Update_RecordEx(kind, answered, serial, mac, ip, ipx, set, kAccessCommunity, nullptr,
                           nullptr, nullptr, kPollModeLight, 0);
  });
}

}  // extern "C"
