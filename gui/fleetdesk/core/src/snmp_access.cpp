/*
 * Binds the SNMP broker library once per process and runs get and set requests through it.
 * LoadSNMPLibrary fills the shared broker state, and SnmpEntries lends its entry points out until
 * FreeSNMPLibrary clears them. Both request functions go through RunRecords, which translates an
 * SnmpTarget into the request form and differs only in the operation passed.
 */
#include "fleetdesk/snmp_access.h"

#include <mutex>

#include "platform/library.h"

namespace fleetdesk {

namespace {

// The process-wide binding: written at start-up and exit on the window thread, read by
// requests on any thread in between.
struct Broker {
  std::mutex mutex;
  void* module = nullptr;
  SnmpEntryPoints entries{};
  bool ready = false;
} broker;

int RunRecords(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family,
               snmpreq::Operation operation) {
  const bool v3 = target.access_mode == kAccessSnmpV3;
  // With any other access mode nothing is sent, and every record is marked pending so that no old
  // status passes for a result.
  if (target.access_mode != kAccessCommunity && !v3) {
    for (SNMPVarBind& record : records) record.status = snmpreq::kPending;
    return snmpreq::kBadTarget;
  }
  snmpreq::VarBindTarget request;
  request.address = target.address;
  request.family = family;
  request.version = v3 ? 3 : 1;
  request.community = target.community;
  request.useGivenCommunity = target.use_own_community;
  request.v3 = target.v3;
  request.sessionNumber = target.request_number;
  request.wait = target.timeout;
  request.secondWait = target.retries;
  int32_t batches = 0;
  const int result = snmpreq::RunVarBindRequests(SnmpEntries(), operation, &records, request,
                                                 &batches);
  // Moves the target's number on by the batches used, so the next call continues after them: 10
  // with 3 batches becomes 13.
  target.request_number += batches;
  return result;
}

}  // namespace

bool LoadSNMPLibrary() {
  std::lock_guard<std::mutex> lock(broker.mutex);
  // Loads are not counted: repeated calls succeed at once, and a single FreeSNMPLibrary undoes
  // them all.
  if (broker.ready) return true;
  broker.module = plat::LoadLibraryByName("snmpbroker.dll");
  if (broker.module == nullptr) return false;
  if (!snmpreq::BindSnmpEntryPoints(broker.module, &broker.entries)) {
    // A library lacking its entry points is unloaded again, so a later call starts afresh.
    plat::FreeLibraryModule(broker.module);
    broker.module = nullptr;
    return false;
  }
  broker.ready = true;
  return true;
}

void FreeSNMPLibrary() {
  std::lock_guard<std::mutex> lock(broker.mutex);
  broker.ready = false;
  broker.entries = {};
  if (broker.module != nullptr) plat::FreeLibraryModule(broker.module);
  broker.module = nullptr;
}

bool IsSnmpReady() { return broker.ready; }

// The pointer leads into the shared state and is no copy, so it must not be used after
// FreeSNMPLibrary.
SnmpEntryPoints* SnmpEntries() { return broker.ready ? &broker.entries : nullptr; }

int SnmpGetRequest(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family) {
  return RunRecords(target, records, family, snmpreq::Operation::kGet);
}

int SnmpSetRequest(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family) {
  return RunRecords(target, records, family, snmpreq::Operation::kSet);
}

}  // namespace fleetdesk
