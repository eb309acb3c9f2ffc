// SNMP requests over lists of variable bindings, shared by the console and the configurator.
//
// Both window programs bind the SNMP manager with all 29 entry points (or none) and send
// get, get-next and set requests over a caller's list of SNMPVarBind records: the list is
// split into requests of at most 25 records, a record marked send-alone travels in a request
// of its own, each request opens and closes its own session (so requests may run on any
// thread) and its answers are written back into the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "snmpbroker/snmpbroker.h"

namespace snmpreq {

inline constexpr int kRequestBatchSize = 25;
inline constexpr int kValueSize = 256;
inline constexpr size_t kLongestOid = 512;

// Display formats of ValueToText.
inline constexpr int32_t kShowText = 0;
inline constexpr int32_t kShowHex = 1;
inline constexpr int32_t kShowDecimal = 2;
inline constexpr int32_t kShowMac = 3;

// Statuses of a record besides the SNMP error statuses 2, 3 and 4.
inline constexpr int32_t kPending = 5;
inline constexpr int32_t kAnswered = 0;
inline constexpr int32_t kTooLong = -10;

// Results of a request besides the manager's own codes.
inline constexpr int kNotLoaded = -1;
inline constexpr int kBadTarget = -99;

// One variable binding of a request.
struct SNMPVarBind {
  SNMPVarBind() = default;
  // A read: type NULL, length 0, pending.
  SNMPVarBind(std::string oid_text, int32_t display_format, int32_t send_alone);
  // Octets to set (type OCTET STRING); more than 256 bytes store nothing and give status -10.
  SNMPVarBind(std::string oid_text, const uint8_t* bytes, int32_t length, int32_t display_format,
              int32_t send_alone);
  // A text to set without its terminating zero, as IpAddress (64) when wanted, else OCTET
  // STRING; a text longer than 256 bytes stores nothing and gives status -10.
  SNMPVarBind(std::string oid_text, const std::string& text, int32_t wanted_type,
              int32_t send_alone);

  // The value as text by the display format: format 0 appends the bytes to `text`, formats
  // 1 to 3 replace it. False (text unchanged) when the format does not fit the type.
  bool ValueToText(std::string* text) const;

  std::string oid;            // a get-next replaces it with the OID that answered
  int32_t integerValue = 0;   // type 2
  uint8_t value[kValueSize] = {};
  int32_t valueLength = 0;    // 0 to 256 (a longer answer keeps its first 256 bytes)
  int32_t type = 5;           // 2 INTEGER, 4 OCTET STRING, 5 NULL (asked, not answered), 64 IpAddress
  int32_t status = kPending;  // 5 pending, 0 answered, -10 too long to send, or the error status 2, 3, 4
  int32_t sendAlone = 0;
  int32_t displayFormat = kShowText;
};

// The 29 entry points of the manager, in the order they are bound.
struct SnmpEntryPoints {
  GetMyIPAddressFn GetMyIPAddress;
  InitFn Init;
  Init2Fn Init2;
  SetAddressFn SetAddress;
  SetOidMessFn SetOidMess;
  SetOperationFn SetOperation;
  SetWaitTimeFn SetWaitTime;
  LoadFn Load;
  QuickLoadFn QuickLoad;
  BroadCastLoadFn BroadCastLoad;
  BroadCastLoadBindFn BroadCastLoadBind;
  GetValueFn GetValue;
  GetValueExFn GetValueEx;
  GetValuesExFn GetValuesEx;
  GetBroadCastValueFn GetBroadCastValue;
  GetBroadCastSizeFn GetBroadCastSize;
  GetError_StsFn GetError_Sts;
  GetError_IdxFn GetError_Idx;
  OidMessClearFn OidMessClear;
  QuitFn Quit;
  WinsockStartFn WinsockStart;
  WinsockCloseFn WinsockClose;
  SetOidMessMGFn SetOidMessMG;
  GetValueExMGFn GetValueExMG;
  LoadMGFn LoadMG;
  SetSNMPVersionMGFn SetSNMPVersionMG;
  SetSNMPAuthMGFn SetSNMPAuthMG;
  WinSNMPStartupMGFn WinSNMPStartupMG;
  WinSNMPCleanupMGFn WinSNMPCleanupMG;
};
inline constexpr int kSnmpEntryPointCount = 29;
static_assert(sizeof(SnmpEntryPoints) == kSnmpEntryPointCount * sizeof(void*));

// Binds all 29 entry points of a loaded manager; false (entries cleared) when one is missing.
bool BindSnmpEntryPoints(void* module, SnmpEntryPoints* entries);

// Where and how a request goes.
struct VarBindTarget {
  std::string address;                   // IPv4 or IPX address text, at most 254 characters
  int32_t family = 2;                    // 2 IPv4, 6 IPX
  int32_t version = 1;                   // 1 community access, 3 SNMPv3
  std::string community;                 // used alone when useGivenCommunity is set
  bool useGivenCommunity = false;        // else the installation's write and read communities
  const SnmpV3Settings* v3 = nullptr;    // the current profile's SNMPv3 part; needed for version 3
  int32_t sessionNumber = 200;           // 100 walks, 200 gets, 300 sets; plus the batch counter
  int32_t wait = 3;                      // SetWaitTime's first value
  int32_t secondWait = 0;                // and its second
};

enum class Operation { kGet = 0, kGetNext = 1, kSet = 3 };

// Sends the records in batches (see the header comment). 0, the result of the last batch
// sent: an SNMP error status (written to the first record of its batch), -1 no answer or
// the manager not bound, -10 an OID over 512 characters or a set value too long (nothing of
// that batch sent; an answer longer than 256 bytes is no failure: its record keeps the first
// 256), -99 a version other than 1 and 3 or SNMPv3 without a profile or over IPX,
// or the manager's other codes. Records that no batch reached keep status 5.
// `batches_sent` (may be null) counts the batches whose walk went on, as the session
// numbers grew.
int RunVarBindRequests(const SnmpEntryPoints* entries, Operation operation,
                       std::vector<SNMPVarBind>* records, const VarBindTarget& target,
                       int32_t* batches_sent = nullptr);

}  // namespace snmpreq
