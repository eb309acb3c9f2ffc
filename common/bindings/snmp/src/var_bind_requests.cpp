#include "snmp_binding/var_bind_requests.h"

#include <cstdio>
#include <cstring>

#include "common/scoped_library.h"
#include "common/snmp_answer.h"
#include "platform/library.h"

namespace snmpreq {

namespace {

constexpr const char* kEntryNames[kSnmpEntryPointCount] = {
    "GetMyIPAddress",    "Init",          "Init2",         "SetAddress",       "SetOidMess",
    "SetOperation",      "SetWaitTime",   "Load",          "QuickLoad",        "BroadCastLoad",
    "BroadCastLoadBind", "GetValue",      "GetValueEx",    "GetValuesEx",      "GetBroadCastValue",
    "GetBroadCastSize",  "GetError_Sts",  "GetError_Idx",  "OidMessClear",     "Quit",
    "WinsockStart",      "WinsockClose",  "SetOidMessMG",  "GetValueExMG",     "LoadMG",
    "SetSNMPVersionMG",  "SetSNMPAuthMG", "WinSNMPStartupMG", "WinSNMPCleanupMG",
};

constexpr size_t kCommunitySize = 260;
constexpr int32_t kTypeInteger = 2;
constexpr int32_t kTypeOctets = 4;
constexpr int32_t kTypeNull = 5;
constexpr int32_t kTypeIpAddress = 64;

using GetCommunityNamesFn = int (*)(uint32_t, char*, uint32_t, char*);

// The installation's community names through opsbridge, loaded for this request only.
void ReadCommunities(char* write_community, char* read_community) {
  ScopedLibrary bridge("opsbridge.dll");
  auto get = bridge.Get<GetCommunityNamesFn>("Get_CommunityNames");
  if (get != nullptr) get(kCommunitySize, write_community, kCommunitySize, read_community);
}

// The manager's result as a batch sees it: version-3 codes pass only from LoadMG.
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

// Fills one entry of the batch; a failure code (-10) when the record cannot be sent.
int FillEntry(const SNMPVarBind& record, Operation operation, OidMessEntry* entry) {
  std::memset(entry, 0, sizeof *entry);
  if (record.oid.size() > kLongestOid) return kTooLong;
  // The entry holds 512 bytes: an OID of exactly 512 characters fills it without its zero.
  std::memcpy(entry->oid, record.oid.data(), record.oid.size());
  if (operation != Operation::kSet) {
    entry->type = kTypeNull;
    return 0;
  }
  if (record.type == kTypeInteger) {
    entry->type = kTypeInteger;
    entry->number = record.integerValue;
    return 0;
  }
  if (record.status == kTooLong) return kTooLong;
  entry->type = record.type;
  int32_t length = record.valueLength < 0 ? 0 : record.valueLength;
  if (length > kValueSize) length = kValueSize;
  std::memcpy(entry->value, record.value, static_cast<size_t>(length));
  entry->number = length;
  return 0;
}

// Writes a fetched answer into its record. A value longer than the record's 256 bytes keeps
// its first 256 (the manager hands no more): the caller sees the answer, and a walk sees the
// OID that answered, so it can tell a long object past its column from a long row of it.
void ReadAnswer(const OidMessEntry& answer, Operation operation, SNMPVarBind* record) {
  record->status = kAnswered;
  if (operation == Operation::kGetNext) {
    record->oid.assign(answer.oid, strnlen(answer.oid, sizeof answer.oid));
  }
  if (answer.type == 1 || answer.type == kTypeInteger) {
    record->integerValue = answer.number;
    record->type = kTypeInteger;
    return;
  }
  static_assert(sizeof answer.value == kValueSize && sizeof record->value == kValueSize);
  const size_t length = common::AnswerValueLength(answer);
  std::memcpy(record->value, answer.value, length);
  record->valueLength = static_cast<int32_t>(length);
  if (operation == Operation::kSet) {
    record->type = kTypeOctets;
  } else if (answer.type == kTypeOctets || answer.type == kTypeIpAddress) {
    record->type = answer.type;
  }
}

int SendBatch(const SnmpEntryPoints* e, Operation operation, std::vector<SNMPVarBind*>& batch,
              const VarBindTarget& target, int32_t session_number) {
  if (e == nullptr) return kNotLoaded;
  const bool v3 = target.version == 3;
  if (target.version != 1 && !v3) return kBadTarget;
  if (v3 && (target.v3 == nullptr || target.family == 6)) return kBadTarget;
  OidMessEntry entries[kRequestBatchSize];
  const int count = static_cast<int>(batch.size());
  for (int i = 0; i < count; ++i) {
    const int failure = FillEntry(*batch[i], operation, &entries[i]);
    if (failure != 0) return failure;
  }
  const int op = static_cast<int>(operation);
  int32_t session = 0;
  if (target.useGivenCommunity) {
    e->Init(target.community.c_str(), op, target.family, session_number, &session);
  } else {
    char write_community[kCommunitySize] = {}, read_community[kCommunitySize] = {};
    ReadCommunities(write_community, read_community);
    e->Init2(write_community, read_community, op, target.family, session_number, &session);
  }
  e->SetAddress(target.address.c_str(), session);
  e->SetWaitTime(target.wait, target.secondWait, session);
  int result;
  if (v3) {
    e->SetSNMPVersionMG(3, session);
    e->SetSNMPAuthMG(target.v3, session);
    e->SetOidMessMG(entries, count, session);
    result = MapLoadResult(e->LoadMG(session), true);
  } else {
    e->SetOidMess(entries, count, session);
    result = MapLoadResult(e->Load(session), false);
  }
  const bool set = operation == Operation::kSet;
  if (result == 0) {
    for (int i = 0; i < count; ++i) {
      OidMessEntry answer{};
      const bool fetched = v3 ? e->GetValueExMG(i, &answer, session) != 0
                              : e->GetValueEx(i, &answer, session) == 0;
      if (fetched) ReadAnswer(answer, operation, batch[i]);
    }
  } else if (result == 2 || (set && (result == 3 || result == 4))) {
    batch.front()->status = result;
  }
  e->Quit(session);
  return result;
}

// Whether the walk goes on after a send-alone batch.
bool AloneGoesOn(int result, Operation operation) {
  if (result == 0 || result == 2) return true;
  return operation == Operation::kSet && (result == 3 || result == 4);
}

}  // namespace

SNMPVarBind::SNMPVarBind(std::string oid_text, int32_t display_format, int32_t send_alone)
    : oid(std::move(oid_text)), sendAlone(send_alone), displayFormat(display_format) {}

SNMPVarBind::SNMPVarBind(std::string oid_text, const uint8_t* bytes, int32_t length,
                         int32_t display_format, int32_t send_alone)
    : oid(std::move(oid_text)), type(kTypeOctets), sendAlone(send_alone),
      displayFormat(display_format) {
  if (length > kValueSize || length < 0 || (length > 0 && bytes == nullptr)) {
    status = kTooLong;
    return;
  }
  if (length > 0) std::memcpy(value, bytes, static_cast<size_t>(length));
  valueLength = length;
}

SNMPVarBind::SNMPVarBind(std::string oid_text, const std::string& text, int32_t wanted_type,
                         int32_t send_alone)
    : oid(std::move(oid_text)),
      type(wanted_type == kTypeIpAddress ? kTypeIpAddress : kTypeOctets),
      sendAlone(send_alone) {
  if (text.size() > static_cast<size_t>(kValueSize)) {
    status = kTooLong;
    return;
  }
  std::memcpy(value, text.data(), text.size());
  valueLength = static_cast<int32_t>(text.size());
}

bool SNMPVarBind::ValueToText(std::string* text) const {
  if (text == nullptr) return false;
  const bool octets = type == kTypeOctets || type == kTypeIpAddress;
  const size_t length =
      static_cast<size_t>(valueLength < 0 ? 0 : (valueLength > kValueSize ? kValueSize : valueLength));
  char piece[16];
  switch (displayFormat) {
    case kShowText:
      if (!octets) return false;
      text->append(reinterpret_cast<const char*>(value), length);
      return true;
    case kShowHex:
      if (type == kTypeInteger) {
        std::snprintf(piece, sizeof piece, "0x%02x", static_cast<unsigned>(integerValue));
        *text = piece;
        return true;
      }
      if (!octets) return false;
      text->clear();
      for (size_t i = 0; i < length; ++i) {
        std::snprintf(piece, sizeof piece, "0x%02x ", value[i]);
        *text += piece;
      }
      return true;
    case kShowDecimal:
      if (type != kTypeInteger) return false;
      *text = std::to_string(integerValue);
      return true;
    case kShowMac:
      if (type != kTypeOctets || valueLength != 6) return false;
      text->clear();
      for (size_t i = 0; i < 6; ++i) {
        std::snprintf(piece, sizeof piece, i == 0 ? "%02x" : ":%02x", value[i]);
        *text += piece;
      }
      return true;
    default:
      return false;
  }
}

bool BindSnmpEntryPoints(void* module, SnmpEntryPoints* entries) {
  if (entries == nullptr) return false;
  *entries = {};
  if (module == nullptr) return false;
  if (plat::BindExports(module, kEntryNames, reinterpret_cast<void**>(entries),
                        kSnmpEntryPointCount)) {
    return true;
  }
  *entries = {};
  return false;
}

int RunVarBindRequests(const SnmpEntryPoints* entries, Operation operation,
                       std::vector<SNMPVarBind>* records, const VarBindTarget& target,
                       int32_t* batches_sent) {
  if (batches_sent != nullptr) *batches_sent = 0;
  if (records == nullptr || records->empty()) return 0;
  for (SNMPVarBind& record : *records) {
    if (operation != Operation::kSet) {
      record.type = kTypeNull;
    } else if (record.status == kTooLong) {
      // A value too long to be sent keeps its mark, so that its batch is refused below
      // instead of sending an empty value in its place.
      continue;
    }
    record.status = kPending;
  }
  int32_t counter = 0;
  int result = 0;
  std::vector<SNMPVarBind*> ordinary;
  for (SNMPVarBind& record : *records) {
    if (record.sendAlone != 0) {
      std::vector<SNMPVarBind*> alone{&record};
      // Every request takes the next number, answered or not, so a later one never reuses
      // the number of a request that failed.
      result = SendBatch(entries, operation, alone, target, target.sessionNumber + counter++);
      if (!AloneGoesOn(result, operation)) break;
      continue;
    }
    ordinary.push_back(&record);
    if (ordinary.size() == static_cast<size_t>(kRequestBatchSize)) {
      result = SendBatch(entries, operation, ordinary, target, target.sessionNumber + counter++);
      if (result != 0) break;
      ordinary.clear();
    }
  }
  // The records still waiting go once more: a failed full batch a second time, the
  // ordinary records met before a failed send-alone record as a last batch.
  if (!ordinary.empty()) {
    result = SendBatch(entries, operation, ordinary, target, target.sessionNumber + counter++);
  }
  if (batches_sent != nullptr) *batches_sent = counter;
  return result;
}

}  // namespace snmpreq
