// The search itself: unicast probing of many addresses and broadcast requests to the stored
// broadcast addresses, both through one asynchronous request pool (many requests in flight,
// answers handled as they arrive). Every identified device goes to the device list at once
// and is counted in the progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "async_requests.h"
#include "device_adder.h"
#include "device_prober.h"
#include "progress.h"
#include "unicast_engine.h"

namespace discover {

class Search {
 public:
  Search(const DeviceProber& prober, AsyncRequests& pool, DeviceAdder& adder, Progress& progress,
         uint32_t reference_address, EngineLimits limits)
      : prober_(prober), pool_(pool), adder_(adder), progress_(progress),
        reference_address_(reference_address), limits_(limits) {}

  // Probes the addresses. (*outcomes)[i] tells what the probe of addresses[i] found. The
  // progress position follows the addresses probed.
  void Unicast(const std::vector<std::string>& addresses, std::vector<ProbeOutcome>* outcomes);

  // One broadcast request per address and discovery type, all at once, each collecting
  // answers for the wait; every device that answered is identified once.
  void Broadcast(const std::vector<std::string>& addresses);

  // Adds an identified device to the list and to the counts.
  void Record(const DeviceIdentity& device);

  int Identified() const { return identified_.load(); }

 private:
  // Runs the jobs through the unicast engine; done(i, result) as each ends.
  void RunJobs(const std::vector<ProbeJob>& jobs, const UnicastEngine::Done& done);

  const DeviceProber& prober_;
  AsyncRequests& pool_;
  DeviceAdder& adder_;
  Progress& progress_;
  uint32_t reference_address_;
  EngineLimits limits_;
  std::atomic<int> identified_{0};
};

}  // namespace discover
