#include "search.h"

#include <cstring>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "address_text.h"
#include "common/device_record.h"
#include "common/library_utils.h"
#include "trace.h"

namespace discover {
namespace {

const char* KindText(AddOutcome outcome) {
  switch (outcome) {
    case AddOutcome::kNew: return "added";
    case AddOutcome::kRefreshed: return "refreshed";
    case AddOutcome::kDuplicate: return "already written in this run";
    default: return "NOT written (device list error)";
  }
}

// Runs job(i) for i in [0, count) on up to `threads` workers; each takes the next index.
template <class Job>
void RunParallel(size_t count, uint32_t threads, Job job) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) job(i);
  };
  const size_t workers = std::min<size_t>(threads, count);
  std::vector<std::thread> pool;
  for (size_t w = 1; w < workers; ++w) pool.emplace_back(worker);
  if (workers > 0) worker();
  for (std::thread& t : pool) t.join();
}

// snmpbroker's broadcast entry points, which the binding does not carry.
struct BroadcastEntries {
  LibraryModule module = nullptr;
  BroadCastLoadFn load = nullptr;
  GetBroadCastSizeFn size = nullptr;
  GetBroadCastValueFn value = nullptr;

  bool Bind() {
    module = Load_Library("snmpbroker.dll");
    if (module == nullptr) return false;
    load = Get_LibraryFunction<BroadCastLoadFn>(module, "BroadCastLoad");
    size = Get_LibraryFunction<GetBroadCastSizeFn>(module, "GetBroadCastSize");
    value = Get_LibraryFunction<GetBroadCastValueFn>(module, "GetBroadCastValue");
    return load != nullptr && size != nullptr && value != nullptr;
  }
  ~BroadcastEntries() {
    if (module != nullptr) Free_Library(module);
  }
};

}  // namespace

void Search::Record(const DeviceIdentity& device) {
  ++identified_;
  const AddOutcome outcome = adder_.Add(device, reference_address_);
  bool default_address = false, link_local = false;
  CheckUnconfigured(device.address.c_str(), "", device.kind, 1, reference_address_,
                    &default_address, &link_local);
  const bool unconfigured = default_address || link_local;
  progress_.AddFound(outcome == AddOutcome::kNew ? 1 : 0,
                     unconfigured && outcome != AddOutcome::kDuplicate ? 1 : 0);
  TraceInfo("device at %s: MAC %s, serial \"%s\", kind %u, type %d, access %u%s: %s",
            device.address.c_str(), FormatMac(device.mac).c_str(), device.serial.c_str(),
            unsigned(device.kind), device.type, unsigned(device.access),
            unconfigured ? ", unconfigured" : "", KindText(outcome));
}

void Search::Unicast(const std::vector<std::string>& addresses,
                     std::vector<ProbeOutcome>* outcomes) {
  outcomes->assign(addresses.size(), ProbeOutcome::kCancelled);
  const int32_t range = int32_t(addresses.size());
  std::atomic<int32_t> done{0};
  progress_.SetUnicast(0, range);
  RunParallel(addresses.size(), threads_, [&](size_t i) {
    if (progress_.Cancelled()) return;
    const ProbeResult result = prober_.Probe(addresses[i], [&] { return progress_.Cancelled(); });
    (*outcomes)[i] = result.outcome;   // each worker writes its own element
    if (result.outcome == ProbeOutcome::kIdentified) {
      Record(result.identity);
    } else if (result.outcome == ProbeOutcome::kNotRecognised) {
      TraceInfo("%s answered but was not recognised as a device to add", addresses[i].c_str());
    } else if (result.outcome == ProbeOutcome::kNotSent) {
      TraceError("no request could be sent to %s", addresses[i].c_str());
    }
    if (result.outcome != ProbeOutcome::kCancelled) progress_.SetUnicast(++done, range);
  });
}

void Search::Broadcast(const std::vector<std::string>& addresses,
                       const std::vector<DiscoveryType>& types, const DiscoverySettings& settings,
                       const SnmpManagerBinding& binding, uint32_t wait_seconds) {
  if (!binding.CommunityEnabled()) {
    TraceError("IP broadcast needs SNMP version 1/2c, which is switched off; skipped");
    return;
  }
  BroadcastEntries broker;
  if (!broker.Bind()) {
    TraceError("snmpbroker lacks its broadcast entry points; IP broadcast skipped");
    return;
  }
  // The first type (in type order) that identifies an answering address wins.
  std::mutex mutex;
  std::map<std::string, std::pair<int, DeviceIdentity>> answers;
  std::set<std::string> senders;   // every address that answered a broadcast
  const size_t jobs = addresses.size() * types.size();
  RunParallel(jobs, threads_, [&](size_t job) {
    if (progress_.Cancelled()) return;
    const std::string& address = addresses[job / types.size()];
    const DiscoveryType& type = types[job % types.size()];
    OidMessEntry request[kOidsPerType] = {};
    for (int i = 0; i < kOidsPerType; ++i) {
      std::strncpy(request[i].oid, DiscoveryOid(type.ids[i]), sizeof request[i].oid - 1);
      request[i].type = SNMP_TYPE_NULL;
    }
    int32_t session = 0;
    if (binding.Init2(binding.WriteCommunity(), binding.ReadCommunity(), SNMP_OP_GET,
                      SNMP_FAMILY_IPV4, 200, &session) == 0 || session == 0) {
      return;
    }
    binding.SetOidMess(request, kOidsPerType, session);
    const int count = broker.load(address.c_str(), int(wait_seconds), session);
    for (int a = 0; a < count; ++a) {
      OidMessEntry answer[kOidsPerType] = {};
      char from[64] = {};
      bool complete = true;
      for (int i = 0; i < kOidsPerType; ++i) {
        complete = complete && broker.value(a, i, from, &answer[i], session) == 0;
      }
      if (from[0] != '\0') {
        std::lock_guard<std::mutex> guard(mutex);
        senders.insert(from);
      }
      if (!complete) continue;
      std::optional<DeviceIdentity> device = IdentifyAnswer(settings, type, answer);
      if (!device) continue;
      device->address = from;
      device->access = kSnmpAccessCommunity;
      std::lock_guard<std::mutex> guard(mutex);
      auto it = answers.find(from);
      if (it == answers.end() || it->second.first > type.number) answers[from] = {type.number, *device};
    }
    binding.Quit(session);
    TraceInfo("broadcast to %s, type %d: %d answers", address.c_str(), type.number, count);
  });
  for (auto& [from, entry] : answers) {
    if (progress_.Cancelled()) return;
    DeviceIdentity& device = entry.second;
    if (device.serial.empty()) device.serial = prober_.ReadSerial(from, device.access);
    Record(device);
  }
  // A device that lacks an object of a type answers that type's broadcast with an error only;
  // it is asked again on its own, where the request can be repeated without the object.
  for (const std::string& from : senders) {
    if (progress_.Cancelled()) return;
    if (answers.count(from) != 0) continue;
    const ProbeResult result = prober_.Probe(from, [&] { return progress_.Cancelled(); });
    if (result.outcome == ProbeOutcome::kIdentified) {
      Record(result.identity);
    } else if (result.outcome == ProbeOutcome::kNotRecognised) {
      TraceInfo("%s answered a broadcast but was not recognised as a device to add", from.c_str());
    }
  }
}

}  // namespace discover
