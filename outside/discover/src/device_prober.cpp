#include "device_prober.h"

#include <cstring>

#include "snmp_binding/snmp_session.h"

namespace discover {
namespace {

void PrepareGet(OidMessEntry* entry, const char* oid) {
  std::memset(entry, 0, sizeof *entry);
  std::strncpy(entry->oid, oid, sizeof entry->oid - 1);
  entry->type = SNMP_TYPE_NULL;
}

}  // namespace

std::vector<uint16_t> AccessOrder(const SnmpManagerBinding& binding) {
  std::vector<uint16_t> order;
  if (binding.CommunityEnabled()) order.push_back(kSnmpAccessCommunity);
  if (binding.V3Enabled()) order.push_back(kSnmpAccessV3);
  return order;
}

int DeviceProber::Request(uint16_t access, const std::string& address, const DiscoveryType& type,
                          OidMessEntry answers[kOidsPerType]) const {
  for (int i = 0; i < kOidsPerType; ++i) PrepareGet(&answers[i], DiscoveryOid(type.ids[i]));
  SnmpSession session(binding_);
  if (session.Open(access, SNMP_OP_GET, address.c_str()) != 0) return SNMP_RESULT_NOT_PREPARED;
  binding_.SetWaitTime(int(wait_seconds_), 0, session.Handle());
  // The run raised the block size to at least four, so the four objects go in one request:
  // the maker test judges the answer as a whole.
  int answered = 0;
  const int loaded = session.Request(answers, kOidsPerType, &answered);
  if (loaded == 0 && answered != kOidsPerType) return SNMP_RESULT_BAD_ANSWER;
  return loaded;
}

int DeviceProber::RequestOne(uint16_t access, const std::string& address, const char* oid,
                             OidMessEntry* answer) const {
  PrepareGet(answer, oid);
  SnmpSession session(binding_);
  if (session.Open(access, SNMP_OP_GET, address.c_str()) != 0) return SNMP_RESULT_NOT_PREPARED;
  binding_.SetWaitTime(int(wait_seconds_), 0, session.Handle());
  int answered = 0;
  const int loaded = session.Request(answer, 1, &answered);
  return loaded == 0 && answered == 1 ? 0 : (loaded == 0 ? SNMP_RESULT_BAD_ANSWER : loaded);
}

std::string DeviceProber::ReadSerial(const std::string& address, uint16_t access) const {
  for (int id : {kOidIdMakerSerial, kOidIdPrinterSerial}) {
    OidMessEntry answer;
    if (RequestOne(access, address, DiscoveryOid(id), &answer) != 0) continue;
    if (answer.type != SNMP_TYPE_OCTET_STRING || answer.number <= 0) continue;
    const int length = answer.number > 255 ? 255 : answer.number;
    return std::string(reinterpret_cast<const char*>(answer.value), size_t(length));
  }
  return {};
}

}  // namespace discover
