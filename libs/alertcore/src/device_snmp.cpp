/*
 * Carries out the SNMP requests to one device, each in a session of its own that is opened, loaded
 * and quit within the call. OpenV1 and OpenV3 return a ready session or 0, and LoadV1 and LoadV3
 * add the single resend that Get offers. The version 3 calls end in MG, and their success values
 * differ from those of version 1, so the two paths cannot share their checks. No state is kept
 * between calls beyond the binding reference, which must outlive the object, and the wait time.
 */
#include "device_snmp.h"

#include <cstring>

#include "common/snmp_answer.h"

namespace alertcore {
namespace {

constexpr int kRequestNumber = 200;

// The device's error status comes back positive; it counts as an answer with an error.
int Classify(int loaded) {
  if (loaded == 0) return kReadOk;
  if (loaded > 0) return kErrorReply;
  if (loaded == SNMP_RESULT_NO_ANSWER) return kNoAnswer;
  return kRequestFailed;
}

bool Again(int loaded, Retry retry) {
  // kWhileNegative also repeats after other negative results. A positive error status is a reply
  // from the device and is not repeated under either rule.
  return retry == Retry::kWhileNegative ? loaded < 0 : loaded == SNMP_RESULT_NO_ANSWER;
}

// The socket layer of the manager is held for the length of one community request.
class SocketUse {
 public:
  // Must be created before the session is opened: being destroyed last, it closes the socket layer
  // only after Quit.
  explicit SocketUse(const SnmpManagerBinding& b) : b_(b) {
    if (b_.WinsockStart != nullptr) b_.WinsockStart();
  }
  ~SocketUse() {
    if (b_.WinsockClose != nullptr) b_.WinsockClose();
  }

 private:
  const SnmpManagerBinding& b_;
};

}  // namespace

OidMessEntry Request(const char* oid) {
  OidMessEntry entry{};
  // The entry is zeroed and its last byte left alone, so a longer object identifier is cut but
  // still terminated.
  std::strncpy(entry.oid, oid, sizeof entry.oid - 1);
  entry.type = SNMP_TYPE_NULL;
  return entry;
}

std::string OctetText(const OidMessEntry& entry) {
  if (entry.type != SNMP_TYPE_OCTET_STRING) return "";
  return std::string(common::AnswerValue(entry));
}

// Returns 0 when there is no session; otherwise the caller must quit the session it gets.
int32_t DeviceSnmp::OpenV1(int operation, const char* address, int family) const {
  const SnmpManagerBinding& b = binding_;
  int32_t session = 0;
  if (b.Init2 == nullptr ||
      b.Init2(b.WriteCommunity(), b.ReadCommunity(), operation, family, kRequestNumber, &session) == 0 ||
      session == 0)
    return 0;
  b.SetWaitTime(wait_seconds_, 0, session);
  b.SetAddress(address, session);
  return session;
}

int32_t DeviceSnmp::OpenV3(const char* address) const {
  const SnmpManagerBinding& b = binding_;
  int32_t session = 0;
  if (b.Init2 == nullptr ||
      b.Init2(b.WriteCommunity(), b.ReadCommunity(), SNMP_OP_GET, SNMP_FAMILY_IPV4, kRequestNumber,
              &session) == 0 ||
      session == 0)
    return 0;
  // From here on the session exists, so each failing step has to quit it before returning 0.
  // ApplyV3Auth reports success with 0, SetSNMPVersionMG with a value other than 0.
  if (b.ApplyV3Auth(session) != 0) {
    b.Quit(session);
    return 0;
  }
  b.SetAddress(address, session);
  if (b.SetSNMPVersionMG(3, session) == 0) {
    b.Quit(session);
    return 0;
  }
  b.SetWaitTime(wait_seconds_, 0, session);
  return session;
}

int DeviceSnmp::LoadV1(int32_t session, Retry retry) const {
  int loaded = binding_.LoadRequest(session);
  if (Again(loaded, retry)) loaded = binding_.LoadRequest(session);
  return loaded;
}

int DeviceSnmp::LoadV3(int32_t session, Retry retry) const {
  int loaded = binding_.LoadMG(session);
  if (Again(loaded, retry)) loaded = binding_.LoadMG(session);
  return loaded;
}

int DeviceSnmp::Get(int version, const char* address, const char* oid, OidMessEntry* entry,
                    Retry retry, int family) const {
  const SnmpManagerBinding& b = binding_;
  *entry = Request(oid);
  // The entry already holds the request here, so after this early return it has the null type and
  // OctetText gives an empty text.
  if (address == nullptr || *address == '\0') return kRequestFailed;
  if (version == kSnmpVersion1) {
    SocketUse sockets(b);
    const int32_t session = OpenV1(SNMP_OP_GET, address, family);
    if (session == 0) return kRequestFailed;
    b.SetOidMess(entry, 1, session);
    int result = Classify(LoadV1(session, retry));
    // GetValueEx returns 0 on success, while GetValueExMG in the version 3 path returns 0 on
    // failure. The value is fetched only after a clean load, so an error reply keeps its own
    // result.
    if (result == kReadOk && b.GetValueEx(0, entry, session) != 0) result = kRequestFailed;
    b.OidMessClear(session);
    b.Quit(session);
    return result;
  }
  if (version == kSnmpVersion3) {
    const int32_t session = OpenV3(address);
    if (session == 0) return kRequestFailed;
    b.SetOidMessMG(entry, 1, session);
    int result = Classify(LoadV3(session, retry));
    if (result == kReadOk && b.GetValueExMG(0, entry, session) == 0) result = kRequestFailed;
    b.Quit(session);
    return result;
  }
  return kRequestFailed;
}

// The caller prepares both entries, for instance with Request. There is no resend, and versions
// other than 1 take the version 3 path, which does not use family.
int DeviceSnmp::GetTwo(int version, const char* address, int family, OidMessEntry entries[2],
                       bool filled[2]) const {
  const SnmpManagerBinding& b = binding_;
  filled[0] = filled[1] = false;
  if (version == kSnmpVersion1) {
    SocketUse sockets(b);
    const int32_t session = OpenV1(SNMP_OP_GET, address, family);
    if (session == 0) return kRequestFailed;
    b.SetOidMess(entries, 2, session);
    const int loaded = b.LoadRequest(session);
    // Unless the device stayed silent, each entry is fetched on its own and the result is kReadOk,
    // so callers must consult filled to learn which entries hold an answer.
    if (loaded != SNMP_RESULT_NO_ANSWER)
      for (int i = 0; i < 2; ++i) filled[i] = b.GetValueEx(i, &entries[i], session) == 0;
    b.OidMessClear(session);
    b.Quit(session);
    return loaded == SNMP_RESULT_NO_ANSWER ? kNoAnswer : kReadOk;
  }
  const int32_t session = OpenV3(address);
  if (session == 0) return kRequestFailed;
  b.SetOidMessMG(entries, 2, session);
  const int loaded = b.LoadMG(session);
  if (loaded != SNMP_RESULT_NO_ANSWER)
    for (int i = 0; i < 2; ++i) filled[i] = b.GetValueExMG(i, &entries[i], session) != 0;
  b.Quit(session);
  return loaded == SNMP_RESULT_NO_ANSWER ? kNoAnswer : kReadOk;
}

int DeviceSnmp::SetEntries(int version, const char* address, int family, const OidMessEntry* entries,
                           int count) const {
  const SnmpManagerBinding& b = binding_;
  if (version == kSnmpVersion1) {
    SocketUse sockets(b);
    const int32_t session = OpenV1(SNMP_OP_SET, address, family);
    if (session == 0) return kRequestFailed;
    b.SetOidMess(entries, count, session);
    b.LoadRequest(session);
    b.OidMessClear(session);
    b.Quit(session);
    // This tells that a session was opened and the request issued; the result of the load is not
    // passed on.
    return kReadOk;
  }
  const int32_t session = OpenV3(address);
  if (session == 0) return kRequestFailed;
  // OpenV3 prepares its sessions for GET, so the operation has to be switched before the entries
  // are loaded.
  b.SetOperation(SNMP_OP_SET, session);
  b.SetOidMessMG(entries, count, session);
  b.LoadMG(session);
  b.Quit(session);
  return kReadOk;
}

}  // namespace alertcore
