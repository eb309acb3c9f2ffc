#include "device_prober.h"

#include <cstring>
#include <vector>

#include "common/snmp_answer.h"

namespace discover {

void PrepareGet(OidMessEntry* entry, const char* oid) {
  std::memset(entry, 0, sizeof *entry);
  std::strncpy(entry->oid, oid, sizeof entry->oid - 1);
  entry->type = SNMP_TYPE_NULL;
}

std::vector<int> LackingPositions(const OidMessEntry* entries, int count, bool v3, int error_index) {
  std::vector<int> lacking;
  for (int i = 0; i < count; ++i) {
    const int32_t type = entries[i].type;
    if (type == SNMP_TYPE_NO_SUCH_OBJECT || type == SNMP_TYPE_NO_SUCH_INSTANCE ||
        type == SNMP_TYPE_END_OF_MIB_VIEW) {
      lacking.push_back(i);
    }
  }
  if (lacking.empty() && !v3 && error_index >= 1 && error_index <= count) {
    lacking.push_back(error_index - 1);
  }
  return lacking;
}

bool NarrowRequest(const DiscoveryType& type, const std::vector<int>& lacking, std::vector<int>* asked) {
  if (lacking.empty() || lacking.size() == asked->size()) return false;
  for (int k : lacking) {
    if (!MayLackObject(type.number, type.ids[(*asked)[size_t(k)]])) return false;
  }
  for (auto k = lacking.rbegin(); k != lacking.rend(); ++k) asked->erase(asked->begin() + *k);
  return true;
}

std::string SerialText(const OidMessEntry& answer) {
  if (answer.type != SNMP_TYPE_OCTET_STRING) return {};
  return std::string(common::AnswerValue(answer));
}

bool IsDeviceAnswer(int loaded) {
  return loaded > 0 || loaded == SNMP_RESULT_BAD_ANSWER || loaded == SNMP_RESULT_ANSWER_MISMATCH ||
         (loaded <= SNMP_RESULT_V3_UNKNOWN_USER && loaded >= SNMP_RESULT_V3_SECURITY_LEVEL);
}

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
  // entry came back unfilled. After a noSuchName answer, *lacking gets the positions of the
  // objects the device lacks: the one an SNMPv1 error reply names, or those an SNMPv2c or
  // SNMPv3 answer marks as missing.
  int Get(OidMessEntry* entries, int count, std::vector<int>* lacking = nullptr) {
    if (session_ == 0) return SNMP_RESULT_NOT_PREPARED;
    int loaded;
    if (v3_) {
      b_.SetOidMessMG(entries, count, session_);
      loaded = NormalizeLoadResult(b_.LoadMG(session_), true);
    } else {
      b_.SetOidMess(entries, count, session_);
      loaded = NormalizeLoadResult(b_.LoadRequest(session_), false);
    }
    if (loaded == 0 || loaded == SNMP_RESULT_NO_SUCH_NAME) {
      loaded = ReadAnswers(entries, count, loaded);
    }
    if (loaded == SNMP_RESULT_NO_SUCH_NAME && lacking != nullptr) {
      FindLacking(entries, count, lacking);
    }
    if (!v3_) b_.OidMessClear(session_);
    return loaded;
  }

 private:
  int ReadAnswers(OidMessEntry* entries, int count, int loaded) {
    for (int i = 0; i < count; ++i) {
      OidMessEntry answer{};
      // The community form reports a filled entry with 0, the SNMPv3 form with non-zero.
      const bool filled = v3_ ? b_.GetValueExMG(i, &answer, session_) != 0
                              : b_.GetValueEx(i, &answer, session_) == 0;
      if (filled) {
        entries[i] = answer;
      } else if (loaded == 0) {
        return SNMP_RESULT_BAD_ANSWER;
      }
    }
    return loaded;
  }

  void FindLacking(const OidMessEntry* entries, int count, std::vector<int>* lacking) {
    const int named = v3_ || b_.GetErrorIndex == nullptr ? 0 : b_.GetErrorIndex(session_);
    *lacking = LackingPositions(entries, count, v3_, named);
  }

  const SnmpManagerBinding& b_;
  bool v3_;
  int32_t session_ = 0;
};

int DeviceProber::Request(uint16_t access, const std::string& address, const DiscoveryType& type,
                          OidMessEntry answers[kOidsPerType]) const {
  for (int i = 0; i < kOidsPerType; ++i) PrepareGet(&answers[i], DiscoveryOid(type.ids[i]));
  // The four objects go in one request: the maker test judges the answer as a whole. An
  // object the device lacks fails the whole request; the request is repeated without it (as
  // net-snmp's tools do) while the type can identify a device without it.
  std::vector<int> asked = {0, 1, 2, 3};
  for (;;) {
    OidMessEntry request[kOidsPerType];
    for (size_t k = 0; k < asked.size(); ++k) request[k] = answers[asked[k]];
    std::vector<int> lacking;  // positions in the request, ascending
    ProbeSession session(binding_, access, address, wait_seconds_);
    const int loaded = session.Get(request, int(asked.size()), &lacking);
    if (loaded == 0) {
      for (size_t k = 0; k < asked.size(); ++k) answers[asked[k]] = request[k];
      return 0;
    }
    if (!NarrowRequest(type, lacking, &asked)) return loaded;
  }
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
    std::string serial = SerialText(answer);
    if (!serial.empty()) return serial;
  }
  return {};
}

}  // namespace discover
