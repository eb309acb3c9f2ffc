// The console's SNMP access: its own binding of the SNMP manager snmpbroker (all 29 entry
// points or none, kept process-wide from start-up to exit) and the two request functions
// that every console dialog uses. A request list is split into requests of at most 25
// records; a record marked send-alone goes in a request of its own; each request opens and
// closes its own session, so the functions may run on worker threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "snmp_binding/var_bind_requests.h"
#include "snmpbroker/snmpbroker.h"

namespace fleetdesk {

// One variable binding of a request: the one definition the configurator uses too.
using SNMPVarBind = snmpreq::SNMPVarBind;

inline constexpr int kAccessCommunity = 1;
inline constexpr int kAccessSnmpV3 = 3;
inline constexpr int kFamilyIPv4 = 2;
inline constexpr int kFamilyIPv6 = 6;
using snmpreq::kRequestBatchSize;

struct SnmpTarget {
  std::string address;                 // at most 254 characters
  int32_t access_mode = kAccessCommunity;
  std::string community;               // the target's own community ...
  bool use_own_community = false;      // ... used instead of the installation's names
  const SnmpV3Settings* v3 = nullptr;  // the 120-byte SNMPv3 block (GetCurrentSnmpProfile)
  int32_t request_number = 0;          // increased by one after each request
  int32_t timeout = 1;                 // SetWaitTime
  int32_t retries = 0;
};

// The bound entry points. Tests may wrap an entry (keeping the original) to watch requests.
using SnmpEntryPoints = snmpreq::SnmpEntryPoints;
using snmpreq::kSnmpEntryPointCount;

// Loads "snmpbroker.dll" and binds all 29 entry points; true only when every one exists
// (the SNMP-ready flag). Loading again while bound changes nothing.
bool LoadSNMPLibrary();
// Frees the manager and clears the flag.
void FreeSNMPLibrary();
bool IsSnmpReady();
// The entry points while ready (null otherwise).
SnmpEntryPoints* SnmpEntries();

// GET of every record: types and statuses become 5 first; 0 or the result of the request
// that stopped the run. family: kFamilyIPv4 or kFamilyIPv6.
int SnmpGetRequest(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family);
// SET of every record with the caller's values and types; statuses become 5 first.
int SnmpSetRequest(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family);

}  // namespace fleetdesk
