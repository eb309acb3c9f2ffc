// The unicast search as answers arrive: every address is a small state machine (the
// discovery types in turn, the request repeated without objects the device lacks, the
// serial-number reads, the SNMPv3 fallback) whose requests go through one asynchronous pool,
// so that many addresses wait at once and a silent one costs its wait without holding up
// the others.
//
// Requests in flight are bounded by the pool's size; new addresses start at most at the pace
// of one pool's worth per wait, after a first burst, so that progress moves steadily and
// answers never arrive in floods. The SNMPv3 exchanges themselves stay synchronous (the
// manager runs them one at a time) on at most `threads` worker threads; the engine asks
// them only of addresses that answered an SNMPv3 engine probe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "async_requests.h"
#include "device_prober.h"

namespace discover {

struct ProbeJob {
  std::string address;
  // Set for a device already identified (by a broadcast answer): only its serial number is
  // still to be read when empty.
  bool identified = false;
  DeviceIdentity identity;
};

struct EngineLimits {
  uint32_t in_flight = 4096;   // requests in flight at most
  uint32_t threads = 40;       // SNMPv3 worker threads at most
  uint32_t wait_ms = 2000;     // the wait of one request
};

class UnicastEngine {
 public:
  using Cancelled = std::function<bool()>;
  // Called on the engine's thread as each job ends (never for a job left by a cancel).
  using Done = std::function<void(size_t job, const ProbeResult& result)>;

  UnicastEngine(AsyncRequests& pool, const DeviceProber& prober, const std::vector<DiscoveryType>& types,
                const DiscoverySettings& settings, const std::vector<uint16_t>& accesses,
                const char* community, EngineLimits limits);
  ~UnicastEngine();
  UnicastEngine(const UnicastEngine&) = delete;
  UnicastEngine& operator=(const UnicastEngine&) = delete;

  // Runs every job to its end, or until cancelled() (asked on every turn) says stop.
  void Run(const std::vector<ProbeJob>& jobs, const Cancelled& cancelled, const Done& done);

 private:
  struct State;
  class V3Workers;

  void StartJob(size_t slot, size_t index, const ProbeJob& job);
  void StartAccess(State& s);
  void SendType(State& s);
  void SendSerial(State& s);
  void Send(State& s, const OidMessEntry* entries, int count);
  void OnAnswer(State& s, const AsyncCompletion& c, const OidMessEntry* entries);
  void OnTypeAnswer(State& s, int loaded, const AsyncCompletion& c, const OidMessEntry* entries);
  void OnSerialAnswer(State& s, int loaded, const OidMessEntry* entries);
  void NextType(State& s);
  void AccessEnded(State& s, ProbeOutcome outcome);
  void Finish(State& s, ProbeOutcome outcome);

  AsyncRequests& pool_;
  const DeviceProber& prober_;
  const std::vector<DiscoveryType>& types_;
  const DiscoverySettings& settings_;
  const std::vector<uint16_t>& accesses_;
  const char* community_;
  EngineLimits limits_;

  std::vector<State> states_;
  std::vector<size_t> free_slots_;
  uint32_t in_flight_ = 0;
  V3Workers* workers_ = nullptr;
  const Done* done_ = nullptr;
};

}  // namespace discover
