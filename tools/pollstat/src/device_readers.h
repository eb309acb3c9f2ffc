// The three ways a worker reads a device's poll items: SNMPv1/v2c one variable per request,
// SNMPv3 in blocks, and the device's IPX address. Each asks the OIDs of requests (the run's
// master copy of the set) and fills the set's entries and statuses.
#pragma once

#include "run_context.h"

namespace pollstat {

// The first status as a signed byte: negative when the device did not answer.
int ReadItemsOneByOne(WorkerContext* worker, PollSet* set, const PollSet& requests,
                      const char* ip_text);
// -1 when the SNMPv3 session cannot be set up, else 0 (also when the device stayed silent:
// every status is then 0xFF).
int ReadItemsInBlocksV3(WorkerContext* worker, PollSet* set, const PollSet& requests,
                        const char* ip_text);
// true when the device answered at its IPX address.
bool ReadItemsOverIpx(WorkerContext* worker, PollSet* set, const PollSet& requests,
                      const char* ipx_text);

// The OID with its last arc replaced by the instance number ("1.2.3.0", 2 -> "1.2.3.2").
void SetInstance(char* oid, size_t size, int instance);

}  // namespace pollstat
