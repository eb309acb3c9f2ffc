#include "fleetdesk/snmp_access.h"

#include <cstring>
#include <mutex>

#include "common/library_utils.h"
#include "platform/library.h"

namespace fleetdesk {

namespace {

constexpr const char* kEntryNames[kSnmpEntryPointCount] = {
    "GetMyIPAddress", "Init",        "Init2",          "SetAddress",        "SetOidMess",
    "SetOperation",   "SetWaitTime", "Load",           "QuickLoad",         "BroadCastLoad",
    "BroadCastLoadBind", "GetValue", "GetValueEx",     "GetValuesEx",       "GetBroadCastValue",
    "GetBroadCastSize", "GetError_Sts", "GetError_Idx", "OidMessClear",     "Quit",
    "WinsockStart",   "WinsockClose", "SetOidMessMG",  "GetValueExMG",      "LoadMG",
    "SetSNMPVersionMG", "SetSNMPAuthMG", "WinSNMPStartupMG", "WinSNMPCleanupMG",
};

constexpr int kOperationGet = 0;
constexpr int kOperationSet = 3;
constexpr size_t kOidTextSize = 512;
constexpr int kNotReady = -1;
constexpr int kBadTarget = -99;
constexpr int kTooLong = -10;
constexpr size_t kCommunitySize = 260;

// The process-wide binding: written at start-up and exit on the window thread, read by
// requests on any thread in between.
struct Broker {
  std::mutex mutex;
  void* module = nullptr;
  SnmpEntryPoints entries{};
  bool ready = false;
} broker;

int MapLoadResult(int result, bool v3) {
  switch (result) {
    case 0: case 1: case 2: case 3: case 4: case -1: case -2: case -3: case -10: case -11:
      return result;
    case -12: case -21: case -22: case -23: case -24: case -25: case -26: case -27:
      return v3 ? result : 5;
    default:
      return 5;
  }
}

// The installation's community names through opsbridge, loaded for this request.
bool ReadCommunities(char* write_community, char* read_community) {
  LibraryModule module = nullptr;
  typedef int (*GetCommunityNamesFn)(uint32_t, char*, uint32_t, char*);
  auto get = reinterpret_cast<GetCommunityNamesFn>(
      Load_LibraryProc("opsbridge.dll", "Get_CommunityNames", &module));
  bool ok = get != nullptr &&
            get(kCommunitySize, write_community, kCommunitySize, read_community) >= 0;
  if (module != nullptr) Free_Library(module);
  return ok;
}

bool FillEntry(const SNMPVarBind& record, bool set, OidMessEntry* entry, int* failure) {
  std::memset(entry, 0, sizeof *entry);
  // The entry holds the text with its terminating zero.
  if (record.oid.size() >= kOidTextSize) {
    *failure = kTooLong;
    return false;
  }
  std::memcpy(entry->oid, record.oid.data(), record.oid.size());
  if (!set) {
    entry->type = SNMP_TYPE_NULL;
    return true;
  }
  if (record.status == kTooLong) {
    *failure = kTooLong;
    return false;
  }
  entry->type = record.value_type;
  if (record.value_type == SNMP_TYPE_INTEGER) {
    entry->number = record.integer_value;
  } else {
    int32_t length = record.value_length < 0 ? 0 : record.value_length;
    if (length > static_cast<int32_t>(sizeof entry->value)) length = sizeof entry->value;
    std::memcpy(entry->value, record.value, static_cast<size_t>(length));
    entry->number = length;
  }
  return true;
}

void ReadAnswer(const OidMessEntry& answer, bool set, SNMPVarBind* record) {
  record->status = 0;
  if (answer.type == 1 || answer.type == SNMP_TYPE_INTEGER) {
    record->integer_value = answer.number;
    record->value_type = SNMP_TYPE_INTEGER;
    return;
  }
  if (set && answer.number > static_cast<int32_t>(sizeof record->value)) {
    record->status = kTooLong;
    return;
  }
  int32_t length = answer.number < 0 ? 0 : answer.number;
  if (length > static_cast<int32_t>(sizeof record->value)) length = sizeof record->value;
  std::memcpy(record->value, answer.value, static_cast<size_t>(length));
  record->value_length = length;
  if (set) {
    record->value_type = SNMP_TYPE_OCTET_STRING;
  } else if (answer.type == SNMP_TYPE_OCTET_STRING || answer.type == SNMP_TYPE_IPADDRESS) {
    record->value_type = answer.type;
  }
}

// One request of the batch's records.
int RunRequest(SnmpTarget& target, std::vector<SNMPVarBind*>& batch, bool set, int family) {
  SnmpEntryPoints* e = SnmpEntries();
  if (e == nullptr) return kNotReady;
  const bool v3 = target.access_mode == kAccessSnmpV3;
  if (!(target.access_mode == kAccessCommunity ||
        (v3 && target.v3 != nullptr && family != kFamilyIPv6))) {
    return kBadTarget;
  }
  std::vector<OidMessEntry> entries(batch.size());
  for (size_t i = 0; i < batch.size(); ++i) {
    int failure = 0;
    if (!FillEntry(*batch[i], set, &entries[i], &failure)) return failure;
  }
  const int operation = set ? kOperationSet : kOperationGet;
  int32_t session = 0;
  if (target.use_own_community) {
    e->Init(target.community.c_str(), operation, family, target.request_number, &session);
  } else {
    char write_community[kCommunitySize] = {}, read_community[kCommunitySize] = {};
    ReadCommunities(write_community, read_community);
    e->Init2(write_community, read_community, operation, family, target.request_number, &session);
  }
  if (session == 0) return kNotReady;
  e->SetAddress(target.address.c_str(), session);
  e->SetWaitTime(target.timeout, target.retries, session);
  int result;
  if (v3) {
    e->SetSNMPVersionMG(3, session);
    e->SetSNMPAuthMG(target.v3, session);
    e->SetOidMessMG(entries.data(), static_cast<int>(entries.size()), session);
    result = MapLoadResult(e->LoadMG(session), true);
  } else {
    e->SetOidMess(entries.data(), static_cast<int>(entries.size()), session);
    result = MapLoadResult(e->Load(session), false);
  }
  if (result == 0) {
    for (size_t i = 0; i < batch.size(); ++i) {
      OidMessEntry answer{};
      const bool filled = v3 ? e->GetValueExMG(static_cast<int>(i), &answer, session) != 0
                             : e->GetValueEx(static_cast<int>(i), &answer, session) == 0;
      if (filled) ReadAnswer(answer, set, batch[i]);
    }
  } else if (result == 2 || (set && (result == 3 || result == 4))) {
    batch.front()->status = result;
  }
  e->Quit(session);
  return result;
}

// A send-alone request that lets the run go on.
bool AloneGoesOn(int result, bool set) {
  if (set) return result == 0 || result == 2 || result == 3 || result == 4;
  return result == 0 || result == 2;
}

int RunRecords(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family, bool set) {
  for (SNMPVarBind& record : records) {
    if (!set) record.value_type = SNMP_TYPE_NULL;
    record.status = 5;
  }
  int result = 0;
  std::vector<SNMPVarBind*> pending;
  auto send = [&](std::vector<SNMPVarBind*>& batch) {
    result = RunRequest(target, batch, set, family);
    ++target.request_number;
    batch.clear();
    return result;
  };
  for (SNMPVarBind& record : records) {
    if (record.send_alone != 0) {
      std::vector<SNMPVarBind*> alone{&record};
      if (!AloneGoesOn(send(alone), set)) return result;
      continue;
    }
    pending.push_back(&record);
    if (pending.size() == kRequestBatchSize && send(pending) != 0) return result;
  }
  if (!pending.empty()) send(pending);
  return result;
}

}  // namespace

SNMPVarBind::SNMPVarBind(std::string oid_text, int32_t format, int32_t alone)
    : oid(std::move(oid_text)), send_alone(alone), display_format(format) {}

bool LoadSNMPLibrary() {
  std::lock_guard<std::mutex> lock(broker.mutex);
  if (broker.ready) return true;
  broker.module = plat::LoadLibraryByName("snmpbroker.dll");
  if (broker.module == nullptr) return false;
  if (!plat::BindExports(broker.module, kEntryNames, reinterpret_cast<void**>(&broker.entries),
                         kSnmpEntryPointCount)) {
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

SnmpEntryPoints* SnmpEntries() { return broker.ready ? &broker.entries : nullptr; }

int SnmpGetRequest(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family) {
  return RunRecords(target, records, family, false);
}

int SnmpSetRequest(SnmpTarget& target, std::vector<SNMPVarBind>& records, int family) {
  return RunRecords(target, records, family, true);
}

}  // namespace fleetdesk
