/* The answers of one device poll, handed by the polling program to Update_RecordEx, and the
 * fixed table of the 144 positions such a poll carries. Position p of a value set always
 * carries the item of row p of the poll item table. */
#ifndef ROSTERLIB_SNMP_VALUE_SET_H
#define ROSTERLIB_SNMP_VALUE_SET_H

#include <stdint.h>

#define POLL_POSITION_COUNT 144
/* Requested-kind byte of a position the poll did not ask for. */
#define POLL_NOT_REQUESTED 0xFF
/* Error byte of a position the device did not answer. */
#define POLL_NO_ANSWER 0xFF

/* Every array has one element per position. Filled by the caller; the store reads it and
 * (for Get_StatusByDevInfo) writes lengths, error bytes and values. */
struct SnmpValueSet {
  int32_t count;        /* number of positions (144 for a poll) */
  int32_t bufferSize;   /* size of each value buffer in bytes */
  int32_t* lengths;     /* value lengths, 0 = empty */
  uint8_t* errors;      /* 0 answered, 0xFF no answer, other: error of the SNMP layer */
  uint8_t* kinds;       /* requested item kind (0 device, 1 network card), 0xFF not asked */
  int32_t* itemIds;     /* item id of each position (not read by the update) */
  char** values;        /* value buffers: OCTET STRING bytes or the text of a number */
};

#ifdef __cplusplus
static_assert(sizeof(SnmpValueSet) == 8 + 5 * sizeof(void*),
              "two int32 followed by five pointers, no padding");
#endif

/* Request types of DeviceList_GetDeviceInfo / DeviceList_GetOidListForDeviceInfo. */
enum PollRequestType {
  kPollRequestFull = 0,       /* full refresh: rows whose mask has bit 2 */
  kPollRequestModel = 1,      /* 4 model items */
  kPollRequestNic = 2,        /* 5 network-card items */
  kPollRequestIdentity = 4,   /* 6 identity items */
  kPollRequestLight = 5,      /* light refresh: rows whose mask has bit 1 */
  kPollRequestAll = 6         /* all 144 rows */
};

/* Mode of Update_RecordEx. */
enum PollUpdateMode { kPollModeLight = 1, kPollModeFull = 2, kPollModeAll = 4 };

/* One row of the poll item table. */
struct PollItemRow {
  uint8_t kind;      /* 0 device item, 1 network-card item */
  int32_t itemId;    /* item id of the OID catalogue */
  uint8_t mask;      /* bit 1 light list, bit 2 full list, bit 4 list 6 */
};

#endif
