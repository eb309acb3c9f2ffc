// The search itself: unicast probing of many addresses by parallel workers, and broadcast
// requests to the stored broadcast addresses. Every identified device goes to the device
// list at once and is counted in the progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "device_adder.h"
#include "device_prober.h"
#include "progress.h"

namespace discover {

class Search {
 public:
  Search(const DeviceProber& prober, DeviceAdder& adder, Progress& progress,
         uint32_t reference_address, uint32_t threads)
      : prober_(prober), adder_(adder), progress_(progress),
        reference_address_(reference_address), threads_(threads < 1 ? 1 : threads) {}

  // Probes the addresses, at most `threads` at a time. (*outcomes)[i] tells what the probe
  // of addresses[i] found. The progress position follows the addresses probed.
  void Unicast(const std::vector<std::string>& addresses, std::vector<ProbeOutcome>* outcomes);

  // One broadcast request per address and discovery type, each collecting answers for
  // wait_seconds; every device that answered is identified once.
  void Broadcast(const std::vector<std::string>& addresses, const std::vector<DiscoveryType>& types,
                 const DiscoverySettings& settings, const SnmpManagerBinding& binding,
                 uint32_t wait_seconds);

  // Adds an identified device to the list and to the counts.
  void Record(const DeviceIdentity& device);

  int Identified() const { return identified_.load(); }

 private:
  const DeviceProber& prober_;
  DeviceAdder& adder_;
  Progress& progress_;
  uint32_t reference_address_;
  uint32_t threads_;
  std::atomic<int> identified_{0};
};

}  // namespace discover
