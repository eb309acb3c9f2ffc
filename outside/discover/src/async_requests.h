// snmpbroker's asynchronous request pool, bound by name: many requests in flight on a few
// sockets, each answered or timed out on its own (the binding of the session exports does
// not carry these entry points).
#pragma once

#include <cstdint>
#include <string>

#include "snmpbroker/snmpbroker.h"

namespace discover {

// The stored wait as the session exports read it (SetWaitTime): 1 to 60 are seconds, larger
// values milliseconds (at least 100).
uint32_t WaitMilliseconds(uint32_t wait);

class AsyncRequests {
 public:
  AsyncRequests() = default;
  ~AsyncRequests();
  AsyncRequests(const AsyncRequests&) = delete;
  AsyncRequests& operator=(const AsyncRequests&) = delete;

  // Binds the exports and opens a pool; false (with the reason) when that fails.
  bool Open(uint32_t in_flight, uint32_t wait_seconds, std::string* reason);

  bool Get(const std::string& address, const char* community, const OidMessEntry* entries, int count,
           uint64_t tag) {
    return get_(pool_, address.c_str(), 1, community, entries, count, tag) == 1;
  }
  bool ProbeEngine(const std::string& address, uint64_t tag) {
    return probe_engine_(pool_, address.c_str(), tag) == 1;
  }
  bool Broadcast(const std::string& address, const char* community, const OidMessEntry* entries,
                 int count, uint64_t tag) {
    return broadcast_(pool_, address.c_str(), community, entries, count, tag) == 1;
  }
  // The next completion within wait_ms; false when none came.
  bool Next(int wait_ms, AsyncCompletion* done, OidMessEntry* entries, int capacity) {
    return next_(pool_, wait_ms, done, entries, capacity) == 1;
  }

 private:
  void* module_ = nullptr;
  int32_t pool_ = 0;
  AsyncOpenFn open_ = nullptr;
  AsyncGetFn get_ = nullptr;
  AsyncProbeEngineFn probe_engine_ = nullptr;
  AsyncBroadcastFn broadcast_ = nullptr;
  AsyncNextFn next_ = nullptr;
  AsyncCloseFn close_ = nullptr;
};

}  // namespace discover
