// probewait's SNMP requests: each holds one entry or one row and goes through a session of
// its own, opened for one access mode.
#pragma once

#include <cstdint>
#include <string>

#include "item_catalog.h"
#include "probe_context.h"

namespace probewait {

// The request with the retries of paramtool's request routine; the answer is read back only
// when the result is 0 (SNMPv3 entry by entry). A session that does not open counts as no
// answer.
int ProbeRequest(ProbeContext& context, int32_t mode, int operation, OidMessEntry* entries,
                 int count);

int ReadEntry(ProbeContext& context, int32_t mode, const std::string& oid, OidMessEntry* answer);
int WriteInteger(ProbeContext& context, int32_t mode, const std::string& oid, int32_t value);
int WriteText(ProbeContext& context, int32_t mode, const std::string& oid, const std::string& text);

// All items of probewait are network-card items.
bool LookUpNicItem(const ProbeContext& context, int32_t item_id, paramtool::ItemInfo* info);

}  // namespace probewait
