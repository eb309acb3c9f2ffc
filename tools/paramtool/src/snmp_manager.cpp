/*
 * Binds the SNMP manager library at run time and runs sessions and requests through it.
 * LoadLibrary fills the function pointers, StartUp must come before the first session, and CleanUp
 * follows after the last one is closed. Between them, SnmpSession holds the handle that
 * SendSnmpRequest uses to hand over entries, wait for the answer and read it back into the same
 * entries. Two values come from a second library, which is loaded just for the one call.
 */
#include "snmp_manager.h"

#include <cstring>

#include "access_modes.h"
#include "platform/library.h"

namespace paramtool {
namespace {

// The cast is unchecked: the slot's type must match the export's real signature.
template <class Fn>
void Bind(void* module, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(plat::GetLibraryExport(module, name));
}

typedef int32_t (*GetCommunityNamesFn)(int32_t, char*, int32_t, char*);
typedef int32_t (*GetSnmpBlockSizeFn)(int32_t*);

}  // namespace

bool SnmpManager::LoadLibrary() {
  module = plat::LoadLibraryByName("snmpbroker.dll");
  if (module == nullptr) return false;
  Bind(module, "Init2", &Init2);
  Bind(module, "SetAddress", &SetAddress);
  Bind(module, "Quit", &Quit);
  Bind(module, "SetOidMess", &SetOidMess);
  Bind(module, "Load", &Load);
  Bind(module, "GetValue", &GetValue);
  Bind(module, "WinsockStart", &WinsockStart);
  Bind(module, "WinsockClose", &WinsockClose);
  Bind(module, "GetValueEx", &GetValueEx);
  Bind(module, "OidMessClear", &OidMessClear);
  Bind(module, "SetWaitTime", &SetWaitTime);
  Bind(module, "SetOidMessMG", &SetOidMessMG);
  Bind(module, "LoadMG", &LoadMG);
  Bind(module, "GetValueExMG", &GetValueExMG);
  Bind(module, "GetValuesExMG", &GetValuesExMG);
  Bind(module, "SetSNMPVersionMG", &SetSNMPVersionMG);
  Bind(module, "SetSNMPAuthMG", &SetSNMPAuthMG);
  Bind(module, "WinSNMPStartupMG", &WinSNMPStartupMG);
  Bind(module, "WinSNMPCleanupMG", &WinSNMPCleanupMG);
  return true;
}

// LoadLibrary succeeds even when an entry point is missing, so this has to be asked separately.
bool SnmpManager::complete() const {
  return module && Init2 && SetAddress && Quit && SetOidMess && Load && GetValue &&
         WinsockStart && WinsockClose && GetValueEx && OidMessClear && SetWaitTime &&
         SetOidMessMG && LoadMG && GetValueExMG && GetValuesExMG && SetSNMPVersionMG &&
         SetSNMPAuthMG && WinSNMPStartupMG && WinSNMPCleanupMG;
}

void SnmpManager::Unload() {
  // The reset clears every pointer into the library, so none can be called after it is freed.
  if (module != nullptr) plat::FreeLibraryModule(module);
  *this = SnmpManager();
}

int SnmpManager::StartUp() const {
  const int started = WinsockStart ? WinsockStart() : 0;
  if (WinSNMPStartupMG) WinSNMPStartupMG();
  return started;
}

void SnmpManager::CleanUp() const {
  // Reverse order of StartUp: WinSNMP ends before the Winsock layer started ahead of it.
  if (WinSNMPCleanupMG) WinSNMPCleanupMG();
  if (WinsockClose) WinsockClose();
}

int FetchCommunityNames(Communities* names) {
  *names = Communities();
  void* module = plat::LoadLibraryByName("opsbridge.dll");
  if (module == nullptr) return -1;
  auto get = reinterpret_cast<GetCommunityNamesFn>(
      plat::GetLibraryExport(module, "Get_CommunityNames"));
  int result = -1;
  if (get != nullptr) {
    result = get(sizeof(names->write), names->write, sizeof(names->read), names->read);
    // Forces an end on both buffers, even if the library filled them to the last byte.
    names->write[sizeof(names->write) - 1] = 0;
    names->read[sizeof(names->read) - 1] = 0;
  }
  plat::FreeLibraryModule(module);
  return result < 0 ? -1 : 0;
}

int FetchSnmpBlockSize() {
  // The default stays in place when the library or its function is missing.
  int32_t size = 10;
  void* module = plat::LoadLibraryByName("opsbridge.dll");
  if (module != nullptr) {
    auto get = reinterpret_cast<GetSnmpBlockSizeFn>(
        plat::GetLibraryExport(module, "Get_SnmpBlockSize"));
    if (get != nullptr) get(&size);
    plat::FreeLibraryModule(module);
  }
  return size < 0 || size > 100 ? 10 : size;
}

bool SnmpSession::Open(int32_t mode, int operation, const std::string& address,
                       const Communities& names, const uint8_t* profile) {
  Close();
  if (!manager_.Init2 || !manager_.SetAddress) return false;
  const int family = mode == kIpxCommunity ? SNMP_FAMILY_IPX : SNMP_FAMILY_IPV4;
  int32_t session = 0;
  manager_.Init2(names.write, names.read, operation, family, 200, &session);
  // The handle, not Init2's return value, decides whether a session exists.
  if (session == 0) return false;
  handle_ = session;
  if (mode == kIpv4V3) {
    if (manager_.SetSNMPVersionMG) manager_.SetSNMPVersionMG(3, session);
    if (manager_.SetSNMPAuthMG) {
      manager_.SetSNMPAuthMG(reinterpret_cast<const SnmpV3Settings*>(profile), session);
    }
  }
  manager_.SetAddress(address.c_str(), session);
  return true;
}

void SnmpSession::Close() {
  if (handle_ != 0 && manager_.Quit) manager_.Quit(handle_);
  // Clearing the handle makes a second Close harmless, so an explicit Close and the destructor can
  // both run.
  handle_ = 0;
}

int SendSnmpRequest(const SnmpManager& m, int32_t session, OidMessEntry* entries, int count,
                    int timeout_seconds, int32_t mode) {
  if (mode != kIpv4Community && mode != kIpv4V3 && mode != kIpxCommunity) return 5;
  const bool v3 = mode == kIpv4V3;
  // SNMPv3 has its own hand-over, load and read-back functions; the two sets are not mixed within
  // a request.
  auto set_oid_mess = v3 ? m.SetOidMessMG : m.SetOidMess;
  auto load = v3 ? m.LoadMG : m.Load;
  if (!set_oid_mess || !load || !m.SetWaitTime) return -2;
  m.SetWaitTime(1, 0, session);
  if (set_oid_mess(entries, count, session) == 0) return -2;
  int result = load(session);
  // Only -1 is retried. A time-out of 5 gives waits of 1, 2 and 5 seconds, a time-out of 1 gives
  // 1, 1 and 1.
  for (int retry = 0; retry < 2 && result == -1; ++retry) {
    const int wait = retry == 0 ? (timeout_seconds > 1 ? 2 : 1) : timeout_seconds;
    m.SetWaitTime(wait, 0, session);
    result = load(session);
  }
  if (v3) {
    // GetValuesExMG reports failure with 0, whereas GetValueEx below reports success with 0.
    // Result 2 is read back too, since the entries' types then show which items are missing.
    if ((result == 0 || result == 2) &&
        (!m.GetValuesExMG || m.GetValuesExMG(entries, count, session) == 0)) {
      result = -3;
    }
    return result;
  }
  if (result == 0) {
    for (int i = 0; i < count; ++i) {
      if (!m.GetValueEx || m.GetValueEx(i, &entries[i], session) != 0) result = -3;
    }
  }
  if (m.OidMessClear) m.OidMessClear(session);
  return result;
}

OidMessEntry MakeReadEntry(const std::string& oid) {
  OidMessEntry entry;
  std::memset(&entry, 0, sizeof(entry));
  // Copying one byte less than the field holds leaves the zero from memset as the end of the text.
  std::strncpy(entry.oid, oid.c_str(), sizeof(entry.oid) - 1);
  entry.type = SNMP_TYPE_NULL;
  return entry;
}

}  // namespace paramtool
