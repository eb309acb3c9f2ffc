/*
 * Runs the unicast and broadcast searches and leads identified devices into Record, which updates
 * the device list, the progress counts and the trace. Unicast hands its addresses straight to the
 * engine. Broadcast works the request pool itself, gathers the senders, and then gives them to the
 * engine as follow-up jobs. It starts these after its last request has completed, so the two do
 * not wait on the pool at the same time.
 */
#include "search.h"

#include <cstring>
#include <optional>
#include <map>
#include <set>

#include "address_text.h"
#include "common/device_record.h"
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

}  // namespace

void Search::Record(const DeviceIdentity& device) {
  ++identified_;
  const AddOutcome outcome = adder_.Add(device, reference_address_);
  bool default_address = false, link_local = false;
  CheckUnconfigured(device.address.c_str(), "", device.kind, 1, reference_address_,
                    &default_address, &link_local);
  const bool unconfigured = default_address || link_local;
  // A refreshed device adds 0 to the new ones but can still count as unconfigured; a duplicate
  // within the run adds nothing, so it is not counted twice.
  progress_.AddFound(outcome == AddOutcome::kNew ? 1 : 0,
                     unconfigured && outcome != AddOutcome::kDuplicate ? 1 : 0);
  TraceInfo("device at %s: MAC %s, serial \"%s\", kind %u, type %d, access %u%s: %s",
            device.address.c_str(), FormatMac(device.mac).c_str(), device.serial.c_str(),
            unsigned(device.kind), device.type, unsigned(device.access),
            unconfigured ? ", unconfigured" : "", KindText(outcome));
}

void Search::RunJobs(const std::vector<ProbeJob>& jobs, const UnicastEngine::Done& done) {
  UnicastEngine engine(pool_, prober_, prober_.Types(), prober_.Settings(), prober_.Accesses(),
                       prober_.Binding().ReadCommunity(), limits_);
  engine.Run(jobs, [&] { return progress_.Cancelled(); }, done);
}

void Search::Unicast(const std::vector<std::string>& addresses,
                     std::vector<ProbeOutcome>* outcomes) {
  // The engine makes no call for jobs a cancel leaves unfinished, so their outcome is set to
  // kCancelled beforehand.
  outcomes->assign(addresses.size(), ProbeOutcome::kCancelled);
  const int32_t range = int32_t(addresses.size());
  int32_t done = 0;
  progress_.SetUnicast(0, range);
  std::vector<ProbeJob> jobs(addresses.size());
  for (size_t i = 0; i < addresses.size(); ++i) jobs[i].address = addresses[i];
  RunJobs(jobs, [&](size_t i, const ProbeResult& result) {
    (*outcomes)[i] = result.outcome;
    if (result.outcome == ProbeOutcome::kIdentified) {
      Record(result.identity);
    } else if (result.outcome == ProbeOutcome::kNotRecognised) {
      TraceInfo("%s answered but was not recognised as a device to add", addresses[i].c_str());
    } else if (result.outcome == ProbeOutcome::kNotSent) {
      TraceError("no request could be sent to %s", addresses[i].c_str());
    }
    // Probes end in any order, so the position is the number finished, not an index: if address 5
    // ends first, the position becomes 1.
    if (result.outcome != ProbeOutcome::kCancelled) progress_.SetUnicast(++done, range);
  });
}

void Search::Broadcast(const std::vector<std::string>& addresses) {
  const SnmpManagerBinding& binding = prober_.Binding();
  const std::vector<DiscoveryType>& types = prober_.Types();
  if (!binding.CommunityEnabled()) {
    TraceError("IP broadcast needs SNMP version 1/2c, which is switched off; skipped");
    return;
  }
  // The first type (in type order) that identifies an answering address wins.
  std::map<std::string, std::pair<int, DeviceIdentity>> answers;
  std::set<std::string> senders;   // every address that answered a broadcast
  std::vector<int> answer_counts(addresses.size() * types.size(), 0);
  // A job is one pair of address and type, numbered address * types + type: with 3 types, job 7 is
  // address 2 with type 1, counted from 0. The number travels as the request tag. With no types
  // there are no jobs, and the divisions below are not reached.
  const size_t jobs = answer_counts.size();
  size_t next = 0, open = 0;
  while (next < jobs || open > 0) {
    // A cancel here drops the answers gathered so far; nothing of this broadcast is recorded.
    if (progress_.Cancelled()) return;
    for (; next < jobs && open < limits_.in_flight; ++next) {
      const DiscoveryType& type = types[next % types.size()];
      OidMessEntry request[kOidsPerType];
      for (int i = 0; i < kOidsPerType; ++i) PrepareGet(&request[i], DiscoveryOid(type.ids[i]));
      if (pool_.Broadcast(addresses[next / types.size()], binding.ReadCommunity(), request,
                          kOidsPerType, next)) {
        // A refused job is passed over without counting as open, otherwise the loop would go on
        // waiting for it.
        ++open;
      }
    }
    AsyncCompletion c{};
    OidMessEntry answer[kOidsPerType];
    if (!pool_.Next(20, &c, answer, kOidsPerType) || c.tag >= jobs) continue;
    const std::string& address = addresses[c.tag / types.size()];
    const DiscoveryType& type = types[c.tag % types.size()];
    if (c.final) {
      --open;
      if (c.result < 0) {
        TraceError("broadcast to %s, type %d: no request could be sent", address.c_str(), type.number);
      } else {
        TraceInfo("broadcast to %s, type %d: %d answers", address.c_str(), type.number, c.result);
      }
      continue;
    }
    if (c.from[0] == '\0') continue;
    const std::string from(c.from, strnlen(c.from, sizeof c.from));
    // Noted before the checks below, so that a sender of an error answer still gets a follow-up.
    senders.insert(from);
    if (c.result != 0 || c.count != kOidsPerType) continue;
    std::optional<DeviceIdentity> device = IdentifyAnswer(prober_.Settings(), type, answer);
    if (!device) continue;
    device->address = from;
    device->access = kSnmpAccessCommunity;
    auto it = answers.find(from);
    // The lowest type number wins whatever the order of arrival: type 3 is replaced by a later
    // type 1, and a type 2 after that is ignored.
    if (it == answers.end() || it->second.first > type.number) answers[from] = {type.number, *device};
  }
  // Identified devices still without a serial number have it read; a device that lacks an
  // object of a type answers that type's broadcast with an error only, so every other sender
  // is asked on its own, where the request can be repeated without the object.
  std::vector<ProbeJob> follow_ups;
  // Marked as identified, these skip the type requests; the engine at most reads their serial
  // number.
  for (auto& [from, entry] : answers) follow_ups.push_back({from, true, entry.second});
  for (const std::string& from : senders) {
    if (answers.count(from) == 0) follow_ups.push_back({from, false, {}});
  }
  RunJobs(follow_ups, [&](size_t i, const ProbeResult& result) {
    if (result.outcome == ProbeOutcome::kIdentified) {
      Record(result.identity);
    } else if (result.outcome == ProbeOutcome::kNotRecognised) {
      TraceInfo("%s answered a broadcast but was not recognised as a device to add",
                follow_ups[i].address.c_str());
    }
  });
}

}  // namespace discover
