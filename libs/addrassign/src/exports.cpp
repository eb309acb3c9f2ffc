// Exports of addrassign: the settings store decides whether SNMPv1/v2c may be used and
// which port the agents listen on; the work is in agent_path and broadcast_path.
#include "addrassign/addrassign_api.h"
#include "address_settings.h"
#include "agent_path.h"
#include "broadcast_path.h"
#include "common/export_guard.h"
#include "platform/library.h"

namespace {

constexpr double kVersion = 1.52;
constexpr char kStoreLibrary[] = "prefstore.dll";
constexpr int32_t kCommunityAccessOff = -2;

typedef int (*GetSnmpProtocolFn)(unsigned char* v1v2c, unsigned char* v3);
typedef int (*GetServerAgentPortFn)(uint16_t* port);

// The settings store for one call; a missing store leaves every question unanswered.
class StoreLibrary {
 public:
  StoreLibrary() : module_(plat::LoadLibraryByName(kStoreLibrary)) {}
  ~StoreLibrary() {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
  }
  StoreLibrary(const StoreLibrary&) = delete;
  StoreLibrary& operator=(const StoreLibrary&) = delete;

  // False only when the store says SNMPv1/v2c is switched off.
  bool CommunityAccessAllowed() const {
    auto get = Export<GetSnmpProtocolFn>("GetSnmpProtocol");
    if (get == nullptr) return true;
    unsigned char v1v2c = 1, v3 = 0;
    get(&v1v2c, &v3);
    return v1v2c != 0;
  }
  // false when the store or its export is missing.
  bool AgentPort(uint16_t* port) const {
    auto get = Export<GetServerAgentPortFn>("Get_ServerAgentPort");
    return get != nullptr && get(port) == 0;
  }

 private:
  template <class Function>
  Function Export(const char* name) const {
    return module_ ? reinterpret_cast<Function>(plat::GetLibraryExport(module_, name)) : nullptr;
  }
  void* module_;
};

int32_t AssignAddress(const char* address, const char* mask, const char* gateway,
                      const char* mac, const char* target, int32_t broadcast, int32_t type) {
  StoreLibrary store;
  if (!store.CommunityAccessAllowed()) return kCommunityAccessOff;
  const address_setup::AddressSettings settings =
      address_setup::ReadSettings(address, mask, gateway, mac);
  if (broadcast != 0) return address_setup::SendBroadcastSet(target, settings, type);
  uint16_t port = 0;
  if (!store.AgentPort(&port)) return -1;
  return address_setup::SendAgentMessage(target, port, address_setup::BuildAgentMessage(settings));
}

}  // namespace

ADDRASSIGN_API int32_t Get_VersionInfo(double* version) {
  return common::GuardExport(-1, [&]() -> int32_t {
    if (version != nullptr) *version = kVersion;
    return 0;
  });
}

// Sockets need no start or stop here; the pair stays for the callers that bracket their
// calls with it.
ADDRASSIGN_API int32_t WinsockStart() {
  return common::GuardExport(0, [&]() -> int32_t { return 1; });
}
ADDRASSIGN_API int32_t WinsockClose() {
  return common::GuardExport(-1, [&]() -> int32_t { return 0; });
}

ADDRASSIGN_API int32_t addrassign(const char* address, const char* mask, const char* gateway,
                                  const char* mac, const char* target, int32_t broadcast) {
  return common::GuardExport(-1, [&]() -> int32_t {
    return AssignAddress(address, mask, gateway, mac, target, broadcast,
                         address_setup::kAddrassignSettingType);
  });
}

ADDRASSIGN_API int32_t addrassignEx(const char* address, const char* mask, const char* gateway,
                                    const char* mac, const char* target, int32_t broadcast,
                                    int32_t type) {
  return common::GuardExport(-1, [&]() -> int32_t {
    return AssignAddress(address, mask, gateway, mac, target, broadcast, type);
  });
}
