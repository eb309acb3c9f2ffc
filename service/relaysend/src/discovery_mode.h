// The two modes of the agent discovery: "dp3" (the product) and "d" (the web edition). They
// differ only in the names of their locks and progress block and in where a cancel request
// comes from.
#pragma once

namespace relaysend {

struct DiscoveryMode {
  const char* name;
  const char* add_lock;        // the whole device adding (pollstat waits for it)
  const char* agent_add_lock;  // the adding of one agent's devices
  const char* worker_lock;     // the workers' taking of the next agent
  const char* progress_lock;   // the discovery progress block's lock
  const char* progress_block;  // DiscoverProgress
  bool cancel_in_block;        // true: byte 0 of the block; false: "alldiscover.dat"
};

const DiscoveryMode& ProductMode();
const DiscoveryMode& WebEditionMode();

// True when the discovery was asked to stop: "dp3" reads byte 0 of the progress block (no
// block: not cancelled); "d" reads "TRUE" after "<Discover Cancel>" in "alldiscover.dat".
bool IsDiscoveryCancelled(const DiscoveryMode& mode);

// Adds the new devices to the found count of the progress block, when it exists.
void AddFoundDevices(const DiscoveryMode& mode, int count);

}  // namespace relaysend
