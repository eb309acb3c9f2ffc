#include "device_readers.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/interface_mac.h"
#include "common/snmp_answer.h"
#include "poll_libraries.h"
#include "snmp_binding/snmp_manager_binding.h"

namespace pollstat {
namespace {

constexpr int kReadOperation = 0;
constexpr int kFamilyIpv4 = 2;
constexpr int kFamilyIpx = 6;
constexpr int kRequestNumber = 200;
constexpr int kFirstWaitSeconds = 1;
constexpr int kMaxLoadAttempts = 3;

// A GET request for one OID.
OidMessEntry RequestEntry(const char* oid) {
  OidMessEntry request;
  std::memset(&request, 0, sizeof(request));
  std::memcpy(request.oid, oid, strnlen(oid, sizeof(request.oid) - 1));
  request.type = SNMP_TYPE_NULL;
  return request;
}

// Load, retried with the longer wait while it gives no answer: 1 s, then W, then W. Other
// failures (a refused SNMPv3 user, a request that cannot be sent) would fail the same way
// again, so they are passed on at once.
template <class LoadFunction>
int LoadWithRetries(LoadFunction load, SetWaitTimeFn set_wait, int wait_seconds, int32_t session) {
  int result = load(session);
  for (int attempt = 1; result == SNMP_RESULT_NO_ANSWER && attempt < kMaxLoadAttempts; ++attempt) {
    set_wait(wait_seconds, 0, session);
    result = load(session);
  }
  return result;
}

// Reads the listed items one variable per request over an open session. The first status
// becomes 0xFF when the device stops answering or a call fails; the reading then ends.
void ReadOneByOne(WorkerContext* worker, PollSet* set, const PollSet& requests, int32_t session,
                  bool skip_negative_counts) {
  const BrokerExports& b = worker->run->libraries->broker;
  for (int i = 0; i < set->count(); ++i) {
    if (!set->InList(i)) {
      set->statuses[i] = kNoAnswer;
      continue;
    }
    int32_t instances = set->instance_counts[i];
    if (instances < 0 && skip_negative_counts) {
      set->statuses[i] = kNoAnswer;
      continue;
    }
    for (int instance = 0; instance <= instances; ++instance) {
      OidMessEntry request = RequestEntry(requests.entries[i].oid);
      if (instances > 0) {
        if (instance < 1) instance = 1;
        SetInstance(request.oid, sizeof(request.oid), instance);
      }
      b.SetWaitTime(kFirstWaitSeconds, 0, session);
      if (b.SetOidMess(&request, 1, session) == 0) {
        set->statuses[0] = kNoAnswer;
        return;
      }
      int status = LoadWithRetries(b.Load, b.SetWaitTime, worker->run->wait_seconds, session);
      set->statuses[i] = static_cast<uint8_t>(status);
      bool failed = status < 0;
      if (status == 0) {
        failed = b.GetValueEx(0, &set->entries[i], session) != 0;
        if (!failed) NormaliseValue(&set->entries[i]);
      }
      b.OidMessClear(session);
      if (failed) {
        set->statuses[0] = kNoAnswer;
        return;
      }
    }
  }
}

// The answer of interface 1's MAC object is a hardware address.
bool InterfaceOneHasMac(const OidMessEntry& entry) {
  return common::IsHardwareAddress(common::AnswerValue(entry));
}

}  // namespace

void SetInstance(char* oid, size_t size, int instance) {
  char* last_dot = std::strrchr(oid, '.');
  size_t keep = last_dot == nullptr ? 0 : static_cast<size_t>(last_dot - oid) + 1;
  if (last_dot == nullptr) {
    keep = std::strlen(oid);
    if (keep + 1 < size) oid[keep++] = '.';
  }
  std::snprintf(oid + keep, size - keep, "%d", instance);
}

int ReadItemsOneByOne(WorkerContext* worker, PollSet* set, const PollSet& requests,
                      const char* ip_text) {
  RunContext& run = *worker->run;
  const BrokerExports& b = run.libraries->broker;
  b.WinsockStart();
  int32_t session = 0;
  b.Init2(run.write_community, run.read_community, kReadOperation, kFamilyIpv4, kRequestNumber,
          &session);
  if (session == 0) {
    set->statuses[0] = kNoAnswer;
  } else {
    b.SetAddress(ip_text, session);
    ReadOneByOne(worker, set, requests, session, false);
    b.Quit(session);
  }
  b.WinsockClose();
  return static_cast<int8_t>(set->statuses[0]);
}

int ReadItemsInBlocksV3(WorkerContext* worker, PollSet* set, const PollSet& requests,
                        const char* ip_text) {
  RunContext& run = *worker->run;
  const SnmpManagerBinding& m = *run.binding;
  int32_t session = 0;
  m.Init2(run.write_community, run.read_community, kReadOperation, kFamilyIpv4, kRequestNumber,
          &session);
  if (session == 0) return -1;
  if (m.ApplyV3Auth(session) != 0) {
    m.Quit(session);
    return -1;
  }
  m.SetAddress(ip_text, session);
  if (m.SetSNMPVersionMG(3, session) == 0) {
    m.Quit(session);
    return -1;
  }

  std::vector<int> positions;
  std::vector<OidMessEntry> block_entries;
  for (int i = 0; i < set->count(); ++i) {
    if (!set->InList(i)) {
      set->statuses[i] = kNoAnswer;
      continue;
    }
    positions.push_back(i);
    block_entries.push_back(RequestEntry(requests.entries[i].oid));
  }

  const int total = static_cast<int>(block_entries.size());
  const int block = m.BlockSize();
  bool failed = false;
  for (int first = 0; first < total && !failed; first += block) {
    int n = total - first < block ? total - first : block;
    OidMessEntry* entries = block_entries.data() + first;
    if (m.SetOidMessMG(entries, n, session) == 0) {
      failed = true;
      break;
    }
    m.SetWaitTime(kFirstWaitSeconds, 0, session);
    int result = LoadWithRetries(m.LoadMG, m.SetWaitTime, run.wait_seconds, session);
    if (result < 0 || m.GetValuesExMG(entries, n, session) == 0) {
      failed = true;
      break;
    }
    for (int k = 0; k < n; ++k) {
      OidMessEntry& e = entries[k];
      bool exception = e.type == SNMP_TYPE_NO_SUCH_OBJECT || e.type == SNMP_TYPE_NO_SUCH_INSTANCE ||
                       e.type == SNMP_TYPE_END_OF_MIB_VIEW;
      set->statuses[positions[first + k]] = exception ? kV3Exception : 0;
      NormaliseValue(&e);
    }
  }

  if (failed) {
    for (int i = 0; i < set->count(); ++i) set->statuses[i] = kNoAnswer;
  } else {
    for (int k = 0; k < total; ++k) set->entries[positions[k]] = block_entries[k];
    // The MAC of the interface table (position 1) is the one the device reports over
    // SNMPv3; the other two MAC choices are not taken from such an answer. An interface 1
    // without a hardware address (the software loopback) leaves interface 2's MAC to be
    // the device's, as over the communities.
    if (set->count() > 17 && set->statuses[1] == 0 && InterfaceOneHasMac(set->entries[1])) {
      set->statuses[16] = kV3Exception;
      set->statuses[17] = kV3Exception;
    }
  }
  m.Quit(session);
  return 0;
}

bool ReadItemsOverIpx(WorkerContext* worker, PollSet* set, const PollSet& requests,
                      const char* ipx_text) {
  RunContext& run = *worker->run;
  const BrokerExports& b = run.libraries->broker;
  int32_t session = 0;
  b.Init2(run.write_community, run.read_community, kReadOperation, kFamilyIpx, kRequestNumber,
          &session);
  if (session == 0) {
    set->statuses[0] = kNoAnswer;
    return false;
  }
  b.SetAddress(ipx_text, session);
  ReadOneByOne(worker, set, requests, session, true);
  b.Quit(session);
  return set->statuses[0] != kNoAnswer;
}

}  // namespace pollstat
