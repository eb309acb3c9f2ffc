#include "device_password_objects.h"

#include <algorithm>
#include <cstring>

#include "common/snmp_answer.h"
#include "device_connect_methods.h"
#include "snmp_binding/snmp_manager_binding.h"
#include "snmp_binding/snmp_session.h"

namespace prefstore {
namespace {

// The parameter tool waits on this read while the user looks on: a short wait, no retries
// by the manager (a request that goes unanswered is sent once more by hand).
constexpr int kWaitSeconds = 2;
constexpr int kManagerRetries = 0;
// Address family 6 of the manager takes an IPv6 address text.
constexpr int kFamilyIpv6 = SNMP_FAMILY_IPX;

OidMessEntry GetRequestEntry(const char* oid) {
  OidMessEntry entry;
  std::memset(&entry, 0, sizeof entry);
  std::strncpy(entry.oid, oid, sizeof entry.oid - 1);
  entry.type = SNMP_TYPE_NULL;
  return entry;
}

bool IsInteger(int32_t type) { return type == SNMP_TYPE_INTEGER || type == 1; }

// One GET of one object, sent once more when the device did not answer. The load result;
// *filled tells whether the answer's binding was copied over the entry.
int GetObject(SnmpSession& session, OidMessEntry* entry, bool* filled) {
  int answered = 0;
  int loaded = session.Request(entry, 1, &answered);
  if (loaded == SNMP_RESULT_NO_ANSWER) loaded = session.Request(entry, 1, &answered);
  *filled = answered > 0;
  return loaded;
}

// Scheme and salt over an open session. scheme_failure: the result when the scheme request
// fails outright.
int ReadObjects(SnmpSession& session, int scheme_failure, DevicePasswordObjects* out) {
  bool filled = false;
  OidMessEntry scheme = GetRequestEntry(kPasswordSchemeOid);
  const int scheme_loaded = GetObject(session, &scheme, &filled);
  if (scheme_loaded < 0) return scheme_failure;
  // An error answer leaves the scheme unread: the read goes on, no block is built.
  if (scheme_loaded == 0 && filled && IsInteger(scheme.type)) out->scheme = scheme.number;

  OidMessEntry salt = GetRequestEntry(kPasswordSaltOid);
  if (GetObject(session, &salt, &filled) != 0) return kPasswordSaltFailed;
  // Anything but an octet string (an SNMPv2 exception, say) is no salt either.
  if (!filled || salt.type != SNMP_TYPE_OCTET_STRING) return kPasswordReadNoAnswer;
  if (salt.number > kPasswordSaltSize) return kPasswordSaltTooLong;
  std::memcpy(out->salt, salt.value, common::AnswerValueLength(salt, kPasswordSaltSize));
  return 0;
}

int CommunityRead(SnmpManagerBinding& binding, const char* address, int family,
                  DevicePasswordObjects* out) {
  SnmpSession session(binding);   // closed (Quit) when it goes out of scope
  if (session.Open(kSnmpAccessCommunity, SNMP_OP_GET, address, kDefaultRequestNumber,
                   family) != 0)
    return kPasswordReadRefused;
  binding.SetWaitTime(kWaitSeconds, kManagerRetries, session.Handle());
  return ReadObjects(session, kPasswordReadNoAnswer, out);
}

int V3Read(SnmpManagerBinding& binding, const char* address, DevicePasswordObjects* out) {
  binding.WinSNMPStartupMG();
  int result = kPasswordReadRefused;
  {
    SnmpSession session(binding);
    if (session.Open(kSnmpAccessV3, SNMP_OP_GET, address) == 0)
      result = ReadObjects(session, kPasswordSaltFailed, out);
  }
  binding.WinSNMPCleanupMG();
  return result;
}

// A listed device, by the accesses the device list store chooses for it.
int ReadOverIpv4(SnmpManagerBinding& binding, const char* address, DevicePasswordObjects* out) {
  const bool have_profile = binding.ReadCurrentProfile() == 0;
  ConnectMethods methods;
  if (Get_DeviceConnectMethods(address, have_profile ? binding.V3Settings() : nullptr,
                               &methods) != 0)
    return kPasswordReadRefused;
  int result = kPasswordReadRefused;
  for (const int32_t method : {methods.first, methods.fallback}) {
    if (method != kSnmpAccessCommunity && method != kSnmpAccessV3) continue;
    *out = DevicePasswordObjects{};   // nothing of a failed attempt is kept
    result = method == kSnmpAccessCommunity
                 ? CommunityRead(binding, address, SNMP_FAMILY_IPV4, out)
                 : V3Read(binding, address, out);
    if (result == 0) break;
  }
  return result;
}

// Devices known by an IPv6 address only are asked with the communities, as long as the
// settings allow community access at all.
int ReadOverIpv6(SnmpManagerBinding& binding, const char* address, DevicePasswordObjects* out) {
  if (binding.ReadProtocol() != 0 || !binding.CommunityEnabled()) return kPasswordReadRefused;
  return CommunityRead(binding, address, kFamilyIpv6, out);
}

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

int Read_DevicePasswordObjects(const char* ipv4_address, const char* ipv6_address,
                               DevicePasswordObjects* out) {
  *out = DevicePasswordObjects{};
  if (!HasText(ipv4_address) && !HasText(ipv6_address)) return kPasswordReadRefused;
  SnmpManagerBinding binding;
  if (binding.Load() != 0) return kPasswordReadRefused;
  binding.WinsockStart();
  const int result = HasText(ipv4_address) ? ReadOverIpv4(binding, ipv4_address, out)
                                           : ReadOverIpv6(binding, ipv6_address, out);
  binding.WinsockClose();
  return result;
}

}  // namespace prefstore
