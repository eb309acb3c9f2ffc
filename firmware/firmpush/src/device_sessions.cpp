/*
 * Finds out which SNMP accesses a device is to be tried with and sends requests over them. Create
 * must succeed first: it loads the binding that Exchange works through and fills the list that a
 * login walks in order. Each Exchange starts the manager, opens a session, sends the entries and
 * takes both down again.
 */
#include "device_sessions.h"

#include <cstring>

#include "common/scoped_library.h"
#include "rosterlib/rosterlib_api.h"
#include "snmp_binding/snmp_session.h"
#include "upload_codes.h"

namespace firmpush {

namespace {

constexpr uint8_t kProbeVersions = 1;   // rosterlib's probe flag, as every loader passes it

uint16_t AccessOfVersion(int32_t version) {
  switch (version) {
    case 1: return kSnmpAccessCommunity;
    case 3: return kSnmpAccessV3;
    default: return kSnmpAccessNone;
  }
}

// Start and Stop of the manager around one request (SNMPv3 needs its own start too).
class ManagerRun {
 public:
  ManagerRun(const SnmpManagerBinding& binding, bool v3) : binding_(binding), v3_(v3) {
    binding_.WinsockStart();
    if (v3_) binding_.WinSNMPStartupMG();
  }
  // Stops in the reverse order of the start, on every way out of the request.
  ~ManagerRun() {
    if (v3_) binding_.WinSNMPCleanupMG();
    binding_.WinsockClose();
  }
  ManagerRun(const ManagerRun&) = delete;
  ManagerRun& operator=(const ManagerRun&) = delete;

 private:
  const SnmpManagerBinding& binding_;
  const bool v3_;
};

}  // namespace

// The list is emptied first, so after any kMissing it is empty and no access of an earlier device
// remains.
int DeviceSessions::Create(const char* device_id) {
  accesses_.clear();
  if (binding_.Load() != 0) return kMissing;
  if (binding_.ReadProtocol() != 0 || binding_.ReadCurrentProfile() != 0) return kMissing;
  ScopedLibrary roster("rosterlib.dll");
  const auto connect_version = roster.Get<Get_ConnectVersion_fn>("Get_ConnectVersion");
  if (connect_version == nullptr) return kMissing;
  SnmpV3Settings profile = *binding_.V3Settings();
  uint8_t v1v2c = binding_.CommunityEnabled() ? 1 : 0;
  uint8_t v3 = binding_.V3Enabled() ? 1 : 0;
  int32_t first = 0, second = 0;
  if (connect_version(device_id != nullptr ? device_id : "", &first, &second, &profile, &v1v2c,
                      &v3, kProbeVersions) != 0)
    return kMissing;
  // Keeps the order given: versions 3 and 1 put SNMPv3 ahead of the community access, and a
  // version other than 1 or 3 is left out.
  for (int32_t version : {first, second})
    if (const uint16_t access = AccessOfVersion(version); access != kSnmpAccessNone)
      accesses_.push_back(access);
  return accesses_.empty() ? kMissing : kDone;
}

int DeviceSessions::Exchange(uint16_t access, int operation, int family, const char* address,
                             OidMessEntry* entries, int count) {
  // Each of the loader's requests is one unit (the guard travels with the pull command), so
  // it is never split by the configured block size.
  binding_.SetBlockSize(count);
  // Declared before the session, so it is destroyed after it: the session ends while the manager
  // is still running.
  ManagerRun run(binding_, access == kSnmpAccessV3);
  SnmpSession session(binding_);
  if (session.Open(access, operation, address, kDefaultRequestNumber, family) != 0)
    return kSnmpNoAnswer;
  int result = session.Request(entries, count);
  // One repeat, and only when no answer came; an error reply or a refusal is returned at once.
  if (result == kSnmpNoAnswer) result = session.Request(entries, count);
  return result;
}

OidMessEntry ReadEntry(const char* oid) {
  OidMessEntry entry{};
  // The entry starts zeroed and the last byte is never copied over, so the OID stays
  // NUL-terminated even when cut.
  std::strncpy(entry.oid, oid, sizeof entry.oid - 1);
  entry.type = SNMP_TYPE_NULL;
  return entry;
}

OidMessEntry IntegerEntry(const char* oid, int32_t value) {
  OidMessEntry entry = ReadEntry(oid);
  entry.type = SNMP_TYPE_INTEGER;
  entry.number = value;
  return entry;
}

// For byte values number holds the length, not a value, which is how the login checks for a
// 20-byte challenge. Longer input is cut to the size of the value field, and with length 0 the
// pointer is not read.
OidMessEntry BytesEntry(const char* oid, int32_t type, const void* bytes, size_t length) {
  OidMessEntry entry = ReadEntry(oid);
  if (length > sizeof entry.value) length = sizeof entry.value;
  if (length > 0) std::memcpy(entry.value, bytes, length);
  entry.type = type;
  entry.number = static_cast<int32_t>(length);
  return entry;
}

}  // namespace firmpush
