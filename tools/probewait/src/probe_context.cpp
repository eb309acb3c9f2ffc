/*
 * Loads the libraries a test needs and turns one listed device into address texts, an SNMP profile
 * and the lists of access modes to try. Bind must return kExitDone before LoadDevice runs, because
 * LoadDevice calls through the device list and the exports without checking them again. When Bind
 * fails halfway, the members keep what was loaded so far and the destructor releases it.
 */
#include "probe_context.h"

#include <cstring>

#include "platform/library.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"

namespace probewait {
namespace {

template <class Fn>
Fn Export(void* module, const char* name) {
  return module ? reinterpret_cast<Fn>(plat::GetLibraryExport(module, name)) : nullptr;
}

std::string TextOf(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace

ProbeContext::~ProbeContext() {
  // started_ is set only after WinsockStart returned 1, so a context whose Bind failed before that
  // skips CleanUp.
  if (started_) snmp.CleanUp();
  snmp.Unload();
  catalog.Unload();
  // Reset by hand: as a member it would otherwise be destroyed only after the two modules below
  // are freed.
  devices_.reset();
  if (prefstore_) plat::FreeLibraryModule(prefstore_);
  if (rosterlib_) plat::FreeLibraryModule(rosterlib_);
}

int ProbeContext::Bind() {
  if (!snmp.LoadLibrary() || !snmp.complete()) return kExitLibraryMissing;
  if (!catalog.LoadLibrary() || !catalog.hasOidData()) return kExitLibraryMissing;
  prefstore_ = plat::LoadLibraryByName("prefstore.dll");
  rosterlib_ = plat::LoadLibraryByName("rosterlib.dll");
  const char* const prefstore_names[] = {"Get_NetworkSettings", "InitSetupSnmp", "ExitSetupSnmp",
                                         "GetSnmpCurrentProfile", "GetSnmpProfile"};
  for (const char* name : prefstore_names) {
    if (!Export<void*>(prefstore_, name)) return kExitLibraryMissing;
  }
  if (!Export<void*>(rosterlib_, "Get_ConnectVersion")) return kExitLibraryMissing;
  devices_ = std::make_unique<DeviceListBinding>();
  if (devices_->GetLibraryHandle() == nullptr) return kExitLibraryMissing;
  if (snmp.WinsockStart() != 1) return kExitLibraryMissing;
  started_ = true;
  snmp.WinSNMPStartupMG();
  return kExitDone;
}

int ProbeContext::LoadDevice(const std::string& device_id) {
  if (devices_->GetDeviceStatus2(device_id.c_str(), &record, nullptr) != 0) return kExitNotListed;
  ipv4 = TextOf(record.ipAddress, sizeof(record.ipAddress));
  ipx = TextOf(record.ipxAddress, sizeof(record.ipxAddress));

  int32_t seconds = 0;
  Export<PFN_Get_NetworkSettings>(prefstore_, "Get_NetworkSettings")(&seconds);
  // Clamped to 1..60: 0 gives 1, 90 gives 60.
  snmpTimeoutSeconds = seconds <= 0 ? 1 : seconds > 60 ? 60 : seconds;

  auto init = Export<PFN_InitSetupSnmp>(prefstore_, "InitSetupSnmp");
  PrefLockHandle lock = nullptr;
  // InitSetupSnmp returns non-zero on success. If it fails, profile keeps what it held (zeros at
  // first) and loading goes on; ExitSetupSnmp is called only after a successful start, even when
  // the reads in between fail.
  if (init(3000, &lock) != 0) {
    uint16_t index = 0;
    PrefSnmpProfile stored = {};
    if (Export<PFN_GetSnmpCurrentProfile>(prefstore_, "GetSnmpCurrentProfile")(&index) != 0 &&
        Export<PFN_GetSnmpProfile>(prefstore_, "GetSnmpProfile")(index, &stored) != 0) {
      std::memcpy(profile, reinterpret_cast<const uint8_t*>(&stored) + 34, sizeof(profile));
    }
    Export<PFN_ExitSetupSnmp>(prefstore_, "ExitSetupSnmp")(&lock);
  }

  auto versions = Export<Get_ConnectVersion_fn>(rosterlib_, "Get_ConnectVersion");
  // Selector 1 fills readModes, 0 fills writeModes. Both rounds use the address texts and the
  // profile, so those are read first.
  for (uint8_t selector : {uint8_t{1}, uint8_t{0}}) {
    int32_t first = 0, second = 0;
    versions(device_id.c_str(), &first, &second, profile, nullptr, nullptr, selector);
    (selector == 1 ? readModes : writeModes) =
        paramtool::BuildAccessModes(first, second, !ipv4.empty(), !ipx.empty());
  }
  return kExitDone;
}

}  // namespace probewait
