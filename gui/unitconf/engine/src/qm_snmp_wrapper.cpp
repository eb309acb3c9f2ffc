/*
 * Binds the SNMP library once for the whole process and sends get, get-next and set requests
 * through it; two further functions turn a device's state into flag bits and a colour index. The
 * wrapper's methods share the one Manager behind TheManager, so loading through one object serves
 * the others. LoadSNMPLibrary comes first, the two start-up calls and the requests next, then the
 * two clean-up calls, and FreeSNMPLibrary last, because the clean-up calls need the bound entries.
 */
#include "unitconf/engine/qm_snmp_wrapper.h"

#include <mutex>

#include "common/device_record.h"
#include "platform/library.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

// The process-wide binding: made and released on the window thread at start-up and exit,
// read by requests of the window thread and the worker in between.
struct Manager {
  // Held while the library is loaded or freed. Requests read the binding without it, so they have
  // to be over before FreeSNMPLibrary runs.
  std::mutex mutex;
  void* module = nullptr;
  snmpreq::SnmpEntryPoints entries{};
  bool loaded = false;
};

Manager& TheManager() {
  static Manager manager;
  return manager;
}

const snmpreq::SnmpEntryPoints* LoadedEntries() {
  Manager& m = TheManager();
  return m.loaded ? &m.entries : nullptr;
}

int Run(snmpreq::Operation operation, std::vector<SNMPVarBind>* bindings,
        const SnmpRequestTarget& target) {
  return snmpreq::RunVarBindRequests(LoadedEntries(), operation, bindings, target);
}

}  // namespace

bool QmMuSNMPWrapper::LoadSNMPLibrary() {
  Manager& m = TheManager();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (m.loaded) return true;
  // A module kept from an earlier failed binding, or from MarkNotLoaded, is bound again here and
  // not loaded a second time.
  if (m.module == nullptr) m.module = plat::LoadLibraryByName("snmpbroker.dll");
  // A partial binding keeps the library until FreeSNMPLibrary, unusable.
  m.loaded = snmpreq::BindSnmpEntryPoints(m.module, &m.entries);
  return m.loaded;
}

bool QmMuSNMPWrapper::IsLoaded() const { return TheManager().loaded; }

// Drops the flag alone: module and entries stay until FreeSNMPLibrary. From here on the start-up
// calls return 0 and the clean-up calls do nothing.
void QmMuSNMPWrapper::MarkNotLoaded() { TheManager().loaded = false; }

int QmMuSNMPWrapper::WinsockStart() {
  const snmpreq::SnmpEntryPoints* e = LoadedEntries();
  return e != nullptr ? e->WinsockStart() : 0;
}

int QmMuSNMPWrapper::WinSNMPStartupMG() {
  const snmpreq::SnmpEntryPoints* e = LoadedEntries();
  return e != nullptr ? e->WinSNMPStartupMG() : 0;
}

void QmMuSNMPWrapper::WinSNMPCleanupMG() {
  if (const snmpreq::SnmpEntryPoints* e = LoadedEntries()) e->WinSNMPCleanupMG();
}

void QmMuSNMPWrapper::WinsockClose() {
  if (const snmpreq::SnmpEntryPoints* e = LoadedEntries()) e->WinsockClose();
}

void QmMuSNMPWrapper::FreeSNMPLibrary() {
  Manager& m = TheManager();
  std::lock_guard<std::mutex> lock(m.mutex);
  // The flag and the entry pointers go before the module does, so the table does not keep
  // addresses inside an unloaded library.
  m.loaded = false;
  m.entries = {};
  if (m.module != nullptr) plat::FreeLibraryModule(m.module);
  m.module = nullptr;
}

int QmMuSNMPWrapper::GetRequest(std::vector<SNMPVarBind>* bindings,
                                const SnmpRequestTarget& target) {
  return Run(snmpreq::Operation::kGet, bindings, target);
}

int QmMuSNMPWrapper::GetNextRequest(std::vector<SNMPVarBind>* bindings,
                                    const SnmpRequestTarget& target) {
  return Run(snmpreq::Operation::kGetNext, bindings, target);
}

int QmMuSNMPWrapper::SetRequest(std::vector<SNMPVarBind>* bindings,
                                const SnmpRequestTarget& target) {
  return Run(snmpreq::Operation::kSet, bindings, target);
}

int GetDeviceStatusFlags(const DeviceRecord& record, int32_t extra, int32_t* flags) {
  DeviceInfoManagerWrapper catalog;
  if (!catalog.IsLoaded()) {
    ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return 0;
  }
  int32_t type = -1, sub_type = 0;
  const int32_t result = catalog.GetDeviceStatusType(&record, &type, &sub_type);
  int32_t value = 0;
  // An unanswered device gets 8 whatever its type; the types 0, 1 and 2 give 4, 2 and 1, and
  // another type gives 0. A nonzero extra adds 16, so an answering device of type 1 with extra set
  // yields 2 + 16 = 18. The flags are written even when the type lookup returned a failure.
  if (record.answered == 0) {
    value = 8;
  } else if (type == 0) {
    value = 4;
  } else if (type == 1) {
    value = 2;
  } else if (type == 2) {
    value = 1;
  }
  if (extra != 0) value += 16;
  if (flags != nullptr) *flags = value;
  return result;
}

void GetStatusColorIndex(const DeviceRecord& record, int32_t flags, int32_t* index) {
  if (index == nullptr) return;
  // The order sets the priority: no answer wins over bit 16, and bit 16 over the type bits. Flags
  // of 18 on an answering device therefore give 0, not 3. Flags of 4 or 0 both end at 4.
  if (record.answered == 0) *index = 1;
  else if (flags & 16) *index = 0;
  else if (flags & 1) *index = 2;
  else if (flags & 2) *index = 3;
  else *index = 4;
}

}  // namespace unitconf
