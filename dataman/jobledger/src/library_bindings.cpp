/*
 * Loads two separate sets of modules on first use and hands out their function pointers. Each set
 * lives in its own static state with a lock and a ready flag, so one can be bound while the other
 * is not. The bind call has to return 0 before the matching accessor is used, since the accessors
 * neither bind nor check. A failed open set is taken down completely, while a failed lookup set
 * keeps the modules it has already loaded.
 */
#include "library_bindings.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "common/library_utils.h"
#include "trace.h"

namespace jobledger {

namespace {

constexpr char kBrokerLibrary[] = "snmpbroker.dll";
constexpr char kCipherLibrary[] = "cipherkit.dll";
constexpr char kRosterLibrary[] = "./rosterlib.dll";
constexpr char kCatalogLibrary[] = "./oidcatalog.dll";

// A module that is freed with the library.
struct Module {
  LibraryModule handle = nullptr;
  Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() { Free(); }
  void Free() {
    if (handle != nullptr) Free_Library(handle);
    handle = nullptr;
  }
};

// Writes the slot even on failure, leaving it null, so a caller may test either the result or the
// slot.
template <class Function>
bool Bind(const Module& module, const char* name, Function* slot) {
  *slot = Get_LibraryFunction<Function>(module.handle, name);
  return *slot != nullptr;
}

// Members are destroyed in reverse order, so the SNMP binding goes before the cipher and broker
// modules are freed. Forget keeps the same order.
struct OpenState {
  std::mutex lock;
  std::atomic<bool> ready{false};
  Module broker;
  Module cipher;
  std::unique_ptr<SnmpManagerBinding> snmp;
  OpenedLibraries libraries;

  int BindAll() {
    broker.handle = Load_Library(kBrokerLibrary);
    cipher.handle = Load_Library(kCipherLibrary);
    if (broker.handle == nullptr || cipher.handle == nullptr) return -1;
    if (!Bind(broker, "WinsockStart", &libraries.winsockStart) ||
        !Bind(broker, "WinsockClose", &libraries.winsockClose) ||
        !Bind(cipher, "EncryptAES_ECB", &libraries.encryptAes) ||
        !Bind(cipher, "DecryptAES_ECB", &libraries.decryptAes))
      return -1;
    snmp = std::make_unique<SnmpManagerBinding>();
    // The steps run from left to right and stop at the first failure, so nothing is read from a
    // binding that did not load.
    if (snmp->Load() != 0 || snmp->ReadProtocol() != 0 || snmp->ReadCurrentProfile() != 0)
      return -1;
    libraries.snmp = snmp.get();
    return 0;
  }

  void Forget() {
    // The pointers are cleared first because they point into what the next lines release.
    libraries = OpenedLibraries();
    snmp.reset();
    broker.Free();
    cipher.Free();
  }
};

OpenState& Opened() {
  static OpenState state;
  return state;
}

struct LookupState {
  std::mutex lock;
  std::atomic<bool> ready{false};
  Module roster;
  Module catalog;
  DeviceLookups functions;
};

LookupState& Lookups() {
  static LookupState state;
  return state;
}

}  // namespace

int BindOpenLibraries() {
  OpenState& state = Opened();
  if (state.ready.load(std::memory_order_acquire)) return 0;
  std::lock_guard<std::mutex> hold(state.lock);
  // Another thread may have finished binding while this one waited for the lock. The lock already
  // orders the memory, so a relaxed load is enough here.
  if (state.ready.load(std::memory_order_relaxed)) return 0;
  if (state.BindAll() != 0) {
    LEDGER_TRACE_ERROR("Open() failed: a library or its settings could not be bound.\n");
    state.Forget();
    return -1;
  }
  state.ready.store(true, std::memory_order_release);
  return 0;
}

const OpenedLibraries& OpenLibraries() { return Opened().libraries; }

int BindDeviceLookups() {
  LookupState& state = Lookups();
  if (state.ready.load(std::memory_order_acquire)) return 0;
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.ready.load(std::memory_order_relaxed)) return 0;
  // A module loaded by an earlier failed call is kept, so a retry loads just what is absent and
  // does not overwrite a live handle.
  if (state.roster.handle == nullptr) state.roster.handle = Load_Library(kRosterLibrary);
  if (state.catalog.handle == nullptr) state.catalog.handle = Load_Library(kCatalogLibrary);
  if (state.roster.handle == nullptr || state.catalog.handle == nullptr) return -1;
  DeviceLookups& f = state.functions;
  Bind(state.roster, "Get_DeviceAddressFromID2", &f.deviceAddressFromId);
  Bind(state.roster, "Get_StatusByDevInfo", &f.statusByDevInfo);
  Bind(state.catalog, "Get_OidListInfo", &f.oidListInfo);
  Bind(state.catalog, "Get_OidList", &f.oidList);
  Bind(state.catalog, "DeviceInfoManager_GetErrStrTableType", &f.errorTableType);
  // errorTableType is left out of this test, so its users must check it for null.
  if (!f.deviceAddressFromId || !f.statusByDevInfo || !f.oidListInfo || !f.oidList) return -1;
  state.ready.store(true, std::memory_order_release);
  return 0;
}

const DeviceLookups& DeviceLookupFunctions() { return Lookups().functions; }

}  // namespace jobledger
