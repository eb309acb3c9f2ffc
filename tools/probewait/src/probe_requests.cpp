/*
 * Sends one SNMP request to the device over one access mode and puts the answer into the caller's
 * entries. The read and write helpers each prepare a single entry and hand it to ProbeRequest,
 * which picks the address and the plain or MG calls by mode. Trying another mode is left to the
 * caller.
 */
#include "probe_requests.h"

#include <algorithm>
#include <cstring>

namespace probewait {

using paramtool::kIpv4V3;
using paramtool::kIpxCommunity;

// Returns 0 on success, -1 when the session does not open or the last try still gives -1, -3 when
// a value cannot be fetched, otherwise the code of the load call.
int ProbeRequest(ProbeContext& context, int32_t mode, int operation, OidMessEntry* entries,
                 int count) {
  const paramtool::SnmpManager& m = context.snmp;
  paramtool::SnmpSession session(m);
  const std::string& address = mode == kIpxCommunity ? context.ipx : context.ipv4;
  if (!session.Open(mode, operation, address, context.communities, context.profile)) return -1;
  const int32_t handle = session.handle();
  const bool v3 = mode == kIpv4V3;
  m.SetWaitTime(1, 0, handle);
  (v3 ? m.SetOidMessMG : m.SetOidMess)(entries, count, handle);
  auto load = v3 ? m.LoadMG : m.Load;
  int result = load(handle);
  const int timeout = context.snmpTimeoutSeconds;
  // Only -1 is tried again, at most twice: a timeout of 5 waits 1, 2 and then 5, a timeout of 1
  // waits 1 each time.
  for (int retry = 0; retry < 2 && result == -1; ++retry) {
    m.SetWaitTime(retry == 0 ? (timeout > 1 ? 2 : 1) : timeout, 0, handle);
    result = load(handle);
  }
  if (result == 0) {
    for (int i = 0; i < count; ++i) {
      // The two calls report success in opposite ways: GetValueExMG with non-zero, GetValueEx with
      // 0.
      const bool ok = v3 ? m.GetValueExMG(i, &entries[i], handle) != 0
                         : m.GetValueEx(i, &entries[i], handle) == 0;
      if (!ok) result = -3;
    }
  }
  if (!v3) m.OidMessClear(handle);
  return result;
}

int ReadEntry(ProbeContext& context, int32_t mode, const std::string& oid, OidMessEntry* answer) {
  *answer = paramtool::MakeReadEntry(oid);
  return ProbeRequest(context, mode, paramtool::kOperationRead, answer, 1);
}

int WriteInteger(ProbeContext& context, int32_t mode, const std::string& oid, int32_t value) {
  OidMessEntry entry = paramtool::MakeReadEntry(oid);
  entry.type = SNMP_TYPE_INTEGER;
  entry.number = value;
  return ProbeRequest(context, mode, paramtool::kOperationWrite, &entry, 1);
}

int WriteText(ProbeContext& context, int32_t mode, const std::string& oid,
              const std::string& text) {
  OidMessEntry entry = paramtool::MakeReadEntry(oid);
  entry.type = SNMP_TYPE_OCTET_STRING;
  // Text longer than the value field is cut to fit, and number carries the length actually copied.
  std::memcpy(entry.value, text.data(), std::min(text.size(), sizeof(entry.value)));
  entry.number = static_cast<int32_t>(std::min(text.size(), sizeof(entry.value)));
  return ProbeRequest(context, mode, paramtool::kOperationWrite, &entry, 1);
}

bool LookUpNicItem(const ProbeContext& context, int32_t item_id, paramtool::ItemInfo* info) {
  // An item without an OID counts as not found, as there would be nothing to request.
  return paramtool::LookUpItem(context.catalog, paramtool::ItemArea::kNic, item_id, info) &&
         !info->oid.empty();
}

}  // namespace probewait
