#include "device_prober.h"

#include <cstring>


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

// A session for one request. Opened here rather than through SnmpSession, which asks the
// settings store for its network time-out at every open: the search has its own wait, and
// 40 workers reading "ovp.dat" under its lock for every address would only queue up.
class ProbeSession {
 public:
  ProbeSession(const SnmpManagerBinding& binding, uint16_t access, const std::string& address,
               uint32_t wait_seconds)
      : b_(binding), v3_(access == kSnmpAccessV3) {
    if (b_.Init2(b_.WriteCommunity(), b_.ReadCommunity(), SNMP_OP_GET, SNMP_FAMILY_IPV4, 200,
                 &session_) == 0) {
      session_ = 0;
      return;
    }
    if (v3_ && b_.ApplyV3Auth(session_) != 0) {
      b_.Quit(session_);
      session_ = 0;
      return;
    }
    b_.SetAddress(address.c_str(), session_);
    if (v3_) b_.SetSNMPVersionMG(3, session_);
    b_.SetWaitTime(int(wait_seconds), 0, session_);
  }
  ~ProbeSession() {
    if (session_ != 0) b_.Quit(session_);
  }
  ProbeSession(const ProbeSession&) = delete;
  ProbeSession& operator=(const ProbeSession&) = delete;

  // One request of all entries; the normalised load result, SNMP_RESULT_BAD_ANSWER when an
  // entry came back unfilled.
  int Get(OidMessEntry* entries, int count) {
    if (session_ == 0) return SNMP_RESULT_NOT_PREPARED;
    int loaded;
    if (v3_) {
      b_.SetOidMessMG(entries, count, session_);
      loaded = NormalizeLoadResult(b_.LoadMG(session_), true);
    } else {
      b_.SetOidMess(entries, count, session_);
      loaded = NormalizeLoadResult(b_.LoadRequest(session_), false);
    }
    for (int i = 0; loaded == 0 && i < count; ++i) {
      OidMessEntry answer{};
      // The community form reports a filled entry with 0, the SNMPv3 form with non-zero.
      const bool filled = v3_ ? b_.GetValueExMG(i, &answer, session_) != 0
                              : b_.GetValueEx(i, &answer, session_) == 0;
      if (filled) {
        entries[i] = answer;
      } else {
        loaded = SNMP_RESULT_BAD_ANSWER;
      }
    }
    if (!v3_) b_.OidMessClear(session_);
    return loaded;
  }

 private:
  const SnmpManagerBinding& b_;
  bool v3_;
  int32_t session_ = 0;
};

int DeviceProber::Request(uint16_t access, const std::string& address, const DiscoveryType& type,
                          OidMessEntry answers[kOidsPerType]) const {
  for (int i = 0; i < kOidsPerType; ++i) PrepareGet(&answers[i], DiscoveryOid(type.ids[i]));
  // The four objects go in one request: the maker test judges the answer as a whole.
  ProbeSession session(binding_, access, address, wait_seconds_);
  return session.Get(answers, kOidsPerType);
}

int DeviceProber::RequestOne(uint16_t access, const std::string& address, const char* oid,
                             OidMessEntry* answer) const {
  PrepareGet(answer, oid);
  ProbeSession session(binding_, access, address, wait_seconds_);
  return session.Get(answer, 1);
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
