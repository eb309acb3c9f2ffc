/*
 * Sends the new settings as an SNMP SET once from each IPv4 address of this host. SendBroadcastSet
 * collects the addresses, builds the bindings once and passes them to SendFrom for each address in
 * turn. SendFrom loads the SNMP manager, fetches the community names and runs one complete
 * session, so nothing is kept from one address to the next.
 */
#include "broadcast_path.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <climits>

#include "opsbridge/opsbridge_api.h"
#include "platform/library.h"
#include "snmp_binding/community_names.h"

namespace address_setup {
namespace {

constexpr char kBrokerLibrary[] = "snmpbroker.dll";
constexpr char kSnmpPort[] = "161";
constexpr int kBroadcastWaitSeconds = 1;

// The SNMP manager's entry points for one SET.
struct BrokerCalls {
  Init2Fn init2 = nullptr;
  OidMessClearFn clear = nullptr;
  SetOidMessFn set_entries = nullptr;
  BroadCastLoadBindFn broadcast = nullptr;
  QuitFn quit = nullptr;
};

// The names and the slots share one order, and the casts below depend on it: a new entry point
// needs its name, its slot and its cast at the same index, and both counts of 5 raised.
bool BindBroker(void* module, BrokerCalls* calls) {
  static const char* const kNames[] = {"Init2", "OidMessClear", "SetOidMess",
                                       "BroadCastLoadBind", "Quit"};
  void* slots[5] = {};
  if (!plat::BindExports(module, kNames, slots, 5)) return false;
  calls->init2 = reinterpret_cast<Init2Fn>(slots[0]);
  calls->clear = reinterpret_cast<OidMessClearFn>(slots[1]);
  calls->set_entries = reinterpret_cast<SetOidMessFn>(slots[2]);
  calls->broadcast = reinterpret_cast<BroadCastLoadBindFn>(slots[3]);
  calls->quit = reinterpret_cast<QuitFn>(slots[4]);
  return true;
}

// The communities from opsbridge, loaded for the read.
bool ReadCommunities(char* write_community, char* read_community) {
  void* bridge = plat::LoadLibraryByName(OPSBRIDGE_LIBRARY);
  if (bridge == nullptr) return false;
  auto get = reinterpret_cast<PFN_Get_CommunityNames>(
      plat::GetLibraryExport(bridge, "Get_CommunityNames"));
  const bool ok = get != nullptr && get(kCommunityBufferSize, write_community,
                                        kCommunityBufferSize, read_community) == 0;
  // Freed only after the call, because get points into this library; by then the names are in the
  // caller's buffers.
  plat::FreeLibraryModule(bridge);
  return ok;
}

// One SET from one local address.
int32_t SendFrom(const std::string& local, const char* target,
                 const OidMessEntry bindings[kSetBindingCount]) {
  void* broker = plat::LoadLibraryByName(kBrokerLibrary);
  if (broker == nullptr) return -1;
  BrokerCalls calls;
  char write_community[kCommunityBufferSize] = {};
  char read_community[kCommunityBufferSize] = {};
  int32_t result = -1;
  // The entry points are bound first, so the communities are not read when the manager lacks an
  // export.
  if (BindBroker(broker, &calls) && ReadCommunities(write_community, read_community)) {
    int32_t session = 0;
    // Init2 reports success with a nonzero value, unlike the 0 of the functions in this file, and
    // the session number must be nonzero as well.
    if (calls.init2(write_community, read_community, SNMP_OP_SET, SNMP_FAMILY_IPV4, 0,
                    &session) != 0 &&
        session != 0) {
      // A session runs in this order: clear, set the entries, broadcast, quit. The results of
      // these calls are not looked at, so 0 from SendFrom means that a session was opened, not
      // that a device took the SET.
      calls.clear(session);
      calls.set_entries(bindings, kSetBindingCount, session);
      calls.broadcast(target, local.c_str(), kBroadcastWaitSeconds, session);
      calls.quit(session);
      result = 0;
    }
  }
  plat::FreeLibraryModule(broker);
  return result;
}

}  // namespace

std::vector<std::string> LocalIPv4Addresses() {
  std::vector<std::string> addresses;
  char host[HOST_NAME_MAX + 1] = {};
  // One byte less than the zeroed buffer is offered, so the name always ends in a zero, even if it
  // was cut.
  if (::gethostname(host, sizeof host - 1) != 0) return addresses;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type matters: without it getaddrinfo lists the same address once for each
  // type, and the SET would go out several times from it.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, kSnmpPort, &hints, &found) != 0) return addresses;
  for (addrinfo* item = found; item != nullptr; item = item->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(item->ai_addr);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr)
      addresses.push_back(text);
  }
  ::freeaddrinfo(found);
  return addresses;
}

int32_t SendBroadcastSet(const char* target, const AddressSettings& settings, int32_t type) {
  if (target == nullptr || *target == '\0') return -1;
  const std::vector<std::string> locals = LocalIPv4Addresses();
  if (locals.empty()) return -1;
  OidMessEntry bindings[kSetBindingCount];
  BuildSetBindings(settings, type, bindings);
  // Stops at the first failure. With three local addresses and a failure on the second, the first
  // has already sent its SET, the third is not tried, and the result is -1.
  for (const std::string& local : locals)
    if (SendFrom(local, target, bindings) != 0) return -1;
  return 0;
}

}  // namespace address_setup
